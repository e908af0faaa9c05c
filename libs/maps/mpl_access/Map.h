#pragma once

#include "geo/Box.h"
#include "glo/Encoding.h"
#include "glo/LocaleId.h"
#include "glo/Optional.h"
#include "mdb/Extended.h"
#include "mdb/Features.h"
#include "mdb/Searches.h"
#include "mdb/WorkArea.h"
#include "mpl/Criteria.h"
#include "mpl_access/MapsDatabase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One map (tile) of a maps database, opened through the map engine, with its search state: the current level, the
// search box, an excluded rectangle, and the point, line and area criteria. The searches read what lies in the
// search box at the current level and passes the criteria of its kind.
//
// A map is used by one thread at a time. It owns its engine work area, which is not copied: a copy of a map opens
// the same tile again, with the same search state.

namespace mpl {

/// The engine work area of one opened map, owned by this layer; closed when destroyed. While it lives, the engine's
/// type-name callback finds the product's own names of feature types through it.
class MapWorkArea_t : public MDB_work_area_tag_type {
public:
    explicit MapWorkArea_t(std::uint32_t productId);
    ~MapWorkArea_t();
    MapWorkArea_t(const MapWorkArea_t&) = delete;
    MapWorkArea_t& operator=(const MapWorkArea_t&) = delete;

    std::uint32_t GetProductId() const { return productId_; }

    /// The product of a work area of this layer; none for another.
    static glo::Optional_t<std::uint32_t> FindProduct(const MDB_work_area_tag_type* workArea);

private:
    std::uint32_t productId_;
};

/// What the engine's header says of a map.
struct MapHeader_t {
    std::uint32_t mapId = 0;
    MDB_rect_type bounds;
    std::uint16_t productCode = 0; ///< the family of the tree header
    std::uint32_t identity = 0;    ///< the map id as the header stores it
    std::uint8_t priority = 0;     ///< the tree's draw priority (its coarser layers first)
    bool transparent = false;      ///< bit 2 of the tree flags: drawn over the maps below it
};

/// A point as the searches give it.
struct Point_t {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t id = 0;
    std::uint32_t labelId = MDB_none;
    scposn_type position;
    /// Marine values: their kind, a unit code (kinds 2 and 3) or colour index (kind 5), a qualifier (5 when a
    /// sounding or height is present), that value's unit code, and the value. All 0 without marine data.
    std::uint8_t valueKind = 0;
    std::uint8_t valueCode = 0;
    std::uint8_t valueQualifier = 0;
    std::uint8_t valueUnit = 0;
    std::int32_t value = 0;
    /// The point's attribute block as the engine decoded it; class 1 for a point without one.
    MDB_object_attributes_type attributes;
    MDB_point_type record; ///< as the engine read it
};

/// The point of a record as the engine hands it out, with the marine values of the attributes when there are any.
Point_t PointFromRecord(const MDB_point_type& record, const MDB_object_attributes_type* attributes = nullptr);

/// A line or an area with its points (semicircles).
struct Feature_t {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t id = 0;
    std::uint32_t labelId = MDB_none;
    std::uint32_t roadOffset = MDB_none;
    bool oneWay = false;
    MDB_rect_type bounds;
    std::vector<scposn_type> points;
    /// The attribute block as the engine decoded it; class 1 for a feature without one.
    MDB_object_attributes_type attributes;
};

using Line_t = Feature_t;
using Area_t = Feature_t;

/// What a search reads: the level (its resolution bits), the box and the criteria of one kind.
struct MapSearch_t {
    std::uint8_t levelBits = 0;
    MDB_rect_type box;
    Criteria_t criteria;
};

/// An answer of the nearest searches: what was found and how far it lies from the centre, in metres.
struct Nearest_t {
    std::uint32_t id = 0;
    double distance = 0;
};

/// A road that meets at an intersection.
struct IntersectionRoad_t {
    std::uint32_t lineId = MDB_none;
    std::uint32_t roadOffset = MDB_none;
    std::uint32_t labelId = MDB_none;
    std::uint16_t type = 0;
    std::uint8_t direction = 10; ///< 10 for a two-way road
};

/// Where roads meet, how far from the centre (metres), and the roads there, by type and then line.
struct Intersection_t {
    scposn_type position;
    double distance = 0;
    std::vector<IntersectionRoad_t> roads;
};

/// The point of a road nearest a position, how far away it lies (metres), its line and road, and the address there.
struct RoadPosition_t {
    scposn_type position;
    double distance = 0;
    std::uint32_t lineId = MDB_none;
    std::uint32_t roadOffset = MDB_none;
    MDB_address_type address;
};

/// How a line with marine attributes is drawn: a colour index of the map colour table, a pattern kind (0 solid,
/// 1 dotted, 2 dash-dot, 3 dashed, 4 and up a pattern picture) and a tick kind (0 none).
struct MarineLineStyle_t {
    std::uint8_t colorIndex = 0;
    std::uint8_t patternKind = 0;
    std::uint8_t tickKind = 0;
};

/// One sector of a light: from and to bearings in tenths of a degree, clockwise; its colour kind (0 none) and its
/// range.
struct LightSector_t {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint8_t colorKind = 0;
    std::uint8_t range = 0;
};

/// A light of a navaid record with its sectors, in the order stored.
struct NavaidLight_t {
    std::vector<LightSector_t> sectors;
};

/// What a navaid record gives the chart: its topmark code (0 none) and its lights, in the order stored.
struct Navaid_t {
    std::uint8_t topmark = 0;
    std::vector<NavaidLight_t> lights;
};

/// A raster image that an area shows: the index of its bytes in the map, and the box it fills (semicircles).
struct RasterImageArea_t {
    std::uint32_t index = 0;
    MDB_rect_type box;
};

/// What the attributes of a feature say of its marine drawing; empty when they say nothing.
glo::Optional_t<MarineLineStyle_t> GetMarineLineStyle(const Line_t& line);
/// The colour index that an area or a point is drawn in.
glo::Optional_t<std::uint8_t> GetMarineColorIndex(const Feature_t& feature);
glo::Optional_t<std::uint8_t> GetMarineColorIndex(const Point_t& point);
/// The bearing of a bearing point's wedge, in semicircles.
glo::Optional_t<std::int32_t> GetBearing(const Point_t& point);
/// The raster image of an area that shows one.
glo::Optional_t<RasterImageArea_t> GetRasterImageArea(const Area_t& area);

class Map_t {
public:
    /// A map that is not open.
    Map_t() = default;

