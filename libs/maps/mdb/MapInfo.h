#pragma once

#include "mdb/WorkArea.h"

#include <cstdint>

/// What the map layer shows of an open map.
struct MDB_map_info_type {
    std::uint8_t levelCount = 0;
    std::uint8_t displayBits[MDB_level_count] = {}; ///< of each listed level, finest first
    std::uint8_t treeFlags = 0;                     ///< bits 8-12 of the tree flags word, plus 0x20 for its flag 0x40
    std::uint8_t secondFlags = 0;
    std::uint16_t family = 0;
    std::uint8_t detail = 0;     ///< 255 - 20 log10 of the detail word; 0 without one
    std::uint8_t resolution = 0; ///< bits of the finest listed level, plus bits 11-13 of the extended flags
    std::uint32_t mapId = 0;
    std::uint32_t features = 0; ///< MDB_has_... bits
    MDB_rect_type bounds;
    std::uint16_t date = 0;      ///< (year - 1900) * 16 + month
    std::uint32_t elevation = 0; ///< bits 0-23: finest elevation resolution, 0xFFFFFF none; bit 24: marine data
};

inline constexpr std::uint32_t MDB_has_city_index = 0x1;
inline constexpr std::uint32_t MDB_has_roads = 0x2;
inline constexpr std::uint32_t MDB_has_sorted_roads = 0x4;
inline constexpr std::uint32_t MDB_has_segments = 0x8;
inline constexpr std::uint32_t MDB_has_poi_index = 0x10;
inline constexpr std::uint32_t MDB_has_highways = 0x100;
inline constexpr std::uint32_t MDB_has_zips = 0x200;
inline constexpr std::uint32_t MDB_has_sorted_labels = 0x800;
inline constexpr std::uint32_t MDB_is_routable = 0x4000;
inline constexpr std::uint32_t MDB_has_city_points = 0x20000;
inline constexpr std::uint32_t MDB_has_poi_points = 0x40000;
inline constexpr std::uint32_t MDB_has_priority = 0x80000;
inline constexpr std::uint32_t MDB_has_update = 0x200000;

/// Fills `info` and up to `most` notice label offsets; `notices` may be null. A missing marine or elevation
/// subfile is no failure.
MDB_status_type MDB_get_map_info(MDB_work_area_tag_type* workArea, MDB_map_info_type* info, std::uint32_t most,
                                 std::uint32_t* notices);
