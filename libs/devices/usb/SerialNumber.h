#pragma once

// Serial numbers of aviation cards.

#include <cstdint>

namespace usb {

/// False for 0, 0x37303630 and 0xFFFFFFFF, which no card may carry.
bool IsValidSerialNumber(std::uint32_t value);

/// A new valid serial number from a generator seeded with the given value: four bytes drawn through a shuffle
/// table of 98 values of a 15-bit generator, read as a little-endian number, drawn again until valid.
std::uint32_t MakeSerialNumber(std::uint32_t seed);
/// Seeded with the present time in seconds.
std::uint32_t MakeSerialNumber();

} // namespace usb
