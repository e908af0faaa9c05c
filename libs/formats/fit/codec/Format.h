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
/// The header ends no sooner than its data size.
inline constexpr std::size_t ShortestReadableSize = DataSizeOffset + sizeof(std::uint32_t);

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

/// The remainders under the reflected polynomial 0xA001 of every byte, in row 0, and of every byte followed by as many
/// zero bytes as the number of its row, so that eight bytes at a time go in eight independent look-ups.
inline constexpr std::array<std::array<std::uint16_t, 256>, 8> CrcTables = [] {
    std::array<std::array<std::uint16_t, 256>, 8> tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned remainder = byte;
        for (int bit = 0; bit < 8; ++bit)
            remainder = remainder >> 1 ^ (remainder & 1 ? 0xA001 : 0);
        tables[0][byte] = static_cast<std::uint16_t>(remainder);
    }
    for (std::size_t row = 1; row < tables.size(); ++row) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const unsigned before = tables[row - 1][byte];
            tables[row][byte] = static_cast<std::uint16_t>(before >> 8 ^ tables[0][before & 0xFF]);
        }
    }
    return tables;
}();

/// Adds one byte to a running CRC, which starts at 0. Run over a whole intact file, it ends at 0 again.
constexpr std::uint16_t Crc16(std::uint16_t crc, std::uint8_t byte)
{
    return static_cast<std::uint16_t>(crc >> 8 ^ CrcTables[0][(crc ^ byte) & 0xFF]);
}

/// Adds a run of bytes to a running CRC: the same as adding them one at a time.
constexpr std::uint16_t Crc16(std::uint16_t crc, std::span<const std::uint8_t> bytes)
{
    const auto& t = CrcTables;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        const std::uint8_t* b = bytes.data() + at;
        crc = static_cast<std::uint16_t>(t[7][(b[0] ^ crc) & 0xFF] ^ t[6][(b[1] ^ crc >> 8) & 0xFF] ^ t[5][b[2]] ^
                                         t[4][b[3]] ^ t[3][b[4]] ^ t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]]);
    }
    for (; at < bytes.size(); ++at)
        crc = Crc16(crc, bytes[at]);
    return crc;
}

constexpr std::uint16_t Crc16(std::span<const std::uint8_t> bytes)
{
    return Crc16(0, bytes);
}

} // namespace fit
