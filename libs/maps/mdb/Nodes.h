#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"

#include <cstdint>
#include <vector>

// The routing nodes of the NOD subfile, for maps whose roads are reached through them (the NOD header's node data
// length is not 0). The node data section holds road records and node records. A road record describes one
// routing road at each of its levels (a level entry: class byte, flags, the NET value that names the road's shape
// stream, the road's first node), its node table, its class records and its class-bit block. A node record holds a
// position relative to its road record's reference point and a list of arcs to further nodes. The index table
// numbers the road records: entry i is the record number of road i, and a road's nodes lie in its range, before
// its record.
//
// The arc walker steps from node to node along one road at one level; the road shape reader (RoadShapes.h) drives
// it. Everything here is outside input: records outside the node data section, an invalid size code, a level not
// below the road's level count, or a NET value narrower than its node distance give status 1.

/// A road record of the node data, as read.
struct MDB_node_road_type {
    std::uint32_t record = MDB_none; ///< its record number: it lies at (record << road shift)
    std::uint32_t road = MDB_none;   ///< the road number it was found under; none when read by record number
    std::uint16_t flags = 0;
    std::int32_t referenceLon = 0;
    std::int32_t referenceLat = 0;
    std::uint32_t netBase = 0;
    std::uint16_t levelEntryBits = 0;
    std::uint8_t levels = 0;       ///< L
    std::uint8_t nodeCount = 0;    ///< N3, entries of the node table
    std::uint8_t classCount = 0;   ///< N4, level class records
    std::uint8_t shortCount = 0;   ///< N2, 2-byte entries
    std::uint32_t sizeCount = 0;   ///< n of the sized byte block
    std::uint8_t classBitByte = 0; ///< its low 6 bits
    std::uint8_t blockHead = 0;
    std::uint16_t blockEntries = 0; ///< entry count
    std::uint8_t blockEntryBits = 0;
    std::uint32_t depositMask = 0;
    // Where the tables lie in `bytes`
    std::uint32_t levelTable = 0;
    std::uint32_t nodeTable = 0;
    std::uint32_t classRecords = 0;
    std::uint32_t shortEntries = 0;
    std::uint32_t classBitEntries = 0;
    std::vector<std::uint8_t> bytes; ///< the whole record
};

/// One level of a road record, decoded.
struct MDB_node_level_type {
    std::uint32_t record = MDB_none;
    std::uint32_t position = 0; ///< of the road record in the node data
    std::uint32_t netValue = 0;
    /// Head bits 0-7 (class byte) in 0-7, the speed code in 8-11, class bits in 12-14 and 20-22, head bits 8-11 in
    /// 16-19: 16 external, 17 single segment, 18 coded shape, 19 more levels.
    std::uint32_t flags = 0;
    std::int32_t firstNode = -1;
    std::uint32_t classBits = 0;
    std::uint32_t shortEntry = 0; ///< the value of the 2-byte entry that the level names; 0 none
};

inline constexpr std::uint32_t MDB_node_external = 1u << 16;
inline constexpr std::uint32_t MDB_node_single_segment = 1u << 17;
inline constexpr std::uint32_t MDB_node_coded_shape = 1u << 18;
inline constexpr std::uint32_t MDB_node_more_levels = 1u << 19;

/// The level class record that covers a level of a road.
struct MDB_node_class_type {
    std::uint8_t roadClass = 0;
    std::uint8_t lowestLevel = 0;
    std::uint8_t nextLevel = 0; ///< the next record's lowest level, or the road's level count
};

/// A node as decoded: its position, rounded to the walk's level.
struct MDB_node_type {
    std::int32_t number = -1;
    std::uint32_t record = MDB_none; ///< of the road record it was decoded against
    scposn_type position;
    std::uint8_t flags = 0;      ///< head bits 3-7: bit 5 the arc list layout, bit 6 links through the node table
    std::uint8_t headLength = 0; ///< bytes before the arc list
};

inline constexpr std::uint8_t MDB_arc_shape_follows = 1; ///< shape points follow the arc's node
inline constexpr std::uint8_t MDB_arc_relative = 2;      ///< the arc's target is relative to its node

struct MDB_node_arc_type {
    std::int32_t target = -1; ///< the node it leads to; -1 at the road's end
    std::uint8_t flags = 0;
    std::int32_t groupLevel = -1;
    std::uint32_t heading = 0;
    std::uint32_t lengthCode = 0;
};

/// The arc walker along one road at one level.
struct MDB_node_walker_type {
    MDB_work_area_tag_type* workArea = nullptr;
    MDB_node_arc_type arc;
    bool coded = false;
    bool singleSegment = false;
    bool moreLevels = false;
    std::uint32_t netPosition = 0; ///< the shape stream's first byte in the NET subfile, read toward lower offsets
    MDB_node_level_type entry;
    std::int32_t level = -1; ///< the road level, 0 the most detailed; -1 none
    MDB_node_class_type classRecord;
    MDB_node_type node;
    MDB_node_road_type road;
    std::uint8_t roundingBits = 0;
    std::uint32_t segment = 0; ///< the segment that the shape reader wants
};

