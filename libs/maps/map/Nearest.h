#pragma once

#include "geo/Position.h"
#include "glo/Optional.h"
#include "mdb/ObjectKeys.h"
#include "mpl/Criteria.h"
#include "mpl_access/Map.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// What lies at a spot of the map: the points nearest to it, the nearest road intersection, the nearest lines (with
// the street address where the map numbers its houses, and contours named by their height or depth) and the area on
// top there. A search covers one circle (centre and radius in semicircles) over an ordered list of opened maps, at
// one level of detail; every search saves and restores the search state of each map it touches. User-interface
// thread only.
namespace tdb {
class Product_t;
}

namespace map {

class MapCache_t;
class NearestResultIntf_t;

/// The 16-byte identity of a found feature, as the map engine builds it from the feature's kind and what the search
/// found (`MDB_make_object_key`). All four words are -1 until it is set.
struct FeatureId_t {
    std::array<std::uint32_t, 4> words{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

    /// The engine's key of the kind for the object; throws `mpl::MdbException_t` for a kind that has none.
    static FeatureId_t Make(std::uint8_t kind, const MDB_found_object_type& object);

    bool IsSet() const { return words != FeatureId_t{}.words; }
    friend bool operator==(const FeatureId_t&, const FeatureId_t&) = default;
};

/// The engine's kinds of feature identity that the searches build.
namespace feature_kind {
inline constexpr std::uint8_t Address = 1;
inline constexpr std::uint8_t Area = 3;
inline constexpr std::uint8_t Line = 13;
inline constexpr std::uint8_t Intersection = 15;
/// The kind of a point by its type: 5, 8, 18, 20 or 32.
std::uint8_t OfPoint(std::uint32_t type);
} // namespace feature_kind

/// One map of a search, with what is searched in it.
struct NearestMap_t {
    mpl::Map_t map;
    bool searchAreas = true;
    /// Also governs the intersection search.
    bool searchLines = true;
    bool searchPoints = true;
};

/// Where a found feature lies: its map and its place in it.
struct FeatureRef_t {
    std::uint32_t index = 0xFFFFFFFF;
    glo::Optional_t<mpl::Map_t> map;
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    FeatureId_t id;
    /// The line or area as the engine read it (points keep their record in the point).
    glo::Optional_t<mpl::Feature_t> record;
};

struct NearestPoint_t {
    std::wstring name;
    /// From the centre, in semicircles.
    std::uint32_t distance = 0;
    mpl::Point_t record;
    glo::Optional_t<double> elevation; ///< metres
    glo::Optional_t<double> depth;     ///< metres
    FeatureRef_t ref;
};

struct NearestIntersection_t {
    /// Distinct, in the engine's order; an unnamed road gives one empty name.
    std::vector<std::wstring> roadNames;
    geo::Position_t position;
    /// Of the first road.
    FeatureRef_t ref;
    /// The road names joined by " and ".
    std::wstring name;
    /// From the centre, in semicircles.
    std::uint32_t distance = 0;
    /// Whether the first road ends at the intersection (it has no point before it), or starts there (no point after
    /// it); unset when it passes through.
    glo::Optional_t<bool> atEnd;
};

struct NearestLine_t {
    std::wstring name;
    /// The point of the line nearest the centre, or the road network's answer for a road.
    geo::Position_t position;
    /// From the centre, in semicircles.
    std::uint32_t distance = 0;
    bool hasAddress = false;
    glo::Optional_t<double> elevation; ///< metres
    glo::Optional_t<double> depth;     ///< metres
    FeatureRef_t ref;
    mpl::Line_t line;
    /// Where the address lies: the point of the line's own road where its house numbers were read.
    geo::Position_t addressPosition;
    std::wstring streetName;
    /// The house numbers of the side of the address.
    glo::Optional_t<MDB_address_side_type> houseNumbers;
    /// 0 or 1: the side of the line the centre lies on.
    std::uint8_t side = 0;
};

/// What the marine data of an area adds: its kind (2 maximum depth, 3 depth, 11 chart, 13 depth range), the unit
/// code of its values (the chart reference for kind 11), and the two values.
struct MarineAreaValues_t {
    std::uint8_t kind = 0;
    std::uint32_t unitCode = 0;
    std::uint32_t firstValue = 0;
    std::uint32_t secondValue = 0;
};

struct NearestArea_t {
    std::wstring name;
    glo::Optional_t<double> elevation; ///< metres
    glo::Optional_t<double> depth;     ///< metres
    FeatureRef_t ref;
    mpl::Area_t area;
    MarineAreaValues_t marine;
};

/// The maps to search at a spot: the detail maps that the cache has covering the box, each searched for everything,
/// then the product's base map when the cache is empty, the product always searches it, or no detail map covers
/// the box; its areas, lines and points are searched as the product keeps them. While the cache is empty the base
/// map is all there is, searched for everything (opened for the search when the factory has it not open).
std::vector<NearestMap_t> GatherNearestMaps(MapCache_t& cache, const geo::Box_t& box, const tdb::Product_t& product);

/// The results of a search; the queue owns them and deletes them when it is emptied (`ClearResults`). A holder that
/// keeps one beyond the queue takes a `glo::SmartPtr_t` on it first.
using NearestResultQueue_t = std::deque<NearestResultIntf_t*>;

/// Deletes every result of the queue that nobody else holds, and empties it.
void ClearResults(NearestResultQueue_t& queue);

/// Position units (semicircles) per metre and back, at the equator.
inline constexpr double MetresPerPositionUnit = 40075016.68557844 / 4294967296.0;

class NearestSearch_t {
public:
    /// `radius` in semicircles; `levelBits` are the resolution bits that every map is set to before it is searched.
    NearestSearch_t(const geo::Position_t& centre, std::uint32_t radius, std::vector<NearestMap_t> maps,
                    std::uint8_t levelBits);

