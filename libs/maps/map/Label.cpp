/*
 * Builds label records for areas, lines and points, formats their texts, and decides which labels
 * fit on the screen without covering each other. A constructor picks text, kind, colour and
 * alignment, and leaves in conversion what is still to be done to the text; FormatLabelText does
 * that once, at the latest when the record is written. For drawing, PlacedLabel_t measures a
 * record and works out its rectangle, turned if need be. LabelCell_t then compares that rectangle
 * with the labels it holds, asking MayPlace before Insert, and lets the higher priority win.
 */
#include "map/Label.h"

#include "geo/Geodesy.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/LocaleId.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/win/Locale.h"
#include "map/DisplaySettings.h"
#include "map/Tables.h"
#include "mat/UnitConverterTable.h"
#include "mat/Units.h"
#include "mpl/LabelCase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace map {

namespace {

constexpr double FeetPerMetre = 1 / 0.3048;
constexpr double MetresPerFathom = 1.8288;
constexpr wchar_t ExtendedFieldMark = 31;

// The feet converters read numbers that stand in label texts in feet, whatever units the user
// chose. Their result is in metres, which the user's converters further down take as input.
const mat::UnitConverterIntf_t& FeetElevation()
{
    return *mat::UnitConverterTableImpl_t::Get().GetElevationConverter(mat::ElevationUnits_t::Feet);
}

const mat::UnitConverterIntf_t& FeetDepth()
{
    return *mat::UnitConverterTableImpl_t::Get().GetDepthConverter(mat::DepthUnits_t::Feet);
}

/// A whole number loses its one decimal, written with the decimal sign of the user's locale as the converter writes it.
std::wstring WithoutTrailingZero(std::wstring text)
{
    // With a decimal point "12.0" becomes "12" and "12.5" stays. The text must be longer than the
    // ending, so a bare ".0" is not emptied.
    if (const auto zero = win::ToLocalNumber(L".0"); text.size() > zero.size() && text.ends_with(zero))
        text.resize(text.size() - zero.size());
    return text;
}

/// A marine value in metres by its unit code: 0 feet, 1 tenths of feet, 2 metres, 3 tenths of metres, 4 fathoms.
double ValueToMetres(std::int32_t value, std::uint8_t unit)
{
    // A value of 35 is 10.668 m under code 0, 1.0668 m under 1, 3.5 m under 3 and 64.008 m under
    // 4. Code 2 falls to the default, and so does an unknown code, which is thus taken as metres.
    switch (unit) {
    case 0:
        return value / FeetPerMetre;
    case 1:
        return value / 10.0 / FeetPerMetre;
    case 3:
        return value / 10.0;
    case 4:
        return value * MetresPerFathom;
    default:
        return value;
    }
}

std::wstring FormatValue(const mat::UnitConverterIntf_t& converter, std::int32_t value, std::uint8_t unit)
{
    return WithoutTrailingZero(converter.FormatMajor(ValueToMetres(value, unit), true, 1));
}

const mat::UnitConverterIntf_t& UserElevation()
{
    return *mat::Units_t::Get().GetElevationConverter();
}

const mat::UnitConverterIntf_t& UserDepth()
{
    return *mat::Units_t::Get().GetDepthConverter();
}

// Gives 0 for an area class without a kind of its own, such as 1, 10, 22 or 23.
int AreaLabelKind(int areaClass)
{
    switch (areaClass) {
    case 2:
    case 3:
    case 4:
    case 9:
        return 5;
    case 5:
    case 6:
    case 7:
    case 8:
        return 9;
    case 11:
        return 8;
    case 12:
        return 11;
    default:
        return (areaClass >= 13 && areaClass <= 21) || areaClass == 24 ? 10 : 0;
    }
}

// Exact comparison is enough, because the line constructor sets 90 and 0 itself for vertical and
// horizontal segments. A level segment that runs from right to left gets 0 too, so 180 need not be
// listed.
bool IsAxisAngle(float angle)
{
    return angle == 0 || angle == 90 || angle == 270;
}

} // namespace

// Neither Write nor Read handles the locale, so a record filled by Read keeps this one. It is not
// needed then, as the text was formatted before it was written.
FeatureRecord_t::FeatureRecord_t() : locale(glo::UserLocale) {}

