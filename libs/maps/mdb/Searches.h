#pragma once

#include "mdb/Features.h"
#include "mdb/Geometry.h"
#include "mdb/Roads.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// Searches at a position over the current level: the areas that contain it, the nearest lines, the junction
// nearest to it, the nearest point of a road, where on a road it lies with the house numbers there, and the
// nearest points that pass a set of criteria. They run on the walks of Features.h inside the search window;
// every search that narrows the window restores it before it returns, also on failure.
//
// Distances are the scaled distances of Geometry.h: semicircles, longitudes scaled by the cosine of the latitude.
// The work area's progress callback, when set, is asked before each step: an answer of 0 stops the search with
// status 4.

/// A line found near a position. For the nearest road point, `id` is the road segment number (from 0 in walk
/// order) that holds the point and `pairIndex` the index of the nearest pair within that segment's line.
struct MDB_nearest_line_type {
    std::uint32_t id = MDB_none;
    std::uint32_t roadOffset = MDB_none;
    std::uint32_t label = MDB_none;
    scposn_type start;
    scposn_type end;
    std::uint32_t segment = 0;
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint8_t side = 0;
    std::uint8_t direction = 0;
    std::uint8_t position = 0; ///< 0 the line's first point, 2 its last, 1 between
    std::uint16_t pairIndex = 0;
    std::uint32_t distance = MDB_none;
    scposn_type nearest;
};

/// Even-odd rule; the area's box decides whether longitudes are taken across 180 degrees.
bool MDB_point_in_polygon(const MDB_feature_type* area, std::int32_t boxEast, std::int32_t boxWest,
                          const scposn_type* position);

/// The first area of the walk that contains the position; 3 when none does or the position lies outside the
/// window.
MDB_status_type MDB_find_area_at(MDB_work_area_tag_type* workArea, const scposn_type* position, MDB_feature_type* area,
                                 std::uint32_t flags, void* extra);
/// The next area containing the position after the one handed out before.
MDB_status_type MDB_find_next_area_at(MDB_work_area_tag_type* workArea, const scposn_type* position,
                                      MDB_feature_type* area, std::uint32_t flags, void* extra);

/// Ranks areas by distance instead of collecting those that contain the position.
inline constexpr std::uint32_t MDB_areas_by_distance = 0x8000;
/// Up to `count` areas containing the position (identifiers -1 in empty slots), or with MDB_areas_by_distance
/// and `ids` the `count` nearest areas, those containing it first. `ids` and `extras` (records of `extraSize`
/// bytes) may be null. A search by distance that the progress callback stops answers with the areas handled.
MDB_status_type MDB_find_areas_at(MDB_work_area_tag_type* workArea, const scposn_type* position, MDB_feature_type* area,
                                  std::uint32_t flags, std::uint32_t* ids, void* extras, std::uint32_t extraSize,
                                  std::uint32_t count);
MDB_status_type MDB_find_area_at_point(MDB_work_area_tag_type* workArea, const scposn_type* position,
                                       MDB_feature_type* area, std::uint32_t flags, void* extra);

/// Restricts the nearest-line search. Kind 0: walk the shapes of the road `value`; 1: only lines of road `value`;
/// 2: only lines whose road has the label `value`.
struct MDB_line_match_type {
    std::uint8_t kind = 0;
    std::uint32_t value = 0;
};

/// The `count` nearest lines in `results`, nearest first (equal distances in walk order); empty slots have id,
/// road offset, label and distance -1. The nearest is read into `line` unless it holds it already. 3 when the
/// position lies outside the window or no line was measured.
MDB_status_type MDB_find_nearest_lines(MDB_work_area_tag_type* workArea, const scposn_type* position,
                                       MDB_feature_type* line, std::uint32_t flags, MDB_nearest_line_type* results,
                                       std::uint32_t count, const MDB_line_match_type* match);

struct MDB_address_type;
/// As MDB_find_nearest_lines; with `address` the position is then located on the nearest line's road and the
/// line read again into `line`.
MDB_status_type MDB_find_nearest_lines_ex(MDB_work_area_tag_type* workArea, const scposn_type* position,
                                          MDB_feature_type* line, std::uint32_t flags, MDB_nearest_line_type* results,
                                          std::uint32_t count, MDB_address_type* address);

/// One line that meets at a junction. `before`/`after` have latitude 0xBFFFFFFF when the line has no point
/// there; `direction` is 10 for a two-way line.
struct MDB_junction_entry_type {
    std::uint32_t lineId = MDB_none;
    std::uint32_t roadOffset = MDB_none;
    std::uint32_t label = MDB_none;
    scposn_type before;
    scposn_type after;
    std::uint16_t pointIndex = 0;
    std::uint16_t type = 0;
    std::uint8_t side = 0;
    std::uint8_t direction = 10;
};

