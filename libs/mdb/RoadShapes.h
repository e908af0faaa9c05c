#pragma once

#include "mdb/Features.h"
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