    /// Points that the criteria admit, nearest first, in passes of a doubling radius: close points are found with
    /// small searches. A pass may add up to `maximum` points per map, so more than `maximum` may come back.
    std::vector<NearestPoint_t> FindPoints(const mpl::Criteria_t& criteria, const std::wstring& name,
                                           std::uint16_t maximum);
    /// The road intersection nearest the centre; of several maps with one in reach, the last wins.
    glo::Optional_t<NearestIntersection_t> FindIntersection();
    /// The lines nearest the centre, in map order, one line per name.
    std::vector<NearestLine_t> FindLines(bool withAddresses, const mpl::Criteria_t& criteria);
    /// The area drawn on top at the centre, then, for products without a draw order of their own, every marine area
    /// there. The criteria lists the types wanted (include mode) or those left out (exclude mode).
    std::vector<NearestArea_t> FindAreas(const mpl::Criteria_t& criteria);
    /// The first area under the centre, walking the levels of the order from the top: the first map with one decides.
    glo::Optional_t<NearestArea_t> FindTopArea(const std::vector<mpl::Criteria_t>& order);

    const geo::Position_t& GetCentre() const { return centre_; }
    std::uint32_t GetRadius() const { return radius_; }
    std::uint8_t GetLevel() const { return level_; }
    const std::vector<NearestMap_t>& GetMaps() const { return maps_; }

    /// The first pass radius of `FindPoints`: the integer part of 5000 times the metres per position unit (46).
    static std::uint32_t GetFirstPointRadius();
    /// The radius of every pass of the last `FindPoints`, for those who watch the work it does.
    const std::vector<std::uint32_t>& GetPointPasses() const { return pointPasses_; }

private:
    NearestArea_t MakeArea(NearestMap_t& entry, const mpl::Area_t& area);

    std::vector<NearestMap_t> maps_;
    geo::Position_t centre_;
    std::uint32_t radius_;
    std::uint8_t level_;
    std::vector<std::uint32_t> pointPasses_;
};

/// What `FindNearest` of the installed maps reports: points, the intersection, the lines (without road lines where
/// an intersection was found, and only the nearest land and the nearest depth contour, last), and the areas only
/// when nothing else was found. Appends to the queue.
void CollectNearest(NearestSearch_t& search, const geo::Position_t& centre, NearestResultQueue_t& results,
                    const mpl::Criteria_t& areaCriteria, const mpl::Criteria_t& lineCriteria,
                    const mpl::Criteria_t& pointCriteria);
/// What `FindInCircle` reports: the points, then every area. The line criteria is not used.
void CollectInRadius(NearestSearch_t& search, const geo::Position_t& centre, NearestResultQueue_t& results,
                     const mpl::Criteria_t& areaCriteria, const mpl::Criteria_t& lineCriteria,
                     const mpl::Criteria_t& pointCriteria);

/// The intersection that an engine answer describes, in a map.
NearestIntersection_t MakeNearestIntersection(mpl::Map_t& map, const mpl::Intersection_t& answer);

/// "%1$@ height" and "%1$@ depth" with the value in the user's units.
std::wstring FormatHeightLabel(double metres);
std::wstring FormatDepthLabel(double metres);

/// A criteria (include mode) of each filter of the first whose type the second accepts (every type when it lists
/// none); subtypes of one type are united. Both must be in include mode.
mpl::Criteria_t IntersectCriteria(const mpl::Criteria_t& first, const mpl::Criteria_t& second);

/// The draw order of areas for products without one of their own: 11 levels, topmost first.
const std::vector<mpl::Criteria_t>& DefaultAreaOrder();
/// The marine areas that `FindAreas` lists besides the top area.
const mpl::Criteria_t& MarineAreaCriteria();

/// What an area's attributes say of its marine values.
MarineAreaValues_t MarineValuesOf(const mpl::Area_t& area);

/// The name of an area: its label, else what its marine data says (a chart, a maximum depth, a depth, a range).
std::wstring AreaLabel(const mpl::Area_t& area, const MarineAreaValues_t& marine, mpl::Map_t& map);

} // namespace map
