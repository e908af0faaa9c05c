/*
 * Turns feature types from map data into line and point classes, and classes into label
 * priorities; it also holds the map colours and the order of drawing passes. Classes are looked up
 * by type and subtype with two fallbacks, while the priority functions take the resulting class
 * and never a raw type. The draw orders work on raw types, so giving a type another class leaves
 * its pass as it was. Each table is a function-local static, built on the first call and then
 * handed out by const reference.
 */
#include "map/Tables.h"

#include <initializer_list>

namespace map {

namespace {

/// The area classes of the map definition area and of the background area (`AreaClassTable.h`).
constexpr int DefinitionAreaClass = 22;
constexpr int BackgroundAreaClass = 23;

// Packs the pair into one map key, with the subtype in the low 8 bits: (0x66, 0x16) gives 0x6616
// and (0x104, 0) gives 0x10400. The masks keep a wide subtype from spilling into the type's bits.
// The constructor and `GetClass` must both build their keys here, or rows would not be found.
std::uint32_t Key(std::uint32_t type, std::uint32_t subtype)
{
    return (type & 0xFFFFU) << 8 | (subtype & 0xFFU);
}

// Rows with subtype 0 also answer for subtypes that have no row of their own, so most types need
// one row only. Their order here has no effect on lookup.
std::vector<ClassTable_t::Row_t> LineRows()
{
    using namespace line_class;
    return {
        // Roads, widest first; a roundabout draws as a street.
        {0x01, 0, MajorHighway},
        {0x02, 0, PrincipalHighway},
        {0x03, 0, OtherHighway},
        {0x04, 0, ArterialRoad},
        {0x05, 0, CollectorRoad},
        {0x06, 0, Street},
        {0x07, 0, Alley},
        {0x08, 0, LowSpeedRamp},
        {0x09, 0, HighSpeedRamp},
        {0x0A, 0, UnpavedRoad},
        {0x0B, 0, Connector},
        {0x0C, 0, Street},
        {0x14, 0, Railway},
        {0x15, 0, Shoreline},
        {0x16, 0, Trail},
        {0x18, 0, River},
        {0x19, 0, TimeZone},
        {0x1A, 0, Ferry},
        {0x1B, 0, Ferry},
        {0x1C, 0, Boundary},
        {0x1D, 0, Boundary},
        {0x1E, 0, InternationalBoundary},
        {0x1F, 0, River},
        {0x26, 0, River},
        // Contours: types 0x20 to 0x25, and the extended contours of type 0x49 with the same six in its subtypes.
        {0x20, 0, MinorContour},
        {0x21, 0, IntermediateContour},
        {0x22, 0, MajorContour},
        {0x23, 0, MinorDepthContour},
        {0x24, 0, IntermediateDepthContour},
        {0x25, 0, MajorDepthContour},
        {0x49, 0, MinorContour},
        {0x49, 1, IntermediateContour},
        {0x49, 2, MajorContour},
        {0x49, 3, MinorDepthContour},
        {0x49, 4, IntermediateDepthContour},
        {0x49, 5, MajorDepthContour},
        {0x27, 0, Runway},
        {0x28, 0, Pipeline},
        {0x29, 0, PowerLine},
        // Marine lines.
        {0x40, 0, ChartLine40},
        {0x41, 0, ChartLine41},
        {0x42, 0, ChartLine42},
        {0x43, 0, ChartLine43},
        {0x44, 0, ChartLine44},
        {0x45, 0, ChartLine45},
        {0x46, 0, ChartLine46},
        {0x47, 0, ChartLines47},
        {0x48, 0, ChartLines48},
        {0x4A, 0, MarineDepthContour},
    };
}

// A type with a special subtype needs two rows: 0x66 gives `LandFeature` in general, and `Summit`
// for subtype 0x16 alone.
std::vector<ClassTable_t::Row_t> PointRows()
{
    using namespace point_class;
    std::vector<ClassTable_t::Row_t> rows{
        {0x00, 0, Service},    {0x14, 0, CountryName},  {0x15, 0, RegionName}, {0x1E, 0, StateName},
        {0x1F, 0, CountyName}, {0x28, 0, Label},        {0x16, 0, Navaid},     {0x1C, 0, Obstruction},
        {0x1B, 0, 37},         {0x18, 0, 27},           {0x19, 0, 27},         {0x62, 0, Sounding},
        {0x63, 0, SpotHeight}, {0x64, 0, 19},           {0x65, 0, WaterName},  {0x66, 0, LandFeature},
        {0x66, 0x16, Summit},  {0x104, 0, MarinePoint},
    };
    // The class of a place is its type number, 0x01 to 0x0D giving 1 to 13. This has to match
    // `FirstCity` to `LastCity`, from which `GetPointLabelPriority` computes.
    for (std::uint16_t city = 0x01; city <= 0x0D; ++city)
        rows.push_back({city, 0, city});
    for (std::uint16_t exit = 0x20; exit <= 0x27; ++exit)
        rows.push_back({exit, 0, Exit});
    // The range ends at 0x30: type 0x31 has no row and gets the default class 39, not `Service`.
    for (std::uint16_t service = 0x2A; service <= 0x30; ++service)
        rows.push_back({service, 0, Service});
    return rows;
}

mpl::Criteria_t Include(std::initializer_list<std::uint32_t> types)
{
    mpl::Criteria_t criteria;
    criteria.SetMode(mpl::Criteria_t::Include);
    for (auto type : types)
        criteria.AddType(type);
    return criteria;
}

/// Appends a last pass that takes every type the earlier passes leave out.
std::vector<mpl::Criteria_t> WithRest(std::vector<mpl::Criteria_t> passes)
{
    mpl::Criteria_t rest;
    rest.SetMode(mpl::Criteria_t::Exclude);
    // The filters are gathered before `rest` joins the list, so it never excludes its own entries.
    // Since they come from the passes themselves, a type added to an `Include` leaves the last
    // pass without a further edit.
    for (const auto& pass : passes)
        for (const auto& [type, subtypes] : pass.Entries())
            rest.AddFilter({type, subtypes});
    passes.push_back(std::move(rest));
    return passes;
}

} // namespace

// Should two rows share a type and subtype, the later one wins, because the assignment overwrites
// the earlier class.
ClassTable_t::ClassTable_t(const std::vector<Row_t>& rows, int defaultClass) : default_(defaultClass)
{
    for (const auto& row : rows)
        classes_[Key(row.type, row.subtype)] = row.featureClass;
}

// Example with the line table: (0x49, 3) has its own row and gives 24; (0x49, 9) has none and
// falls back to (0x49, 0), which gives 21; (0x17, 0) is not listed at all and gives the default
// 45.
int ClassTable_t::GetClass(std::uint32_t type, std::uint32_t subtype) const
{
    // The exact pair must be tried first, or the general row would hide the special one. Success
    // is judged by the iterator and not by the value, as 0 is a valid class (`Service`).
    if (auto found = classes_.find(Key(type, subtype)); found != classes_.end())
        return found->second;
    if (auto found = classes_.find(Key(type, 0)); found != classes_.end())
        return found->second;
    return default_;
}

const ClassTable_t& LineClassTable_t::Instance()
{
    static const ClassTable_t table{LineRows(), line_class::Default};
    return table;
}

const ClassTable_t& PointClassTable_t::Instance()
{
    static const ClassTable_t table{PointRows(), point_class::Default};
    return table;
}

const std::map<int, gdi::Color>& GetColorTable()
{
    static const std::map<int, gdi::Color> table{
        {0, gdi::Color{0xFF000000}},
        {1, gdi::Color{0xFFE00000}},
        {2, gdi::Color{0xFF00A000}},
        {3, gdi::Color{0xFFF0D000}},
        {4, gdi::Color{0xFFFFFFFF}},
        {5, gdi::Color{0xFF8000A0}},
        {6, gdi::Color{0xFF0050D0}},
        {7, gdi::Color{0xFFD000D0}},
        {8, gdi::Color{0xFF8C5A28}},
        {9, gdi::Color{0xFF808080}},
        {10, gdi::Color{0xFF00C0D0}},
        {11, gdi::Color{0xFFF08000}},
        {12, gdi::Color{0xFF404040}},
        {13, gdi::Color{0xFFC0C0C0}},
        {14, gdi::Color{0xFFA0C8F0}},
        {15, gdi::Color{0xFF006030}},
        {map_color::LabelText, gdi::Color{0xFF000000}},
        {map_color::WaterName, gdi::Color{0xFF1E5AA0}},
        {map_color::RegionName, gdi::Color{0xFF505050}},
        {map_color::SummitName, gdi::Color{0xFF6E4614}},
    };
    return table;
}

// Tells a listed index from a replaced one, which the colour alone cannot: `GetMapColor` gives the
// same colour for 16 and for 99.
bool HasMapColor(int index)
{
    return GetColorTable().contains(index);
}

gdi::Color GetMapColor(int index)
{
    const auto& table = GetColorTable();
    auto found = table.find(index);
    // `at` throws when its key is absent, so the `LabelText` row must stay in the table for the
    // fallback to work.
    return found != table.end() ? found->second : table.at(map_color::LabelText);
}

// Classes outside the ranges, such as 0 or 24, get 12, between built-up areas and parks. The two
// map-wide classes 22 and 23 directly follow the waters, so widening that range would not reach
// them while they are tested first.
int GetAreaLabelPriority(int areaClass)
{
    // Large waters and parks first, built-up areas last: their names repeat those of the places inside them.
    if (areaClass == DefinitionAreaClass || areaClass == BackgroundAreaClass)
        return NeverLabelled;
    if (areaClass >= 11 && areaClass <= 21)
        return 24; // waters
    if (areaClass >= 5 && areaClass <= 10)
        return 16; // parks and reserves
    if (areaClass >= 1 && areaClass <= 4)
        return 8; // built-up areas
    return 12;
}

int GetLineLabelPriority(int lineClass)
{
    // The result hangs on the numbering of the road classes: 1 gives 24, `Street` (6) gives 14,
    // level with rivers, and 11 gives 4, just below the default 5. Renumbering a class moves its
    // labels too.
    if (lineClass >= line_class::FirstRoad && lineClass <= line_class::LastRoad)
        return 26 - 2 * lineClass; // 24 for the widest road down to 4 for the narrowest
    switch (lineClass) {
    case line_class::River:
    case line_class::Shoreline:
        return 14;
    case line_class::MajorContour:
    case line_class::MajorDepthContour:
        return 6;
    case line_class::IntermediateContour:
    case line_class::IntermediateDepthContour:
    case line_class::MinorContour:
    case line_class::MinorDepthContour:
    case line_class::MarineDepthContour:
        return 3;
    // Takes railways, trails, boundaries and lines of unlisted types, ranking them above the
    // lesser contours but below the major ones.
    default:
        return 5;
    }
}

int GetPointLabelPriority(int pointClass)
{
    // Class 0 (`Service`) lies below this range and so reaches the default 10 instead of being
    // computed as 40.
    if (pointClass >= point_class::FirstCity && pointClass <= point_class::LastCity)
        return 40 - 2 * pointClass; // 38 for the largest place down to 14 for a hamlet
    switch (pointClass) {
    case point_class::CountryName:
        return 45;
    // 35 falls between places of class 2 (36) and class 3 (34), so only the two largest kinds of
    // place outrank a state or region name.
    case point_class::StateName:
    case point_class::RegionName:
        return 35;
    case point_class::CountyName:
        return 28;
    case point_class::WaterName:
        return 22;
    case point_class::Summit:
        return 18;
    case point_class::Exit:
        return 12;
    case point_class::Sounding:
    case point_class::SpotHeight:
        return 2;
    default:
        return 10;
    }
}

namespace DrawOrderTables {

// Types within one `Include` share a pass, so this table ranks none of them over another; moving a
// type to a different `Include` changes what it covers.
const std::vector<mpl::Criteria_t>& LandAreas()
{
    // The map's frame and ground first, then built-up land, parks and reserves, and waters over all of them.
    static const std::vector<mpl::Criteria_t> table = WithRest({
        Include({0x4B, 0x4A}),
        Include({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x13}),
        Include({0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1E, 0x1F, 0x20, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53}),
        Include({0x28, 0x29, 0x32, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41,
                 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4C, 0x4D}),
    });
    return table;
}

// The pass added by `WithRest` comes after the roads, so types not listed here, such as 0x40 to
// 0x48 and 0x4A, are drawn over them.
const std::vector<mpl::Criteria_t>& LandLines()
{
    // Contours under everything, then waters, boundaries and railways; roads on top, the widest last.
    static const std::vector<mpl::Criteria_t> table = WithRest({
        Include({0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x49}),
        Include({0x15, 0x18, 0x1F, 0x26}),
        Include({0x19, 0x1C, 0x1D, 0x1E, 0x28, 0x29}),
        Include({0x14, 0x1A, 0x1B, 0x27}),
        Include({0x07, 0x0A, 0x16}),
        Include({0x06, 0x0C, 0x08, 0x09, 0x0B}),
        Include({0x05, 0x04}),
        Include({0x03, 0x02, 0x01}),
    });
    return table;
}

// Lists the same types as `LandAreas`, with the waters moved down: type 0x28 is in the second pass
// here and in the fourth there. A type added to one table but not the other would fall into the
// last pass of the other.
const std::vector<mpl::Criteria_t>& MarineAreas()
{
    // Depth areas first, land over them, then the areas of marine data.
    static const std::vector<mpl::Criteria_t> table = WithRest({
        Include({0x4B, 0x4A}),
        Include({0x28, 0x29, 0x32, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41,
                 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4C, 0x4D}),
        Include({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x13, 0x14,
                 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1E, 0x1F, 0x20, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53}),
    });
    return table;
}

// Boundaries, ferries and pipelines (0x1C, 0x1A, 0x28) are not listed, so they go to the added
// last pass, above the shorelines.
const std::vector<mpl::Criteria_t>& MarineLines()
{
    // Depth contours and shorelines above roads: on a chart they are what matters.
    static const std::vector<mpl::Criteria_t> table = WithRest({
        Include({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x14, 0x16}),
        Include({0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x49, 0x4A}),
        Include({0x15, 0x18, 0x1F, 0x26}),
    });
    return table;
}

} // namespace DrawOrderTables

// The passes are copied out of the shared tables, so a caller may alter its own orders without
// touching those of others. `points` is left as constructed, which lets every point through.
DrawOrders_t BuildDrawOrders(bool marine)
{
    DrawOrders_t orders;
    orders.areas = marine ? DrawOrderTables::MarineAreas() : DrawOrderTables::LandAreas();
    orders.lines = marine ? DrawOrderTables::MarineLines() : DrawOrderTables::LandLines();
    return orders;
}

} // namespace map
