#include "map/Styles.h"

#include "gdi/image/ImageCodec.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "glo/GlobalLock.h"
#include "glo/Nonfatal.h"
#include "glo/win/Resource.h"
#include "map/AreaClassTable.h"
#include "map/DisplaySettings.h"
#include "map/MapConstants.h"
#include "map/StaticCriteria.h"
#include "map/Symbols.h"
#include "map/Tables.h"
#include "mat/UnitConverterTable.h"
#include "mat/Units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace map {

namespace {

/// A run of the pictures' resource numbers and the folder that holds them.
struct PictureRun_t {
    std::uint32_t first;
    std::uint32_t last;
    const char* folder;
};

// The pictures, made by scripts/make_map_images.py: pen patterns, area textures in two runs, topmarks.
constexpr PictureRun_t PictureRuns[] = {
    {26438, 26475, "patterns"},
    {26420, 26435, "textures"},
    {26476, 26495, "textures"},
    {26350, 26414, "topmarks"},
};

// A row may only take one of the drawing back-end's fixed patterns: no row of the fixed table draws a dash list of its
// own, so a row holds none and there is no kind for one, and a kind outside these cannot be written.
enum class Dash_t { Solid = 0, Dashed = 1, Dotted = 2, DashDot = 3 };

/// A row of the pen table: the pen, how it draws and whether its width follows the scale. A pen with a pattern
/// picture draws the picture in its colour, and only the colour counts beside it.
struct PenStyle_t {
    Pen pen = Pen::None;
    Dash_t dash = Dash_t::Solid;
    float width = 1;
    std::uint32_t argb = 0xFF000000;
    std::uint32_t image = 0;
    bool scales = false;

    constexpr int Number() const { return static_cast<int>(pen); }
};

constexpr bool Scales = true;

constexpr PenStyle_t Solid(Pen pen, float width, std::uint32_t argb, bool scales = false)
{
    return {pen, Dash_t::Solid, width, argb, 0, scales};
}
constexpr PenStyle_t Dashed(Pen pen, float width, std::uint32_t argb, bool scales = false)
{
    return {pen, Dash_t::Dashed, width, argb, 0, scales};
}
constexpr PenStyle_t Dotted(Pen pen, float width, std::uint32_t argb, bool scales = false)
{
    return {pen, Dash_t::Dotted, width, argb, 0, scales};
}
constexpr PenStyle_t Image(Pen pen, std::uint32_t image, std::uint32_t argb)
{
    return {pen, Dash_t::Solid, 1, argb, image, false};
}

template <class Row_t, std::size_t N>
constexpr bool InNumberOrder(const Row_t (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].Number()) != i)
            return false;
    return true;
}

