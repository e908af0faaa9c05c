#include "mic/trf/Header.h"

#include <bit>

namespace trf {

std::uint32_t BitLength(std::uint32_t n)
{
    return n <= 1 ? 1 : static_cast<std::uint32_t>(std::bit_width(n));
}

std::uint32_t ByteWidth(std::uint32_t n)
{
    return n < 0x100 ? 1 : n < 0x10000 ? 2 : n < 0x1000000 ? 3 : 4;
}

std::uint16_t Header_t::Get16(std::size_t offset) const
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t Header_t::Get32(std::size_t offset) const
{
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

void Header_t::Set16(std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Header_t::Set32(std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t Header_t::GetCountryCount() const
{
    return GetCountryRecordSize() == 0 ? 0 : GetCountryTableSize() / GetCountryRecordSize();
}

std::uint32_t Header_t::GetMapCount() const
{
    return GetMapRecordSize() == 0 ? 0 : GetMapTableSize() / GetMapRecordSize();
}

std::uint32_t MapInfoEntrySize(std::uint16_t mapInfoFlags, const Header_t& header, std::uint32_t mapCount)
{
    const std::uint32_t asegWidth = (mapInfoFlags >> 1 & 0x1F) + 1;
    const std::uint32_t boxWidth = (mapInfoFlags >> 6 & 0x1F) + 1;
    const std::uint32_t indexWidth = mapInfoFlags & 1 ? BitLength(mapCount) : 0;
    const std::uint32_t bits = 2 + indexWidth + header.GetLinkIdWidth() + 2 * asegWidth + 4 * boxWidth;
    return (bits + 7) / 8;
}

} // namespace trf
