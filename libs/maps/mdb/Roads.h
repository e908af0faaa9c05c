#pragma once

#include "mdb/Features.h"
#include "mdb/Geometry.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// Roads of the NET subfile. A road ties together the lines of the RGN subfile that draw it (its segments, listed
// per level, most detailed level first), up to four labels, its length and class, and optionally its house
// numbers (Numbers.h). A road is named by its road id: its record's offset in the road section shifted right by
// the header's road shift; a line that is a road carries that id as its `roadOffset`.
//
// The road record is also the cursor of its segment walk. In maps whose roads are reached through the routing
// nodes (Nodes.h) the walk reads the road's segments from its routing road, found once through the road index.

/// A road as the road readers fill it. Before a read, `id` and `reversed` are the caller's.
struct MDB_road_type {
    std::uint32_t id = MDB_none;
    std::uint32_t labels[4] = {MDB_none, MDB_none, MDB_none, MDB_none};
    std::uint32_t labelRefs[4] = {MDB_none, MDB_none, MDB_none, MDB_none}; ///< each label's second reference
    std::uint8_t labelCount = 0;
    std::uint32_t length = 0;      ///< the stored 24-bit length shifted left by 8
    std::uint8_t flags[5] = {};    ///< A to E; C: the road has house numbers, D: side A numbers even first
    std::uint8_t roadClass = 0xF0; ///< 0xF0 when the record has no class byte
    bool furtherFlag = false;      ///< bit 1 of the options byte
    std::uint8_t lowestLevel = 0;
    std::uint8_t highestLevel = 0; ///< the level that the last segment count belongs to
    bool reversed = false;
    std::uint16_t segmentCount = 0;       ///< at the current level
    std::int32_t segmentPosition = 0;     ///< the walk's next index
    std::uint32_t referencesPosition = 0; ///< NET offset of the current level's first segment reference
    std::uint32_t referencesEnd = 0;      ///< just past every reference: the number block starts here
    MDB_rect_type bounds = MDB_world_rect;
    std::uint8_t restrictions[4] = {};
    std::uint8_t labelValues[4] = {};
    bool directionCodes = false; ///< the options byte gives each label a value: its direction code
    // Packed roads
    bool packed = false;
    std::uint32_t addressBlock = MDB_none;
    std::uint32_t extraBlocks[2] = {MDB_none, MDB_none};
    std::uint32_t codedBlock = MDB_none;
    std::uint8_t code = 0;
    std::uint32_t value = 0;
    bool valueFlag = false;
    // Roads reached through routing nodes
    std::uint32_t nodeRoad = MDB_none; ///< the routing road's number; none until the walk has found it
    std::uint32_t nodeLevel = 0;       ///< the routing road's level that names this road
};

inline constexpr int MDB_road_flag_a = 0;
inline constexpr int MDB_road_flag_b = 1;
inline constexpr int MDB_road_flag_numbers = 2; ///< flag C
inline constexpr int MDB_road_flag_sides = 3;   ///< flag D
inline constexpr int MDB_road_flag_extras = 4;  ///< flag E

/// Reads the road `road->id`: 3 for id -1 or one beyond the road section, 1 for a bad record. With `line` the
/// road's rectangle is worked out from its most detailed segments (read into `line` with `flags`); without it the
/// rectangle is the world. The segment walk is set to its start.
MDB_status_type MDB_read_net_road(MDB_work_area_tag_type* workArea, MDB_road_type* road, bool reversed,
                                  MDB_feature_type* line, std::uint32_t flags);
/// The packed form, read when the map's packed road section is not empty; 1 beyond it.
MDB_status_type MDB_read_packed_road(MDB_road_type* road, MDB_work_area_tag_type* workArea, bool reversed);
MDB_status_type MDB_read_packed_road_extras(MDB_bit_reader_type* reader, MDB_road_type* road, std::uint32_t labels);

/// Moves `road` on to the road's further record (mdb/Layout.h says where it lies), read as `MDB_read_net_road`
/// reads, with the same reversal flag: 3 when the road has none.
MDB_status_type MDB_next_road_record(MDB_work_area_tag_type* workArea, MDB_road_type* road);

/// `count` line ids of the current level from the walk position, in walk order; the position moves past them.
/// 3 when the road id is -1, count is 0 or the references lie outside the level's list.
MDB_status_type MDB_read_segment_refs(MDB_work_area_tag_type* workArea, MDB_road_type* road, std::uint32_t* ids,
                                      std::uint32_t count);
/// The road's segment lines at the current level, one a call; 3 after the last.
MDB_status_type MDB_first_road_segment(MDB_work_area_tag_type* workArea, MDB_road_type* road, MDB_feature_type* line,
                                       std::uint32_t flags);
MDB_status_type MDB_next_road_segment(MDB_work_area_tag_type* workArea, MDB_road_type* road, MDB_feature_type* line,
                                      std::uint32_t flags);
/// The segment at `index` in walk order; the walk position is kept.
MDB_status_type MDB_get_road_segment(MDB_work_area_tag_type* workArea, MDB_road_type* road, std::uint32_t index,
                                     MDB_feature_type* line, std::uint32_t flags);
