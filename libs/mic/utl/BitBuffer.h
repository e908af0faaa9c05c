#pragma once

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

    /// Appends the low `count` bits of the value (0 to 32; 0 appends nothing) and returns the bytes it added.
    std::uint32_t write(std::uint32_t value, std::uint32_t count);

    /// Completes the open byte with 0 bits when `zeros`, else with 1 bits; returns the bytes added, always 0.
    std::uint32_t pad(bool zeros);

    std::uint32_t GetTotalBits() const { return totalBits_; }

private:
    static constexpr std::uint8_t NoByteOpen = 8;

    std::vector<std::uint8_t>* bytes_;
    bool countOnly_;
    bool msbFirst_;
    std::uint32_t totalBits_ = 0;
    std::uint32_t current_ = 0;
    std::uint8_t used_ = NoByteOpen;
};

} // namespace UTL