constexpr PenStyle_t PenStyles[] = {
    Solid(Pen::None, 0, 0x00000000),
    Solid(Pen::Black, 1, 0xFF000000),
    Solid(Pen::DepthContour, 1, 0xFF0088FF),
    Solid(Pen::CollectorRoad, 4, 0xFFFFFFFF, Scales),
    Solid(Pen::CollectorRoadCasing, 6, 0xFF000000, Scales),
    Solid(Pen::ThinContour, 0.5, 0xFFB99466),
    Solid(Pen::AreaOutline, 1, 0xFFC0C0C0),
    Solid(Pen::Street, 2, 0xFFFFFFFF, Scales),
    Solid(Pen::StreetCasing, 4, 0xFF808080, Scales),
    Solid(Pen::Alley, 2, 0xFFFFFFFF),
    Solid(Pen::AlleyCasing, 4, 0xFFC0C0C0),
    Solid(Pen::Connector, 3, 0xFFFFFFFF, Scales),
    Solid(Pen::ConnectorCasing, 5, 0xFF808080, Scales),
    Solid(Pen::HighSpeedRamp, 1.5, 0xFFFFFFFF, Scales),
    Dashed(Pen::HighSpeedRampCasing, 3.5, 0xFF808080, Scales),
    Solid(Pen::Water, 1, 0xFF3C9DFF),
    Solid(Pen::ArterialRoad, 5, 0xFFFFFFFF, Scales),
    Solid(Pen::ArterialRoadCasing, 7, 0xFF404040, Scales),
    Solid(Pen::Contour, 1, 0xFFB99466),
    Solid(Pen::OtherHighway, 5, 0xFFFFF578, Scales),
    Solid(Pen::OtherHighwayCasing, 7, 0xFF808080, Scales),
    Solid(Pen::TimeZone, 2, 0xFF808080),
    Solid(Pen::MajorContour, 1.5, 0xFFB99466),
    Solid(Pen::PrincipalHighway, 5, 0xFFFFCD4B, Scales),
    Solid(Pen::PrincipalHighwayCasing, 7, 0xFF404040, Scales),
    Solid(Pen::MajorHighway, 5, 0xFFFAAA2D, Scales),
    Solid(Pen::MajorHighwayCasing, 7, 0xFFC09040, Scales),
    Solid(Pen::UnpavedRoad, 3, 0xFF404040),
    Dashed(Pen::Trail, 2, 0xFF967346, Scales),
    Solid(Pen::TrailCasing, 4, 0xFFFFFFFF, Scales),
    Solid(Pen::Railway, 1, 0xFF808080),
    Solid(Pen::LowSpeedRamp, 3, 0xFFFFFFFF, Scales),
    Solid(Pen::LowSpeedRampCasing, 5, 0xFF000000, Scales),
    Dashed(Pen::DashedBlack, 1, 0xFF000000),
    Solid(Pen::DarkGrey, 1, 0xFF4C4C4C),
    Dashed(Pen::Boundary, 1, 0xFF000000),
    Solid(Pen::Blue, 1, 0xFF0080FF),
    Solid(Pen::Pink, 1, 0xFFFFC8C8),
    Solid(Pen::Brown, 1, 0xFF967346),
    Dashed(Pen::Ferry, 1, 0xFF3C9DFF),
    Solid(Pen::BlackSecond, 1, 0xFF000000),
    Solid(Pen::Yellow, 1, 0xFFFFFF00),
    Solid(Pen::Runway, 1, 0xFFFF0000),
    Solid(Pen::ChartLine, 1, 0xFF000000),
    Dotted(Pen::DottedBlack, 1, 0xFF000000),
    Solid(Pen::Magenta, 1, 0xFFE400E4),
    Solid(Pen::WideBlack, 2, 0xFF000000),
    Solid(Pen::MarineDepthContour, 1, 0xFF0090FC),
    Solid(Pen::Grey, 1, 0xFF808080),
    Solid(Pen::BlackThird, 1, 0xFF000000),
    Image(Pen::MagentaDashes, 26467, 0xFFB900AA),
    Solid(Pen::ChartBlack, 1, 0xFF000000),
    Solid(Pen::Ochre, 1, 0xFF907000),
    Solid(Pen::Navy, 1, 0xFF000080),
    Solid(Pen::DimGrey, 1, 0xFF5A5A5A),
    Image(Pen::GreenPattern, 26440, 0xFF008000),
    Image(Pen::SandPattern, 26458, 0xFFE8E064),
    Image(Pen::GreyPattern, 26458, 0xFF5A5A5A),
    Solid(Pen::WideOlive, 3, 0xFF807040),
    Image(Pen::MagentaDashesSecond, 26467, 0xFFB900AA),
    Solid(Pen::ChartNavy, 1, 0xFF000080),
    Solid(Pen::ChartBlue, 1, 0xFF0000FF),
    Solid(Pen::PaleBlue, 1, 0xFF8CB1D7),
    Solid(Pen::DarkGreen, 1, 0xFF006000),
    Solid(Pen::SlateGrey, 1, 0xFF87A4A4),
    Image(Pen::MagentaPatternA, 26448, 0xFFB900AA),
    Image(Pen::MagentaPatternB, 26453, 0xFFB900AA),
    Image(Pen::BlackPattern, 26469, 0xFF000000),
    Image(Pen::MagentaPatternC, 26457, 0xFFB900AA),
    Image(Pen::MagentaPatternD, 26456, 0xFFB900AA),
    Image(Pen::MagentaPatternE, 26466, 0xFFB900AA),
    Image(Pen::RedPattern, 26466, 0xFFFF0000),
    Solid(Pen::ChartBlackSecond, 1, 0xFF000000),
    Image(Pen::MagentaPatternF, 26471, 0xFFB900AA),
    Image(Pen::MagentaPatternG, 26472, 0xFFB900AA),
    Image(Pen::MagentaPatternH, 26473, 0xFFB900AA),
    Solid(Pen::ChartMagentaA, 1, 0xFFB900AA),
    Solid(Pen::ChartMagentaB, 1, 0xFFB900AA),
    Solid(Pen::ChartMagentaC, 1, 0xFFB900AA),
    Solid(Pen::ChartMagentaD, 1, 0xFFB900AA),
    Solid(Pen::ChartMagentaE, 1, 0xFFB900AA),
    Solid(Pen::ChartBlackThird, 1, 0xFF000000),
    Solid(Pen::ChartMagentaF, 1, 0xFFB900AA),
    Dotted(Pen::DottedRed, 1, 0xFFFF0000),
    Solid(Pen::Red, 1, 0xFFFF0000),
    Image(Pen::DarkGreenPattern, 26438, 0xFF006000),
    Solid(Pen::RedSecond, 1, 0xFFFF0000),
    Solid(Pen::ChartMagentaG, 1, 0xFFB900AA),
    Solid(Pen::CodedMajorDepthContour, 1, 0xFF000080),
    Solid(Pen::CodedIntermediateDepthContour, 1, 0xFF0000FF),
    Solid(Pen::CodedMinorDepthContour, 1, 0xFF2855AF),
    Dotted(Pen::DottedGrey, 1, 0xFF808080),
    Solid(Pen::Cyan, 2, 0xFF00FFFF),
    Solid(Pen::WideYellow, 2, 0xFFFFFF00),
    Solid(Pen::WideYellowSecond, 2, 0xFFFFFF00),
    Solid(Pen::WideBlackSecond, 2, 0xFF000000),
    Dashed(Pen::DashedWideYellow, 2, 0xFFFFFF00),
    Solid(Pen::WideMagenta, 2, 0xFFFF00FF),
    Solid(Pen::WideYellowThird, 2, 0xFFFFFF00),
};
static_assert(std::size(PenStyles) == PenCount && InNumberOrder(PenStyles), "one row per pen, in number order");

