#include "usb/DataCard.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "usb/Exceptions.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/xchar.h>
#include <limits>

namespace usb {

/// Counts bytes on a progress whose counts are 32-bit: a card of 4 GiB or more counts in KiB.
class DataCard_t::Meter_t {
public:
    Meter_t(CardProgress_t& progress, Phase_t phase, std::uint64_t total)
        : progress_{progress}, shift_{total > std::numeric_limits<std::uint32_t>::max() ? 10 : 0}
    {
        progress_.SetPhase(phase, static_cast<std::uint32_t>(total >> shift_));
    }
    explicit Meter_t(CardProgress_t& progress) : progress_{progress} {}

    void Advance(std::uint64_t bytes)
    {
        carry_ += bytes;
        if (const std::uint64_t units = carry_ >> shift_; units != 0) {
            progress_.Advance(static_cast<std::uint32_t>(std::min<std::uint64_t>(units, 0xFFFFFFFF)));
            carry_ -= units << shift_;
        }
    }

private:
    CardProgress_t& progress_;
    int shift_ = 0;
    std::uint64_t carry_ = 0;
};

DataCard_t::DataCard_t(const thr::CancelRequested_t& cancel, std::wstring_view deviceName,
                       glo::Optional_t<std::uint8_t> readMode)
    : device_{cancel, deviceName},
      id_{Identify()},
      geometry_{Lookup()},
      readMode_{readMode.GetOr(geometry_.readMode)},
      raw_{device_, geometry_, readMode_},
      table_{device_, geometry_, raw_},
      pageSize_{geometry_.GetPageBytes()},
      stride_{geometry_.GetStride()},
      chipSize_{geometry_.GetChipBytes()},
      blockSize_{geometry_.GetBlockBytes()}
{
}

CardId_t DataCard_t::Identify()
{
    return device_.ReadCardId();
}

CardGeometry_t DataCard_t::Lookup() const
{
    if (id_.present == 0)
        throw DataCardMissing_t{};
    const auto geometry = FindCardGeometry(id_.manufacturer, id_.device);
    if (!geometry)
        throw DataCardUnknown_t{id_};
    return *geometry;
}

std::uint8_t DataCard_t::Chip(std::uint64_t address) const
{
    const std::uint64_t chip = address / chipSize_;
    if (chip > std::numeric_limits<std::uint8_t>::max())
        throw glo::OutOfRange_t{
            fmt::format(L"Address 0x{:X} lies in chip {}; a card has at most 256 chips", address, chip)};
    return static_cast<std::uint8_t>(chip);
}

// In 64 bits: a card of several 2 GB chips holds more bytes than 32 bits count. A table whose reserved bytes exceed
// what is left gives no room rather than a count wrapped round to nearly all of it.
std::uint64_t DataCard_t::GetSize() const
{
    const std::uint64_t bad = std::uint64_t{table_.GetBadBlocks().size()} * blockSize_;
    const std::uint64_t reserved = table_.GetReservedBytes();
    const std::uint64_t raw = GetRawSize();
    return raw > bad + reserved ? raw - bad - reserved : 0;
}

void DataCard_t::Read(std::uint64_t address, std::uint8_t* destination, std::uint32_t length)
{
    if (length == 0)
        return;
    glo::Assert(address + length <= GetSize());
    const auto& bad = table_.GetBadBlocks();
    auto next = bad.begin();
    std::uint64_t physical = address;
    Buffer_t buffer{geometry_, MaxTransfer};
    while (length > 0) {
        while (next != bad.end() && std::uint64_t{*next} * blockSize_ <= physical) {
            physical += blockSize_;
            ++next;
        }
        const std::uint64_t chipEnd = (physical / chipSize_ + 1) * chipSize_;
        const std::uint64_t stop = next != bad.end() ? std::min(chipEnd, std::uint64_t{*next} * blockSize_) : chipEnd;
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, stop - physical));
        glo::Assert(piece % pageSize_ == 0);
        device_.StartRead(Chip(physical), geometry_.readWriteBytes, InChip(physical), pageSize_, readMode_);
        buffer.Clear();
        buffer.GetCoder().SetPageNumber(static_cast<std::uint32_t>(physical / pageSize_));
        std::uint64_t fetch = std::uint64_t{piece / pageSize_} * stride_;
        std::uint32_t delivered = 0;
        while (fetch > 0 && delivered < piece) {
            fetch -=
                buffer.FillFromDevice(device_, static_cast<std::uint32_t>(std::min<std::uint64_t>(fetch, MaxTransfer)));
            delivered += buffer.DecodeTo(destination + delivered, piece - delivered, 0);
        }
        glo::Assert(delivered == piece);
        device_.EndRead();
        destination += piece;
        length -= piece;
        physical += piece;
    }
}

