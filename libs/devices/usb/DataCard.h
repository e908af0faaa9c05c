#pragma once

// The card in one programmer, seen as one run of bytes in which the bad blocks are skipped: logical byte 0 is
// physical byte 0, and each bad block at or below the running physical position moves it one block on. Physical
// addresses run over all chips. Opening a card may write to it: a card without a bad-block table gets one.
//
// One thread uses a card at a time. Each operation starts and ends its own programmer transfers; a cancel reaches
// it through the cancel object, which the programmer layer asks after every control (`glo::Terminate_t`).

#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "thr/PhasedProgress.h"
#include "usb/BadBlockTable.h"
#include "usb/Buffer.h"
#include "usb/CardTypes.h"
#include "usb/Phase.h"
#include "usb/Programmer.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace usb {

using CardProgress_t = thr::PhasedProgress_t<Phase_t>;

class DataCard_t : glo::NonCopyable_t {
public:
    /// Raises `DataCardMissing_t` for an empty slot, `DataCardUnknown_t` for chips of no known type, and what the
    /// programmer raises (`EzUsbDeviceError_t` for a programmer that cannot be opened).
    DataCard_t(const thr::CancelRequested_t& cancel, std::wstring_view deviceName,
               glo::Optional_t<std::uint8_t> readMode = {});
    virtual ~DataCard_t() = default;

    /// Whole pages at page-aligned addresses; asserts that the range lies inside `GetSize`.
    virtual void Read(std::uint64_t address, std::uint8_t* destination, std::uint32_t length);
    /// Every good block, the table region as zeros; phase `ReadMapSet`.
    virtual void ReadAll(bin::ostream& stream, CardProgress_t& progress);
    /// Programs erased blocks. A write from 0 covers all of block 0 at least and leaves the table region as it is.
    virtual void Write(std::uint64_t address, const std::uint8_t* data, std::uint32_t length, CardProgress_t& progress);
    /// Programs the stream from 0, leaving out its bytes in the table region; phase `TransferMapSet`.
    virtual void WriteAll(bin::istream& stream, std::uint32_t size, CardProgress_t& progress);
    /// Whether the card holds the stream's bytes, the table region compared as zeros; phase `VerifyMapSet`.
    virtual bool Verify(bin::istream& stream, std::uint32_t size, CardProgress_t& progress);
    /// Erases every good block and keeps the table; phase `Erasing`, counted in blocks.
    virtual void EraseAll(CardProgress_t& progress);
    /// Erases the blocks of the range, keeping the table in block 0; sets no phase.
    virtual void Erase(std::uint64_t address, std::uint64_t length, CardProgress_t& progress);
    /// Whether every page outside the table region is erased; phase `CheckingBlank`.
    virtual bool IsBlank(CardProgress_t& progress);
    /// The bytes of the good blocks less the table's reserved bytes.
    virtual std::uint64_t GetSize() const;

    const CardId_t& GetCardId() const { return id_; }
    const CardGeometry_t& GetGeometry() const { return geometry_; }
    std::uint32_t GetBlockSize() const { return blockSize_; }
    const std::set<std::uint16_t>& GetBadBlocks() const { return table_.GetBadBlocks(); }
    DataCardDevice_t& GetDevice() { return device_; }

private:
    class Meter_t;

    CardId_t Identify();
    CardGeometry_t Lookup() const;
    std::uint8_t Chip(std::uint64_t address) const;
    std::uint32_t InChip(std::uint64_t address) const { return static_cast<std::uint32_t>(address % chipSize_); }
    std::uint64_t GetRawSize() const { return std::uint64_t{id_.chips} * chipSize_; }
    std::uint64_t GetBlockCount() const { return GetRawSize() / blockSize_; }
    void Program(std::uint64_t physical, const std::uint8_t* data, std::uint64_t length);
    /// Each stretch of good blocks inside one chip from `start` on, with its transfer started (a write when
    /// `writing`); bad blocks count one block each. `move` returns false to stop.
    void Stream(std::uint64_t start, bool writing, Buffer_t& buffer, Meter_t& meter,
                const std::function<bool(std::uint64_t physical, std::uint64_t bytes)>& move);
    void EraseRun(std::uint64_t firstBlock, std::uint32_t count, const std::function<void()>& advance);

    DataCardDevice_t device_;
    CardId_t id_;
    CardGeometry_t geometry_;
    std::uint8_t readMode_;
    RawCard_t raw_;
    BadBlockTable_t table_;
    std::uint32_t pageSize_;
    std::uint32_t stride_;
    std::uint64_t chipSize_;
    std::uint32_t blockSize_;
};

} // namespace usb