/// A row of the brush table: a solid colour, or a texture picture.
struct BrushStyle_t {
    Brush brush = Brush::Clear;
    std::uint32_t argb = 0;
    std::uint32_t image = 0;

    constexpr int Number() const { return static_cast<int>(brush); }
};

constexpr BrushStyle_t Colour(Brush brush, std::uint32_t argb)
{
    return {brush, argb, 0};
}
constexpr BrushStyle_t Texture(Brush brush, std::uint32_t image)
{
    return {brush, 0, image};
}

constexpr BrushStyle_t BrushStyles[] = {
    Colour(Brush::Clear, 0x00000000),
    Colour(Brush::Plain, 0xFFFFFFFF),
    Texture(Brush::Flat, 26423),
    Texture(Brush::Tundra, 26431),
    Texture(Brush::Woods, 26434),
    Texture(Brush::Wetland, 26433),
    Colour(Brush::City, 0xFFEBEBEB),
    Colour(Brush::Park, 0xFFB9D7AA),
    Colour(Brush::DarkPark, 0xFF006000),
    Texture(Brush::Glacier, 26424),
    Texture(Brush::Scrub, 26430),
    Texture(Brush::Orchard, 26429),
    Colour(Brush::Water, 0xFF97AFD5),
    Colour(Brush::OwnChartWater, 0xFFFFFFFF),
    Texture(Brush::ChartTexture37A, 26422),
    Texture(Brush::ChartHatch, 26435),
    Texture(Brush::ChartTexture37B, 26421),
    Texture(Brush::ChartTexture37C, 26420),
    Colour(Brush::Runway, 0xFF808080),
    Colour(Brush::CodedRunway, 0xFFFC3840),
    Texture(Brush::IntermittentWater, 26427),
    Colour(Brush::Reservation, 0xFFFFF0D2),
    Colour(Brush::Depth1, 0xFFC0F0BC),
    Colour(Nth(Brush::Depth1, 1), 0xFF00BFFF),
    Colour(Nth(Brush::Depth1, 2), 0xFF55D5FF),
    Colour(Nth(Brush::Depth1, 3), 0xFF7BE8FF),
    Colour(Nth(Brush::Depth1, 4), 0xFFA5F3FF),
    Colour(Nth(Brush::Depth1, 5), 0xFFCEFFFF),
    Colour(Brush::CodedDepth1, 0xFF98C064),
    Colour(Nth(Brush::CodedDepth1, 1), 0xFFA0A0FF),
    Colour(Nth(Brush::CodedDepth1, 2), 0xFFB0B0FF),
    Colour(Nth(Brush::CodedDepth1, 3), 0xFFC0C0FF),
    Colour(Nth(Brush::CodedDepth1, 4), 0xFFD0D0FF),
    Colour(Nth(Brush::CodedDepth1, 5), 0xFFE0E0FF),
    Colour(Brush::CodedWater, 0xFFADC1E8),
    Colour(Brush::ChartLand, 0xFFE8E064),
    Colour(Brush::CodedTidalSecond, 0xFFD8A850),
    Colour(Brush::Tidal, 0xFFDCD494),
    Colour(Brush::TidalSecond, 0xFFFCDC00),
    Colour(Brush::TidalWhite, 0xFFFFFFFF),
    Colour(Brush::TidalBrown, 0xFF784400),
    Texture(Brush::TidalTexture, 26425),
    Texture(Brush::CodedFacility, 26426),
    Texture(Brush::ChartTexture36, 26494),
    Colour(Brush::ChartMagenta, 0xFFE400E4),
    Colour(Brush::ChartGround, 0xFFDCD494),
    Colour(Brush::LandGround, 0xFFFFFFE6),
    Colour(Brush::LightGrey, 0xFFEBEBEB),
    Colour(Brush::ColourWhite, 0xFFFFFFFF),
    Colour(Brush::ColourSlate, 0xFF647786),
    Colour(Brush::ColourOlive, 0xFF807040),
    Texture(Brush::FirstChartColour, 26476),
    Texture(Nth(Brush::FirstChartColour, 1), 26477),
    Texture(Nth(Brush::FirstChartColour, 2), 26478),
    Texture(Nth(Brush::FirstChartColour, 3), 26479),
    Texture(Nth(Brush::FirstChartColour, 4), 26480),
    Texture(Nth(Brush::FirstChartColour, 5), 26481),
    Texture(Nth(Brush::FirstChartColour, 6), 26482),
    Texture(Nth(Brush::FirstChartColour, 7), 26483),
    Texture(Nth(Brush::FirstChartColour, 8), 26484),
    Texture(Nth(Brush::FirstChartColour, 9), 26485),
    Texture(Nth(Brush::FirstChartColour, 10), 26486),
    Texture(Nth(Brush::FirstChartColour, 11), 26487),
    Texture(Nth(Brush::FirstChartColour, 12), 26488),
    Texture(Nth(Brush::FirstChartColour, 13), 26489),
    Texture(Brush::ColourTexture27, 26490),
    Texture(Brush::ColourTexture31, 26491),
    Texture(Brush::ColourTexture34, 26492),
    Texture(Brush::CodedWetland, 26493),
    Colour(Brush::FirstPatterned, 0xFFFF0000),
    Colour(Nth(Brush::FirstPatterned, 1), 0xFF00C800),
    Colour(Nth(Brush::FirstPatterned, 2), 0xFF00C800),
    Colour(Nth(Brush::FirstPatterned, 3), 0xFFFFFFFF),
    Texture(Nth(Brush::FirstPatterned, 4), 26495),
    Colour(Nth(Brush::FirstPatterned, 5), 0xFF404040),
    Colour(Nth(Brush::FirstPatterned, 6), 0xFF000000),
    Colour(Nth(Brush::FirstPatterned, 7), 0xFFC0C0C0),
    Colour(Nth(Brush::FirstPatterned, 8), 0xFFC0C0C0),
    Colour(Nth(Brush::FirstPatterned, 9), 0xFFC0C0C0),
    Colour(Nth(Brush::FirstPatterned, 10), 0xFF00C800),
    Colour(Nth(Brush::FirstPatterned, 11), 0xFF404040),
    Colour(Nth(Brush::FirstPatterned, 12), 0xFFFF0000),
    Colour(Nth(Brush::FirstPatterned, 13), 0xFFC0C0C0),
    Colour(Nth(Brush::FirstPatterned, 14), 0xFFC0C0C0),
    Colour(Nth(Brush::FirstPatterned, 15), 0xFF0000FF),
};
static_assert(std::size(BrushStyles) == BrushCount && InNumberOrder(BrushStyles), "one row per brush, in number order");