    /// Opens the tile `mapName` (eight digits) of the database. Throws `MdbException_t` with the engine's status
    /// when the tile cannot be opened, and `MapException_t` for an unset database.
    Map_t(std::uint32_t productId, MapsDatabase_t database, std::string_view mapName, std::string_view text = {});

    Map_t(const Map_t& other);
    Map_t& operator=(const Map_t& other);
    Map_t(Map_t&&) noexcept = default;
    Map_t& operator=(Map_t&&) noexcept = default;
    ~Map_t();

    bool IsOpen() const { return workArea_ != nullptr; }
    /// Releases the engine's data; the map is no longer open.
    void Close();

    std::uint32_t GetProductId() const { return productId_; }
    const std::string& GetMapName() const { return mapName_; }
    const MapsDatabase_t& GetDatabase() const { return database_; }

    // Each of the rest asserts that the map is open.

    std::uint32_t GetMapId() const;
    MapHeader_t GetHeader() const;
    geo::Box_t GetBounds() const;
    /// Bit 28 of the tree's flags word: the maker marks maps whose data should be updated.
    bool HasUpdateFlag() const;
    bool HasDemData() const;
    /// The level of the elevation data to read for a render at `bits`: the first (finest) level with elevation
    /// data whose map level has those resolution bits, else level 0.
    std::uint8_t GetDemLevelForBits(std::uint8_t bits) const;
    /// 0, 1 or 2: what the map's background is (the low bits of the tree's flags).
    std::uint8_t GetBackgroundKind() const;
    /// The locale of the label texts, from the label file's code page.
    glo::LocaleId_t GetLocale() const;
    glo::CodePage_t GetCodePage() const;

    /// Resolution bits of the coarsest level, of the finest that holds data and is not masked, and of the
    /// current one.
    std::uint8_t GetTopLevelBits() const;
    std::uint8_t GetFinestLevelBits() const;
    /// Resolution bits of the coarsest level that holds data and is not masked; of the coarsest level when none.
    std::uint8_t GetTopDataLevelBits() const;
    std::uint8_t GetCurrentLevelBits() const;
    /// The level whose bits equal `bits`, else the engine's choice for them.
    void SelectLevelByBits(std::uint8_t bits);

