#include "usb/AvtnCard.h"

#include "glo/Assert.h"
#include "usb/Exceptions.h"
#include "usb/SerialNumber.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace usb {

namespace {

// Part numbers in the maker's form.
constexpr wchar_t SmallCardPart[] = L"010-K1280-00";
constexpr wchar_t LargeCardPart[] = L"010-K2000-00";

// The fixed layout of 128 MB cards, and the place where their serial number was kept before.
constexpr std::uint32_t SmallSerialOffset = 502;
constexpr std::uint32_t SmallFormerSerialOffset = 0x7EBFE00;
constexpr std::uint32_t SmallBasemapStart = 0x400;
constexpr std::uint32_t SmallObstacleStart = 0xA00000;
constexpr std::uint32_t SmallAirportStart = 0x1200000;
constexpr std::uint32_t SmallTerrainStart = 0x1E00000;

constexpr std::uint32_t Unwritten = 0xFFFFFFFF;

constexpr std::size_t NameSize = 16;
constexpr std::array<const char*, 5> FileNames{"basemap.bin", "obstacle.odb", "airport.adb", "terrain.tdb", "esn.txt"};
constexpr std::size_t StartsAt = 80;
constexpr std::size_t SerialOffsetAt = 96;
constexpr std::size_t SizesAt = 100;
constexpr std::size_t FileTableSize = 120;

std::uint32_t Get32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

void Put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

/// The first eight bytes of a geometry, which tell the aviation layouts apart.
bool SameKind(const CardGeometry_t& a, const CardGeometry_t& b)
{
    return a.devSize == b.devSize && a.blockSize == b.blockSize && a.pageSize == b.pageSize &&
           a.spareSize == b.spareSize && a.eraseBytes == b.eraseBytes && a.readWriteBytes == b.readWriteBytes &&
           a.readMode == b.readMode;
}

/// A progress of its own for the small rewrites of block 0.
struct OwnProgress_t {
    CardProgress_t progress;
};

} // namespace

std::uint32_t AvtnNandCardIntf_t::GetSerialNumber()
{
    if (const std::uint32_t serial = card_.ReadWord(serialOffset); IsValidSerialNumber(serial))
        return serial;
    const std::uint32_t serial = MakeSerialNumber();
    card_.WriteWord(serialOffset, serial);
    return serial;
}

AvtnNandCard128_t::AvtnNandCard128_t(AvtnNandDataCard_t& card) : AvtnNandCardIntf_t{card}
{
    serialOffset = SmallSerialOffset;
    basemapStart = SmallBasemapStart;
    obstacleStart = SmallObstacleStart;
    airportStart = SmallAirportStart;
    terrainStart = SmallTerrainStart;
}

std::uint32_t AvtnNandCard128_t::GetSerialNumber()
{
    if (const std::uint32_t serial = card_.ReadWord(serialOffset); IsValidSerialNumber(serial))
        return serial;
    // The former place is a logical address near the end of the card: on a card whose bad blocks leave fewer good
    // bytes it lies past the end, where nothing can have been written, so the card has no number there.
    const bool formerInside = std::uint64_t{SmallFormerSerialOffset} + 4 <= card_.GetSize();
    if (const std::uint32_t former = formerInside ? card_.ReadWord(SmallFormerSerialOffset) : Unwritten;
        IsValidSerialNumber(former)) {
        card_.WriteWord(SmallFormerSerialOffset, Unwritten);
        card_.WriteWord(serialOffset, former);
        return former;
    }
    return AvtnNandCardIntf_t::GetSerialNumber();
}

std::wstring AvtnNandCard128_t::GetPartNumber() const
{
    return SmallCardPart;
}

