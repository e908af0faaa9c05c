#pragma once

#include "mdb/Readers.h"
#include "mpl/MdbFile.h"

#include <cstdint>
#include <cstring>

namespace mdb::impl {

inline std::uint32_t U8(const std::uint8_t* p)
{
    return p[0];
}
inline std::uint32_t U16(const std::uint8_t* p)
{
    return p[0] | std::uint32_t{p[1]} << 8;
}
inline std::uint32_t U24(const std::uint8_t* p)
{
    return U16(p) | std::uint32_t{p[2]} << 16;
}
inline std::uint32_t U32(const std::uint8_t* p)
{
    return U24(p) | std::uint32_t{p[3]} << 24;
}
/// A signed 24-bit value as 32-bit semicircles.
inline std::int32_t Coordinate24(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U24(p) << 8);
}
inline std::int32_t S16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(U16(p));
}

/// Reads `length` bytes at `offset` from `base`; 1 when the offset lies outside a 32-bit file.
inline MDB_status_type ReadAt(MDB_file_type file, std::uint32_t base, std::uint64_t offset, void* buffer,
                              std::uint32_t length)
{
    const std::uint64_t at = base + offset;
    if (at > 0x7FFFFFFF) {
        std::memset(buffer, 0, length);
        return MDB_error;
    }
    return static_cast<MDB_status_type>(mpl::MdbFileRead(file, static_cast<std::int32_t>(at), buffer, length));
}

/// The size of a file; 0 when it is not open.
inline std::uint32_t FileSize(MDB_file_type file)
{
    const auto size = mpl::MdbFileSeek(file, 0, 2);
    return size < 0 ? 0 : static_cast<std::uint32_t>(size);
}

} // namespace mdb::impl