FeatureRecord_t::FeatureRecord_t(std::uint8_t sizeCode_, glo::Optional_t<gdi::Color> color_, std::uint32_t id_,
                                 int areaClass, const LabelSourceIntf_t& map, const geo::Position_t& position_,
                                 std::int32_t priority_)
    : id(id_),
      position(position_),
      priority(priority_),
      text(map.FindLabel(id_, false)),
      conversion(Conversion_t::MixedCase),
      color(GetMapColor(map_color::LabelText)),
      locale(map.GetLocale()),
      placement(Placement_t::Area),
      horizontalAlignment(1),
      verticalAlignment(1)
{
    // A size code other than 0 overrides the kind that the class would give: kind 16 goes with an
    // explicit size. The other two constructors follow the same rule.
    if (sizeCode_ != 0) {
        sizeCode = sizeCode_;
        labelKind = 16;
    } else {
        labelKind = static_cast<std::uint32_t>(AreaLabelKind(areaClass));
    }
    if (color_)
        color = *color_;
}

FeatureRecord_t::FeatureRecord_t(std::uint8_t sizeCode_, glo::Optional_t<gdi::Color> color_, std::uint32_t id_,
                                 int lineClass, const geo::Position_t& position_, const std::array<float, 4>& segment,
                                 std::int32_t priority_, std::wstring text_, std::uint32_t locale_)
    : id(id_),
      position(position_),
      priority(priority_),
      text(std::move(text_)),
      conversion(Conversion_t::MixedCase),
      color(GetMapColor(map_color::LabelText)),
      locale(locale_),
      placement(Placement_t::Line),
      horizontalAlignment(1),
      verticalAlignment(0)
{
    // The type is taken from the member, as the parameter text_ has been moved from by now. Type 1
    // is ordinary text, laid along the line; any other type has a leading code character and is
    // handled at the end, where the caller's size code and colour are not applied.
    type = GetLabelTextType(text);
    if (type == 1) {
        // Contour texts are numbers in feet. They are only marked here and turned into the user's
        // units by FormatLabelText.
        if (lineClass >= line_class::MinorContour && lineClass <= line_class::MajorContour)
            conversion = Conversion_t::ElevationFeet;
        else if (lineClass >= line_class::MinorDepthContour && lineClass <= line_class::MajorDepthContour)
            conversion = Conversion_t::DepthFeet;
        // The segment holds x and y of its start and then of its end. The difference in y is taken
        // the other way round because y grows downwards: from (0, 10) to (10, 0) both differences
        // are 10 and the angle is 45, rising to the right.
        const double dx = segment[2] - segment[0];
        const double dy = segment[1] - segment[3];
        if (dx == 0)
            angle = 90;
        else if (dy == 0)
            angle = 0;
        else
            angle = static_cast<float>(geo::NormalizeBearing(std::atan2(dy, dx) * 180 / std::numbers::pi));
        if (sizeCode_ != 0) {
            sizeCode = sizeCode_;
            labelKind = 16;
        }
        if (color_)
            color = *color_;
        // Labels on level or upright segments gain one step of priority, so they win over slanted
        // ones that were equal to them.
        if (IsAxisAngle(angle))
            ++priority;
        return;
    }
    conversion = Conversion_t::None;
    verticalAlignment = 1;
    labelKind = type == 2 ? 3 : 1;
    // Keeps the first word after the code character. For a code followed by "66 Main" the blank is
    // found at 3 and two characters are taken, "66"; without a blank the whole rest is kept. The
    // search starts at 1 so that the code itself is never looked at.
    const auto blank = text.find(L' ', 1);
    text = text.substr(1, blank == std::wstring::npos ? std::wstring::npos : blank - 1);
}

