#pragma once

#include "mdb/WorkArea.h"

#include <cstdint>
#include <vector>

// The tree's type overviews: for each kind, every type that the map holds with the coarsest level it occurs on
// (and for points and extended objects its subtypes), in type order. Walks trust them to skip a level, or the
// subdivisions, that can hold nothing their filter wants.

/// Lists the types of one overview table that occur at the current level and pass `filter` (null: all), after
/// those already in `types`. `masks`, `groups` may be null. 2 when `types` or `groups` is full with records
/// left, 3 when the map has no such table.
MDB_status_type MDB_list_types(MDB_work_area_tag_type* workArea, MDB_overview_index table,
                               const mpl::Criteria_t* filter, std::uint16_t* types, std::uint32_t capacity,
                               std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups,
                               std::uint32_t groupCapacity, std::uint32_t* groupCount);

/// Classic types first, then extended ones, through the work area's filter of the kind. A missing extended table
/// is no failure; a missing classic one gives 3. `groups` (with room for `groupCapacity`) receives the kinds of
/// objects that each type belongs to, where the overviews say so; it and `groupCount` may be null.
MDB_status_type MDB_list_area_types(MDB_work_area_tag_type* workArea, std::uint16_t* types, std::uint32_t capacity,
                                    std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups = nullptr,
                                    std::uint32_t groupCapacity = 0, std::uint32_t* groupCount = nullptr);
MDB_status_type MDB_list_line_types(MDB_work_area_tag_type* workArea, std::uint16_t* types, std::uint32_t capacity,
                                    std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups = nullptr,
                                    std::uint32_t groupCapacity = 0, std::uint32_t* groupCount = nullptr);
MDB_status_type MDB_list_point_types(MDB_work_area_tag_type* workArea, std::uint16_t* types, std::uint32_t capacity,
                                     std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups = nullptr,
                                     std::uint32_t groupCapacity = 0, std::uint32_t* groupCount = nullptr);
/// True when one of the point types occurs at the current level.
bool MDB_has_point_types(MDB_work_area_tag_type* workArea, const std::uint16_t* types, std::uint32_t count);

/// 1 when the current level may hold something of the kind that the filter accepts, 0 when it holds nothing.
/// `presence` may be null; otherwise it is filled once for each level.
std::uint32_t MDB_level_has_wanted_types(MDB_work_area_tag_type* workArea, const mpl::Criteria_t* filter,
                                         MDB_overview_index kind, MDB_presence_type* presence = nullptr);
/// The extended kinds that a filter of listed types needs at the level, or 0 when the walk may not skip by kind.
std::uint32_t MDB_filter_kind_mask(MDB_work_area_tag_type* workArea, const MDB_presence_type* presence,
                                   const mpl::Criteria_t* filter);
/// 0 with the index of `type` among the present types when one of the subtypes in `mask` (0: all) is present;
/// 3 when not; 1 without types.
MDB_status_type MDB_find_present_type(std::uint16_t type, std::uint32_t mask, const std::uint16_t* types,
                                      const std::uint32_t* masks, std::uint32_t count, std::uint32_t* index);
