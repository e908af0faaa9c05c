/*
 * Turns the class and subtype of an area or line, or a chart colour code, into a brush or pen by
 * scanning a constant table from the top and taking the first row that fits. Small constexpr
 * builders assemble the rows, so the tables need no setup at run time. Because the first fit wins,
 * narrow rows stand above the wide row of the same class; swapped, the wide row would hide them.
 * Land maps and charts have separate tables, and a class without a row gets the default look of
 * the result type. Contour lines also depend on which other contours the map holds.
 */
#include "map/Looks.h"

#include "map/Tables.h"

#include <array>
#include <optional>
#include <span>

namespace map {

namespace {

/// How the brush of a row runs over the classes or subtypes that it holds.
enum class Runs_t : std::uint8_t { No, WithClass, WithSubtype };

/// Which contour pen a row takes by the contours that the map holds, the finest first, and whether it is labelled.
enum class ContourLabel_t : std::uint8_t { Always, UnlessCoarserPresent, OnlyWithMinor };
// The constants below fill the three pens by position, in the order that `FindLineLook` tests
// them: minor contours present, else intermediate ones, else neither. Major contours in the map
// never affect the pen, only the label.
struct ContourRule_t {
    Pen withMinor = Pen::ThinContour;
    Pen withIntermediate = Pen::ThinContour;
    Pen otherwise = Pen::ThinContour;
    // `UnlessCoarserPresent` counts both intermediate and major contours as coarser;
    // `OnlyWithMinor` looks at the minor ones alone.
    ContourLabel_t label = ContourLabel_t::Always;
};

/// A row of a look table: the classes and subtypes it holds and their brush or pen (`Look_t`); on charts the own
/// map, and maps of codes 29 and 31, may have one of their own. Areas may have an outline, lines an outline drawn
/// under them in a first pass.
template <class Look_t>
struct Row_t {
    // `One`, `Run` and `Subtypes` set the first five fields by position. The four bounds are all
    // `int`, so reordering them would still compile and quietly change what the rows hold.
    int firstClass = 0;
    int lastClass = 0;
    int firstSubtype = 0;
    // Both ends of a range belong to it. Map subtypes arrive as 8-bit numbers, so 0 to 255 takes
    // every one.
    int lastSubtype = 255;
    Look_t look{};
    // Goes before `own`: a chart that is both coded and the own map fills water of class 14 with
    // `CodedWater`, not `OwnChartWater`.
    std::optional<Look_t> coded;
    // Read for areas only. `FindLineLook` is not told about the own map, so a value on a line row
    // has no effect.
    std::optional<Look_t> own;
    // Empty means no outline pass at all, which is not the same as an outline in `Pen::None`.
    std::optional<Pen> outline;
    /// Areas: the brush runs with the class or the subtype.
    Runs_t runs = Runs_t::No;
    /// Lines: the pen follows the contours that the map holds.
    std::optional<ContourRule_t> contours;
    bool ticks = false;
    // On rows with a contour rule the rule decides instead, and this value is overwritten.
    bool labelled = true;
    /// Lines: the row holds only lines of colour index 2 and a solid pattern.
    bool solidColourTwo = false;

    // Tests class and subtype only. `FindLineLook` checks `solidColourTwo` itself, so a row can
    // hold a line and still be passed over.
    bool Holds(int featureClass, int subtype) const
    {
        return featureClass >= firstClass && featureClass <= lastClass && subtype >= firstSubtype &&
               subtype <= lastSubtype;
    }

