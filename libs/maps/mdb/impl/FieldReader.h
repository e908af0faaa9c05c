#pragma once

#include "mdb/impl/Bytes.h"

#include <cstdint>

namespace mdb::impl {

/// Bytes of a subfile read one little-endian field at a time from an offset, which each read moves past what it
/// read. A read that the subfile cannot hold, or of more than four bytes, fails and leaves the offset alone.
class FieldReader_t {
public:
    static constexpr std::uint32_t Widest = 4;

    FieldReader_t(MDB_file_type file, std::uint32_t base, std::uint32_t offset)
        : file_(file), base_(base), offset_(offset), size_(FileSize(file))
    {
    }

    std::uint32_t Offset() const { return offset_; }
    /// Moves past `n` bytes without reading them.
    void Skip(std::uint32_t n) { offset_ += n; }

    /// A value of `n` bytes (0 to 4); 0 when `n` is 0.
    MDB_status_type Read(std::uint32_t n, std::uint32_t* out)
    {
        *out = 0;
        if (n == 0)
            return MDB_ok;
        std::uint8_t b[Widest] = {};
        if (n > Widest || !file_ || std::uint64_t{base_} + offset_ + n > size_)
            return MDB_error;
        if (const auto status = ReadAt(file_, base_, offset_, b, n))
            return status;
        offset_ += n;
        for (std::uint32_t i = 0; i < n; ++i)
            *out |= std::uint32_t{b[i]} << (8 * i);
        return MDB_ok;
    }

    /// A count of 1 to 4 bytes whose first byte's low bits give its length.
    MDB_status_type Prefixed(std::uint32_t* out)
    {
        std::uint32_t first = 0;
        if (const auto status = Read(1, &first))
            return status;
        const std::uint32_t n = first & 1 ? 1 : first & 2 ? 2 : first & 4 ? 3 : 4;
        std::uint32_t rest = 0;
        if (const auto status = Read(n - 1, &rest))
            return status;
        const std::uint32_t value = first | rest << 8;
        *out = n == 4 ? value >> 3 : value >> n;
        return MDB_ok;
    }

private:
    MDB_file_type file_;
    std::uint32_t base_;
    std::uint32_t offset_;
    std::uint32_t size_;
};

} // namespace mdb::impl