struct MDB_junction_type {
    scposn_type position;
    std::uint32_t distance = MDB_none;
    std::uint16_t count = 0; ///< kind 1: the caller's listed entries on input
};

inline constexpr std::int32_t MDB_no_point_lat = static_cast<std::int32_t>(0xBFFFFFFF);

/// Kinds of the junction search: 0 near the nearest line; 1 the roads listed in the entries, at the lowest level;
/// 2 on the caller's `query` line; add MDB_junction_crossings to count crossings of segments as well.
inline constexpr std::uint32_t MDB_junction_crossings = 4;
/// The lines that meet at the junction nearest to the position, sorted by MDB_compare_junctions. 3 when the
/// capacity is below 2, nothing meets, or only pieces of the query line's own road meet.
MDB_status_type MDB_find_junctions(MDB_work_area_tag_type* workArea, MDB_feature_type* query, MDB_feature_type* other,
                                   const scposn_type* position, std::uint32_t flags, MDB_junction_type* junction,
                                   MDB_junction_entry_type* entries, std::uint32_t capacity, std::uint32_t kind);
/// As MDB_find_junctions; kind 1 first searches near the nearest line and then again for its roads at the lowest
/// level, and one-way entries get their direction at the junction.
MDB_status_type MDB_find_junctions_ex(MDB_work_area_tag_type* workArea, MDB_feature_type* query,
                                      MDB_feature_type* other, const scposn_type* position, std::uint32_t flags,
                                      MDB_junction_type* junction, MDB_junction_entry_type* entries,
                                      std::uint32_t capacity, std::uint32_t kind);
/// Line type ascending, then line identifier ascending; for std::qsort.
int MDB_compare_junctions(const void* a, const void* b);

/// The point of `line`'s road (all its segments at the most detailed level) nearest the position; the status of
/// the road's read (3 for a line that is no road) when the road cannot be read.
MDB_status_type MDB_find_nearest_road_point(MDB_work_area_tag_type* workArea, const scposn_type* position,
                                            MDB_feature_type* line, std::uint32_t flags, MDB_nearest_line_type* result);

/// 1 without a filter or when it accepts the type.
std::uint32_t MDB_type_filter_accepts(const mpl::Criteria_t* filter, std::uint32_t type, std::uint32_t subtype);

// Position on a road

struct MDB_address_side_type {
    std::uint32_t number = 0; ///< 0 none
    std::uint32_t city = MDB_none;
    std::uint32_t zip = MDB_none;
    std::uint32_t label = MDB_none;
    std::uint8_t extra = 0;
    std::uint8_t labelIndex = 0;
};

/// Where on a road a position lies, or which point lies at a distance, with the address there.
struct MDB_address_type {
    std::uint32_t distance = 0; ///< from the start of the numbering stretch, or of the road without numbers
    scposn_type position;
    std::int32_t heading = 0; ///< 2^31 is half a turn
    std::uint16_t stretch = 0;
    MDB_address_side_type sides[2];
    std::uint32_t stretchLength = 0;
    scposn_type pieceStart;
    scposn_type pieceEnd;
};

/// To a position (mode not 0): road, position, segment number, pair index and extra list. To a point at a
/// distance (mode 0): road, distance, stretch, label index, extra list and sub-stretch count.
struct MDB_road_request_type {
    std::uint32_t roadOffset = MDB_none;
    scposn_type position;
    std::uint16_t segment = 0;
    std::uint16_t pairIndex = 0;
    std::uint32_t distance = 0;
    std::uint16_t stretch = 0;
    std::uint8_t labelIndex = 0;
    std::uint8_t extraList = 0; ///< 0 none; else 1-based among the number block's extra entries
    std::uint8_t subStretches = 0;
};

/// Clears the result, with city, ZIP and label of both sides -1.
void MDB_init_address_result(MDB_address_type* address);
/// Finds the road point nearest `nearest->nearest` (overwriting `nearest`) and walks the road to it.
MDB_status_type MDB_locate_on_road(MDB_work_area_tag_type* workArea, MDB_feature_type* line, std::uint32_t flags,
                                   MDB_nearest_line_type* nearest, MDB_address_type* address);
MDB_status_type MDB_walk_road_position(MDB_work_area_tag_type* workArea, MDB_feature_type* line, std::uint32_t flags,
                                       std::uint32_t mode, MDB_road_request_type* request, MDB_address_type* address);

// Nearest points with criteria