/// The walk index of `lineId` among the road's segments at the current level (the last match); 1 when absent.
MDB_status_type MDB_find_segment_index(MDB_work_area_tag_type* workArea, MDB_road_type* road, std::uint32_t lineId,
                                       std::uint32_t* index);

/// The position of the road in the NET road index (the first of equal entries); 1 when absent.
MDB_status_type MDB_find_road_in_index(MDB_work_area_tag_type* workArea, std::uint32_t roadId, std::int32_t* position);
/// Range-search comparison over the road index; `context` is an MDB_road_index_search_type.
std::uint32_t MDB_compare_road_index(void* context, std::int32_t index);

struct MDB_road_index_search_type {
    MDB_work_area_tag_type* workArea = nullptr;
    std::uint32_t key = 0;
    MDB_status_type error = MDB_ok;
};

// Road labels, first lines and shapes

/// Label `number` (0 to 3) of a road, or with number 4 and up all four into `labels` (missing ones -1); with a
/// selector other than -1, the label whose second reference equals it. 3 for road -1, one beyond the section or
/// a missing label. `classWord` (may be null) receives the class in bits 0-2 and bit 3 when the road's labels
/// carry direction codes.
MDB_status_type MDB_read_road_labels(MDB_work_area_tag_type* workArea, std::uint32_t roadOffset, std::uint32_t selector,
                                     std::uint32_t number, std::uint32_t* labels, std::uint32_t* classWord);
/// The same for a road reached through the routing nodes, by its whole record: label `number` (0 to 3), 3 when it
/// is missing, or with 4 all four; `classWord` (may be null) as above, bit 3 when a label has a direction code.
MDB_status_type MDB_read_road_label_ids(std::uint32_t roadId, std::uint32_t number, std::uint32_t* labels,
                                        std::uint32_t* classWord, MDB_work_area_tag_type* workArea);
/// The line that draws the road's first segment at the most detailed level; -1 on failure.
MDB_status_type MDB_read_road_first_line(MDB_work_area_tag_type* workArea, std::uint32_t roadOffset,
                                         std::uint32_t* lineId);

/// How far along road `roadId` the point nearest `point` lies, and the road's length: scaled distances of its
/// lines at the current level, read into `line`; at the most detailed level both are scaled to the length that the
/// road record states. 3 for road -1 or a road without lines.
MDB_status_type MDB_measure_road(MDB_work_area_tag_type* workArea, std::uint32_t roadId, const scposn_type* point,
                                 MDB_feature_type* line, std::uint32_t* distance, std::uint32_t* length);

/// What a road-shape walk follows: one road between two of its points, or a route of whole roads.
struct MDB_route_type {
    std::uint8_t kind = 1; ///< 1 one road, 2 a route
    scposn_type start;
    scposn_type end;
    std::uint32_t roadOffset = MDB_none;
    std::uint32_t firstSegment = 0;
    std::uint32_t firstPoint = 0;
    std::uint32_t lastSegment = 0;
    std::uint32_t lastPoint = 0;
    const std::uint32_t* roads = nullptr; ///< route: 22-bit road offsets, bit 22 set: travelled backward
    std::uint32_t roadCount = 0;
};

struct MDB_road_walk_type {
    bool startRoad = true;
    bool reversed = false;
    std::uint32_t segment = 0;
    std::uint32_t segmentCount = 0;
    std::uint32_t roadsStarted = 0;
    MDB_road_type road;
    std::uint32_t distance = 0;
    std::uint32_t startDistance = 0;
    std::uint32_t endDistance = 0;
    bool beforeStart = false; ///< route: the first road's shapes have not yet reached the start point
    scposn_type last;
    bool done = false;
    bool skipOutside = false;
    std::uint8_t retryLevel = 0; ///< route: where a road without segments at the current level is read again
    std::uint8_t roadLevel = 0;  ///< route: the level that the current road's segments belong to
};

/// Shapes of the road or route, one line a call, cut to the start and end points; 3 when the walk is complete.
MDB_status_type MDB_first_road_shape(MDB_work_area_tag_type* workArea, MDB_feature_type* shape, std::uint32_t flags,
                                     const MDB_route_type* route, MDB_road_walk_type* walk);
MDB_status_type MDB_next_road_shape_step(MDB_work_area_tag_type* workArea, MDB_feature_type* shape, std::uint32_t flags,
                                         const MDB_route_type* route, MDB_road_walk_type* walk);

/// The search of a name in the NET sorted-road table: key 1 in search form, key 2 in full form.
struct MDB_road_name_search_type {
    MDB_work_area_tag_type* workArea = nullptr;
    const char* key1 = nullptr;
    const char* key2 = nullptr;
    std::uint32_t keyLength = 0;
    MDB_status_type error = MDB_ok;
};
/// Range-search comparison of `context` (an MDB_road_name_search_type) with the name of sorted road `index`:
/// 1 when the keys sort before it, 2 after, 0 equal; 3 on a read failure, kept in the context.
std::uint32_t MDB_compare_road_name(void* context, std::int32_t index);

struct MDB_sorted_road_type;
/// The road's entry in the NET sorted-road table, found by its first label; 3 when the road has no label or no
/// entry names it.
MDB_status_type MDB_find_road_entry_by_name(MDB_work_area_tag_type* workArea, const MDB_road_type* road,
                                            MDB_sorted_road_type* entry);