// The label starts to the right of the point, moved by half the symbol's width, 8 pixels for a
// symbol of 17, and stands above it. Later steps override earlier ones, so their order matters:
// first the class, then the size code, then the point's value, and last the caller's colour.
FeatureRecord_t::FeatureRecord_t(std::uint8_t sizeCode_, glo::Optional_t<gdi::Color> color_, const LabelPoint_t& point,
                                 glo::Optional_t<int> symbolWidth, const LabelSourceIntf_t& map,
                                 const geo::Position_t& position_, std::int32_t priority_)
    : id(point.labelId),
      position(position_),
      priority(priority_),
      color(GetMapColor(map_color::LabelText)),
      locale(map.GetLocale()),
      placement(Placement_t::Point),
      xOffset(symbolWidth ? *symbolWidth / 2 : 0),
      horizontalAlignment(2),
      verticalAlignment(0)
{
    const int c = PointClassTable_t::Instance().GetClass(point.type, point.subtype);
    std::uint32_t flags = 2;
    conversion = Conversion_t::MixedCase;
    if (c == 36 && point.subtype == 1) {
        flags = 18;
        conversion = Conversion_t::None;
    } else if (c == 17 || c == 18 || c == 22 || c == 33 || c == 34 || c == 35) {
        conversion = Conversion_t::None;
    }
    // The flags must be settled before this call. The id that comes back replaces the one taken
    // from the point, and the summit case below looks up its extended label by the new one.
    std::tie(text, id) = map.GetLabelAndId(point, flags);

    // Classes above 37, and those without a case, keep the initial kind and the alignment set
    // above.
    if (c <= 37) {
        switch (c) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            labelKind = 4;
            break;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            labelKind = 7;
            break;
        case 11:
        case 12:
        case 13:
            labelKind = 12;
            break;
        case 14:
        case 25:
        case 26:
            labelKind = 5;
            color = GetMapColor(map_color::RegionName);
            break;
        case 15:
        case 16:
            labelKind = 6;
            horizontalAlignment = 1;
            break;
        case 20:
            labelKind = 13;
            horizontalAlignment = 1;
            break;
        case 21:
            labelKind = 4;
            horizontalAlignment = 1;
            break;
        case 22:
            labelKind = 9;
            break;
        case 23:
        case 34:
            labelKind = 10;
            horizontalAlignment = 1;
            break;
        case 24:
            labelKind = 5;
            color = GetMapColor(map_color::WaterName);
            break;
        case 27:
            labelKind = point.subtype < 2 ? 12 : 10;
            color = GetMapColor(map_color::LabelText);
            break;
        case 28:
            labelKind = 10;
            // This replaces the mixed case chosen above: the text is a number in feet, which
            // FormatLabelText will parse.
            conversion = Conversion_t::DepthFeet;
            break;
        case 29:
            labelKind = 10;
            conversion = Conversion_t::ElevationFeet;
            break;
        case 30: {
            labelKind = 5;
            color = GetMapColor(map_color::SummitName);
            const auto extended = map.FindLabel(id, true);
            // The extended label holds the elevation in feet after the mark. It is converted and
            // appended to the name after a comma; if the mark is missing or what follows is no
            // number, the name stays alone.
            if (const auto mark = extended.find(ExtendedFieldMark); mark != std::wstring::npos) {
                try {
                    const double metres = FeetElevation().ParseMajor(extended.substr(mark + 1));
                    text += L", " + UserElevation().FormatWithUnits(metres, true, 0);
                } catch (const glo::InvalidInput_t&) {
                }
            }
            break;
        }
        case 31:
            labelKind = point.subtype == 2 ? 15 : 14;
            break;
        case 32:
            labelKind = point.type == 260 && (point.subtype == 8 || point.subtype == 12) ? 15 : 14;
            break;
        case 36:
            labelKind = point.subtype == 1 ? 10 : point.subtype == 2 ? 5 : point.subtype == 3 ? 9 : 0;
            break;
        case 37:
            horizontalAlignment = 1;
            break;
        case 0:
        case 17:
        case 18:
        case 19:
        case 33:
            labelKind = 10;
            break;
        default:
            break;
        }
    }
    // This comes after the switch so that an explicit size wins over the kind of any class.
    if (sizeCode_ != 0) {
        sizeCode = sizeCode_;
        labelKind = 16;
    }

    // The kind of value decides how valueCode is read: as a unit for kinds 2 and 3, as a map
    // colour for kind 5. Kind 9 takes its unit from soundingUnit instead.
    switch (point.valueKind) {
    case 2:
        if (text.empty()) {
            if (!symbolWidth)
                horizontalAlignment = 1;
            text = FormatValue(UserDepth(), point.value, point.valueCode);
            // The number is already in the user's units. Left at DepthFeet, as class 28 sets it,
            // it would be parsed as feet and converted a second time.
            conversion = Conversion_t::None;
        }
        break;
    case 3:
        if (text.empty()) {
            text = FormatValue(UserElevation(), point.value, point.valueCode);
            conversion = Conversion_t::None;
        }
        break;
    case 5:
        color = GetMapColor(point.valueCode);
        break;
    case 9:
        if (DisplaySettings_t::Instance().IsDepthShown()) {
            if (!symbolWidth)
                horizontalAlignment = 1;
            // Without qualifier 5 there is no value to show, and v stays equal to the text, so an
            // unnamed point remains without a label. With it, a point named "Rock" and a value
            // that formats as 12.5 become "Rock - 12.5", and an unnamed one becomes "12.5".
            std::wstring v = text;
            if (point.qualifier == 5) {
                const bool height = point.type == 260 && (point.subtype == 8 || point.subtype == 12);
                v = FormatValue(height ? UserElevation() : UserDepth(), point.value, point.soundingUnit);
            }
            if (text.empty()) {
                text = v;
                conversion = Conversion_t::None;
            } else if (point.qualifier == 5) {
                text += L" - " + v;
                conversion = Conversion_t::MixedCase;
            }
        }
        break;
    default:
        break;
    }
    if (color_)
        color = *color_;
}

