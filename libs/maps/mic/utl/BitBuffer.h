#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace UTL {

/// Appends bit fields to a byte vector that the caller owns: least significant bit first, or most significant first
/// with `msbFirst`. With `countOnly` nothing is written, but every count advances as if it were.
class bit_buffer {
public:
    explicit bit_buffer(std::vector<std::uint8_t>& bytes, bool countOnly = false, bool msbFirst = false)
        : bytes_(&bytes), countOnly_(countOnly), msbFirst_(msbFirst)
    {
    }
    virtual ~bit_buffer() = default;

    /// Appends the low `count` bits of the value (0 to 32; 0 appends nothing) and returns the bytes it added.
    std::uint32_t Put(std::uint32_t value, std::uint32_t count);

    /// Appends `count` 1 bits, or 0 bits, eight at a time; returns the bytes added.
    std::uint32_t PutOnes(std::uint32_t count) { return PutRun(0xFF, count); }
    std::uint32_t PutZeros(std::uint32_t count) { return PutRun(0x00, count); }

    /// Completes the open byte with 0 bits when `zeros`, else with 1 bits; returns the bytes added, always 0.
    std::uint32_t PadToByte(bool zeros);

    /// Removes `count` bytes from the front of the vector once the caller has written them out; the byte still
    /// being filled stays unless it too is dropped.
    void DropFront(std::uint32_t count);

    std::uint32_t GetTotalBits() const { return totalBits_; }

private:
    static constexpr std::uint8_t NoByteOpen = 8;

    std::uint32_t PutRun(std::uint32_t byte, std::uint32_t count);

    std::vector<std::uint8_t>* bytes_;
    bool countOnly_;
    bool msbFirst_;
    std::uint32_t totalBits_ = 0;
    std::uint32_t current_ = 0;
    std::uint8_t used_ = NoByteOpen;
};

/// Takes bits out of a byte array, least significant first, up to an end given as a byte and a bit within it.
class BitReader_t {
public:
    BitReader_t(const std::uint8_t* bytes, std::size_t endByte, std::uint32_t endBit)
        : bytes_(bytes), endByte_(endByte), endBit_(endBit)
    {
    }

    bool AtEnd() const { return byte_ == endByte_ && bit_ == endBit_; }

    /// Returns the next `count` bits (at most 32), fewer when the end comes first; adds the number taken to `taken`.
    std::uint32_t Read(std::uint32_t count, std::uint32_t& taken);

private:
    const std::uint8_t* bytes_;
    std::size_t endByte_;
    std::uint32_t endBit_;
    std::size_t byte_ = 0;
    std::uint32_t bit_ = 0;
};

} // namespace UTL