    /// The same row with one field set.
    template <class Field_t, class Value_t>
    constexpr Row_t With(Field_t Row_t::*field, Value_t value) const
    {
        // Changes a copy and returns it, so calls chain on a temporary row and the table stays a
        // constant expression. The value has a template type of its own, which lets a plain brush
        // or pen fill an `optional` field.
        auto row = *this;
        row.*field = value;
        return row;
    }
    constexpr Row_t Coded(Look_t value) const { return With(&Row_t::coded, value); }
    constexpr Row_t Own(Look_t value) const { return With(&Row_t::own, value); }
    constexpr Row_t Outline(Pen pen) const { return With(&Row_t::outline, pen); }
    // The brush must start a run of consecutive numbers as long as the row's range, because `Nth`
    // adds the offset without a check. A coded or own brush on the same row needs such a run too.
    constexpr Row_t Running(Runs_t how) const { return With(&Row_t::runs, how); }
    constexpr Row_t Ticks() const { return With(&Row_t::ticks, true); }
    constexpr Row_t Unlabelled() const { return With(&Row_t::labelled, false); }
    // Lines of another colour or pattern go on to the rows below, so the ordinary row for the same
    // subtype has to follow this one; placed above, it would take every line first.
    constexpr Row_t OnlySolidColourTwo() const { return With(&Row_t::solidColourTwo, true); }
};
using AreaRow_t = Row_t<Brush>;
using LineRow_t = Row_t<Pen>;

/// A row of one class; of a run of classes; of some subtypes of one class.
template <class Look_t>
constexpr Row_t<Look_t> One(int featureClass, Look_t look)
{
    // Takes all subtypes, so it serves as the catch-all of its class and has to come after that
    // class's `Subtypes` rows.
    return {featureClass, featureClass, 0, 255, look};
}
template <class Look_t>
constexpr Row_t<Look_t> Run(int first, int last, Look_t look)
{
    // The last class is included: the chart row from `FirstWater` to `FirstInlandWater - 1` holds
    // 11 to 13, and the next row takes over at 14 without overlap.
    return {first, last, 0, 255, look};
}
template <class Look_t>
constexpr Row_t<Look_t> Subtypes(int featureClass, int firstSubtype, int lastSubtype, Look_t look)
{
    // A subtype outside the range needs a wider row further down, or it gets the default look.
    // Subtype 0 of `Tidal` on land maps fits none of the rows for 1 to 5 and ends as
    // `Brush::Plain`.
    return {featureClass, featureClass, firstSubtype, lastSubtype, look};
}
constexpr LineRow_t Contour(int lineClass, ContourRule_t rule)
{
    // The thin pen only fills the place of `look`; with a rule set, the pen comes from the rule
    // and this one is never read.
    return One(lineClass, Pen::ThinContour).With(&LineRow_t::contours, rule);
}

using namespace area_class;

// Land maps.
constexpr AreaRow_t LandAreas[] = {
    One(City, Brush::City),
    One(Reservation, Brush::Reservation),
    One(Runway, Brush::Runway),
    Run(FirstPark, LastPark, Brush::Park),
    One(DarkPark, Brush::DarkPark),
    Run(FirstWater, LastWater, Brush::Water),
    One(MapDefinition, Brush::Clear).Outline(Pen::AreaOutline),
    One(IntermittentWater, Brush::IntermittentWater),
    One(Glacier, Brush::Glacier),
    One(Orchard, Brush::Orchard),
    One(Scrub, Brush::Scrub),
    One(Woods, Brush::Woods),
    One(Wetland, Brush::Wetland),
    One(Tundra, Brush::Tundra),
    One(Flat, Brush::Flat),
    Subtypes(Tidal, 1, 1, Brush::Tidal),
    Subtypes(Tidal, 2, 2, Brush::TidalSecond),
    Subtypes(Tidal, 3, 3, Brush::TidalTexture),
    Subtypes(Tidal, 4, 4, Brush::TidalWhite),
    Subtypes(Tidal, 5, 5, Brush::TidalBrown),
    Subtypes(DepthArea, 1, 6, Brush::Depth1).Running(Runs_t::WithSubtype),
    Run(ChartArea34, ChartArea35, Brush::Clear),
    Subtypes(ChartArea36, 1, 1, Brush::TidalTexture),
    Subtypes(ChartArea36, 18, 18, Brush::TidalTexture),
    Subtypes(ChartArea36, 10, 10, Brush::ChartMagenta),
    One(ChartArea36, Brush::Clear),
    Subtypes(ChartArea37, 1, 1, Brush::ChartTexture37A),
    Subtypes(ChartArea37, 2, 2, Brush::ChartTexture37B),
    Subtypes(ChartArea37, 3, 3, Brush::ChartTexture37C),
    Run(FirstPatterned, LastPatterned, Brush::FirstPatterned).Running(Runs_t::WithClass),
};

// Charts.
constexpr AreaRow_t MarineAreas[] = {
    One(City, Brush::City).Own(Brush::TidalSecond),
    One(Facility, Brush::Plain).Coded(Brush::CodedFacility),
    One(Reservation, Brush::Reservation),
    One(Runway, Brush::Runway).Coded(Brush::CodedRunway),
    Run(FirstPark, LastPark, Brush::Park),
    One(DarkPark, Brush::DarkPark),
    Run(FirstWater, FirstInlandWater - 1, Brush::Water).Own(Brush::OwnChartWater),
    Run(FirstInlandWater, LastWater, Brush::Water).Own(Brush::OwnChartWater).Coded(Brush::CodedWater),
    One(MapDefinition, Brush::Clear).Outline(Pen::AreaOutline),
    One(IntermittentWater, Brush::IntermittentWater),
    One(Glacier, Brush::Glacier),
    One(Orchard, Brush::Orchard),
    One(Scrub, Brush::Scrub),
    One(Woods, Brush::Woods),
    One(Wetland, Brush::Wetland).Coded(Brush::CodedWetland),
    One(Tundra, Brush::Tundra),
    One(Flat, Brush::Flat),
    Subtypes(Tidal, 1, 1, Brush::Tidal).Coded(Brush::ChartLand),
    Subtypes(Tidal, 2, 2, Brush::TidalSecond).Coded(Brush::CodedTidalSecond),
    Subtypes(Tidal, 3, 3, Brush::TidalTexture),
    Subtypes(Tidal, 5, 5, Brush::TidalBrown),
    Subtypes(Tidal, 6, 6, Brush::Clear).Outline(Pen::Cyan),
    Subtypes(DepthArea, 1, 6, Brush::Depth1).Coded(Brush::CodedDepth1).Running(Runs_t::WithSubtype),
    Subtypes(ChartArea34, 8, 9, Brush::ChartHatch),
    One(ChartArea34, Brush::Clear),
    Subtypes(ChartArea35, 3, 3, Brush::ChartHatch),
    Subtypes(ChartArea35, 8, 8, Brush::ChartHatch),
    One(ChartArea35, Brush::Clear),
    Subtypes(ChartArea36, 1, 1, Brush::TidalTexture),
    Subtypes(ChartArea36, 18, 18, Brush::TidalTexture),
    Subtypes(ChartArea36, 2, 2, Brush::ChartTexture36),
    Subtypes(ChartArea36, 17, 17, Brush::ChartTexture36),
    Subtypes(ChartArea36, 10, 10, Brush::ChartMagenta),
    One(ChartArea36, Brush::Clear),
    Subtypes(ChartArea37, 1, 1, Brush::ChartTexture37A),
    Subtypes(ChartArea37, 2, 2, Brush::ChartTexture37B),
    Subtypes(ChartArea37, 3, 3, Brush::ChartTexture37C),
};

/// The chart colour codes, as classes of a table of their own.
constexpr AreaRow_t MarineColours[] = {
    One(0, Brush::Clear),
    One(26, Brush::Clear),
    Run(1, 14, Brush::FirstChartColour).Running(Runs_t::WithClass),
    Run(15, 22, Brush::ColourOlive),
    Run(23, 25, Brush::ColourSlate),
    One(30, Brush::ColourSlate),
    Run(32, 33, Brush::ColourSlate),
    Run(35, 38, Brush::ColourSlate),
    One(27, Brush::ColourTexture27),
    Run(28, 29, Brush::ColourWhite),
    One(31, Brush::ColourTexture31),
    One(34, Brush::ColourTexture34),
};

/// The brush of the row for the class and subtype that it holds.
Brush BrushOf(const AreaRow_t& row, Brush brush, int areaClass, int subtype)
{
    // The row already holds the class, so the step cannot be negative. Class 40 in the patterned
    // row gives 69 + (40 - 38) = 71.
    if (row.runs == Runs_t::WithClass)
        return Nth(brush, areaClass - row.firstClass);
    // The caller has already chosen between the ordinary and the coded brush, so both runs are
    // stepped here: depth subtype 4 gives 22 + 3 = 25 from `Depth1` and 28 + 3 = 31 from
    // `CodedDepth1`.
    if (row.runs == Runs_t::WithSubtype)
        return Nth(brush, subtype - row.firstSubtype);
    return brush;
}

namespace lc = line_class;

// The pen is the same in all three cases; only the label depends on the other contours.
constexpr ContourRule_t MinorContours{Pen::ThinContour, Pen::ThinContour, Pen::ThinContour,
                                      ContourLabel_t::UnlessCoarserPresent};
// These lines get `Pen::Contour` and a label only beside minor contours. Without them they take
// the thin pen and no label.
constexpr ContourRule_t IntermediateContours{Pen::Contour, Pen::ThinContour, Pen::ThinContour,
                                             ContourLabel_t::OnlyWithMinor};
// The pen follows the finest contours present: `MajorContour` beside minor ones, `Contour` when
// intermediate ones are the finest, `ThinContour` when the map holds neither. The label stays in
// each case.
constexpr ContourRule_t MajorContours{Pen::MajorContour, Pen::Contour, Pen::ThinContour, ContourLabel_t::Always};

// Land maps.
constexpr LineRow_t LandLines[] = {
    One(lc::MajorHighway, Pen::MajorHighway).Outline(Pen::MajorHighwayCasing),
    One(lc::PrincipalHighway, Pen::PrincipalHighway).Outline(Pen::PrincipalHighwayCasing),
    One(lc::OtherHighway, Pen::OtherHighway).Outline(Pen::OtherHighwayCasing),
    One(lc::ArterialRoad, Pen::ArterialRoad).Outline(Pen::ArterialRoadCasing),
    One(lc::CollectorRoad, Pen::CollectorRoad).Outline(Pen::CollectorRoadCasing),
    One(lc::Street, Pen::Street).Outline(Pen::StreetCasing),
    One(lc::Alley, Pen::Alley).Outline(Pen::AlleyCasing),
    One(lc::LowSpeedRamp, Pen::LowSpeedRamp).Outline(Pen::LowSpeedRampCasing),
    One(lc::HighSpeedRamp, Pen::HighSpeedRamp).Outline(Pen::HighSpeedRampCasing),
    One(lc::UnpavedRoad, Pen::UnpavedRoad),
    One(lc::Connector, Pen::Connector).Outline(Pen::ConnectorCasing),
    One(lc::Railway, Pen::Railway).Ticks(),
    One(lc::Trail, Pen::Trail).Outline(Pen::TrailCasing),
    One(lc::Shoreline, Pen::Water),
    One(lc::River, Pen::Water),
    One(lc::Boundary, Pen::Boundary),
    One(lc::TimeZone, Pen::TimeZone),
    Contour(lc::MinorContour, MinorContours),
    Contour(lc::IntermediateContour, IntermediateContours),
    Contour(lc::MajorContour, MajorContours),
    Run(lc::MinorDepthContour, lc::MajorDepthContour, Pen::DepthContour),
    One(lc::Ferry, Pen::Ferry),
    One(lc::ChartLine40, Pen::WideYellow),
    One(lc::ChartLine41, Pen::WideYellowSecond),
    One(lc::ChartLine42, Pen::WideBlackSecond),
    One(lc::ChartLine43, Pen::DashedWideYellow),
    One(lc::ChartLine44, Pen::WideMagenta),
    One(lc::ChartLine45, Pen::WideYellowThird),
    One(lc::ChartLine46, Pen::DottedGrey),
    One(lc::Runway, Pen::Runway),
    Subtypes(lc::ChartLines47, 1, 1, Pen::Grey),
    Subtypes(lc::ChartLines47, 4, 4, Pen::DottedBlack),
    Subtypes(lc::ChartLines47, 8, 8, Pen::DottedBlack).OnlySolidColourTwo(),
    Subtypes(lc::ChartLines47, 8, 8, Pen::Magenta),
    Subtypes(lc::ChartLines47, 9, 9, Pen::WideBlack),
    One(lc::ChartLines47, Pen::ChartLine),
    One(lc::MarineDepthContour, Pen::MarineDepthContour),
    One(lc::Pipeline, Pen::ChartLine),
    One(lc::PowerLine, Pen::ChartLine),
    One(lc::InternationalBoundary, Pen::Pink),
    Subtypes(lc::ChartLines48, 1, 1, Pen::DashedBlack),
    Subtypes(lc::ChartLines48, 2, 2, Pen::DarkGrey),
    Subtypes(lc::ChartLines48, 3, 3, Pen::Blue),
    Subtypes(lc::ChartLines48, 4, 4, Pen::Pink),
    Subtypes(lc::ChartLines48, 5, 5, Pen::Brown),
    Subtypes(lc::ChartLines48, 6, 6, Pen::BlackSecond),
    Subtypes(lc::ChartLines48, 7, 7, Pen::Yellow),
};

// Charts. Classes 29 to 35 have no pen of their own on charts.
constexpr LineRow_t MarineLines[] = {
    One(lc::MajorHighway, Pen::MajorHighway).Outline(Pen::MajorHighwayCasing),
    One(lc::PrincipalHighway, Pen::PrincipalHighway).Outline(Pen::PrincipalHighwayCasing),
    One(lc::OtherHighway, Pen::OtherHighway).Outline(Pen::OtherHighwayCasing),
    One(lc::ArterialRoad, Pen::ArterialRoad).Outline(Pen::ArterialRoadCasing),
    One(lc::CollectorRoad, Pen::CollectorRoad).Outline(Pen::CollectorRoadCasing),
    One(lc::Street, Pen::Street).Outline(Pen::StreetCasing),
    One(lc::Alley, Pen::Alley).Outline(Pen::AlleyCasing),
    One(lc::LowSpeedRamp, Pen::LowSpeedRamp).Outline(Pen::LowSpeedRampCasing),
    One(lc::HighSpeedRamp, Pen::HighSpeedRamp),
    One(lc::UnpavedRoad, Pen::UnpavedRoad),
    One(lc::Connector, Pen::Connector).Outline(Pen::ConnectorCasing),
    One(lc::Railway, Pen::Black).Ticks(),
    One(lc::Trail, Pen::Trail),
    One(lc::Shoreline, Pen::Water),
    One(lc::River, Pen::Water),
    One(lc::Boundary, Pen::Boundary),
    One(lc::TimeZone, Pen::TimeZone),
    Contour(lc::MinorContour, MinorContours),
    Contour(lc::IntermediateContour, IntermediateContours),
    Contour(lc::MajorContour, MajorContours),
    One(lc::MinorDepthContour, Pen::DepthContour).Coded(Pen::CodedMinorDepthContour),
    One(lc::IntermediateDepthContour, Pen::DepthContour).Coded(Pen::CodedIntermediateDepthContour),
    One(lc::MajorDepthContour, Pen::DepthContour).Coded(Pen::CodedMajorDepthContour),
    One(lc::Ferry, Pen::Ferry),
    One(lc::Runway, Pen::Runway),
    Subtypes(lc::ChartLines47, 0, 0, Pen::MagentaDashes),
    Subtypes(lc::ChartLines47, 1, 1, Pen::ChartBlack),
    Subtypes(lc::ChartLines47, 2, 2, Pen::Navy),
    Subtypes(lc::ChartLines47, 3, 3, Pen::DimGrey),
    Subtypes(lc::ChartLines47, 4, 4, Pen::GreenPattern),
    Subtypes(lc::ChartLines47, 5, 5, Pen::Ochre),
    Subtypes(lc::ChartLines47, 6, 6, Pen::SandPattern).Outline(Pen::GreyPattern),
    Subtypes(lc::ChartLines47, 7, 7, Pen::WideOlive),
    Subtypes(lc::ChartLines47, 8, 8, Pen::MagentaDashesSecond),
    Subtypes(lc::ChartLines47, 9, 10, Pen::WideBlack).Unlabelled(),
    One(lc::ChartLines47, Pen::ChartLine),
    Subtypes(lc::MarineDepthContour, 0, 3, Pen::ChartNavy),
    Subtypes(lc::MarineDepthContour, 4, 5, Pen::ChartBlue),
    Subtypes(lc::MarineDepthContour, 6, 6, Pen::PaleBlue),
    Subtypes(lc::MarineDepthContour, 7, 7, Pen::DarkGreen),
    Subtypes(lc::MarineDepthContour, 8, 8, Pen::SlateGrey),
    One(lc::MarineDepthContour, Pen::ChartLine),
    Subtypes(lc::Pipeline, 1, 1, Pen::MagentaPatternA),
    Subtypes(lc::Pipeline, 2, 2, Pen::MagentaPatternB),
    Subtypes(lc::Pipeline, 4, 4, Pen::BlackPattern),
    Subtypes(lc::Pipeline, 5, 5, Pen::MagentaPatternC),
    Subtypes(lc::Pipeline, 6, 6, Pen::MagentaPatternD),
    Subtypes(lc::Pipeline, 7, 7, Pen::MagentaPatternE),
    Subtypes(lc::Pipeline, 8, 9, Pen::RedPattern),
    Subtypes(lc::Pipeline, 10, 10, Pen::SandPattern),
    Subtypes(lc::Pipeline, 0, 12, Pen::MagentaDashes),
    One(lc::Pipeline, Pen::ChartLine),
    One(lc::InternationalBoundary, Pen::MagentaPatternE),
    Subtypes(lc::PowerLine, 0, 0, Pen::ChartBlack),
    Subtypes(lc::PowerLine, 1, 1, Pen::Black),
    Subtypes(lc::PowerLine, 2, 2, Pen::ChartBlackSecond),
    Subtypes(lc::PowerLine, 3, 3, Pen::MagentaPatternF),
    Subtypes(lc::PowerLine, 4, 4, Pen::MagentaPatternG),
    Subtypes(lc::PowerLine, 5, 5, Pen::MagentaPatternH),
    Subtypes(lc::PowerLine, 8, 8, Pen::ChartMagentaA),
    Subtypes(lc::PowerLine, 10, 10, Pen::ChartMagentaC),
    Subtypes(lc::PowerLine, 11, 11, Pen::ChartMagentaB),
    Subtypes(lc::PowerLine, 12, 12, Pen::ChartMagentaD),
    Subtypes(lc::PowerLine, 13, 13, Pen::ChartMagentaE),
    Subtypes(lc::PowerLine, 15, 15, Pen::ChartBlackThird),
    Subtypes(lc::PowerLine, 17, 17, Pen::ChartMagentaF),
    Subtypes(lc::PowerLine, 18, 18, Pen::Navy),
    Subtypes(lc::PowerLine, 0, 18, Pen::MagentaDashes),
    One(lc::PowerLine, Pen::ChartLine),
    Subtypes(lc::ChartLines48, 1, 1, Pen::DottedRed),
    Subtypes(lc::ChartLines48, 2, 2, Pen::Red),
    Subtypes(lc::ChartLines48, 3, 3, Pen::DarkGreenPattern),
    Subtypes(lc::ChartLines48, 4, 4, Pen::RedSecond),
    Subtypes(lc::ChartLines48, 7, 7, Pen::ChartMagentaG),
    Subtypes(lc::ChartLines48, 0, 7, Pen::MagentaDashes),
};

} // namespace

// `ownMap` and `chartCode` count only when `marine` is set; on land maps the ordinary brush is
// taken whatever they say.
AreaLook_t FindAreaLook(int areaClass, std::uint8_t subtype, bool marine, bool ownMap, bool chartCode)
{
    // Each array becomes a span before the choice, because the tables differ in length and bare
    // arrays would decay to pointers without their sizes. The spans view static constants, so no
    // row is copied.
    const auto rows = marine ? std::span<const AreaRow_t>{MarineAreas} : std::span<const AreaRow_t>{LandAreas};
    for (const auto& row : rows) {
        if (!row.Holds(areaClass, subtype))
            continue;
        AreaLook_t look;
        // A row without a coded brush falls back to its own-map brush, then to the ordinary one.
        // `City` has no coded brush, so a coded chart that is also the own map fills it with
        // `TidalSecond`.
        look.brush = BrushOf(row,
                             marine && chartCode && row.coded ? *row.coded
                             : marine && ownMap && row.own    ? *row.own
                                                              : row.look,
                             areaClass, subtype);
        if (row.outline) {
            look.outlined = true;
            look.outline = *row.outline;
        }
        // Stopping at the first fit is what makes row order count: `ChartArea36` of subtype 10
        // gets `ChartMagenta`, although the clear row below holds it as well.
        return look;
    }
    // Reached by classes without a row, such as `Facility` on land maps or the patterned classes
    // 38 to 53 on charts. They are filled with `Brush::Plain` and have no outline.
    return {};
}

// The code takes the place of the class, and subtype 0 fits every row because `One` and `Run`
// leave the subtypes open. Code 14 gives 51 + (14 - 1) = 64. The rows do not overlap, so their
// order is free here.
Brush FindMarineColourBrush(int code)
{
    for (const auto& row : MarineColours)
        if (row.Holds(code, 0))
            return BrushOf(row, row.look, code, 0);
    // Codes below 0 or above 38 end here. They leave the area clear, whereas an area class without
    // a row is filled with `Brush::Plain`.
    return Brush::Clear;
}

// Scans like `FindAreaLook`, with two additions: a row may also ask for a colour and pattern, and
// a contour rule replaces the usual choice of pen and label. `colorIndex` and `patternKind` have
// no effect on rows without `solidColourTwo`.
LineLook_t FindLineLook(int lineClass, std::uint8_t subtype, int colorIndex, int patternKind,
                        const Contours_t& contours, bool marine, bool chartCode)
{
    const auto rows = marine ? std::span<const LineRow_t>{MarineLines} : std::span<const LineRow_t>{LandLines};
    for (const auto& row : rows) {
        // A failed colour test moves on to the next row rather than ending the search. On land
        // maps a `ChartLines47` line of subtype 8 is `DottedBlack` with colour 2 and pattern 0;
        // with colour 3 it reaches the next row and is `Magenta`.
        if (!row.Holds(lineClass, subtype) || (row.solidColourTwo && !(colorIndex == 2 && patternKind == 0)))
            continue;
        LineLook_t look;
        look.ticks = row.ticks;
        look.labelled = row.labelled;
        if (const auto& rule = row.contours) {
            // `contours` describes the whole map, not this line, so the same class can change its
            // pen from map to map.
            look.pen = contours.minor          ? rule->withMinor
                       : contours.intermediate ? rule->withIntermediate
                                               : rule->otherwise;
            // With minor and major contours present, the minor lines go unlabelled and the major
            // ones keep their labels; with minor contours alone, the minor lines are labelled.
            look.labelled = rule->label == ContourLabel_t::Always ? true
                            : rule->label == ContourLabel_t::UnlessCoarserPresent
                                ? !(contours.intermediate || contours.major)
                                : contours.minor;
            // Leaves before the coded pen and the outline are read, so `Coded` or `Outline` on a
            // contour row would do nothing.
            return look;
        }
        // Unlike the brush choice for areas, this does not test for a chart. No land row has a
        // coded pen, but one added there would be used whenever `chartCode` is set.
        look.pen = chartCode && row.coded ? *row.coded : row.look;
        if (row.outline) {
            look.outlined = true;
            look.outline = *row.outline;
        }
        // On charts a `Pipeline` of subtype 3 misses the narrow rows and is taken by the one for 0
        // to 12, in `MagentaDashes`; subtype 13 goes one row further, to `ChartLine`.
        return look;
    }
    // A line without a row is still drawn and labelled: in `Pen::Black`, with no outline and no
    // ticks. On charts this includes `ChartLines48` above subtype 7.
    return {};
}

} // namespace map