struct MDB_point_row_type {
    std::uint32_t id = 0; ///< 0: an empty row
    std::uint32_t distance = 0;
    std::int32_t lat = 0;
    std::int32_t lon = 0;
    std::uint32_t reserved = 0;
    std::uint32_t icon = 0;
};

/// A group of point types that owns rows 2f up to 2f + 2(c - r) of the result array.
struct MDB_type_group_type {
    std::uint32_t count = 0;
    const std::uint16_t* types = nullptr;
    const std::uint32_t* masks = nullptr; ///< per type: bit (subtype & 31); null: all subtypes
    std::uint16_t capacity = 0;
    std::uint16_t firstRow = 0;
    std::uint16_t reserved = 0;
    bool enabled = true;
};

struct MDB_type_groups_type {
    const MDB_type_group_type* groups = nullptr;
    std::uint32_t count = 0;
};

/// A point of a route with its distance along the route from its start.
struct MDB_route_point_type {
    std::int32_t lat = 0;
    std::int32_t lon = 0;
    std::uint32_t distance = 0;
};

/// A segment that a route search keeps away from; flag bit 0 set: ignored.
struct MDB_route_segment_type {
    scposn_type start;
    scposn_type end;
    std::uint32_t flags = 0;
};

/// What the points of a nearest-point search must pass; the fields that a kind does not use are ignored.
/// 0 in a bearing; 1 with a POI information mask; 2 and 6 by name and language; 3 and 7 along a route;
/// 4 any; 5 with a custom icon; 8 and 9 any; kinds 5 to 9 sort into type groups.
struct MDB_point_criteria_type {
    std::uint8_t kind = 10;
    std::int32_t bearing = 0;
    std::int32_t tolerance = 0;
    std::uint32_t exitFilter = 0;
    const char* highwayName = nullptr;
    std::uint16_t comparedLength = 0;
    std::uint32_t blockMask = 0xFFFFFFFF;
    const char* name = nullptr; ///< in the map's code page
    char* nameBuffer = nullptr;
    std::uint16_t bufferSize = 0;
    std::uint8_t houseNumber = 0;
    std::uint8_t strip = 0;
    const std::uint8_t* languages = nullptr;
    std::uint32_t languageCount = 0;
    std::uint32_t optionWord = 0;
    std::uint8_t optionByte = 0;
    std::uint8_t languageFilter = 0;
    const MDB_route_point_type* route = nullptr;
    std::uint32_t routeCount = 0;
    const MDB_route_segment_type* excluded = nullptr;
    std::uint32_t excludedCount = 0;
    std::uint32_t maxDistance = 0;
    const std::uint32_t* values = nullptr; ///< icon ids, ascending; kinds 3 and 7 with a name: its languages
    std::uint32_t valueCount = 0;
    const MDB_type_groups_type* groups = nullptr;
};

/// The nearest points of the window that pass `criteria` (may be null) in `rows`, nearest first; `current` then
/// holds the nearest. 0 with rows filled, 3 with none, 4 stopped, or the first reader error.
MDB_status_type MDB_find_nearest_points(MDB_work_area_tag_type* workArea, const scposn_type* reference,
                                        MDB_point_type* current, MDB_point_row_type* rows, std::uint32_t capacity,
                                        const MDB_point_criteria_type* criteria);
/// The distance along the route to the point, or with `*onRoute` 0 when it is off the route.
std::uint32_t MDB_distance_to_route(std::uint32_t count, const scposn_type* position, const MDB_route_point_type* route,
                                    std::int32_t factor, std::uint32_t maxDistance, std::uint8_t* onRoute,
                                    const MDB_route_segment_type* excluded, std::uint32_t excludedCount);

/// The name test of the nearest-point search.
struct MDB_name_criteria_type {
    bool asciiOnly = false;
    bool matched = false;
    bool strip = false;
    std::uint32_t listIndex = 0;
    const char* pattern = nullptr;
    char* buffer = nullptr;
    std::uint32_t bufferSize = 0;
    const std::uint8_t* languages = nullptr;
    std::uint32_t languageCount = 0;
    bool languageFilter = false;
};
MDB_status_type MDB_match_point_name(MDB_name_criteria_type* criteria, MDB_work_area_tag_type* workArea,
                                     MDB_point_type* point);
/// 0 when the matched name's language passes, 3 when not.
MDB_status_type MDB_match_name_language(const MDB_name_criteria_type* criteria, MDB_work_area_tag_type* workArea,
                                        MDB_point_type* point);
void MDB_upper_case_text(MDB_work_area_tag_type* workArea, char* text);
void MDB_strip_ignored_chars(const MDB_sort_type* sort, char* text, std::uint32_t codePage);