constexpr std::array<std::pair<std::uint8_t, std::uint32_t>, 77> TopmarkCodes{{
    {1, 26376},   {2, 26383},   {3, 26371},   {4, 26387},   {5, 26366},   {6, 26381},   {7, 26397},   {8, 26356},
    {9, 26406},   {10, 26359},  {11, 26384},  {12, 26382},  {13, 26377},  {14, 26391},  {15, 26404},  {16, 26358},
    {17, 26401},  {18, 26403},  {19, 26357},  {20, 26390},  {21, 26389},  {22, 26392},  {23, 26354},  {24, 26362},
    {25, 26373},  {26, 26368},  {27, 26372},  {28, 26394},  {29, 26393},  {30, 26355},  {31, 26350},  {32, 26351},
    {33, 26375},  {34, 26378},  {35, 26388},  {36, 26396},  {37, 26400},  {38, 26395},  {39, 26407},  {40, 26374},
    {41, 26410},  {42, 26411},  {43, 26412},  {44, 26413},  {45, 26379},  {46, 26414},  {47, 26364},  {48, 26405},
    {49, 26386},  {50, 26370},  {51, 26385},  {52, 26361},  {53, 26360},  {54, 26369},  {55, 26367},  {56, 26363},
    {150, 26359}, {151, 26358}, {152, 26397}, {153, 26391}, {154, 26380}, {155, 26353}, {156, 26352}, {157, 26408},
    {158, 26409}, {159, 26398}, {160, 26399}, {161, 26402}, {162, 26401}, {163, 26406}, {164, 26404}, {165, 26381},
    {166, 26374}, {167, 26403}, {168, 26390}, {169, 26392}, {170, 26389},
}};

