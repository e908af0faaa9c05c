#pragma once

#include "mdb/Readers.h"
#include "mpl/MdbTypes.h"

#include <cstdint>

// The marine subfile of a chart map. Only maps kept as containers carry one. This program only learns from it that
// the map has marine data: opening checks its header and reads the first record of its table, a directory of seven
// sections, whose contents nothing here reads.

struct MDB_work_area_tag_type;

namespace mpl {
class MapsDatabaseIntf_t;
}

/// A section of a marine record: where it lies, its record size, size and record count.
struct MDB_mar_section_type {
    std::uint32_t offset = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t size = 0;
    std::uint32_t count = 0; ///< size / record size; 0 when the record size is 0
};

inline constexpr int MDB_mar_sections = 7;

struct MDB_mar_record_type {
    std::uint32_t value = 0;
    std::uint8_t code = 0;                           ///< the low 2 bits of byte 4
    MDB_mar_section_type sections[MDB_mar_sections]; ///< the sixth has no record size and no count
    std::uint8_t bytes[4] = {};
    std::uint8_t index = 0;
};

struct MDB_mar_handle_type {
    MDB_file_type file = nullptr;
    std::uint32_t base = 0; ///< where the subfile header lies in its container
    std::uint32_t mapId = 0;
    std::uint32_t tableOffset = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t tableSize = 0;
    std::uint32_t recordCount = 0;
    MDB_mar_record_type current;
};

/// Opens the map's marine subfile and reads its first record. 0; 1 a bad header; 3 the database keeps separate
/// files or the container has no marine subfile; else a read status. The caller closes the handle in every case.
MDB_status_type MDB_open_mar(MDB_mar_handle_type* handle, MDB_work_area_tag_type* workArea,
                             mpl::MapsDatabaseIntf_t* database, std::uint32_t mapId);
/// 0; 1 no handle or record, or the index beyond the table; else a read status.
MDB_status_type MDB_read_mar_record(MDB_mar_handle_type* handle, std::uint32_t index, MDB_mar_record_type* out);
/// Closes the file and clears the handle.
void MDB_close_mar(MDB_mar_handle_type* handle);
