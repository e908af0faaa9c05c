#pragma once

#include "gdi_intf/Color.h"
#include "mpl/Criteria.h"

#include <cstdint>
#include <map>
#include <vector>

// Our own choices. Where the map formats give a feature type but say nothing of how it looks or how it ranks, the
// answer is fixed once here and nowhere else: the line and point classes of feature types, the map colours, the
// label priorities and the order in which areas and lines are drawn. The renderers, labelers and searches that
// read these tables depend on them; change a value here and tiles cached on disk keep the old look until the
// cache is flushed.
namespace map {

/// Classes of lines. 1 to 11 are roads, widest first; 7 is the class kept beside an intersection.
namespace line_class {
inline constexpr int FirstRoad = 1;
inline constexpr int MajorHighway = 1;
inline constexpr int PrincipalHighway = 2;
inline constexpr int OtherHighway = 3;
inline constexpr int ArterialRoad = 4;
inline constexpr int CollectorRoad = 5;
inline constexpr int Street = 6;
inline constexpr int Alley = 7;
inline constexpr int LowSpeedRamp = 8;
inline constexpr int HighSpeedRamp = 9;
inline constexpr int UnpavedRoad = 10;
inline constexpr int Connector = 11;
inline constexpr int LastRoad = 11;
inline constexpr int KeptAtIntersection = Alley;
inline constexpr int Railway = 13;
/// Each class below draws in the pen that its look asks for: trails dashed brown over white, shores and rivers
/// thin blue, boundaries dashed black, ferry routes dashed blue.
inline constexpr int Trail = 15;
inline constexpr int Shoreline = 16;
inline constexpr int Boundary = 18;
inline constexpr int TimeZone = 19;
inline constexpr int River = 20;
inline constexpr int MinorContour = 21; ///< 21 to 23: land contours, labelled with an elevation in feet
inline constexpr int IntermediateContour = 22;
inline constexpr int MajorContour = 23;
inline constexpr int MinorDepthContour = 24; ///< 24 to 26: depth contours, labelled with a depth in feet
inline constexpr int IntermediateDepthContour = 25;
inline constexpr int MajorDepthContour = 26;
inline constexpr int Ferry = 27;
/// 29 to 35 and 38, 43: the charts' line types 0x40 to 0x48, named by their type; the last two look by subtype.
inline constexpr int ChartLine40 = 29;
inline constexpr int ChartLine41 = 30;
inline constexpr int ChartLine42 = 31;
inline constexpr int ChartLine43 = 32;
inline constexpr int ChartLine44 = 33;
inline constexpr int ChartLine45 = 34;
inline constexpr int ChartLine46 = 35;
inline constexpr int Runway = 37;
inline constexpr int ChartLines47 = 38;
inline constexpr int ChartLines48 = 43;
inline constexpr int MarineDepthContour = 39;
inline constexpr int Pipeline = 40;
inline constexpr int InternationalBoundary = 41;
inline constexpr int PowerLine = 42;
/// A line whose type no row lists. Not 1, which would draw it as the widest road.
inline constexpr int Default = 45;
} // namespace line_class

/// Classes of points.
namespace point_class {
inline constexpr int Service = 0;
inline constexpr int FirstCity = 1; ///< 1 to 13: places, largest first
inline constexpr int LastCity = 13;
inline constexpr int RegionName = 14;
inline constexpr int Label = 20;
inline constexpr int CountryName = 21;
inline constexpr int Exit = 22;
inline constexpr int LandFeature = 23;
inline constexpr int WaterName = 24;
inline constexpr int StateName = 25;
inline constexpr int CountyName = 26;
inline constexpr int Sounding = 28;
inline constexpr int SpotHeight = 29;
inline constexpr int Summit = 30;
inline constexpr int Navaid = 31;
inline constexpr int MarinePoint = 32;
inline constexpr int Obstruction = 36;
/// A point whose type no row lists.
inline constexpr int Default = 39;
} // namespace point_class

/// A table of classes by feature type and subtype. A pair that is not listed is looked up as (type, 0); a type
/// that is not listed either gives the table's default. Built on first use and read-only afterwards, so any thread
/// may read it once the tile workers have built it under the process-wide lock.
class ClassTable_t {
public:
    struct Row_t {
        std::uint16_t type = 0;
        std::uint8_t subtype = 0;
        int featureClass = 0;
    };

    ClassTable_t(const std::vector<Row_t>& rows, int defaultClass);

    int GetClass(std::uint32_t type, std::uint32_t subtype) const;
    int GetDefault() const { return default_; }

private:
    std::map<std::uint32_t, int> classes_; ///< (type << 8) | subtype
    int default_ = 0;
};

/// The classes of lines by their type and subtype; the nearest search, the labels and the renderers look lines up
/// here.
class LineClassTable_t {
public:
    static const ClassTable_t& Instance();
};

/// The point classes; the labels and the symbols of points follow them.
class PointClassTable_t {
public:
    static const ClassTable_t& Instance();
};

/// The map colours, by index: 0 to 15 the colours that marine data names, 16 the text of labels, 17 the names of
/// waters, 18 the names of regions, 19 the names of summits. Built on first use.
const std::map<int, gdi::Color>& GetColorTable();

namespace map_color {
inline constexpr int LabelText = 16;
inline constexpr int WaterName = 17;
inline constexpr int RegionName = 18;
inline constexpr int SummitName = 19;
} // namespace map_color

/// The colour of an index. An index that the table lacks comes from map data, so it gives the label colour and
/// never fails.
gdi::Color GetMapColor(int index);
/// Whether the table has the index.
bool HasMapColor(int index);

/// Label priorities, larger first. A renderer drops labels below a minimum that grows as the map zooms out, so
/// these decide what stays readable on a wide view. The definition and background areas that lie under a whole
/// map name the map, not a place: they get `NeverLabelled`, below every minimum.
inline constexpr int NeverLabelled = -1;
int GetAreaLabelPriority(int areaClass);
int GetLineLabelPriority(int lineClass);
int GetPointLabelPriority(int pointClass);

/// How a product's features are searched and drawn: each area criterion is one pass over the areas, each line
/// criterion one pass over the lines, in list order, so that what comes later lies on top. Points pass the filter.
struct DrawOrders_t {
    std::vector<mpl::Criteria_t> areas;
    std::vector<mpl::Criteria_t> lines;
    mpl::Criteria_t points;
};

/// The four tables behind `BuildDrawOrders`, each built on first use: land areas, land lines, and the same for
/// marine charts, where soundings and contours matter more than roads.
namespace DrawOrderTables {
const std::vector<mpl::Criteria_t>& LandAreas();
const std::vector<mpl::Criteria_t>& LandLines();
const std::vector<mpl::Criteria_t>& MarineAreas();
const std::vector<mpl::Criteria_t>& MarineLines();
} // namespace DrawOrderTables

/// The draw orders of a product. `marine` for a marine chart; every point passes.
DrawOrders_t BuildDrawOrders(bool marine);

} // namespace map