/// The labels' base font is this much bolder than the map font.
constexpr std::int32_t LabelWeightIncrease = 150;

struct KindFont_t {
    int size;
    bool relative;
    bool underline;
};

constexpr std::array<KindFont_t, 16> KindFonts{{
    {100, true, false},
    {15, false, false},
    {14, false, false},
    {12, false, false},
    {117, true, false},
    {83, true, false},
    {158, true, false},
    {100, true, false},
    {100, true, false},
    {83, true, false},
    {83, true, false},
    {100, true, false},
    {83, true, false},
    {100, true, false},
    {83, true, false},
    {75, true, true},
}};

/// A picture that the tables name: every one of them is there.
const gdi::DibSection_t& Picture(std::uint32_t number)
{
    const auto* picture = MapImages_t::Instance().Find(number);
    glo::Assert(picture != nullptr);
    return *picture;
}

} // namespace

MapImages_t::MapImages_t()
{
    for (const auto& run : PictureRuns)
        for (auto number = run.first; number <= run.last; ++number) {
            const auto path = std::string{"map/mappics/"} + run.folder + "/" + std::to_string(number) + ".png";
            auto image = gdi::LoadImageResource(win::Resource_t{MapImageResourceType, number, path});
            images_.emplace(number, std::move(*image));
        }
}