    MDB_rect_type GetSearchBox() const;
    void SetSearchBox(const MDB_rect_type& box);
    void SetSearchBox(const geo::Box_t& box);
    /// The box around the circle; clears the excluded rectangle.
    void SetSearchCircle(const scposn_type& centre, double radiusMetres);
    /// Subdivisions wholly inside the box around the circle are skipped; none clears it.
    void SetExcludedCircle(const glo::Optional_t<scposn_type>& centre, double radiusMetres = 0);
    scposn_type GetSearchCentre() const { return centre_; }
    double GetSearchRadius() const { return radius_; }

    const Criteria_t& GetPointCriteria() const;
    const Criteria_t& GetLineCriteria() const;
    const Criteria_t& GetAreaCriteria() const;
    void SetPointCriteria(const Criteria_t& criteria);
    void SetLineCriteria(const Criteria_t& criteria);
    void SetAreaCriteria(const Criteria_t& criteria);

    MapSearch_t GetPointSearchParameters() const;
    MapSearch_t GetLineSearchParameters() const;
    MapSearch_t GetAreaSearchParameters() const;

    /// What the search finds, in the engine's order. The search state is the map's again afterwards. Engine
    /// errors throw `MdbException_t`.
    std::vector<Point_t> SearchPoints(const MapSearch_t& search);
    std::vector<Line_t> SearchLines(const MapSearch_t& search);
    std::vector<Area_t> SearchAreas(const MapSearch_t& search);

    /// Whether a line (an area) of the current criteria lies in the current box and level.
    bool HasLines();
    bool HasAreas();

    /// A feature again by its id, without filter. Throws `MdbException_t` for an id that the map does not have.
    Point_t GetPoint(std::uint32_t id);
    Line_t GetLine(std::uint32_t id);
    Area_t GetArea(std::uint32_t id);

    /// Label texts (`MDB_label_...` flags); empty for a feature without a label.
    std::wstring FindLabel(std::uint32_t labelId, std::uint32_t flags);
    std::wstring GetPointLabel(const Point_t& point, std::uint32_t flags);
    std::wstring GetLineLabel(const Line_t& line, std::uint32_t flags);
    std::wstring GetAreaLabel(const Area_t& area, std::uint32_t flags);
    /// A line's label and the label reference that named it; a road without a label of its own takes one of its
    /// road record's (with `MDB_label_road_choice`, the one that suits a name best). 0 when it has none.
    std::pair<std::wstring, std::uint32_t> GetLineLabelAndId(const Line_t& line, std::uint32_t flags);
    /// The label and the label reference that named it, also one found through the point's record of points of
    /// interest; 0 when the point has none.
    std::pair<std::wstring, std::uint32_t> GetLabelAndId(const Point_t& point, std::uint32_t flags);

    /// Heights and depths in metres: a spot height's or sounding's number (stored in feet, as the labels of
    /// contours are), or the marine value that a point carries; a land or depth contour's number. Empty for
    /// features of other types and for a label that is no number.
    glo::Optional_t<double> GetPointElevation(const Point_t& point);
    glo::Optional_t<double> GetPointDepth(const Point_t& point);
    glo::Optional_t<double> GetLineElevation(const Line_t& line);
    glo::Optional_t<double> GetLineDepth(const Line_t& line);
    /// An area's height (a marine height) and depth (a marine depth, or the shallow end of a depth range), in
    /// metres; empty for an area without one.
    glo::Optional_t<double> GetAreaElevation(const Area_t& area) const;
    glo::Optional_t<double> GetAreaDepth(const Area_t& area) const;

    /// The sectors of a light (a point whose attributes describe one), in the order stored; a light without a
    /// sector list has one sector of the whole circle. Empty for any other point. Engine errors throw
    /// `MdbException_t`.
    std::vector<LightSector_t> GetLightSectors(const Point_t& point);
    /// Whether the map indexes the point as a navaid record.
    bool IsNavaid(const Point_t& point) const;
    /// The navaid record of a point that the map indexes as one, with its lights and their sectors. Empty for any
    /// other point; a record that cannot be read throws `MdbException_t`.
    glo::Optional_t<Navaid_t> GetNavaid(const Point_t& point);

    /// How many raster images the map keeps, and the bytes of one as stored (an image file). Empty for an index
    /// that the map does not have; a damaged image table throws `MdbException_t`.
    std::uint32_t GetRasterImageCount() const;
    std::vector<std::uint8_t> GetRasterImage(std::uint32_t index);

