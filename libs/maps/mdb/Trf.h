#pragma once

#include "mdb/Readers.h"
#include "mpl/MdbFile.h"

#include <cstdint>

// A product's traffic location table file: a header, a table of country records (each with its bounding box and
// three tables of location records in the file's table area) and a map table that the handle keeps in memory. The
// engine opens the file and reads country records; map image creation reads the rest through the bit readers on
// the handle's file.

struct MDB_trf_type {
    MDB_file_type file = nullptr;
    std::uint32_t dataBase = 0; ///< the table area; added to the table offsets of country records
    std::uint32_t dataEnd = 0;  ///< its size: the largest table offset
    std::uint32_t value31 = 0;
    std::uint32_t value35 = 0;
    std::uint32_t value41 = 0;
    std::uint32_t largestTrailing = 0; ///< the largest trailing value of a country record
    std::uint32_t countryTable = 0;
    std::uint16_t countryRecordSize = 0;
    std::uint16_t countryCount = 0;
    std::uint32_t mapTable = 0;
    std::uint16_t mapRecordSize = 0;
    std::uint16_t mapCount = 0;
    std::uint16_t value39 = 0;
    std::uint8_t coordinateBits = 0; ///< of each bounding-box value
    std::uint8_t value22 = 0;
    std::uint32_t value69 = 0;
    std::uint8_t* mapTableData = nullptr; ///< count x record size bytes (MDB_alloc), null when the record size is 0
};

/// A table of location records of a country: where it lies (the table area's base added), its record size and
/// its number of records.
struct MDB_trf_table_type {
    std::uint32_t offset = 0;
    std::uint16_t recordSize = 0;
    std::uint32_t count = 0;
};

/// A country record; `index` is set by the caller.
struct MDB_trf_map_record_type {
    std::uint16_t index = 0;
    std::uint8_t valueA = 0; ///< bits 0-7 of the head
    std::uint8_t valueC = 0; ///< bits 14-17
    std::uint8_t valueD = 0; ///< bits 18-22, plus 1
    std::uint8_t valueB = 0; ///< bits 8-13
    std::uint8_t valueE = 0;
    std::int32_t box[4] = {};
    MDB_trf_table_type lists[3];
    std::uint32_t trailing[3] = {};
};

/// Closes what the handle held, then opens the file in the folder and reads its header and map table. 0; 1 the
/// file cannot be opened, a wrong magic or version (the file then stays open in the handle), or no memory for the
/// map table; else a read status.
MDB_status_type MDB_open_trf(MDB_trf_type* handle, const char* fileName, const MDB_user_hndl_type_struct* user);
/// The same for a file already in `handle->file`.
MDB_status_type MDB_read_trf_header(MDB_trf_type* handle);
/// Frees the map table and closes the file.
void MDB_close_trf(MDB_trf_type* handle);
/// Clears every field; the caller has closed the handle.
void MDB_clear_trf(MDB_trf_type* handle);
/// 0; 3 the index is not below the country count; 1 a record that does not fit its file; else the reader's status.
MDB_status_type MDB_read_trf_map_record(const MDB_trf_type* handle, MDB_trf_map_record_type* record);