const MapImages_t& MapImages_t::Instance()
{
    static const MapImages_t images;
    return images;
}

const gdi::DibSection_t* MapImages_t::Find(std::uint32_t resource) const
{
    const auto found = images_.find(resource);
    return found != images_.end() ? &found->second : nullptr;
}

float LineWidthFactor(double scale)
{
    // At 0 the logarithm has no end and the factor comes to 0, which stops at the lower limit; a scale below 0, which
    // has no logarithm, is taken as 0. At 1 the logarithm is 0 and the factor has no end: the upper limit.
    if (scale <= 0)
        return 0.25F;
    const double ratio = std::log2(scale) / std::log2(826.0);
    const double factor = ratio == 0 ? 3.0 : 1 / (ratio * ratio);
    return static_cast<float>(std::clamp(factor, 0.25, 3.0));
}

PenCache_t::PenCache_t(tdb::ProductSelection_t* selection, Scale_t* scale, double scaleValue, bool force)
    : selection_(selection), scale_(scale), forced_(force)
{
    SetScale(scaleValue);
    if (selection_ != nullptr)
        selection_->AddListener(this);
    if (scale_ != nullptr)
        scale_->AddListener(this);
}

PenCache_t::~PenCache_t()
{
    if (scale_ != nullptr)
        scale_->RemoveListener(this);
    if (selection_ != nullptr)
        selection_->RemoveListener(this);
}

void PenCache_t::SetScale(double scaleValue)
{
    widthFactor_ = LineWidthFactor(scaleValue);
    fineScale_ = scaleValue < 20000 || forced_;
}

bool PenCache_t::IsScaling(int style)
{
    return style >= 0 && style < PenCount && PenStyles[static_cast<std::size_t>(style)].scales;
}

const glo::SmartPtr_t<gdi::PenDescriptor_t>& PenCache_t::GetPen(int style)
{
    if (auto found = styles_.find(style); found != styles_.end())
        return found->second;
    glo::Assert(style >= 0 && style < PenCount);
    const auto& description = PenStyles[static_cast<std::size_t>(style)];
    glo::SmartPtr_t<gdi::PenDescriptor_t> pen;
    if (description.image != 0) {
        gdi::DibSection_t coloured = Picture(description.image);
        coloured.ReplaceColor(gdi::Black, gdi::Color{description.argb});
        pen = new gdi::PenDescriptor_t{coloured};
    } else {
        const gdi::Color color{description.argb};
        switch (description.dash) {
        case Dash_t::Solid:
            pen = new gdi::PenDescriptor_t{color, description.width};
            break;
        case Dash_t::Dashed:
            pen = new gdi::PenDescriptor_t{color, gdi::GetDashPattern(), description.width};
            break;
        case Dash_t::Dotted:
            pen = new gdi::PenDescriptor_t{color, gdi::GetDotPattern(), description.width};
            break;
        case Dash_t::DashDot:
            pen = new gdi::PenDescriptor_t{color, gdi::GetDashDotPattern(), description.width};
            break;
        }
        if (IsScaling(style))
            pen->SetWidth(pen->GetWidth() * widthFactor_);
    }
    return styles_.emplace(style, std::move(pen)).first->second;
}

const glo::SmartPtr_t<gdi::PenDescriptor_t>* PenCache_t::FindCustomPen(const CustomKey_t& key) const
{
    const auto found = custom_.find(key);
    return found != custom_.end() ? &found->second : nullptr;
}

const glo::SmartPtr_t<gdi::PenDescriptor_t>& PenCache_t::AddCustomPen(const CustomKey_t& key,
                                                                      glo::SmartPtr_t<gdi::PenDescriptor_t> pen)
{
    return custom_.insert_or_assign(key, std::move(pen)).first->second;
}

