/*
 * Turns the records of a traffic table into bytes and puts them into one output stream. Most
 * methods build a record in a local byte vector through a bit buffer and pass the vector to
 * `Write`, so a record that fails while it is built leaves no part of itself in the file. Table
 * records are also checked for length, and info records first take the stream position as their
 * own offset. Records follow one another at the current position, so the order of the calls is the
 * layout of the file.
 */
#include "mic/trf/Writer.h"

#include "mic/trf/Assert.h"

namespace trf {
namespace {

// Shared by `Write`, `RequirePosition` and `Close`, so a lost write gives the same message whether
// it shows at once or only at closing.
constexpr std::string_view WriteFailure = "Failed to write to output file";

} // namespace

TRF_Writer_t::TRF_Writer_t(std::wstring_view path) : stream_(path)
{
    if (!stream_.IsOpen() || !stream_)
        throw Assert_t{"Failed to open new TRF file in TRF_Writer_t constructor"};
}

void TRF_Writer_t::Write(std::int64_t position, const void* bytes, std::size_t count)
{
    // Nothing here goes back after a seek, so a call with -1 that follows a write at 0 continues
    // right behind those bytes, not at the end of the file.
    if (position >= 0)
        stream_.SeekP(position);
    stream_.Write(bytes, count);
    if (!stream_)
        throw Assert_t{WriteFailure};
}

std::int64_t TRF_Writer_t::RequirePosition() const
{
    // An info record's new offset is where it is written, and references to it are made from that offset: a failed
    // stream has none, and a record taking -1 would be referred to at a wrong place.
    const std::int64_t position = GetPosition();
    if (position < 0)
        throw Assert_t{WriteFailure};
    return position;
}

void TRF_Writer_t::WriteHeader(const Header_t& header)
{
    Write(0, header.bytes.data(), header.bytes.size());
}

// An empty text still takes one byte; "abc" takes four.
void TRF_Writer_t::WriteString(std::string_view text)
{
    stream_.Write(text.data(), text.size());
    stream_ << std::uint8_t{0};
    if (!stream_)
        throw Assert_t{"Failed to write string"};
}

std::uint32_t TRF_Writer_t::WriteCountryRecord(const CountryRecord_t& country, const Header_t& newHeader)
{
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    buffer.Put(country.extendedCode, 8);
    buffer.Put(country.tableNumber, 6);
    buffer.Put(country.countryCode, 4);
    // Stored less one, so that six bits cover the widths 1 to 64: a width of 24 is stored as 23.
    buffer.Put(country.coordinateWidth - 1u, 6);
    const std::uint32_t extentWidth = newHeader.GetExtentWidth();
    // The upper bits of each extent are kept and the lower ones lost: at a width of 24 the shift
    // is 8, and 0x00123456 is stored as 0x001234.
    for (const std::int32_t extent : country.extents) {
        // A width of 0 stores no extents, as the reader takes none; a shift by 32 would not be defined. The header
        // comes from a source whose reader refuses widths above 32.
        if (extentWidth > 0)
            buffer.Put(static_cast<std::uint32_t>(extent >> (32 - extentWidth)), extentWidth);
    }
    // The four fields before the extents fill 24 bits, so only the extents can end inside a byte.
    // The offsets below then start on a byte boundary.
    buffer.PadToByte(true);
    // The width follows from the size in the new header, so that size must be large enough for the
    // offsets: `Put` drops higher bits without an error. With 3 bytes, each table takes 5 bytes
    // with its record size, and the three take 15.
    const std::uint32_t tableWidth = ByteWidth(newHeader.GetTableAreaSize()) * 8;
    for (const CountryRecord_t::Table_t* table : {&country.locations, &country.roads, &country.areas}) {
        buffer.Put(table->offset, tableWidth);
        buffer.Put(table->recordSize, 16);
    }
    buffer.Put(country.offsetSizes, 8);
    const std::uint32_t infoWidth = ByteWidth(newHeader.GetInfoAreaSize()) * 8;
    for (const std::uint32_t base : {country.locationInfoBase, country.roadInfoBase, country.areaInfoBase})
        buffer.Put(base, infoWidth);
    Write(-1, bytes.data(), bytes.size());
    return static_cast<std::uint32_t>(bytes.size());
}

// With a width of 3 the record takes 7 bytes. An offset that needs more than `width` bytes would
// be cut silently.
void TRF_Writer_t::WriteMapTableRecord(std::uint32_t mapId, std::uint32_t infoOffset, std::uint32_t width)
{
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    buffer.Put(infoOffset, width * 8);
    buffer.Put(mapId, 32);
    Write(-1, bytes.data(), bytes.size());
}

// The length is checked before anything is written, because a record of another length would
// displace each record after it.
void TRF_Writer_t::WriteTableRecord(const std::vector<std::uint8_t>& bytes, std::uint16_t recordSize,
                                    std::string_view failure)
{
    // The lengths compare in bytes, whatever the messages say.
    if (bytes.size() != recordSize)
        throw Assert_t{failure};
    Write(-1, bytes.data(), bytes.size());
}

void TRF_Writer_t::WriteLocationRecord(const LocationRecord_t& record, const CountryRecord_t& country,
                                       const Header_t& newHeader)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(country.locations.recordSize);
    UTL::bit_buffer buffer{bytes};
    record.Write(buffer, country, newHeader);
    WriteTableRecord(bytes, country.locations.recordSize, "Wrote wrong number of bits for location table record");
}