void DataCard_t::Program(std::uint64_t physical, const std::uint8_t* data, std::uint64_t length)
{
    device_.StartWrite(Chip(physical), geometry_.readWriteBytes, InChip(physical), pageSize_);
    Buffer_t buffer{geometry_, MaxTransfer};
    buffer.GetCoder().SetPageNumber(static_cast<std::uint32_t>(physical / pageSize_));
    while (length > 0) {
        const std::uint32_t taken =
            buffer.PutData(data, static_cast<std::uint32_t>(std::min<std::uint64_t>(length, MaxTransfer)), 0);
        buffer.Flush(device_, buffer.GetFill());
        glo::Assert(buffer.GetFill() == 0 && taken > 0);
        data += taken;
        length -= taken;
    }
    device_.EndWrite();
}

void DataCard_t::Write(std::uint64_t address, const std::uint8_t* data, std::uint32_t length, CardProgress_t& progress)
{
    if (length == 0)
        return;
    const auto& bad = table_.GetBadBlocks();
    glo::Assert(address + length <= GetRawSize() - std::uint64_t{bad.size()} * blockSize_);
    Meter_t meter{progress};
    if (address == 0) {
        // Block 0 is programmed around the table, which must stay as it is.
        glo::Assert(length >= blockSize_);
        const std::uint32_t after = geometry_.bbtOffset + geometry_.bbtLength;
        Program(0, data, geometry_.bbtOffset);
        meter.Advance(geometry_.bbtOffset);
        meter.Advance(geometry_.bbtLength);
        Program(after, data + after, blockSize_ - after);
        meter.Advance(blockSize_ - after);
        address = blockSize_;
        data += blockSize_;
        length -= blockSize_;
    }
    auto next = bad.begin();
    std::uint64_t physical = address;
    while (next != bad.end() && std::uint64_t{*next} * blockSize_ <= physical) {
        physical += blockSize_;
        ++next;
    }
    while (length > 0) {
        while (next != bad.end() && std::uint64_t{*next} * blockSize_ <= physical) {
            physical += blockSize_;
            ++next;
        }
        const std::uint64_t chipEnd = (physical / chipSize_ + 1) * chipSize_;
        const std::uint64_t stop = next != bad.end() ? std::min(chipEnd, std::uint64_t{*next} * blockSize_) : chipEnd;
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, stop - physical));
        Program(physical, data, piece);
        meter.Advance(piece);
        data += piece;
        length -= piece;
        physical += piece;
    }
}

void DataCard_t::Stream(std::uint64_t start, bool writing, Buffer_t& buffer, Meter_t& meter,
                        const std::function<bool(std::uint64_t physical, std::uint64_t bytes)>& move)
{
    const auto& bad = table_.GetBadBlocks();
    auto next = bad.begin();
    std::uint64_t position = start;
    const std::uint64_t chips = id_.chips;
    for (std::uint64_t chip = position / chipSize_; chip < chips; ++chip) {
        const std::uint64_t chipEnd = (chip + 1) * chipSize_;
        bool open = false;
        const auto end = [&] {
            if (!open)
                return;
            open = false;
            if (writing)
                device_.EndWrite();
            else
                device_.EndRead();
        };
        while (position < chipEnd) {
            while (next != bad.end() && std::uint64_t{*next} * blockSize_ < position)
                ++next;
            if (next != bad.end() && std::uint64_t{*next} * blockSize_ == position) {
                end();
                position += blockSize_;
                meter.Advance(blockSize_);
                ++next;
                continue;
            }
            // A transfer starts only where bytes are to move, for reads as for writes: started again behind a bad
            // block that ends its chip, it would name the next chip, or one past the card's last, and move nothing.
            if (!open) {
                if (writing)
                    device_.StartWrite(Chip(position), geometry_.readWriteBytes, InChip(position), pageSize_);
                else
                    device_.StartRead(Chip(position), geometry_.readWriteBytes, InChip(position), pageSize_, readMode_);
                buffer.Clear();
                buffer.GetCoder().SetPageNumber(static_cast<std::uint32_t>(position / pageSize_));
                open = true;
            }
            const std::uint64_t stop =
                next != bad.end() ? std::min(chipEnd, std::uint64_t{*next} * blockSize_) : chipEnd;
            if (!move(position, stop - position)) {
                end();
                return;
            }
            position = stop;
        }
        end();
    }
}

