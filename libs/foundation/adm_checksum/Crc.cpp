/*
 * Advances reflected CRCs a byte at a time, using one table per register type and polynomial that
 * is built at compile time.
 */
#include "adm_checksum/Crc.h"

#include <array>

namespace adm {
namespace {

template <class Register>
consteval std::array<Register, 256> MakeTable(Register reflectedPolynomial)
{
    std::array<Register, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        auto crc = static_cast<Register>(byte);
        // The low bit leaves first. Byte 0x80 needs seven plain shifts to become 1, and the eighth
        // yields the polynomial, so that is entry 128.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<Register>(crc >> 1 ^ (crc & 1 ? reflectedPolynomial : 0));
        table[byte] = crc;
    }
    return table;
}

template <class Register, Register reflectedPolynomial>
Register Step(Register crc, std::uint8_t byte)
{
    static constexpr auto Table = MakeTable(reflectedPolynomial);
    return static_cast<Register>(crc >> 8 ^ Table[(crc ^ byte) & 0xFF]);
}

} // namespace

std::uint16_t Crc16Step(std::uint16_t crc, std::uint8_t byte)
{
    return Step<std::uint16_t, 0x8408>(crc, byte);
}

std::uint32_t Crc32Step(std::uint32_t crc, std::uint8_t byte)
{
    return Step<std::uint32_t, 0xEDB88320>(crc, byte);
}

} // namespace adm
