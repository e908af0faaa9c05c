/*
 * Turns style numbers, topmark codes and label kinds into the pens, brushes, pictures and fonts
 * that maps are drawn with. Constant tables describe the styles, and the caches build an object
 * from its row on first request and keep it. The pictures are loaded once into one shared set,
 * from which pens and brushes take copies and topmarks take pointers. The pen, brush and font
 * caches listen for changes until they are destroyed: a change of scale drops the pens whose width
 * depends on it, and a change of font or product selection drops fonts.
 */
#include "map/Styles.h"

#include "gdi/image/ImageCodec.h"
#include "gdi/intf/RenderIntf.h"
#include "glo/Assert.h"
#include "glo/GlobalLock.h"
#include "glo/Nonfatal.h"
#include "map/AreaClassTable.h"
#include "map/DisplaySettings.h"
#include "map/Symbols.h"
#include "map/Tables.h"
#include "mat/UnitConverterTable.h"
#include "mat/Units.h"
#include "win/Resource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace map {

namespace {

// Pictures: pen patterns 26438 to 26475, area textures 26420 to 26435 and 26476 to 26495, topmarks 26350 to
// 26414, made by scripts/make_map_images.py.
constexpr std::uint32_t FirstPattern = 26438, LastPattern = 26475;
// Textures occupy two blocks of numbers because the patterns, 26438 to 26475, lie between them.
// Brush styles draw on both blocks, so both have to be loaded.
constexpr std::uint32_t FirstTexture = 26420, LastTexture = 26435;
constexpr std::uint32_t FirstTexture2 = 26476, LastTexture2 = 26495;
constexpr std::uint32_t FirstTopmark = 26350, LastTopmark = 26414;

enum class Dash_t { Solid = 0, Dashed = 1, Dotted = 2, DashDot = 3 };

struct PenStyle_t {
    Dash_t dash = Dash_t::Solid;
    float width = 1;
    std::uint32_t argb = 0xFF000000;
    std::uint32_t image = 0; ///< a pattern picture; then only the colour counts
};

constexpr PenStyle_t S(float width, std::uint32_t argb)
{
    return {Dash_t::Solid, width, argb, 0};
}
constexpr PenStyle_t D(float width, std::uint32_t argb)
{
    return {Dash_t::Dashed, width, argb, 0};
}
constexpr PenStyle_t O(float width, std::uint32_t argb)
{
    return {Dash_t::Dotted, width, argb, 0};
}
// The width of 1 is only a filler: for a pen with a picture, `GetPen` reads neither the width nor
// the dash.
constexpr PenStyle_t I(std::uint32_t image, std::uint32_t argb)
{
    return {Dash_t::Solid, 1, argb, image};
}

constexpr std::array<PenStyle_t, PenCache_t::StyleCount> PenStyles{
    S(0, 0x00000000),     S(1, 0xFF000000),     S(1, 0xFF0088FF),     S(4, 0xFFFFFFFF),     S(6, 0xFF000000),
    S(0.5, 0xFFB99466),   S(1, 0xFFC0C0C0),     S(2, 0xFFFFFFFF),     S(4, 0xFF808080),     S(2, 0xFFFFFFFF),
    S(4, 0xFFC0C0C0),     S(3, 0xFFFFFFFF),     S(5, 0xFF808080),     S(1.5, 0xFFFFFFFF),   D(3.5, 0xFF808080),
    S(1, 0xFF3C9DFF),     S(5, 0xFFFFFFFF),     S(7, 0xFF404040),     S(1, 0xFFB99466),     S(5, 0xFFFFF578),
    S(7, 0xFF808080),     S(2, 0xFF808080),     S(1.5, 0xFFB99466),   S(5, 0xFFFFCD4B),     S(7, 0xFF404040),
    S(5, 0xFFFAAA2D),     S(7, 0xFFC09040),     S(3, 0xFF404040),     D(2, 0xFF967346),     S(4, 0xFFFFFFFF),
    S(1, 0xFF808080),     S(3, 0xFFFFFFFF),     S(5, 0xFF000000),     D(1, 0xFF000000),     S(1, 0xFF4C4C4C),
    D(1, 0xFF000000),     S(1, 0xFF0080FF),     S(1, 0xFFFFC8C8),     S(1, 0xFF967346),     D(1, 0xFF3C9DFF),
    S(1, 0xFF000000),     S(1, 0xFFFFFF00),     S(1, 0xFFFF0000),     S(1, 0xFF000000),     O(1, 0xFF000000),
    S(1, 0xFFE400E4),     S(2, 0xFF000000),     S(1, 0xFF0090FC),     S(1, 0xFF808080),     S(1, 0xFF000000),
    I(26467, 0xFFB900AA), S(1, 0xFF000000),     S(1, 0xFF907000),     S(1, 0xFF000080),     S(1, 0xFF5A5A5A),
    I(26440, 0xFF008000), I(26458, 0xFFE8E064), I(26458, 0xFF5A5A5A), S(3, 0xFF807040),     I(26467, 0xFFB900AA),
    S(1, 0xFF000080),     S(1, 0xFF0000FF),     S(1, 0xFF8CB1D7),     S(1, 0xFF006000),     S(1, 0xFF87A4A4),
    I(26448, 0xFFB900AA), I(26453, 0xFFB900AA), I(26469, 0xFF000000), I(26457, 0xFFB900AA), I(26456, 0xFFB900AA),
    I(26466, 0xFFB900AA), I(26466, 0xFFFF0000), S(1, 0xFF000000),     I(26471, 0xFFB900AA), I(26472, 0xFFB900AA),
    I(26473, 0xFFB900AA), S(1, 0xFFB900AA),     S(1, 0xFFB900AA),     S(1, 0xFFB900AA),     S(1, 0xFFB900AA),
    S(1, 0xFFB900AA),     S(1, 0xFF000000),     S(1, 0xFFB900AA),     O(1, 0xFFFF0000),     S(1, 0xFFFF0000),
    I(26438, 0xFF006000), S(1, 0xFFFF0000),     S(1, 0xFFB900AA),     S(1, 0xFF000080),     S(1, 0xFF0000FF),
    S(1, 0xFF2855AF),     O(1, 0xFF808080),     S(2, 0xFF00FFFF),     S(2, 0xFFFFFF00),     S(2, 0xFFFFFF00),
    S(2, 0xFF000000),     D(2, 0xFFFFFF00),     S(2, 0xFFFF00FF),     S(2, 0xFFFFFF00),
};

// The styles whose width follows the scale of the view. They form ten neighbouring pairs whose
// widths differ by 2, such as 3 and 4 with 4 and 6. Both of a pair are listed so that they keep
// their proportion: at a factor of 0.25 these two become 1 and 1.5.
constexpr std::array<int, 20> ScalingStyles{3, 4, 7, 8, 11, 12, 13, 14, 16, 17, 19, 20, 23, 24, 25, 26, 28, 29, 31, 32};

/// A brush style: a solid colour, or a texture picture when `image` is set.
struct BrushStyle_t {
    std::uint32_t argb = 0;
    std::uint32_t image = 0;
};

// Builds the rows in the order of their style numbers, which are their positions in the vector.
// The list gives styles 0 to 50, the loop over pictures 51 to 67, picture 26493 gives 68, four
// colours 69 to 72, picture 26495 gives 73 and eleven colours 74 to 84. A row added anywhere but
// at the end renumbers those after it.
std::vector<BrushStyle_t> MakeBrushStyles()
{
    auto c = [](std::uint32_t argb) { return BrushStyle_t{argb, 0}; };
    auto t = [](std::uint32_t image) { return BrushStyle_t{0, image}; };
    std::vector<BrushStyle_t> styles{
        c(0x00000000), c(0xFFFFFFFF), t(26423),      t(26431),      t(26434),      t(26433),      c(0xFFEBEBEB),
        c(0xFFB9D7AA), c(0xFF006000), t(26424),      t(26430),      t(26429),      c(0xFF97AFD5), c(0xFFFFFFFF),
        t(26422),      t(26435),      t(26421),      t(26420),      c(0xFF808080), c(0xFFFC3840), t(26427),
        c(0xFFFFF0D2), c(0xFFC0F0BC), c(0xFF00BFFF), c(0xFF55D5FF), c(0xFF7BE8FF), c(0xFFA5F3FF), c(0xFFCEFFFF),
        c(0xFF98C064), c(0xFFA0A0FF), c(0xFFB0B0FF), c(0xFFC0C0FF), c(0xFFD0D0FF), c(0xFFE0E0FF), c(0xFFADC1E8),
        c(0xFFE8E064), c(0xFFD8A850), c(0xFFDCD494), c(0xFFFCDC00), c(0xFFFFFFFF), c(0xFF784400), t(26425),
        t(26426),      t(26494),      c(0xFFE400E4), c(0xFFDCD494), c(0xFFFFFFE6), c(0xFFEBEBEB), c(0xFFFFFFFF),
        c(0xFF647786), c(0xFF807040),
    };
    for (std::uint32_t image = 26476; image <= 26492; ++image)
        styles.push_back(t(image));
    styles.push_back(t(26493));
    for (auto argb : {0xFFFF0000U, 0xFF00C800U, 0xFF00C800U, 0xFFFFFFFFU})
        styles.push_back(c(argb));
    // Picture 26494 is passed over between these two because it already stands in the list above,
    // as style 43.
    styles.push_back(t(26495));
    for (auto argb : {0xFF404040U, 0xFF000000U, 0xFFC0C0C0U, 0xFFC0C0C0U, 0xFFC0C0C0U, 0xFF00C800U, 0xFF404040U,
                      0xFFFF0000U, 0xFFC0C0C0U, 0xFFC0C0C0U, 0xFF0000FFU})
        styles.push_back(c(argb));
    return styles;
}

// The table is built on the first call, and once only even when several threads make that call
// together. It is constant afterwards, so references to its rows stay valid.
const std::vector<BrushStyle_t>& BrushStyles()
{
    static const std::vector<BrushStyle_t> styles = MakeBrushStyles();
    return styles;
}

// Topmark codes and the numbers of their pictures. The codes run from 1 to 56 and from 150 to 170,
// and two codes may share a picture: 10 and 150 both give 26359. A code has to fit in one byte,
// and its picture has to be among those that `MapImages_t` loads, or the constructor of
// `TopmarkCache_t` asserts.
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

// How the font of a label kind departs from the base font. `size` is a percentage of the base
// height when `relative` is set, and otherwise the height itself.
struct KindFont_t {
    int size;
    bool relative;
    bool underline;
};

// Indexed by label kind, 0 to 15. With a base height of 15, kind 4 asks for 117 percent, which is
// 17.55 and is cut to 17, while kind 3 is 12 whatever the base font is.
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

// The folder follows from the range of the number, and a number that is neither a pattern nor a
// topmark is taken for a texture without a check. So 26440 gives mappics/patterns/26440.png and
// 26476 gives mappics/textures/26476.png.
std::string ResourcePath(std::uint32_t number)
{
    const char* folder = number >= FirstPattern && number <= LastPattern   ? "patterns"
                         : number >= FirstTopmark && number <= LastTopmark ? "topmarks"
                                                                           : "textures";
    return std::string{"mappics/"} + folder + "/" + std::to_string(number) + ".png";
}

} // namespace

