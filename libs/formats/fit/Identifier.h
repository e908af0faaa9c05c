#pragma once

#include "fit/profile/Values.h"

#include <cstdint>

namespace fit {

/// Which file on a device is meant: its type and a number, packed into 24 bits (the "WAFS identifier"). A plain value:
/// the cross-thread calls carry it as a typed copy, so it has no byte encoding of its own.
struct Identifier_t {
    constexpr explicit Identifier_t(std::uint32_t packed = 0) : value(packed) {}
    constexpr Identifier_t(FileType_t type, std::uint16_t number)
        : value(std::uint32_t{number} << TypeBits | static_cast<std::uint32_t>(type))
    {
    }

    constexpr FileType_t GetFileType() const { return FileType_t{static_cast<std::uint8_t>(value)}; }
    constexpr std::uint32_t GetNumber() const { return value >> TypeBits; }

    bool operator==(const Identifier_t&) const = default;

    std::uint32_t value;

private:
    static constexpr int TypeBits = 8;
};

} // namespace fit