    /// The points of the current criteria within the search circle, nearest first, at most `slots.size()`: each
    /// slot receives an id and a distance, and the slots left are set to id 0. A non-empty `name` keeps the
    /// points whose label begins with it, compared in upper case. True when anything was found.
    bool FindNearestPoints(const scposn_type& centre, std::vector<Nearest_t>& slots, std::wstring_view name = {});
    /// The same for lines, by their distance from the nearest segment.
    bool FindNearestLines(const scposn_type& centre, std::vector<Nearest_t>& slots);
    /// An area of the current area criteria that contains the centre, the last drawn (the topmost) when several do.
    bool FindAreaAt(const scposn_type& centre, Area_t& area);

    /// An address as the map's country writes it: the house number and the street joined by a blank, the street
    /// first where the country puts it first. `numberFormat` is the number-format byte of the house-number record.
    std::wstring FormatAddress(std::uint32_t houseNumber, std::uint8_t numberFormat, const std::wstring& street);
    /// Whether the map's country writes the street before the house number.
    bool WritesStreetFirst();

    /// The road intersection nearest the centre, among the lines of the current line criteria in the search box.
    /// `flags` are the engine's kind of junction search (`MDB_find_junctions_ex`): with 1 the roads found are looked
    /// for again at the most detailed level, with 4 roads that cross without a shared point meet there too; 0 takes
    /// the points that the lines share at the current level. Engine errors other than nothing found throw
    /// `MdbException_t`.
    bool FindNearestIntersection(const scposn_type& centre, Intersection_t& answer, std::uint32_t flags = 0);
    /// The nearest point of the nearest road that has a network link, with the house numbers of both sides there.
    bool GetRoadPosition(const scposn_type& position, RoadPosition_t& answer);
    /// The house numbers of both sides of a line where its own road passes nearest `position` (the point that a line
    /// search found on it), with that point of the road and the numbering stretch. Whatever other road lies nearer
    /// the position, the numbers are the line's. Sides without numbers (all of them for a line that is no road, or a
    /// road without numbers) have number 0. Engine errors other than that throw `MdbException_t`.
    MDB_address_type GetLineAddresses(const Line_t& line, const scposn_type& position);

    /// The engine work area, for the engine's own calls; asserts that the map is open.
    MapWorkArea_t& GetWorkArea() const;

private:
    void Open();
    void Search(MDB_overview_index kind, const MapSearch_t& search, const std::function<bool(void*)>& each);

    std::uint32_t productId_ = 0;
    MapsDatabase_t database_;
    std::string mapName_;
    std::unique_ptr<MapWorkArea_t> workArea_;
    scposn_type centre_;
    double radius_ = 0;
};

/// Saves a map's current level, search box and point, line and area criteria, and puts them back when destroyed.
/// The map must outlive it.
class MapStateSaver_t {
public:
    explicit MapStateSaver_t(Map_t& map);
    ~MapStateSaver_t();
    MapStateSaver_t(const MapStateSaver_t&) = delete;
    MapStateSaver_t& operator=(const MapStateSaver_t&) = delete;

    void SetLevel(std::uint8_t bits) { map_.SelectLevelByBits(bits); }
    void SetBox(const MDB_rect_type& box) { map_.SetSearchBox(box); }
    void SetBox(const geo::Box_t& box) { map_.SetSearchBox(box); }
    void SetSearchCircle(const scposn_type& centre, double radiusMetres) { map_.SetSearchCircle(centre, radiusMetres); }
    void SetExcludedCircle(const glo::Optional_t<scposn_type>& centre, double radiusMetres = 0)
    {
        map_.SetExcludedCircle(centre, radiusMetres);
    }
    void SetPointCriteria(const Criteria_t& criteria) { map_.SetPointCriteria(criteria); }
    void SetLineCriteria(const Criteria_t& criteria) { map_.SetLineCriteria(criteria); }
    void SetAreaCriteria(const Criteria_t& criteria) { map_.SetAreaCriteria(criteria); }

private:
    Map_t& map_;
    std::uint8_t levelBits_;
    MDB_rect_type box_;
    MDB_rect_type exclusion_;
    scposn_type centre_;
    double radius_;
    Criteria_t points_;
    Criteria_t lines_;
    Criteria_t areas_;
};

} // namespace mpl