void PenCache_t::OnViewChanged(const View_t& view)
{
    const float old = widthFactor_;
    SetScale(view.scale);
    if (old == widthFactor_)
        return;
    for (const auto& row : PenStyles)
        if (row.scales)
            styles_.erase(row.Number());
}

BrushCache_t::BrushCache_t(tdb::ProductSelection_t* selection) : selection_(selection)
{
    if (selection_ != nullptr)
        selection_->AddListener(this);
}

BrushCache_t::~BrushCache_t()
{
    if (selection_ != nullptr)
        selection_->RemoveListener(this);
}

const glo::SmartPtr_t<gdi::BrushDescriptor_t>& BrushCache_t::GetBrush(int style)
{
    if (auto found = styles_.find(style); found != styles_.end())
        return found->second;
    glo::Assert(style >= 0 && style < BrushCount);
    const auto& description = BrushStyles[static_cast<std::size_t>(style)];
    glo::SmartPtr_t<gdi::BrushDescriptor_t> brush;
    if (description.image != 0) {
        brush = new gdi::BrushDescriptor_t{glo::MakeAuto<gdi::DibSection_t>(Picture(description.image))};
    } else {
        brush = new gdi::BrushDescriptor_t{gdi::Color{description.argb}};
    }
    return styles_.emplace(style, std::move(brush)).first->second;
}

const glo::SmartPtr_t<gdi::BrushDescriptor_t>* BrushCache_t::FindCustomBrush(const CustomKey_t& key) const
{
    const auto found = custom_.find(key);
    return found != custom_.end() ? &found->second : nullptr;
}

const glo::SmartPtr_t<gdi::BrushDescriptor_t>&
BrushCache_t::AddCustomBrush(const CustomKey_t& key, glo::SmartPtr_t<gdi::BrushDescriptor_t> brush)
{
    return custom_.insert_or_assign(key, std::move(brush)).first->second;
}

// Codes that name the same resource share its one picture instead of each holding a copy: the pictures never
// change after loading, and a resource that fails to load has already failed the loading of all map pictures.
TopmarkCache_t::TopmarkCache_t()
{
    for (const auto& [code, resource] : TopmarkCodes)
        images_.emplace(code, &Picture(resource));
}

const TopmarkCache_t& TopmarkCache_t::Instance()
{
    // A local static is built once even when tile workers ask at the same time, which makes a lock of our own
    // needless; when the building throws, the next call builds again.
    static const TopmarkCache_t cache;
    return cache;
}

bool TopmarkCache_t::HasImage(std::uint32_t code) const
{
    return images_.contains(static_cast<std::uint8_t>(code & 0xFF));
}

const gdi::DibSection_t& TopmarkCache_t::GetImage(std::uint32_t code) const
{
    const auto found = images_.find(static_cast<std::uint8_t>(code & 0xFF));
    // The message names the code: a failure that reaches a log with an empty message says nothing of the chart
    // data that caused it.
    if (found == images_.end())
        throw ImageNotFoundException_t{L"No topmark image has the code " + std::to_wstring(code & 0xFF)};
    return *found->second;
}

FontCache_t::FontCache_t(tdb::ProductSelection_t* selection) : selection_(selection)
{
    // A cache without a selection hears only of the map font: its sized fonts are made from that font and their
    // size code alone, so a new product would only drop fonts that come back the same.
    if (selection_ != nullptr)
        selection_->AddListener(this);
    MapFont_t::Instance().AddListener(this);
    OnFontChanged();
}

FontCache_t::~FontCache_t()
{
    try {
        MapFont_t::Instance().RemoveListener(this);
        if (selection_ != nullptr)
            selection_->RemoveListener(this);
    } catch (...) {
        // Nothing may escape a destructor; a lock that fails here leaves only a listener that is never called again.
    }
}