void DataCard_t::ReadAll(bin::ostream& stream, CardProgress_t& progress)
{
    Meter_t meter{progress, Phase_t::ReadMapSet, GetRawSize()};
    Buffer_t buffer{geometry_, MaxTransfer};
    buffer.GetCoder().SetMask(true);
    Stream(0, false, buffer, meter, [&](std::uint64_t, std::uint64_t bytes) {
        std::uint64_t fetch = bytes / pageSize_ * stride_;
        while (fetch > 0) {
            const std::uint32_t got =
                buffer.FillFromDevice(device_, static_cast<std::uint32_t>(std::min<std::uint64_t>(fetch, MaxTransfer)));
            if (got == 0)
                return false;
            fetch -= got;
            meter.Advance(buffer.DecodeToStream(stream));
        }
        return true;
    });
}

void DataCard_t::WriteAll(bin::istream& stream, std::uint32_t size, CardProgress_t& progress)
{
    Meter_t meter{progress, Phase_t::TransferMapSet, size};
    Buffer_t buffer{geometry_, MaxTransfer};
    const std::uint32_t pagesPerBuffer = buffer.GetCapacity() / stride_;
    const auto program = [&](std::uint64_t pages) {
        while (pages > 0) {
            const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(pages, pagesPerBuffer));
            const std::uint32_t filled = buffer.EncodeFromStream(stream, wanted);
            if (filled == 0)
                return false;
            buffer.Flush(device_, buffer.GetFill());
            meter.Advance(std::uint64_t{filled} * pageSize_);
            pages -= filled;
            // The coder stops filling short only at the end of the stream, so fewer pages than asked are its last:
            // the next fill would give none, and the write ends here as it would there.
            if (filled < wanted)
                return false;
        }
        return true;
    };

    // The pages in front of the table, then the stream goes on behind it.
    device_.StartWrite(0, geometry_.readWriteBytes, 0, pageSize_);
    buffer.GetCoder().SetPageNumber(0);
    const bool more = program(geometry_.bbtOffset / pageSize_);
    device_.EndWrite();
    if (!more)
        return;
    stream.Skip(geometry_.bbtLength);
    meter.Advance(geometry_.bbtLength);
    Stream(geometry_.bbtOffset + geometry_.bbtLength, true, buffer, meter,
           [&](std::uint64_t, std::uint64_t bytes) { return program(bytes / pageSize_); });
}

bool DataCard_t::Verify(bin::istream& stream, std::uint32_t size, CardProgress_t& progress)
{
    Meter_t meter{progress, Phase_t::VerifyMapSet, size};
    Buffer_t buffer{geometry_, MaxTransfer};
    buffer.GetCoder().SetMask(true);
    bool same = true;
    Stream(0, false, buffer, meter, [&](std::uint64_t, std::uint64_t bytes) {
        std::uint64_t fetch = bytes / pageSize_ * stride_;
        while (fetch > 0) {
            fetch -=
                buffer.FillFromDevice(device_, static_cast<std::uint32_t>(std::min<std::uint64_t>(fetch, MaxTransfer)));
            bool equal = true;
            const std::uint32_t compared = buffer.CompareWithStream(stream, equal);
            meter.Advance(compared);
            if (!equal) {
                same = false;
                return false;
            }
            // Pages left over mean that the stream ended inside the buffer.
            if (compared == 0 || buffer.GetFill() >= stride_)
                return false;
        }
        return true;
    });
    return same;
}

