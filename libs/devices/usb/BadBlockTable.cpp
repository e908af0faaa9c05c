#include "usb/BadBlockTable.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "usb/Buffer.h"
#include "usb/Exceptions.h"
#include "usb/Programmer.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <fmt/xchar.h>
#include <numeric>

namespace usb {

namespace {

constexpr char Marker[] = "XBLKS";
constexpr std::size_t MarkerSize = 5;
constexpr std::size_t ChecksumAt = 5;
constexpr std::size_t CountAt = 6;
constexpr std::size_t BlocksAt = 8;
/// Only these trailer codes are carried over.
constexpr std::uint8_t MaxTrailerCode = 2;
constexpr std::uint32_t SearchLimit = 40;
constexpr std::uint32_t SearchLimit2GB = 320;
constexpr std::uint16_t TwoGigabyteChip = 31;

} // namespace

BadBlockTable_t::BadBlockTable_t(DataCardDevice_t& device, const CardGeometry_t& geometry, RawCard_t& raw)
    : device_{device}, geometry_{geometry}, raw_{raw}, buffer_(geometry.bbtLength)
{
    glo::Assert(geometry.bbtLength >= MinRecordSize);
    device_.ResetDevice();
    if (!Load(0)) {
        Search();
        MoveToBlock0();
    }
}

void BadBlockTable_t::Put(State_t state)
{
    badBlocks_ = std::move(state.badBlocks);
    trailerCode_ = state.trailerCode;
    reservedBytes_ = state.reservedBytes;
    trailerTag_ = state.trailerTag;
}

void BadBlockTable_t::Serialise(std::uint8_t* destination, std::size_t length) const
{
    glo::Assert(destination != nullptr && length >= MinRecordSize);
    if (badBlocks_.size() > MaxBadBlocks)
        throw glo::Exception_t{L"The card lists more bad blocks than its table can hold."};
    std::fill(destination, destination + length, 0);
    std::memcpy(destination, Marker, MarkerSize);
    const auto count = static_cast<std::uint16_t>(badBlocks_.size());
    destination[CountAt] = static_cast<std::uint8_t>(count);
    destination[CountAt + 1] = static_cast<std::uint8_t>(count >> 8);
    std::size_t at = BlocksAt;
    for (const std::uint16_t block : badBlocks_) {
        destination[at++] = static_cast<std::uint8_t>(block);
        destination[at++] = static_cast<std::uint8_t>(block >> 8);
    }
    destination[at] = trailerCode_.GetOr(0);
    destination[at + 1] = reservedBytes_.GetOr(0);
    const std::uint32_t tag = trailerTag_.GetOr(0);
    for (int i = 0; i < 4; ++i)
        destination[at + 2 + i] = static_cast<std::uint8_t>(tag >> (8 * i));
    const auto sum = std::accumulate(destination, destination + at, 0u);
    destination[ChecksumAt] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

bool BadBlockTable_t::Parse(const std::uint8_t* record, std::size_t length)
{
    glo::Assert(record != nullptr && length >= MinRecordSize);
    Put({});
    if (std::memcmp(record, Marker, MarkerSize) != 0)
        return false;
    const std::size_t count = record[CountAt] | record[CountAt + 1] << 8;
    if (count > MaxBadBlocks)
        throw BbtCorrupted_t{
            fmt::format(L"the table counts {} bad blocks, at most {} are allowed", count, MaxBadBlocks)};
    const std::size_t end = BlocksAt + 2 * count;
    if (const unsigned sum = std::accumulate(record, record + end, 0u) & 0xFF; sum != 0)
        throw BbtCorrupted_t{
            fmt::format(L"the sum of the table's first {} bytes is 0x{:02X} modulo 256, expected 0", end, sum)};
    for (std::size_t at = BlocksAt; at < end; at += 2)
        badBlocks_.insert(static_cast<std::uint16_t>(record[at] | record[at + 1] << 8));
    if (record[end] <= MaxTrailerCode)
        trailerCode_ = record[end];
    reservedBytes_ = record[end + 1];
    const std::uint32_t tag = std::uint32_t{record[end + 2]} | std::uint32_t{record[end + 3]} << 8 |
                              std::uint32_t{record[end + 4]} << 16 | std::uint32_t{record[end + 5]} << 24;
    if (tag != 0)
        trailerTag_ = tag;
    return true;
}

bool BadBlockTable_t::Load(std::uint32_t block)
{
    const std::uint64_t address = std::uint64_t{block} * geometry_.GetBlockBytes() + geometry_.bbtOffset;
    try {
        glo::Assert(raw_.Read(address, buffer_.data(), geometry_.bbtLength) == geometry_.bbtLength);
        return Parse(buffer_.data(), buffer_.size());
    } catch (const CardCorrupted_t&) {
        return false;
    }
}

bool BadBlockTable_t::Search()
{
    const std::uint32_t limit = geometry_.devSize == TwoGigabyteChip ? SearchLimit2GB : SearchLimit;
    // A chip of fewer blocks than the limit, as the smallest NOR cards have, is searched to its end only: the
    // addresses past it lie on no chip.
    const std::uint64_t blocks = geometry_.GetChipBytes() / geometry_.GetBlockBytes();
    for (std::uint32_t block = 1; block <= limit && block < blocks; ++block)
        if (Load(block))
            return true;
    return false;
}

void BadBlockTable_t::EraseBlock(std::uint32_t block)
{
    // Block 0 and the parking block lie on chip 0 of every card that has more blocks to a chip than the parking
    // block's number; on a card of smaller chips the block is erased on the chip that holds it, where an erase on
    // chip 0 would name an address past that chip's end.
    const std::uint64_t address = std::uint64_t{block} * geometry_.GetBlockBytes();
    const std::uint64_t chip = address / geometry_.GetChipBytes();
    device_.EraseBlocks(static_cast<std::uint8_t>(chip), geometry_.eraseBytes,
                        static_cast<std::uint32_t>(address % geometry_.GetChipBytes()), 1, geometry_.GetBlockBytes());
    device_.WaitEraseAck(static_cast<std::uint32_t>(chip), 0);
}

void BadBlockTable_t::WriteInto(std::uint32_t block)
{
    Serialise(buffer_.data(), buffer_.size());
    raw_.Write(std::uint64_t{block} * geometry_.GetBlockBytes() + geometry_.bbtOffset, buffer_.data(),
               geometry_.bbtLength);
}

void BadBlockTable_t::MoveToBlock0()
{
    std::vector<std::uint8_t> block(geometry_.GetBlockBytes());
    raw_.Read(0, block.data(), geometry_.GetBlockBytes());
    EraseBlock(0);
    Serialise(block.data() + geometry_.bbtOffset, geometry_.bbtLength);
    raw_.Write(0, block.data(), geometry_.GetBlockBytes());
}

ParkedBlock_t BadBlockTable_t::Park()
{
    if (!Load(0))
        return {};
    ParkedBlock_t parked;
    parked.block = 1;
    while (badBlocks_.contains(static_cast<std::uint16_t>(parked.block)))
        ++parked.block;
    parked.contents.resize(geometry_.GetBlockBytes());
    raw_.Read(std::uint64_t{parked.block} * geometry_.GetBlockBytes(), parked.contents.data(),
              geometry_.GetBlockBytes());
    EraseBlock(parked.block);
    WriteInto(parked.block);
    return parked;
}

void BadBlockTable_t::Restore(const ParkedBlock_t& parked)
{
    // The table held here is what block 0 held; a parked copy that cannot be read back must not lose it.
    const State_t held = Save();
    EraseBlock(0);
    if (parked.block != 0) {
        if (!Load(parked.block))
            Put(held);
        WriteInto(0);
        EraseBlock(parked.block);
        raw_.Write(std::uint64_t{parked.block} * geometry_.GetBlockBytes(), parked.contents.data(),
                   static_cast<std::uint32_t>(parked.contents.size()));
        return;
    }
    if (!Search())
        Put(held);
    WriteInto(0);
}

} // namespace usb