// Loads all 139 pictures in one go: 38 patterns, 36 textures and 65 topmarks. A new picture needs
// a number inside one of the four ranges; otherwise `Find` returns null for it and the style or
// topmark that names it trips an assertion.
MapImages_t::MapImages_t()
{
    std::vector<std::uint32_t> numbers;
    for (auto n = FirstPattern; n <= LastPattern; ++n)
        numbers.push_back(n);
    for (auto n = FirstTexture; n <= LastTexture; ++n)
        numbers.push_back(n);
    for (auto n = FirstTexture2; n <= LastTexture2; ++n)
        numbers.push_back(n);
    for (auto n = FirstTopmark; n <= LastTopmark; ++n)
        numbers.push_back(n);
    for (auto number : numbers) {
        const auto path = ResourcePath(number);
        auto image = gdi::LoadImageResource(win::Resource_t{"PNG", number, path});
        images_.emplace(number, std::move(*image));
    }
}

const MapImages_t& MapImages_t::Instance()
{
    static const MapImages_t images;
    return images;
}

// Null for a number that was not loaded. The pointer leads into the constant shared set, so it may
// be kept, but a caller that wants to change the picture has to copy it first, as `GetPen` does.
const gdi::DibSection_t* MapImages_t::Find(std::uint32_t resource) const
{
    const auto found = images_.find(resource);
    return found != images_.end() ? &found->second : nullptr;
}

