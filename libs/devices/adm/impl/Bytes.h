#pragma once

// A record file held in memory while it is read or written: files are small, and every field is unaligned.

#include "glo/fil/FileError.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace adm::impl {

/// Reads little-endian values at a position; a read or seek past the end raises fil::BadFilePosition_t.
class ByteReader_t {
public:
    explicit ByteReader_t(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(bytes_.size()); }
    std::uint32_t GetPosition() const { return position_; }
    /// The bytes from the position to the end.
    std::uint64_t GetLeft() const { return bytes_.size() - position_; }

    void Seek(std::uint64_t position)
    {
        if (position > bytes_.size())
            throw fil::BadFilePosition_t{L"", static_cast<std::uint32_t>(position),
                                         L"Offset " + std::to_wstring(position) +
                                             L" lies beyond the end of the record file of " +
                                             std::to_wstring(bytes_.size()) + L" bytes"};
        position_ = static_cast<std::uint32_t>(position);
    }
    void Skip(std::uint64_t count) { Seek(position_ + count); }

    std::span<const std::uint8_t> Take(std::uint64_t count)
    {
        const std::uint32_t start = position_;
        Skip(count);
        return bytes_.subspan(start, static_cast<std::size_t>(count));
    }
    std::uint8_t U8() { return Take(1)[0]; }
    std::uint16_t U16()
    {
        const auto b = Take(2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::uint32_t U32()
    {
        const auto b = Take(4);
        return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    /// The bytes up to the first zero, or all of them.
    std::string Text(std::uint16_t size)
    {
        const auto b = Take(size);
        std::size_t length = 0;
        while (length < b.size() && b[length] != 0)
            ++length;
        return std::string{reinterpret_cast<const char*>(b.data()), length};
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint32_t position_ = 0;
};

/// Appends little-endian values; `Patch` rewrites a value already written.
class ByteWriter_t {
public:
    std::uint32_t GetPosition() const { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value)
    {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    void Bytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    /// Zero-padded to the size, or cut.
    void Text(const std::string& text, std::uint16_t size)
    {
        const std::size_t copied = std::min<std::size_t>(text.size(), size);
        bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(copied));
        bytes_.insert(bytes_.end(), size - copied, 0);
    }
    void PatchU32(std::uint32_t position, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_[position++] = static_cast<std::uint8_t>(value >> shift);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

/// The plain sum of the bytes, in a 32-bit counter that wraps.
inline std::uint32_t ByteSum(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : bytes)
        sum += byte;
    return sum;
}

} // namespace adm::impl
