#pragma once

#include "glo/NonCopyable.h"
#include "mdb/Readers.h"
#include "mdb/Trf.h"
#include "mic/trf/Header.h"
#include "mpl/MdbFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace trf {

/// One country's location table: where its point, road and area records lie and how they are sized. Table offsets
/// are relative to the table area, info bases to the info area.
struct CountryRecord_t {
    struct Table_t {
        std::uint32_t offset = 0;
        std::uint16_t recordSize = 0;
        std::uint32_t count = 0;
    };

    std::uint16_t index = 0;
    std::uint8_t extendedCode = 0;
    std::uint8_t tableNumber = 0;
    std::uint8_t countryCode = 0;

    /// W, the bits of a position value: 1 to 32.
    std::uint8_t coordinateWidth = 1;

    /// Bits 0-1, 2-3 and 4-5: the point, road and area info offset sizes - 1; bits 6-7 carried.
    std::uint8_t offsetSizes = 0;

    /// Each the top bits of a signed 32-bit value, shifted back to the top.
    std::array<std::int32_t, 4> extents{};
    Table_t locations;
    Table_t roads;
    Table_t areas;
    std::uint32_t locationInfoBase = 0;
    std::uint32_t roadInfoBase = 0;
    std::uint32_t areaInfoBase = 0;

    std::uint32_t GetLocationOffsetSize() const { return (offsetSizes & 3u) + 1; }
    std::uint32_t GetRoadOffsetSize() const { return (offsetSizes >> 2 & 3u) + 1; }
    std::uint32_t GetAreaOffsetSize() const { return (offsetSizes >> 4 & 3u) + 1; }
};

/// An open source traffic table file: its header, read and checked, and its map table in memory, on the map
/// engine's handle of the file. Every failure throws `Assert_t`; the file is outside input, and nothing in it is
/// trusted before it is checked. A file without the table's magic and version reads as an empty table.
class Source_t : glo::NonCopyable_t {
public:
    explicit Source_t(std::unique_ptr<mpl::MdbSourceIntf_t> bytes);
    ~Source_t();

    MDB_file_type GetFile() const { return trf_.file; }
    const MDB_trf_type& GetHandle() const { return trf_; }
    std::uint32_t GetFileSize() const { return fileSize_; }
    const Header_t& GetHeader() const { return header_; }
    std::uint32_t GetMapCount() const { return header_.GetMapCount(); }

    /// The map ids of the map table, in its order.
    std::vector<std::uint32_t> ReadMapIds() const;

    /// Country record i, with its record counts.
    CountryRecord_t ReadCountryRecord(std::uint32_t index) const;

    /// The info offset of map table record i, relative to the info area.
    std::uint32_t ReadMapInfoOffset(std::uint32_t index) const;

    /// The map table position of the map whose range of info records holds the absolute file position.
    std::uint32_t FindHomeMap(std::uint32_t position) const;

private:
    void ReadTables();

    MDB_trf_type trf_;
    std::uint32_t fileSize_ = 0;
    Header_t header_;
};

/// A bit reader over a source file, least significant bit first.
class BitReader_t {
public:
    /// Throws `Assert_t` with the message when nothing can be read there.
    BitReader_t(const Source_t& source, std::uint64_t offset, std::string_view failure);

    /// 0 to 32 bits; a width of 0 reads 0. False at the end of the file.
    bool Read(std::uint32_t& value, std::uint32_t width);

    /// bytes(count) whole bytes, little-endian.
    bool ReadIndex(std::uint32_t count, std::uint32_t& value);
    bool ReadBytes(std::uint32_t byteCount, std::uint32_t& value);

    /// Drops the rest of the current byte.
    void Align();

    /// The offset of the next whole byte; the reader must be aligned.
    std::uint32_t GetPosition() const;

    /// Throws `Assert_t` with the message when nothing can be read there.
    void MoveTo(std::uint64_t offset, std::string_view failure);

private:
    const Source_t* source_;
    MDB_bit_reader_type reader_{};
};

/// The home-map search's comparison: `context` is the search's key, entry `index` the map table record. 0 when the
/// key's position lies in that map's range of info records, 1 before it, 2 after it; 3 for an index outside the
/// table, which the search then reports.
std::uint32_t CompareMapRecord(void* context, std::int32_t index);

} // namespace trf