void FeatureRecord_t::Write(bin::ostream& stream)
{
    // Formatting changes the record itself, so the stream holds finished text in the units that
    // the user had at the time of writing. The fields that follow must keep the order and widths
    // that Read expects; type, size code, kind and alignments are cut to one byte each.
    FormatLabelText(*this);
    stream << static_cast<std::uint8_t>(type) << id << position.GetLatitude() << position.GetLongitude()
           << static_cast<std::uint8_t>(sizeCode) << static_cast<std::uint8_t>(labelKind) << priority;
    stream << std::wstring_view{text};
    stream << color.Alpha() << color.Red() << color.Green() << color.Blue() << static_cast<std::uint8_t>(placement)
           << angle << xOffset << static_cast<std::uint8_t>(horizontalAlignment)
           << static_cast<std::uint8_t>(verticalAlignment);
}

void FeatureRecord_t::Read(bin::istream& stream)
{
    const auto readType = stream.Get<std::uint8_t>();
    const auto readId = stream.Get<std::uint32_t>();
    const auto latitude = stream.Get<std::int32_t>();
    const auto longitude = stream.Get<std::int32_t>();
    const auto readSize = stream.Get<std::uint8_t>();
    const auto readKind = stream.Get<std::uint8_t>();
    const auto readPriority = stream.Get<std::int32_t>();
    std::wstring readText;
    stream >> readText;
    // Each half of the record is taken only once it was read whole: a record cut short keeps what it held rather
    // than fields of two labels. The caller drops it either way, by the failed stream.
    if (!stream)
        return;
    type = readType;
    id = readId;
    position = geo::Position_t{latitude, longitude};
    sizeCode = readSize;
    labelKind = readKind;
    priority = readPriority;
    text = std::move(readText);
    const auto alpha = stream.Get<std::uint8_t>();
    const auto red = stream.Get<std::uint8_t>();
    const auto green = stream.Get<std::uint8_t>();
    const auto blue = stream.Get<std::uint8_t>();
    const auto readPlacement = stream.Get<std::uint8_t>();
    const auto readAngle = stream.Get<float>();
    const auto readOffset = stream.Get<std::int32_t>();
    const auto readHorizontal = stream.Get<std::uint8_t>();
    const auto readVertical = stream.Get<std::uint8_t>();
    if (!stream)
        return;
    // A placement class that names none, or an angle that is no number, comes from a damaged file: the stream fails
    // as for a short read, and the record is not taken, instead of placing a label that cannot be drawn.
    if (readPlacement > static_cast<std::uint8_t>(Placement_t::Point) || !std::isfinite(readAngle)) {
        stream.SetBad();
        return;
    }
    color = gdi::Color::FromArgb(alpha, red, green, blue);
    placement = static_cast<Placement_t>(readPlacement);
    angle = readAngle;
    xOffset = readOffset;
    horizontalAlignment = readHorizontal;
    verticalAlignment = readVertical;
    // The stored text was formatted by Write. Any other value would have FormatLabelText convert
    // it again.
    conversion = Conversion_t::None;
}

