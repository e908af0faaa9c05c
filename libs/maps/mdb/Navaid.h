#pragma once

#include "mdb/Readers.h"

#include <cstdint>

// Navaids of marine charts: a buoy, beacon or light structure attached to a point, with its lights and each
// light's sectors (arcs of visibility, angles in tenths of a degree). The records lie in the region subfile at the
// offset that the point search reports; offsets here are counted from the region subfile's header. What the codes
// and values mean is the marine renderer's business.

struct MDB_work_area_tag_type;

inline constexpr std::uint32_t MDB_navaid_none = 0xFFFFFFFF;

struct MDB_navaid_type {
    std::uint8_t codeA = 0;
    std::uint8_t codeC = 0;
    std::uint8_t codeB = 0;
    std::uint8_t navaidClass = 0;
    std::uint8_t indicator = 0;
    std::int32_t valueA = -1;
    std::int32_t valueC = -1;
    std::int32_t valueB = -1;
    char text[4] = {}; ///< the first three characters
    std::uint8_t lightCount = 0;
    std::uint32_t lights = MDB_navaid_none; ///< offset of the first light record
};

struct MDB_navaid_light_type {
    std::uint8_t code = 0;
    std::uint8_t indicator = 0;
    std::int32_t valueD = 0;
    std::int16_t valueE = 0;
    std::uint8_t codeF = 0;
    std::uint8_t codeG = 0;
    std::uint8_t codeH = 0;
    std::uint8_t sectorExtra = 0; ///< the sectors carry an extra byte
    std::uint8_t sectorCount = 0;
    std::uint32_t sectors = 0; ///< offset of the first sector record; 0 without sectors
};

struct MDB_navaid_sector_type {
    std::uint16_t start = 0; ///< tenths of a degree
    std::uint16_t end = 0;
    std::uint8_t code = 0;
    std::int16_t value = 0;
    std::uint8_t extraCode = 0;
    std::uint16_t extraValue = 0;
};

/// Filled by the caller from a navaid.
struct MDB_light_cursor_type {
    std::uint32_t count = 0;
    std::uint32_t next = 0;
    std::uint8_t read = 0;
};

/// Filled by the caller from a light.
struct MDB_sector_cursor_type {
    std::uint32_t count = 0;
    std::uint8_t extra = 0;
    std::uint32_t next = 0;
    std::int16_t firstStart = 0;
    std::uint8_t read = 0;
};

/// 0; 1 an offset of 0 or -1; else a read status. The result is cleared first.
MDB_status_type MDB_read_navaid(MDB_work_area_tag_type* workArea, std::uint32_t offset, MDB_navaid_type* out);
/// The cursor's next light. 1 when every light was read.
MDB_status_type MDB_read_navaid_light(MDB_work_area_tag_type* workArea, MDB_light_cursor_type* cursor,
                                      MDB_navaid_light_type* out);
/// The cursor's next sector. 1 when every sector was read.
MDB_status_type MDB_read_light_sector(MDB_work_area_tag_type* workArea, MDB_sector_cursor_type* cursor,
                                      MDB_navaid_sector_type* out);
/// The start angle of the sector stored at `offset`.
MDB_status_type MDB_peek_sector_start(std::uint32_t offset, MDB_work_area_tag_type* workArea, std::uint16_t* angle);
