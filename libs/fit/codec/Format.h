#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// A FIT file is a header, a run of records and a CRC. A definition record says which fields the data records of one
// of sixteen "local types" hold from then on; a data record is only those fields' bytes.
namespace fit {

namespace file_header {
inline constexpr std::size_t MinimumSize = 12;
inline constexpr std::size_t SizeOffset = 0;
inline constexpr std::size_t ProtocolVersionOffset = 1;
inline constexpr std::size_t ProfileVersionOffset = 2;
inline constexpr std::size_t DataSizeOffset = 4;

/// The major version is in the high four bits, the minor in the low four.
inline constexpr std::uint8_t ProtocolVersion = 0x10;
inline constexpr std::uint8_t MajorVersionMask = 0xF0;
inline constexpr std::uint16_t ProfileVersion = 102;
} // namespace file_header

namespace record_header {
inline constexpr std::uint8_t Definition = 0x40;
inline constexpr std::uint8_t LocalTypeMask = 0x0F;

/// Marks a data record whose header also carries the low five bits of its time.
inline constexpr std::uint8_t CompressedTimestamp = 0x80;
inline constexpr std::uint8_t TimeOffsetMask = 0x1F;
inline constexpr int CompressedLocalTypeShift = 5;
inline constexpr std::uint8_t CompressedLocalTypeMask = 0x03;
} // namespace record_header

inline constexpr std::size_t CrcSize = 2;

/// The remainders of every four bits under the reflected polynomial 0xA001.
inline constexpr std::array<std::uint16_t, 16> CrcTable = [] {
    std::array<std::uint16_t, 16> table{};
    for (unsigned nibble = 0; nibble < table.size(); ++nibble) {
        unsigned remainder = nibble;
        for (int bit = 0; bit < 4; ++bit)
            remainder = remainder >> 1 ^ (remainder & 1 ? 0xA001 : 0);
        table[nibble] = static_cast<std::uint16_t>(remainder);
    }
    return table;
}();

/// Adds one byte to a running CRC, which starts at 0. Run over a whole intact file, it ends at 0 again.
constexpr std::uint16_t Crc16(std::uint16_t crc, std::uint8_t byte)
{
    constexpr auto addNibble = [](unsigned sum, unsigned nibble) { return sum >> 4 ^ CrcTable[(sum ^ nibble) & 0xF]; };
    return static_cast<std::uint16_t>(addNibble(addNibble(crc, byte), byte >> 4));
}

/// Adds a run of bytes to a running CRC.
constexpr std::uint16_t Crc16(std::uint16_t crc, std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
        crc = Crc16(crc, byte);
    return crc;
}

constexpr std::uint16_t Crc16(std::span<const std::uint8_t> bytes)
{
    return Crc16(0, bytes);
}

} // namespace fit
