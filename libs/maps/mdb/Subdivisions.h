#pragma once

#include "mdb/WorkArea.h"

// Subdivisions: each level cuts the map into subdivisions, numbered from 1 for all levels together, coarsest
// level first; each one owns a block of the RGN data with its objects grouped by kind, and those of a coarser
// level point at their first child at the next finer one. The walks start from the state kept here.

/// Loads subdivision `number` (reading its extended offsets too when asked or when the finest level carries extra
/// precision). 1 for a number that the tree does not have.
MDB_status_type MDB_load_subdivision(MDB_work_area_tag_type* workArea, std::uint32_t number, bool readExtended);
/// 1 beyond the extended section; before it the offsets stay zero.
MDB_status_type MDB_read_extended_offsets(MDB_work_area_tag_type* workArea, std::uint32_t number);
/// Sets up the cursors of the loaded subdivision's kinds; 1 for a damaged pointer table.
MDB_status_type MDB_open_subdivision_sections(MDB_work_area_tag_type* workArea);
/// Loads the next subdivision of the level that meets the search window and does not lie in the exclusion
/// rectangle; 3 when there is none.
MDB_status_type MDB_next_subdivision(MDB_work_area_tag_type* workArea, std::uint8_t level);
MDB_status_type MDB_reset_subdivision_walk(MDB_work_area_tag_type* workArea);
/// The level number that holds a subdivision number; 0xFF for none.
std::uint8_t MDB_level_of_subdivision(const MDB_work_area_tag_type* workArea, std::uint32_t number);
MDB_status_type MDB_get_subdivision_bounds(MDB_work_area_tag_type* workArea, MDB_rect_type* rectangle,
                                           std::uint32_t number);

/// True when the rectangles share a point; longitudes wrap at 180 degrees.
bool MDB_rects_meet(const MDB_rect_type* a, const MDB_rect_type* b);
