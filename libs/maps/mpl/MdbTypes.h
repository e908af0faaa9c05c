#pragma once

#include <cstdint>

// The plain records that the map engine (libs/maps/mdb) and this library share. The engine is written as plain
// functions over plain records, so these keep its names.

/// A position in semicircles: 2^31 units are 180 degrees.
struct scposn_type {
    std::int32_t lat = 0;
    std::int32_t lon = 0;

    friend bool operator==(const scposn_type&, const scposn_type&) = default;
};

/// A rectangle in semicircles. East may be west of west: the rectangle then crosses the 180 degree meridian.
struct MDB_rect_type {
    std::int32_t north = 0;
    std::int32_t east = 0;
    std::int32_t south = 0;
    std::int32_t west = 0;

    friend bool operator==(const MDB_rect_type&, const MDB_rect_type&) = default;
};

namespace mpl {
class MdbFile_t;
class MapsDatabaseIntf_t;
} // namespace mpl

/// The handle of one open file; null when no file is open. Owned by the file hooks (mpl/MdbFile.h).
using MDB_file_type = mpl::MdbFile_t*;