/// The node data section's fields of the NOD header.
std::uint32_t MDB_node_road_shift(const MDB_nod_state_type* nod);
std::uint32_t MDB_node_shift(const MDB_nod_state_type* nod);
/// Entries of the index table: roads of the node data.
std::uint32_t MDB_node_road_count(const MDB_nod_state_type* nod);

/// The record number of road `number` (index table entry).
MDB_status_type MDB_read_index_pair(MDB_nod_state_type* nod, std::uint32_t pair[2], std::uint32_t number);
/// The road record of road `number`, through the record cache.
MDB_status_type MDB_get_node_road(MDB_nod_state_type* nod, std::uint32_t number, MDB_node_road_type* road);
/// The road record with record number `record`, through the record cache.
MDB_status_type MDB_get_node_road_at(MDB_nod_state_type* nod, std::uint32_t record, MDB_node_road_type* road);
/// Reads the record `road->record` from the file, uncached.
MDB_status_type MDB_read_node_road_header(MDB_nod_state_type* nod, MDB_node_road_type* road);
/// The road whose range of the node data holds `position`; `range` receives {first, last, road number}.
MDB_status_type MDB_find_node_road_number(MDB_nod_state_type* nod, std::uint32_t position, std::uint32_t range[3]);

/// Level entry `level` of the road (0 the most detailed). `detail` reads the fields behind the NET value,
/// `nodeWanted` the first node.
MDB_status_type MDB_decode_node_level(MDB_nod_state_type* nod, const MDB_node_road_type* road, std::uint32_t level,
                                      MDB_node_level_type* entry, bool detail, bool nodeWanted);
MDB_status_type MDB_find_level_class(MDB_nod_state_type* nod, const MDB_node_road_type* road, std::uint32_t level,
                                     MDB_node_class_type* out);
/// Entry `index` of the road's node table; 1 when the index is not below its count.
MDB_status_type MDB_read_node_number(MDB_nod_state_type* nod, const MDB_node_road_type* road, std::uint32_t index,
                                     std::uint32_t* out);
/// Decodes node `node->number` against the road record's reference point; coordinates are rounded to
/// `roundingBits` when those are not more than the node's own precision.
MDB_status_type MDB_decode_node(MDB_nod_state_type* nod, const MDB_node_road_type* road, MDB_node_type* node,
                                std::uint32_t roundingBits);
/// Searches the arc list of the walker's current node for the road's arc; it becomes the walker's arc, whose
/// target is -1 when there is none.
MDB_status_type MDB_find_node_arc(MDB_node_walker_type* walker);
/// Class-bit entry `entry` (1 and up) of the road, its bits laid into the set bits of the deposit mask.
std::uint32_t MDB_read_class_bits(MDB_nod_state_type* nod, const MDB_node_road_type* road, std::uint32_t entry);

/// Starts the walker on road `number` at map level `level`: 3 when the active type filter rejects the road's
/// class.
MDB_status_type MDB_first_node_arc(MDB_work_area_tag_type* workArea, std::uint32_t number, std::uint32_t level,
                                   MDB_node_walker_type* walker);
/// Steps to the current arc's target: 3 at the road's end.
MDB_status_type MDB_next_node_arc(MDB_node_walker_type* walker);

/// The road level of road `number` whose NET value is the largest not above `netValue`, and its segment count
/// (1 for a single segment, else from its shape stream's segment table); 1 when no level matches.
MDB_status_type MDB_find_road_level(MDB_work_area_tag_type* workArea, std::uint32_t netValue, std::uint32_t number,
                                    std::uint32_t* level, std::uint32_t* segments);

/// Reads the road `workArea->nod.road` at the current level, segment `workArea->nod.segment`, into a line: type from
/// its class record, one-way from its class byte's bit 3, `roadOffset` the NET value. `detail` (points wanted, as
/// for the line readers) above 1 reads the shape; otherwise no point is read, the bounds are the world and `first` is
/// the road's first node. Calls the line callback before and after like the other line readers.
MDB_status_type MDB_read_node_road(MDB_work_area_tag_type* workArea, MDB_feature_type* line, std::uint32_t detail);

/// The node-road item list of the open subdivision (its fifth kind of objects): groups of a road number and the
/// arcs of its items. Reads the head of the group that starts `group` bytes into the list and stands on its first
/// item: 1 without a node subfile, for bad widths or an empty or cut group; 3 past the list.
MDB_status_type MDB_read_node_items_header(MDB_work_area_tag_type* workArea, std::uint32_t group);
/// The next item: its road number in `workArea->nod.road`, its arc and flag in `workArea->nod.items`; 3 after the
/// last group.
MDB_status_type MDB_next_node_item(MDB_work_area_tag_type* workArea);
/// Reads item `number` (from 1) of the list: 3 for item 0 or one beyond the list.
MDB_status_type MDB_seek_node_item(MDB_work_area_tag_type* workArea, std::uint32_t number);
