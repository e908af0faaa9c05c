#pragma once

#include "mdb/Features.h"
#include "mdb/Nodes.h"
#include "mdb/Readers.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// The blocks of the road shape streams of the network subfile, which lie next to the data of roads reached
// through the routing nodes and are read toward lower offsets, most significant bit first. Each block begins with
// a head in the type-code form: its first field is the byte length of the block's rest, its second a few flags.
// A road's stream starts with a table of its segments (the node steps of each, and whether it has shape points
// of its own); the coarse blocks of the levels above the most detailed follow the detailed ones, each level's run
// of blocks ending with a block whose head flags bit 0 (more levels follow) or bit 1 (the last level).

inline constexpr std::uint32_t MDB_most_road_segments = 255;

/// The segment table: `table` (MDB_most_road_segments entries, or null) receives count - 1 entries of
/// `*widthLess1` + 1 bits, whose low `*widthLess1` bits are a segment's node steps and whose top bit says that it
/// has coded shape points.
MDB_status_type MDB_read_segment_table(MDB_bit_reader_type* reader, std::uint16_t* table, std::uint32_t* widthLess1,
                                       std::uint32_t* count);
/// Steps over one block.
MDB_status_type MDB_skip_block(MDB_bit_reader_type* reader);
/// Steps over the blocks of one level: 0 when more levels follow, 3 after the last.
MDB_status_type MDB_skip_level_blocks(MDB_bit_reader_type* reader);
/// A coarse shape block of the current subdivision's level: its start point, relative to the subdivision's
/// centre, and the points that its deltas of the NET coordinate code table give, into `line` (at most its
/// capacity), with their bounds. 1 for a block shorter than its fixed fields.
MDB_status_type MDB_read_road_shape_coarse(MDB_work_area_tag_type* workArea, MDB_bit_reader_type* reader,
                                           MDB_feature_type* line);

/// Flags of the shape readers: bits 0-14 the most points wanted; bit 15 marks node points (bit 0 of a node
/// point's latitude, cleared again on the road's last point).
inline constexpr std::uint32_t MDB_mark_node_points = 0x8000;
inline constexpr std::uint32_t MDB_all_steps = 0xFFFF;

/// Reads segment `walker->segment` of the walker's road at the walker's level into `line`: the node points along
/// it, with the coded shape points between them where it has any, or the coarse block of a level above the
/// most detailed. 3 when the segment has no shape here; 1 for a malformed block.
MDB_status_type MDB_read_road_shape(MDB_work_area_tag_type* workArea, MDB_node_walker_type* walker,
                                    MDB_feature_type* line, std::uint32_t flags);
/// The node points of `steps` steps of the walker (MDB_all_steps: to the road's end), starting at its current
/// node. `isLast` clears the mark of the last point.
MDB_status_type MDB_read_road_shape_nodes(std::uint32_t flags, MDB_node_walker_type* walker, std::uint32_t steps,
                                          MDB_feature_type* line, bool isLast);
/// A coded shape block at the reader: runs of delta points between the walker's nodes. `nodeFlagStart` is the
/// mark that the first point keeps; `isLast` clears the mark of the last point.
MDB_status_type MDB_read_road_shape_coded(std::uint32_t flags, MDB_work_area_tag_type* workArea,
                                          MDB_bit_reader_type* reader, MDB_node_walker_type* walker,
                                          std::uint32_t steps, bool nodeFlagStart, MDB_feature_type* line, bool isLast);