const gdi::LogFont_t& FontCache_t::GetFont(std::uint32_t sizeCode, std::uint32_t labelKind)
{
    if (labelKind == SizedKind) {
        const auto key = std::pair{sizeCode, labelKind};
        if (auto found = sizedFonts_.find(key); found != sizedFonts_.end())
            return *found->second;
        const float factor = sizeCode == 2 ? 0.7F : sizeCode == 4 ? 1.2F : 0.9F;
        auto font = std::make_unique<gdi::LogFont_t>(base_);
        font->height = static_cast<std::int32_t>(static_cast<float>(base_.height) * factor);
        return *sizedFonts_.emplace(key, std::move(font)).first->second;
    }
    if (auto found = kindFonts_.find(labelKind); found != kindFonts_.end())
        return *found->second;
    glo::Assert(labelKind < KindFonts.size());
    const auto& entry = KindFonts[labelKind];
    auto font = std::make_unique<gdi::LogFont_t>(base_);
    font->height =
        entry.relative
            ? static_cast<std::int32_t>(static_cast<float>(entry.size) / 100.0F * static_cast<float>(base_.height))
            : entry.size;
    if (entry.underline)
        font->underline = 1;
    return *kindFonts_.emplace(labelKind, std::move(font)).first->second;
}

gdi::SizeF FontCache_t::MeasureText(const std::wstring& text, std::uint32_t sizeCode, std::uint32_t labelKind,
                                    gdi::RenderIntf_t& renderer)
{
    gdi::SizeF size;
    const auto& font = GetFont(sizeCode, labelKind);
    auto& glyphs = glyphs_[&font];
    bool selected = false;
    // A wide character here is a whole code point (32 bits on this platform): one beyond the basic plane is
    // measured as the one glyph it is, where 16-bit text would measure its two halves apart.
    for (const wchar_t character : text) {
        auto found = glyphs.find(character);
        if (found == glyphs.end()) {
            if (!selected) {
                renderer.SetLogFont(font);
                selected = true;
            }
            found = glyphs.emplace(character, renderer.MeasureText(std::wstring(1, character))).first;
        }
        size.width += found->second.width;
        size.height = std::max(size.height, found->second.height);
    }
    return size;
}

void FontCache_t::OnProductSelectionChanged()
{
    for (const auto& [key, font] : sizedFonts_)
        glyphs_.erase(font.get());
    sizedFonts_.clear();
}

void FontCache_t::OnFontChanged()
{
    try {
        glyphs_.clear();
        sizedFonts_.clear();
        kindFonts_.clear();
        base_ = MapFont_t::Instance().Get();
    } catch (const glo::Exception_t& failure) {
        glo::LogNonfatalException(failure);
    } catch (...) {
        // A failure of no known type has no message to log but this; the styles go on with the last font.
        glo::LogNonfatalError(L"Caught unknown exception");
    }
    // The stored font is outside input: a weight near the largest stops there.
    base_.weight = base_.weight > std::numeric_limits<std::int32_t>::max() - LabelWeightIncrease
                       ? std::numeric_limits<std::int32_t>::max()
                       : base_.weight + LabelWeightIncrease;
}

void CreateSharedRenderObjects()
{
    // The numbered pens and brushes and the label kinds' font sizes are constant tables, built with the program;
    // what they need at run time are their pictures, which `MapImages_t` decodes. The line class table is the
    // table of (type, subtype) pairs. One touch of each makes it: a second finds it made.
    std::lock_guard lock{glo::GetGlobalLock()};
    MapImages_t::Instance();
    GetColorTable();
    mat::Units_t::Get();
    mat::UnitConverterTableImpl_t::Get();
    GetDetailLevelNames();
    DisplaySettings_t::Instance();
    ImageList_t::Instance();
    AreaClassTable_t::Instance();
    LineClassTable_t::Instance();
    PointClassTable_t::Instance();
    RoadShieldImages_t::Instance();
    DrawOrderTables::LandAreas();
    DrawOrderTables::LandLines();
    DrawOrderTables::MarineAreas();
    DrawOrderTables::MarineLines();
    BuildStaticCriteria();
    TopmarkCache_t::Instance();
    MapFont_t::Instance();
}

} // namespace map
