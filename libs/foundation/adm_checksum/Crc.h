#pragma once

#include <cstdint>

namespace adm {

/// One byte of CRC-16/KERMIT. Start at 0; the register after the last byte is the checksum.
std::uint16_t Crc16Step(std::uint16_t crc, std::uint8_t byte);

inline constexpr std::uint32_t Crc32Start = 0xFFFFFFFF;

/// One byte of the CRC-32 of zip and PNG. Start at `Crc32Start` and end with `Crc32Finish`.
std::uint32_t Crc32Step(std::uint32_t crc, std::uint8_t byte);

constexpr std::uint32_t Crc32Finish(std::uint32_t crc)
{
    return ~crc;
}

} // namespace adm