AvtnNandCard256_t::AvtnNandCard256_t(AvtnNandDataCard_t& card) : AvtnNandCardIntf_t{card}
{
    std::vector<std::uint8_t> block;
    card.ReadBlock(0, block);
    basemapStart = Get32(&block[StartsAt]);
    obstacleStart = Get32(&block[StartsAt + 4]);
    airportStart = Get32(&block[StartsAt + 8]);
    terrainStart = Get32(&block[StartsAt + 12]);
    serialOffset = Get32(&block[SerialOffsetAt]);
    // A table that was never written reads as all ones; nothing of it can be used. The serial number is read and
    // rewritten with its block, so it must lie inside one of the first chip's blocks.
    const std::uint64_t size = card.GetSize();
    const std::uint32_t blockSize = card.GetBlockSize();
    const std::array<std::pair<const wchar_t*, std::uint32_t>, 4> starts{{{L"basemap", basemapStart},
                                                                          {L"obstacle", obstacleStart},
                                                                          {L"airport", airportStart},
                                                                          {L"terrain", terrainStart}}};
    for (const auto& [region, at] : starts) {
        if (at == Unwritten)
            throw CardCorrupted_t{fmt::format(L"the file table's {} start is not written (0x{:X})", region, at)};
        if (at > size)
            throw CardCorrupted_t{
                fmt::format(L"the file table's {} start is 0x{:X}, beyond the card's {} bytes", region, at, size)};
    }
    // Each region ends where the next starts, so the starts must come in the order of the regions.
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i].second < starts[i - 1].second)
            throw CardCorrupted_t{fmt::format(L"the file table's {} start 0x{:X} lies before its {} start 0x{:X}",
                                              starts[i].first, starts[i].second, starts[i - 1].first,
                                              starts[i - 1].second)};
    const std::uint64_t blocksReadable = std::min(size, card.GetGeometry().GetChipBytes()) / blockSize;
    if (std::uint64_t{serialOffset} + 4 > size || serialOffset / blockSize >= blocksReadable ||
        serialOffset % blockSize + 4 > blockSize)
        throw CardCorrupted_t{fmt::format(L"the serial number's offset 0x{:X} does not leave its four bytes inside one "
                                          L"readable block of {} bytes",
                                          serialOffset, blockSize)};
}

std::wstring AvtnNandCard256_t::GetPartNumber() const
{
    return SmallCardPart;
}

std::wstring AvtnNandCard2GB_t::GetPartNumber() const
{
    return LargeCardPart;
}

AvtnNandDataCard_t::AvtnNandDataCard_t(const thr::CancelRequested_t& cancel, std::wstring_view deviceName,
                                       glo::Optional_t<std::uint8_t> readMode)
    : DataCard_t{cancel, deviceName, readMode}
{
    const CardGeometry_t& geometry = GetGeometry();
    if (SameKind(geometry, *FindCardGeometry(0, 0x79)))
        layout_ = std::make_unique<AvtnNandCard128_t>(*this);
    else if (SameKind(geometry, *FindCardGeometry(0, 0xDA)))
        layout_ = std::make_unique<AvtnNandCard256_t>(*this);
    else if (SameKind(geometry, *FindCardGeometry(0xEC, 0xD3)))
        layout_ = std::make_unique<AvtnNandCard2GB_t>(*this);
    else
        throw AvtnDataCardUnknown_t{geometry};
    layout_->GetSerialNumber();
}

AvtnNandDataCard_t::~AvtnNandDataCard_t() = default;

void AvtnNandDataCard_t::ReadBlock(std::uint32_t block, std::vector<std::uint8_t>& contents)
{
    glo::Assert(block < GetGeometry().GetChipBytes() / GetBlockSize());
    contents.resize(GetBlockSize());
    Read(std::uint64_t{block} * GetBlockSize(), contents.data(), GetBlockSize());
}

std::uint32_t AvtnNandDataCard_t::ReadWord(std::uint32_t address)
{
    std::vector<std::uint8_t> block;
    ReadBlock(address / GetBlockSize(), block);
    const std::uint32_t offset = address % GetBlockSize();
    glo::Assert(offset + 4 <= block.size());
    return Get32(&block[offset]);
}

