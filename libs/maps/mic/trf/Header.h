#pragma once

#include <array>
#include <cstdint>

namespace trf {

/// The significant bits of the value n, at least 1.
std::uint32_t BitLength(std::uint32_t n);

/// The whole bytes that the value n needs, 1 to 4.
std::uint32_t ByteWidth(std::uint32_t n);

/// The 73-byte header of a traffic table file, kept as its bytes so that what this program does not interpret is
/// copied as it stands. Little-endian.
struct Header_t {
    static constexpr std::uint16_t Size = 73;

    std::array<std::uint8_t, Size> bytes{};

    std::uint8_t Get8(std::size_t offset) const { return bytes[offset]; }
    std::uint16_t Get16(std::size_t offset) const;
    std::uint32_t Get32(std::size_t offset) const;
    void Set8(std::size_t offset, std::uint8_t value) { bytes[offset] = value; }
    void Set16(std::size_t offset, std::uint16_t value);
    void Set32(std::size_t offset, std::uint32_t value);

    std::uint8_t GetExtentWidth() const { return Get8(21); }
    std::uint8_t GetLinkIdWidth() const { return Get8(22); }
    std::uint32_t GetTableAreaOffset() const { return Get32(23); }
    std::uint32_t GetTableAreaSize() const { return Get32(27); }
    std::uint32_t GetLabelTableOffset() const { return Get32(31); }
    std::uint32_t GetLabelTableSize() const { return Get32(35); }
    std::uint32_t GetInfoAreaOffset() const { return Get32(41); }
    std::uint32_t GetInfoAreaSize() const { return Get32(45); }
    std::uint32_t GetCountryTableOffset() const { return Get32(49); }
    std::uint16_t GetCountryRecordSize() const { return Get16(53); }
    std::uint32_t GetCountryTableSize() const { return Get32(55); }
    std::uint32_t GetMapTableOffset() const { return Get32(59); }
    std::uint16_t GetMapRecordSize() const { return Get16(63); }
    std::uint32_t GetMapTableSize() const { return Get32(65); }
    std::uint32_t GetFlags() const { return Get32(69); }

    /// Bit 0: road references are stored as they are, not 2 higher.
    bool HasPlainRoadReferences() const { return GetFlags() & 1; }

    /// Bit 1: map info lists state their entry size.
    bool StatesMapInfoSize() const { return GetFlags() & 2; }

    /// Bits 2 to 6: the width of the ex2 flags of road info records, which also makes road main labels two strings.
    std::uint32_t GetEx2Width() const { return GetFlags() >> 2 & 0x1F; }

    /// A record size of 0 gives no records.
    std::uint32_t GetCountryCount() const;
    std::uint32_t GetMapCount() const;
};

/// The bytes of one map info entry: (bits(map count) when flags bit 0 is set) + 2 x aseg width + 4 x box width +
/// link id width + 2 bits, in whole bytes.
std::uint32_t MapInfoEntrySize(std::uint16_t mapInfoFlags, const Header_t& header, std::uint32_t mapCount);

} // namespace trf