// The factor for the width of scaling pens is the inverse square of log2(scale) / log2(826), held
// within 0.25 to 3. A scale of 826 gives a ratio of 1 and so a factor of 1; its square, 682276,
// gives a ratio of 2 and so 0.25, where all larger scales stay.
float LineWidthFactor(double scale)
{
    // Zero and negative scales have no usable logarithm, so they take the upper limit directly.
    if (scale <= 0)
        return 3.0F;
    const double ratio = std::log2(scale) / std::log2(826.0);
    // At a scale of 1 the logarithm is 0; the test keeps that from becoming a division by zero.
    const double factor = ratio == 0 ? 3.0 : 1 / (ratio * ratio);
    return static_cast<float>(std::clamp(factor, 0.25, 3.0));
}

// Either pointer may be null, and the cache then hears nothing from that side. An object that is
// given has to exist until the cache is destroyed, because the destructor calls it to deregister.
PenCache_t::PenCache_t(tdb::ProductSelection_t* selection, Scale_t* scale, double scaleValue, bool force)
    : selection_(selection), scale_(scale), forced_(force)
{
    // `forced_` is already set by the initialiser list at this point, and `SetScale` reads it.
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

// Changes the two derived values only; pens already made keep their width until `OnViewChanged`
// drops them. A scale of 19999 counts as fine and 20000 does not, unless the cache was made with
// `force`.
void PenCache_t::SetScale(double scaleValue)
{
    widthFactor_ = LineWidthFactor(scaleValue);
    fineScale_ = scaleValue < 20000 || forced_;
}

bool PenCache_t::IsScaling(int style)
{
    return std::ranges::find(ScalingStyles, style) != ScalingStyles.end();
}

// Makes the pen of a style on the first request and returns the kept one from then on. The width
// factor is multiplied in while the pen is made, so a kept scaling pen fits one factor only. The
// style has to be at least 0 and below `StyleCount`.
const glo::SmartPtr_t<gdi::PenDescriptor_t>& PenCache_t::GetPen(int style)
{
    if (auto found = styles_.find(style); found != styles_.end())
        return found->second;
    glo::Assert(style >= 0 && style < StyleCount);
    const auto& description = PenStyles[static_cast<std::size_t>(style)];
    glo::SmartPtr_t<gdi::PenDescriptor_t> pen;
    if (description.image != 0) {
        const auto* picture = MapImages_t::Instance().Find(description.image);
        glo::Assert(picture != nullptr);
        // The colour is put into a copy because styles share pictures: 70 and 71 both use 26466,
        // in different colours. Recolouring the shared picture would leave no black for the second
        // style to replace.
        gdi::DibSection_t coloured = *picture;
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
        // Style 4, which is 6 wide, becomes 1.5 at the factor 0.25 and 18 at the factor 3. Pens
        // with a picture never get here.
        if (IsScaling(style))
            pen->SetWidth(pen->GetWidth() * widthFactor_);
    }
    return styles_.emplace(style, std::move(pen)).first->second;
}

// Null when nothing is kept under the key. Unlike `GetPen`, this makes nothing; the caller
// supplies the pen through `AddCustomPen`.
const glo::SmartPtr_t<gdi::PenDescriptor_t>* PenCache_t::FindCustomPen(const CustomKey_t& key) const
{
    const auto found = custom_.find(key);
    return found != custom_.end() ? &found->second : nullptr;
}

// Replaces a pen that is already kept under the key. A change of view does not touch these pens,
// so they keep the width they were given.
const glo::SmartPtr_t<gdi::PenDescriptor_t>& PenCache_t::AddCustomPen(const CustomKey_t& key,
                                                                      glo::SmartPtr_t<gdi::PenDescriptor_t> pen)
{
    return custom_.insert_or_assign(key, std::move(pen)).first->second;
}

// `SetScale` runs before the comparison, so `fineScale_` follows the view even when no pen has to
// be dropped.
void PenCache_t::OnViewChanged(const View_t& view)
{
    const float old = widthFactor_;
    SetScale(view.scale);
    // Past a limit of the factor the pens can stay: going from a scale of 700000 to 900000 leaves
    // it at 0.25.
    if (old == widthFactor_)
        return;
    // No other style depends on the factor. `GetPen` makes these anew when they are next asked
    // for.
    for (int style : ScalingStyles)
        styles_.erase(style);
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

// Works like `GetPen`, except that a texture keeps the colours of its picture and nothing depends
// on the scale. The brush is given its own copy of the picture, not the shared one.
const glo::SmartPtr_t<gdi::BrushDescriptor_t>& BrushCache_t::GetBrush(int style)
{
    if (auto found = styles_.find(style); found != styles_.end())
        return found->second;
    const auto& styles = BrushStyles();
    glo::Assert(style >= 0 && static_cast<std::size_t>(style) < styles.size());
    const auto& description = styles[static_cast<std::size_t>(style)];
    glo::SmartPtr_t<gdi::BrushDescriptor_t> brush;
    if (description.image != 0) {
        const auto* picture = MapImages_t::Instance().Find(description.image);
        glo::Assert(picture != nullptr);
        brush = new gdi::BrushDescriptor_t{glo::MakeAuto<gdi::DibSection_t>(*picture)};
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

// Stores pointers to the shared pictures, not copies. The set of pictures is complete before this
// object is, so as a static it is destroyed later, and the pointers hold for as long as `Instance`
// does.
TopmarkCache_t::TopmarkCache_t()
{
    const auto& images = MapImages_t::Instance();
    for (const auto& [code, resource] : TopmarkCodes) {
        const auto* picture = images.Find(resource);
        glo::Assert(picture != nullptr);
        images_.emplace(code, picture);
    }
}

const TopmarkCache_t& TopmarkCache_t::Instance()
{
    static const TopmarkCache_t cache;
    return cache;
}

// Only the low byte counts, so 0x0101 is looked up as code 1. `GetImage` masks the code in the
// same way, so it finds a picture whenever this returns true.
bool TopmarkCache_t::HasImage(std::uint32_t code) const
{
    return images_.contains(static_cast<std::uint8_t>(code & 0xFF));
}

const gdi::DibSection_t& TopmarkCache_t::GetImage(std::uint32_t code) const
{
    const auto found = images_.find(static_cast<std::uint8_t>(code & 0xFF));
    if (found == images_.end())
        throw ImageNotFoundException_t{L"No topmark image has the code " + std::to_wstring(code & 0xFF)};
    return *found->second;
}

FontCache_t::FontCache_t(tdb::ProductSelection_t* selection) : selection_(selection)
{
    if (selection_ != nullptr)
        selection_->AddListener(this);
    MapFont_t::Instance().AddListener(this);
    // Called directly to fetch the base font for the first time, since no change has been
    // announced yet.
    OnFontChanged();
}

FontCache_t::~FontCache_t()
{
    MapFont_t::Instance().RemoveListener(this);
    if (selection_ != nullptr)
        selection_->RemoveListener(this);
}

// `sizeCode` matters for `SizedKind` alone; any other kind has one font and has to be below 16.
// The fonts are held by pointer, so their addresses stay put while the tables grow, which
// `MeasureText` relies on. The reference is good until the font changes or, for `SizedKind`, until
// the product selection does.
const gdi::LogFont_t& FontCache_t::GetFont(std::uint32_t sizeCode, std::uint32_t labelKind)
{
    if (labelKind == SizedKind) {
        const auto key = std::pair{sizeCode, labelKind};
        if (auto found = sizedFonts_.find(key); found != sizedFonts_.end())
            return *found->second;
        // Codes 2 and 4 have factors of their own and the rest share 0.9. As fractions are cut
        // off, a base height of 15 gives 10 for code 2, 18 for code 4 and 13 otherwise.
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

// Adds up the widths of the single characters and takes the greatest height among them; empty text
// gives a default size. Sizes are remembered for each font and character, so the renderer measures
// only characters that are new to the font.
gdi::SizeF FontCache_t::MeasureText(const std::wstring& text, std::uint32_t sizeCode, std::uint32_t labelKind,
                                    gdi::RenderIntf_t& renderer)
{
    gdi::SizeF size;
    const auto& font = GetFont(sizeCode, labelKind);
    auto& glyphs = glyphs_[&font];
    bool selected = false;
    for (const wchar_t character : text) {
        auto found = glyphs.find(character);
        if (found == glyphs.end()) {
            // The font is selected only when a character has to be measured, and at most once in a
            // call.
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
    // Glyph sizes are keyed by the address of their font, so they go before the fonts do. A font
    // made later could get a freed address and would then find the sizes of the old one.
    for (const auto& [key, font] : sizedFonts_)
        glyphs_.erase(font.get());
    sizedFonts_.clear();
}

// Every kept font is a copy of the old base font, so all of them go, together with the glyph sizes
// keyed by their addresses. References obtained from `GetFont` end here.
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
    base_.weight += 150;
}

// Asks for each shared object and ignores the result, so that what is built on first use is built
// now; `MapImages_t`, for one, loads its pictures here. The pen styles need no call, being
// compile-time constants.
void CreateSharedRenderObjects()
{
    std::lock_guard lock{glo::GetGlobalLock()};
    BrushStyles();
    MapImages_t::Instance();
    GetColorTable();
    mat::Units_t::Get();
    mat::UnitConverterTableImpl_t::Get();
    DisplaySettings_t::Instance();
    ImageList_t::Instance();
    AreaClassTable_t::Instance();
    PairLookupTable::Instance();
    PointClassTable_t::Instance();
    RoadShieldImages_t::Instance();
    DrawOrderTables::LandAreas();
    DrawOrderTables::LandLines();
    DrawOrderTables::MarineAreas();
    DrawOrderTables::MarineLines();
    TopmarkCache_t::Instance();
    MapFont_t::Instance();
}

} // namespace map