void AvtnNandDataCard_t::WriteWord(std::uint32_t address, std::uint32_t value)
{
    const std::uint32_t number = address / GetBlockSize();
    std::vector<std::uint8_t> block;
    ReadBlock(number, block);
    const std::uint32_t offset = address % GetBlockSize();
    glo::Assert(offset + 4 <= block.size());
    Put32(&block[offset], value);
    OwnProgress_t own;
    const std::uint64_t start = std::uint64_t{number} * GetBlockSize();
    Erase(start, GetBlockSize(), own.progress);
    Write(start, block.data(), GetBlockSize(), own.progress);
}

std::uint32_t AvtnNandDataCard_t::GetRegionStart(std::uint16_t region)
{
    switch (region) {
    case BaseMapRegion:
        return layout_->basemapStart;
    case ObstacleRegion:
        return layout_->obstacleStart;
    case AirportRegion:
        return layout_->airportStart;
    case TerrainRegion:
        return layout_->terrainStart;
    default:
        throw AvtnRegionInvalid_t{region};
    }
}

std::uint32_t AvtnNandDataCard_t::GetRegionCapacity(std::uint16_t region)
{
    // The bytes from a region's start to the next's, or to the card's end; none when a damaged table turns them
    // round, rather than a difference that wraps to nearly 4 GiB.
    const auto between = [](std::uint64_t start, std::uint64_t end) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(end > start ? end - start : 0, 0xFFFFFFFFu));
    };
    switch (region) {
    case BaseMapRegion:
        return between(layout_->basemapStart, layout_->obstacleStart);
    case ObstacleRegion:
        return between(layout_->obstacleStart, layout_->airportStart);
    case AirportRegion:
        return between(layout_->airportStart, layout_->terrainStart);
    case TerrainRegion:
        return between(layout_->terrainStart, GetSize());
    default:
        throw AvtnRegionInvalid_t{region};
    }
}

bool AvtnNandDataCard_t::WriteRegionHeader(std::uint16_t region, std::uint32_t size, std::wstring& message)
{
    std::vector<std::uint8_t> block;
    ReadBlock(0, block);
    std::array<std::uint8_t, FileTableSize> table{};
    for (std::size_t i = 0; i < FileNames.size(); ++i)
        std::memcpy(&table[i * NameSize], FileNames[i], std::strlen(FileNames[i]));
    Put32(&table[StartsAt], layout_->basemapStart);
    Put32(&table[StartsAt + 4], layout_->obstacleStart);
    Put32(&table[StartsAt + 8], layout_->airportStart);
    Put32(&table[StartsAt + 12], layout_->terrainStart);
    Put32(&table[SerialOffsetAt], layout_->serialOffset);
    std::copy(block.begin() + SizesAt, block.begin() + FileTableSize, table.begin() + SizesAt);

    std::size_t sizeAt = 0;
    const wchar_t* tooLarge = nullptr;
    switch (region) {
    case BaseMapRegion:
        sizeAt = SizesAt;
        tooLarge = L"The basemap will not fit on the data card.";
        break;
    case ObstacleRegion:
        sizeAt = SizesAt + 4;
        tooLarge = L"The obstacle data will not fit on the data card.";
        break;
    case AirportRegion:
        sizeAt = SizesAt + 8;
        tooLarge = L"The airport data will not fit on the data card.";
        break;
    case TerrainRegion:
        sizeAt = SizesAt + 12;
        tooLarge = L"The terrain data will not fit on the data card.";
        break;
    default:
        throw AvtnRegionInvalid_t{region};
    }
    if (GetRegionCapacity(region) < size) {
        message = tooLarge;
        return false;
    }
    Put32(&table[sizeAt], size);
    std::copy(table.begin(), table.end(), block.begin());
    OwnProgress_t erasing;
    Erase(0, GetBlockSize(), erasing.progress);
    OwnProgress_t writing;
    Write(0, block.data(), GetBlockSize(), writing.progress);
    return true;
}

} // namespace usb