bool DataCard_t::IsBlank(CardProgress_t& progress)
{
    Meter_t meter{progress, Phase_t::CheckingBlank, GetRawSize()};
    Buffer_t buffer{geometry_, MaxTransfer};
    buffer.GetCoder().SetMask(true);
    bool blank = true;
    Stream(0, false, buffer, meter, [&](std::uint64_t, std::uint64_t bytes) {
        std::uint64_t fetch = bytes / pageSize_ * stride_;
        while (fetch > 0) {
            fetch -=
                buffer.FillFromDevice(device_, static_cast<std::uint32_t>(std::min<std::uint64_t>(fetch, MaxTransfer)));
            meter.Advance(buffer.CheckBlank(blank));
            if (!blank)
                return false;
        }
        return true;
    });
    return blank;
}

void DataCard_t::EraseRun(std::uint64_t firstBlock, std::uint32_t count, const std::function<void()>& advance)
{
    const std::uint64_t address = firstBlock * blockSize_;
    const std::uint8_t chip = Chip(address);
    device_.EraseBlocks(chip, geometry_.eraseBytes, InChip(address), count, blockSize_);
    for (std::uint32_t i = 0; i < count; ++i) {
        device_.WaitEraseAck(chip, i);
        advance();
    }
}

void DataCard_t::Erase(std::uint64_t address, std::uint64_t length, CardProgress_t& progress)
{
    if (length == 0)
        return;
    // Every block that the range touches is erased: a block left out because the range ends inside it could not
    // be programmed again with the bytes meant for it.
    std::uint64_t first = address / blockSize_;
    std::uint64_t count = (address + length + blockSize_ - 1) / blockSize_ - first;
    if (first == 0) {
        table_.Restore(table_.Park());
        progress.Advance(blockSize_);
        first = 1;
        --count;
    }
    const auto& bad = table_.GetBadBlocks();
    glo::Assert(first + count <= GetBlockCount() - bad.size());
    const std::uint64_t blocksPerChip = chipSize_ / blockSize_;
    // Logical blocks to physical ones, then runs of good blocks inside one chip.
    auto next = bad.begin();
    std::uint64_t physical = first;
    for (; next != bad.end() && *next <= physical; ++next)
        ++physical;
    while (count > 0) {
        while (next != bad.end() && *next == physical) {
            ++physical;
            ++next;
        }
        const std::uint64_t chipEnd = (physical / blocksPerChip + 1) * blocksPerChip;
        const std::uint64_t stop = next != bad.end() ? std::min<std::uint64_t>(chipEnd, *next) : chipEnd;
        const auto run = static_cast<std::uint32_t>(std::min(count, stop - physical));
        EraseRun(physical, run, [&] { progress.Advance(blockSize_); });
        physical += run;
        count -= run;
    }
}

void DataCard_t::EraseAll(CardProgress_t& progress)
{
    const std::uint64_t blocks = GetBlockCount();
    progress.SetPhase(Phase_t::Erasing, static_cast<std::uint32_t>(blocks));
    // The parked copy is found again by the search, and its block is erased with the rest.
    ParkedBlock_t parked = table_.Park();
    parked.block = 0;
    parked.contents.clear();
    table_.Restore(parked);
    progress.Advance(1);
    const auto& bad = table_.GetBadBlocks();
    const std::uint64_t blocksPerChip = chipSize_ / blockSize_;
    std::uint64_t block = 1;
    while (block < blocks) {
        if (bad.contains(static_cast<std::uint16_t>(block))) {
            progress.Advance(1);
            ++block;
            continue;
        }
        std::uint64_t stop = std::min(blocks, (block / blocksPerChip + 1) * blocksPerChip);
        if (const auto later = bad.upper_bound(static_cast<std::uint16_t>(block)); later != bad.end())
            stop = std::min<std::uint64_t>(stop, *later);
        EraseRun(block, static_cast<std::uint32_t>(stop - block), [&] { progress.Advance(1); });
        block = stop;
    }
}

} // namespace usb