bool FeatureRecord_t::SameLabel(const FeatureRecord_t& other) const
{
    // An id other than 0 identifies the label together with priority and placement. Records with
    // id 0 have nothing to tell them apart by, so position and text decide.
    if (priority != other.priority || placement != other.placement || id != other.id)
        return false;
    return id != 0 || (position == other.position && text == other.text);
}

bool FeatureRecord_t::operator<(const FeatureRecord_t& other) const
{
    // The order is descending, so priority 5 sorts before 3. Two records rank equal exactly when
    // SameLabel holds, so a field added to one function belongs in the other as well.
    if (priority != other.priority)
        return priority > other.priority;
    if (placement != other.placement)
        return placement > other.placement;
    if (id != other.id)
        return id > other.id;
    if (id != 0)
        return false;
    if (position.GetLatitude() != other.position.GetLatitude())
        return position.GetLatitude() > other.position.GetLatitude();
    if (position.GetLongitude() != other.position.GetLongitude())
        return position.GetLongitude() > other.position.GetLongitude();
    return text > other.text;
}

std::int32_t GetLabelTextType(const std::wstring& text)
{
    // A first character of 1 to 6 marks a special text and gives types 2 to 7: a leading 1 gives
    // 2. Everything else, empty text included, is type 1.
    if (!text.empty() && text.front() >= 1 && text.front() <= 6)
        return static_cast<std::int32_t>(text.front()) + 1;
    return 1;
}

std::wstring FormatLabelCase(const std::wstring& text, std::uint32_t locale)
{
    std::wstring mixed = text;
    mpl::FormatLabelCase(mixed, static_cast<glo::LocaleId_t>(locale));
    return mixed;
}

const std::wstring& FormatLabelText(FeatureRecord_t& record)
{
    try {
        switch (record.conversion) {
        case Conversion_t::None:
            break;
        case Conversion_t::MixedCase:
            record.text = FormatLabelCase(record.text, record.locale);
            break;
        case Conversion_t::ElevationFeet:
            // The number goes from feet through metres to the user's units, without decimals.
            // Depths skip this when the user's unit is feet and keep the text as it stands in the
            // map.
            record.text = UserElevation().FormatMajor(FeetElevation().ParseMajor(record.text), true, 0);
            break;
        case Conversion_t::DepthFeet:
            if (mat::Units_t::Get().GetDepthUnits() != mat::DepthUnits_t::Feet)
                record.text = UserDepth().FormatMajor(FeetDepth().ParseMajor(record.text), true, 1);
            break;
        default:
            glo::FailAssertion();
        }
    } catch (const glo::InvalidInput_t&) {
        // A text that should be a number and is none leaves an empty label instead of a failure.
        record.text.clear();
    }
    // Resetting the conversion makes a second call harmless: it returns the finished text
    // unchanged.
    record.conversion = Conversion_t::None;
    return record.text;
}

// The corners go round the rectangle from the top left, so that neighbours in the array share an
// edge. Overlaps relies on this when it takes corner i and the next one as an edge.
RotatedRect_t::RotatedRect_t(const gdi::RectF& rect)
    : corners_{gdi::PointF{rect.x, rect.y}, gdi::PointF{rect.x + rect.width, rect.y},
               gdi::PointF{rect.x + rect.width, rect.y + rect.height}, gdi::PointF{rect.x, rect.y + rect.height}}
{
}

void RotatedRect_t::Rotate(const gdi::PointF& centre, float degrees)
{
    // Turns too small to see would only move the corners by rounding.
    if (std::abs(degrees) < MinRotation)
        return;
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    for (auto& corner : corners_) {
        // Turning (10, 0) by 90 degrees about (0, 0) gives (0, -10), which is straight up on the
        // screen.
        const double dx = corner.x - centre.x;
        const double dy = corner.y - centre.y;
        // Counter-clockwise on a screen whose y grows downwards.
        corner = {static_cast<float>(centre.x + dx * c + dy * s), static_cast<float>(centre.y - dx * s + dy * c)};
    }
}

