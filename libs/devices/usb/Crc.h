#pragma once

// The two checksums of a card's pages: both reflected, run on from a given value, without a final exclusive or.

#include <cstdint>
#include <span>

namespace usb {

/// Polynomial 0x1021, reflected (0x8408).
std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc);
/// Polynomial 0x04C11DB7, reflected (0xEDB88320).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc);

/// The same sums by tables alone, as a processor without carry-less multiplication computes them.
std::uint16_t Crc16ByTables(std::span<const std::uint8_t> bytes, std::uint16_t crc);
std::uint32_t Crc32ByTables(std::span<const std::uint8_t> bytes, std::uint32_t crc);

} // namespace usb
