#include "mic/trf/Source.h"

#include "mic/trf/Assert.h"

#include <algorithm>
#include <cstring>

namespace trf {
namespace {

constexpr std::string_view Magic = "VELMOR TRF";
constexpr std::uint16_t Version = 1;
constexpr std::uint32_t MapIdSize = 4;

std::uint32_t LittleEndian(const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

} // namespace

Source_t::Source_t(std::unique_ptr<mpl::MdbSourceIntf_t> bytes)
{
    if (mpl::MdbFileAdopt(&trf_.file, std::move(bytes)) != 0)
        throw Assert_t{"Failed to get header size from TRF file"};
    try {
        ReadTables();
    } catch (...) {
        // The file is closed on any failure, which then goes on to the caller.
        MDB_close_trf(&trf_);
        throw;
    }
}

void Source_t::ReadTables()
{
    fileSize_ = static_cast<std::uint32_t>(mpl::MdbFileSeek(trf_.file, 0, 2));
    // The header's bytes are kept as they stand, for what copies them.
    std::uint8_t length[2] = {};
    const bool parsed = [&] {
        if (fileSize_ < sizeof length || mpl::MdbFileRead(trf_.file, 0, length, sizeof length) != 0)
            return false;
        const std::uint32_t size = std::min<std::uint32_t>(LittleEndian(length, 2), Header_t::Size);
        return mpl::MdbFileRead(trf_.file, 0, header_.bytes.data(), size) == 0 &&
               std::memcmp(header_.bytes.data() + 2, Magic.data(), Magic.size()) == 0 && header_.Get16(12) == Version;
    }();
    // A file that is not a traffic table of this layout holds nothing to keep: every field reads 0, so that the
    // estimate counts nothing for it and a trim writes no file, as for a table without points.
    if (!parsed) {
        header_ = Header_t{};
        MDB_read_trf_header(&trf_);
        return;
    }
    // The map table stays in memory, for the search of an info record's home map. A map record of four bytes or
    // fewer has no room for the info offset before its map id: its offsets and ids could not be read apart.
    if (GetMapCount() > 0 && header_.GetMapRecordSize() <= MapIdSize)
        throw Assert_t{"Error reading map id from TRF file"};
    if (MDB_read_trf_header(&trf_) != MDB_ok || trf_.mapCount != GetMapCount())
        throw Assert_t{"Error reading map id from TRF file"};
}

Source_t::~Source_t()
{
    MDB_close_trf(&trf_);
}

std::vector<std::uint32_t> Source_t::ReadMapIds() const
{
    std::vector<std::uint32_t> ids(GetMapCount());
    const std::uint16_t recordSize = header_.GetMapRecordSize();
    for (std::uint32_t i = 0; i < ids.size(); ++i)
        ids[i] = LittleEndian(trf_.mapTableData + std::size_t{i} * recordSize + recordSize - MapIdSize, MapIdSize);
    return ids;
}

std::uint32_t Source_t::ReadMapInfoOffset(std::uint32_t index) const
{
    const std::uint16_t recordSize = header_.GetMapRecordSize();
    // Offsets within the info section are 32 bits: of a wider field, only its four low bytes can count.
    return LittleEndian(trf_.mapTableData + std::size_t{index} * recordSize,
                        std::min<std::uint32_t>(recordSize - MapIdSize, 4));
}

namespace {

struct HomeMapKey_t {
    const Source_t* source = nullptr;
    std::uint64_t position = 0;
    bool outOfRange = false;
};

} // namespace

/// The start of map table record i's range as the home-map search reads it: the offset in the width that the
/// info section's size needs, which is the width of a well-made file's offsets. A wider record of a damaged file
/// then does not move the ranges apart from its other readers' by its high bytes; a narrower one is read no
/// further than its own offset, never into its map id.
std::uint32_t ReadRangeStart(const Source_t& source, std::uint32_t index)
{
    const std::uint16_t recordSize = source.GetHeader().GetMapRecordSize();
    const std::uint32_t width =
        std::min<std::uint32_t>(ByteWidth(source.GetHeader().GetInfoAreaSize()), recordSize - MapIdSize);
    return LittleEndian(source.GetHandle().mapTableData + std::size_t{index} * recordSize, width);
}

std::uint32_t CompareMapRecord(void* context, std::int32_t index)
{
    auto* key = static_cast<HomeMapKey_t*>(context);
    const Source_t& source = *key->source;
    if (index < 0 || static_cast<std::uint32_t>(index) >= source.GetMapCount()) {
        key->outOfRange = true;
        return 3;
    }
    const std::uint64_t base = source.GetHeader().GetInfoAreaOffset();
    const auto i = static_cast<std::uint32_t>(index);
    if (key->position < base + ReadRangeStart(source, i))
        return 1;
    if (i + 1 == source.GetMapCount() || key->position < base + ReadRangeStart(source, i + 1))
        return 0;
    return 2;
}

std::uint32_t Source_t::FindHomeMap(std::uint32_t position) const
{
    HomeMapKey_t key{this, position};
    std::int32_t first = 0;
    const std::int32_t matches =
        MDB_search_range(CompareMapRecord, &key, 0, static_cast<std::int32_t>(GetMapCount()) - 1, &first);
    if (key.outOfRange)
        throw Assert_t{"Index out of range in map table"};
    if (matches != 1)
        throw Assert_t{"Problem locating map id by binary search"};
    return static_cast<std::uint32_t>(first);
}

CountryRecord_t Source_t::ReadCountryRecord(std::uint32_t index) const
{
    constexpr std::string_view Failure = "Failed to get country record from TRF file";
    // A record beyond the table is a record that cannot be read; the engine numbers its records in 16 bits.
    if (index >= header_.GetCountryCount() || index > 0xFFFF)
        throw Assert_t{Failure};
    MDB_trf_map_record_type record;
    record.index = static_cast<std::uint16_t>(index);
    if (MDB_read_trf_map_record(&trf_, &record) != MDB_ok)
        throw Assert_t{Failure};
    CountryRecord_t country;
    country.index = record.index;
    country.extendedCode = record.valueA;
    country.tableNumber = record.valueB;
    country.countryCode = record.valueC;
    country.coordinateWidth = record.valueD;
    country.offsetSizes = record.valueE;
    std::copy(std::begin(record.box), std::end(record.box), country.extents.begin());
    // Table offsets stay relative to the table area.
    CountryRecord_t::Table_t* tables[3] = {&country.locations, &country.roads, &country.areas};
    for (std::size_t i = 0; i < 3; ++i)
        *tables[i] = {record.lists[i].offset - trf_.dataBase, record.lists[i].recordSize, record.lists[i].count};
    country.locationInfoBase = record.trailing[0];
    country.roadInfoBase = record.trailing[1];
    country.areaInfoBase = record.trailing[2];
    return country;
}

BitReader_t::BitReader_t(const Source_t& source, std::uint64_t offset, std::string_view failure) : source_(&source)
{
    MoveTo(offset, failure);
}

void BitReader_t::MoveTo(std::uint64_t offset, std::string_view failure)
{
    if (offset >= source_->GetFileSize() ||
        MDB_bits_start_file(source_->GetFile(), static_cast<std::uint32_t>(offset), 0, &reader_) != MDB_ok)
        throw Assert_t{failure};
}

bool BitReader_t::Read(std::uint32_t& value, std::uint32_t width)
{
    value = 0;
    if (width == 0)
        return true;
    if (width > 32)
        return false;
    return MDB_bits_read(&reader_, &value, width) == MDB_ok;
}

bool BitReader_t::ReadBytes(std::uint32_t byteCount, std::uint32_t& value)
{
    std::uint8_t bytes[4] = {};
    value = 0;
    if (byteCount > sizeof bytes || MDB_bits_read_bytes(&reader_, bytes, byteCount) != MDB_ok)
        return false;
    value = LittleEndian(bytes, byteCount);
    return true;
}

bool BitReader_t::ReadIndex(std::uint32_t count, std::uint32_t& value)
{
    return ReadBytes(ByteWidth(count), value);
}

void BitReader_t::Align()
{
    if (const std::uint32_t rest = reader_.bits % 8) {
        std::uint32_t ignored = 0;
        MDB_bits_read(&reader_, &ignored, rest);
    }
}

std::uint32_t BitReader_t::GetPosition() const
{
    return reader_.position - reader_.bits / 8;
}

} // namespace trf
