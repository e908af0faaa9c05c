#include "mic/trf/Source.h"

#include "mic/trf/Assert.h"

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
    if (mpl::MdbFileAdopt(&file_, std::move(bytes)) != 0)
        throw Assert_t{"Failed to get header size from TRF file"};
    try {
        ReadTables();
    } catch (...) {
        mpl::MdbFileClose(&file_);
        throw;
    }
}

void Source_t::ReadTables()
{
    fileSize_ = static_cast<std::uint32_t>(mpl::MdbFileSeek(file_, 0, 2));
    std::uint8_t length[2] = {};
    if (fileSize_ < sizeof length || mpl::MdbFileRead(file_, 0, length, sizeof length) != 0)
        throw Assert_t{"Failed to get header size from TRF file"};
    const std::uint32_t size = std::min<std::uint32_t>(LittleEndian(length, 2), Header_t::Size);
    if (mpl::MdbFileRead(file_, 0, header_.bytes.data(), size) != 0 ||
        std::memcmp(header_.bytes.data() + 2, Magic.data(), Magic.size()) != 0 || header_.Get16(12) != Version)
        throw Assert_t{"Can't get TRF header from TRF file"};

    // The map table stays in memory, for the search of an info record's home map.
    const std::uint64_t tableSize = std::uint64_t{GetMapCount()} * header_.GetMapRecordSize();
    if (GetMapCount() > 0 &&
        (header_.GetMapRecordSize() <= MapIdSize || std::uint64_t{header_.GetMapTableOffset()} + tableSize > fileSize_))
        throw Assert_t{"Error reading map id from TRF file"};
    mapTable_.resize(static_cast<std::size_t>(tableSize));
    if (tableSize > 0 && mpl::MdbFileRead(file_, static_cast<std::int32_t>(header_.GetMapTableOffset()),
                                          mapTable_.data(), static_cast<std::uint32_t>(tableSize)) != 0)
        throw Assert_t{"Error reading map id from TRF file"};
}

Source_t::~Source_t()
{
    mpl::MdbFileClose(&file_);
}

std::vector<std::uint32_t> Source_t::ReadMapIds() const
{
    std::vector<std::uint32_t> ids(GetMapCount());
    const std::uint16_t recordSize = header_.GetMapRecordSize();
    for (std::uint32_t i = 0; i < ids.size(); ++i)
        ids[i] = LittleEndian(mapTable_.data() + std::size_t{i} * recordSize + recordSize - MapIdSize, MapIdSize);
    return ids;
}

std::uint32_t Source_t::ReadMapInfoOffset(std::uint32_t index) const
{
    const std::uint16_t recordSize = header_.GetMapRecordSize();
    return LittleEndian(mapTable_.data() + std::size_t{index} * recordSize,
                        std::min<std::uint32_t>(recordSize - MapIdSize, 4));
}

std::uint32_t Source_t::FindHomeMap(std::uint32_t position) const
{
    const std::uint32_t count = GetMapCount();
    const std::uint64_t base = header_.GetInfoAreaOffset();
    // The last map whose range starts at or before the position.
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (base + ReadMapInfoOffset(middle) <= position)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        throw Assert_t{"Problem locating map id by binary search"};
    return low - 1;
}

CountryRecord_t Source_t::ReadCountry(std::uint32_t index) const
{
    constexpr std::string_view Failure = "Failed to get country record from TRF file";
    const std::uint32_t count = header_.GetCountryCount();
    if (index >= count)
        throw Assert_t{Failure};
    const std::uint32_t extentWidth = header_.GetExtentWidth();
    if (extentWidth > 32)
        throw Assert_t{Failure};
    const std::uint32_t tableWidth = Bytes(header_.GetTableAreaSize());
    const std::uint32_t infoWidth = Bytes(header_.GetInfoAreaSize());
    const std::uint64_t start = header_.GetCountryTableOffset() + std::uint64_t{index} * header_.GetCountryRecordSize();

    CountryRecord_t country;
    country.index = static_cast<std::uint16_t>(index);
    BitReader_t reader{*this, start, Failure};
    std::uint32_t identity = 0;
    std::uint32_t value = 0;
    std::uint32_t sizes[3] = {};
    std::uint32_t offsets[3] = {};
    bool read = reader.Read(identity, 24);
    for (std::int32_t& extent : country.extents) {
        read = read && reader.Read(value, extentWidth);
        extent = extentWidth == 0 ? 0 : static_cast<std::int32_t>(value << (32 - extentWidth));
    }
    reader.Align();
    for (std::size_t i = 0; i < 3; ++i)
        read = read && reader.ReadBytes(tableWidth, offsets[i]) && reader.Read(sizes[i], 16);
    read = read && reader.Read(value, 8);
    country.offsetSizes = static_cast<std::uint8_t>(value);
    read = read && reader.ReadBytes(infoWidth, country.locationInfoBase) &&
           reader.ReadBytes(infoWidth, country.roadInfoBase) && reader.ReadBytes(infoWidth, country.areaInfoBase);

    // The area table ends where the next country's point table begins.
    std::uint32_t end = header_.GetTableAreaSize();
    if (read && index + 1 < count) {
        reader.MoveTo(start + header_.GetCountryRecordSize() + 3 + (4 * extentWidth + 7) / 8, Failure);
        read = reader.ReadBytes(tableWidth, end);
    }
    if (!read)
        throw Assert_t{Failure};

    country.extendedCode = static_cast<std::uint8_t>(identity);
    country.tableNumber = static_cast<std::uint8_t>(identity >> 8 & 0x3F);
    country.countryCode = static_cast<std::uint8_t>(identity >> 14 & 0xF);
    country.coordinateWidth = static_cast<std::uint8_t>((identity >> 18 & 0x1F) + 1);
    const std::uint32_t ends[3] = {offsets[1], offsets[2], end};
    CountryRecord_t::Table_t* tables[3] = {&country.locations, &country.roads, &country.areas};
    for (std::size_t i = 0; i < 3; ++i) {
        if (ends[i] < offsets[i])
            throw Assert_t{Failure};
        *tables[i] = {offsets[i], static_cast<std::uint16_t>(sizes[i]),
                      sizes[i] == 0 ? 0 : (ends[i] - offsets[i]) / sizes[i]};
    }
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
    return ReadBytes(Bytes(count), value);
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
