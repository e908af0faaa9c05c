#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fit {

/// The number in `bytes`, of which there are at most eight.
constexpr std::uint64_t LoadLittleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

/// Fills `bytes` with the low bytes of `value`.
constexpr void StoreLittleEndian(std::uint64_t value, std::span<std::uint8_t> bytes)
{
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

} // namespace fit