// The info base and offset size come from `country`, so they must be final before the first road
// record is written.
void TRF_Writer_t::WriteRoadRecord(const RoadRecord_t& record, const CountryRecord_t& country,
                                   const Header_t& newHeader)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(country.roads.recordSize);
    UTL::bit_buffer buffer{bytes};
    record.Write(buffer, country.roadInfoBase, country.GetRoadOffsetSize(), newHeader);
    WriteTableRecord(bytes, country.roads.recordSize, "Wrote wrong number of bits for road table record");
}

void TRF_Writer_t::WriteAreaRecord(const AreaRecord_t& record, const CountryRecord_t& country,
                                   const Header_t& newHeader)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(country.areas.recordSize);
    UTL::bit_buffer buffer{bytes};
    record.Write(buffer, country.areaInfoBase, country.GetAreaOffsetSize(), newHeader);
    WriteTableRecord(bytes, country.areas.recordSize, "Wrote wrong number of bits for area table record");
}

void TRF_Writer_t::WriteLocationInfoRecord(InfoTableRecord_t& record, const Header_t& newHeader,
                                           std::uint32_t locationCount, std::uint32_t roadCount,
                                           std::uint32_t areaCount, std::uint32_t mapCount, bool shift)
{
    // Taken before the record is built, as `record.Write` needs the place where its first byte
    // will land; nothing may be written between this and the `Write` below.
    const std::int64_t position = RequirePosition();
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    record.Write(buffer, position, newHeader, locationCount, roadCount, areaCount, mapCount, shift);
    Write(-1, bytes.data(), bytes.size());
}

void TRF_Writer_t::WriteRoadInfoRecord(InfoTableRoadRecord_t& record, std::uint32_t locationCount,
                                       std::uint32_t roadCount, const Header_t& newHeader)
{
    const std::int64_t position = RequirePosition();
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    record.Write(buffer, position, locationCount, roadCount, newHeader);
    Write(-1, bytes.data(), bytes.size());
}

void TRF_Writer_t::WriteAreaInfoRecord(InfoTableAreaRecord_t& record, const Header_t& newHeader,
                                       const CountryRecord_t& country)
{
    const std::int64_t position = RequirePosition();
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    record.Write(buffer, position, newHeader, country);
    Write(-1, bytes.data(), bytes.size());
}

void TRF_Writer_t::Close()
{
    // Writes are buffered, so a full disk may show only here; the destructor could only mark the stream, and the
    // trimmer would take a cut file for a whole one.
    if (!stream_.Close())
        throw Assert_t{WriteFailure};
}

} // namespace trf