void RotatedRect_t::Translate(float dx, float dy)
{
    for (auto& corner : corners_)
        corner = {corner.x + dx, corner.y + dy};
}

gdi::RectF RotatedRect_t::GetBounds() const
{
    float left = corners_[0].x, right = left, top = corners_[0].y, bottom = top;
    for (const auto& corner : corners_) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return gdi::RectF::FromEdges(left, top, right, bottom);
}

bool RotatedRect_t::Overlaps(const RotatedRect_t& other) const
{
    // Two convex quadrilaterals are apart when the corners of one lie beyond an edge of either.
    auto separated = [](const RotatedRect_t& a, const RotatedRect_t& b) {
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& p = a.corners_[i];
            const auto& q = a.corners_[(i + 1) % 4];
            // The vector at right angles to the edge is the axis on which the corners of both
            // rectangles are projected. Its length does not matter, as both are scaled alike.
            const double nx = q.y - p.y;
            const double ny = p.x - q.x;
            // An edge without length, as in a label of zero width, has no direction to test along.
            if (nx == 0 && ny == 0)
                continue;
            double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
            for (const auto& corner : a.corners_) {
                const double d = corner.x * nx + corner.y * ny;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (const auto& corner : b.corners_) {
                const double d = corner.x * nx + corner.y * ny;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            // The comparison is strict, so rectangles that just touch count as overlapping.
            if (maxB < minA || maxA < minB)
                return true;
        }
        return false;
    };
    // Both calls are needed, because each tries only the edges of its first argument, and two
    // turned rectangles may be parted by an edge of just one of them.
    return !separated(*this, other) && !separated(other, *this);
}

void PlacedLabel_t::ComputeBounds(LabelRendererIntf_t& renderer, float viewAngle)
{
    // On entry origin_ is the point that the label is aligned to, and on return it is the corner
    // where the text starts. A second run would apply offset and alignment again, which the flag
    // prevents.
    if (!boundsDue_)
        return;
    const auto size = renderer.Measure(*record_);
    const float w = size.width;
    const float h = size.height;
    const auto& record = *record_;
    if (record.IsRotatable()) {
        double a = geo::NormalizeBearing(static_cast<double>(record.angle) - viewAngle);
        // Text that would stand upside down is turned by half a circle: 135 becomes -45 and 200
        // becomes 20.
        if (std::abs(a) > 90 && std::abs(a) < 270)
            a -= 180;
        const double radians = a * std::numbers::pi / 180;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        // u and t lead from the aligned point to the text's first corner, measured along the
        // turned width and height. A label of 40 by 10, centred and standing on its point, gets
        // (-20, -10) at angle 0 and (-10, 20) at 90.
        double u = 0, t = 0;
        if (record.horizontalAlignment == 0) {
            u = -w * c;
            t = w * s;
        } else if (record.horizontalAlignment == 1) {
            u = -w * c / 2;
            t = w * s / 2;
        }
        if (record.verticalAlignment == 0) {
            u -= h * s;
            t -= h * c;
        } else if (record.verticalAlignment == 1) {
            u -= h * s / 2;
            t -= h * c / 2;
        }
        origin_ = {static_cast<float>(origin_.x + record.xOffset + u), static_cast<float>(origin_.y + t)};
        rectangle_ = RotatedRect_t{gdi::RectF{origin_.x, origin_.y, w, h}};
        // The rectangle turns about the text's first corner, not its middle, because u and t were
        // worked out for that pivot.
        rectangle_.Rotate(origin_, static_cast<float>(a));
        angle_ = static_cast<float>(a);
    } else {
        // Alignment 0 puts the label left of or above its point, 1 centres it, and any other value
        // lets it start there.
        const float dx = record.horizontalAlignment == 0 ? -w : record.horizontalAlignment == 1 ? -w / 2 : 0;
        const float dy = record.verticalAlignment == 0 ? -h : record.verticalAlignment == 1 ? -h / 2 : 0;
        origin_ = {origin_.x + static_cast<float>(record.xOffset) + dx, origin_.y + dy};
        rectangle_ = RotatedRect_t{gdi::RectF{origin_.x, origin_.y, w, h}};
    }
    boundsDue_ = false;
}

void PlacedLabel_t::MoveTo(const gdi::PointF& point)
{
    Shift({point.x - origin_.x, point.y - origin_.y});
}

void PlacedLabel_t::Shift(const gdi::PointF& vector)
{
    // Origin, anchor and rectangle move together, so the measured bounds stay valid and need no
    // new measuring.
    origin_ = {origin_.x + vector.x, origin_.y + vector.y};
    anchor_ = {anchor_.x + vector.x, anchor_.y + vector.y};
    rectangle_.Translate(vector.x, vector.y);
}

bool LabelCell_t::MayPlace(const PlacedLabel_t& candidate, Source_t source)
{
    const auto& record = candidate.GetRecord();
    // Insert keeps the labels by falling priority, so those that can refuse the candidate for
    // overlapping are met before any weaker one is erased. The call is more than a question: it
    // removes the weaker labels that the candidate covers.
    for (auto placed = labels_.begin(); placed != labels_.end();) {
        const auto& other = placed->GetRecord();
        // A tile beside may draw the same feature from another map or level, where it has another label id: there
        // the same text of the same kind of label is one name. Within one tile or screen a label id tells features
        // apart, and a second car park or lake of a common name under its own id is named too.
        const bool sameText = source == Beside && other.placement == record.placement && other.text == record.text;
        if (record.placement != Placement_t::Point && (other.SameLabel(record) || sameText)) {
            const float dx = placed->GetOrigin().x - candidate.GetOrigin().x;
            const float dy = placed->GetOrigin().y - candidate.GetOrigin().y;
            if (dx * dx + dy * dy < DuplicateDistanceSquared)
                return false;
        }
        if (placed->GetRectangle().Overlaps(candidate.GetRectangle())) {
            // At equal priority the label that was placed first stays.
            if (other.priority >= record.priority)
                return false;
            // The count is lowered before the erasure, since other refers into the element that is
            // about to go.
            Forget(other.id);
            placed = labels_.erase(placed);
            continue;
        }
        ++placed;
    }
    return true;
}

void LabelCell_t::Insert(const PlacedLabel_t& candidate)
{
    const auto priority = candidate.GetRecord().priority;
    // The new label goes behind those of equal priority: with 9, 5, 5, 2 in the list, another 5
    // lands just before the 2. Overlaps are not checked here, so MayPlace has to be asked first.
    auto before = std::ranges::find_if(
        labels_, [&](const PlacedLabel_t& placed) { return placed.GetRecord().priority < priority; });
    labels_.insert(before, candidate);
    ++keys_[candidate.GetRecord().id];
}

void LabelCell_t::Forget(std::uint32_t id)
{
    // Several labels may share an id, so they are counted, and the entry goes with the last one.
    // An id present in keys_ therefore means that at least one label has it.
    if (auto found = keys_.find(id); found != keys_.end() && --found->second <= 0)
        keys_.erase(found);
}

void LabelCell_t::ShiftAll(const gdi::PointF& vector)
{
    for (auto& label : labels_)
        label.Shift(vector);
}

void LabelCell_t::ShiftEach(const std::function<gdi::PointF(const PlacedLabel_t&)>& vectorOf)
{
    // The callback sees each label at its old place. Shifting leaves the order of the list intact,
    // as that depends on priority alone.
    for (auto& label : labels_)
        label.Shift(vectorOf(label));
}

void LabelCell_t::Clear()
{
    keys_.clear();
    labels_.clear();
}

std::pair<int, int> GetLabelGridSize(const gdi::RectF& screen)
{
    // A cell that the screen covers only in part counts as a whole one: a width of 2.1 cells gives
    // 3 columns. An empty screen gives 0.
    return {static_cast<int>(std::ceil(screen.width / LabelCellSize)),
            static_cast<int>(std::ceil(screen.height / LabelCellSize))};
}

} // namespace map
