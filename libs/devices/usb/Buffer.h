#pragma once

// The transfer buffer, which packs data into whole page slots (data and spare area) for the programmer's pipes and
// unpacks what they bring, and page-wise access to a card by physical address that goes round the bad blocks
// (used by the bad-block table itself).

#include "usb/CardTypes.h"
#include "usb/Page.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace usb {

class DataCardDevice_t;
class EzUsbDevice_t;

/// Whole pages of both large and small cards: 31 of 2112 bytes, 124 of 528.
inline constexpr std::uint32_t MaxTransfer = 65472;

class Buffer_t {
public:
    /// Holds at most `MaxTransfer` bytes; one more slot of room keeps a partial page.
    Buffer_t(const CardGeometry_t& geometry, std::uint32_t capacity);

    Page_t& GetCoder() { return *coder_; }
    std::uint32_t GetFill() const { return fill_; }
    std::uint32_t GetCapacity() const { return capacity_; }
    /// Drops the valid bytes, for a transfer that starts elsewhere.
    void Clear() { fill_ = 0; }

    /// Reads min(capacity, n) bytes from the bulk-in pipe behind the valid bytes; asserts that all came.
    std::uint32_t FillFromDevice(EzUsbDevice_t& device, std::uint32_t n);
    /// Writes min(fill, n) bytes to the bulk-out pipe; asserts that all went. The rest moves to the start.
    void Flush(EzUsbDevice_t& device, std::uint32_t n);

    /// Fills at most `pages` free slots from the stream; returns how many it filled.
    std::uint32_t EncodeFromStream(bin::istream& stream, std::uint32_t pages);
    /// Fills free slots from memory, the first from `offset` in its page; returns the bytes taken.
    std::uint32_t PutData(const std::uint8_t* data, std::uint32_t length, std::uint32_t offset);

    // These check each whole page of the valid bytes in turn and keep what they did not handle at the start.

    std::uint32_t DecodeToStream(bin::ostream& stream);
    /// Until `length` bytes are delivered, the first page from `offset`.
    std::uint32_t DecodeTo(std::uint8_t* destination, std::uint32_t length, std::uint32_t offset);
    /// Stops at the first difference (`equal` cleared) or at the end of the stream.
    std::uint32_t CompareWithStream(bin::istream& stream, bool& equal);
    /// Stops at the first page that is not erased (`blank` cleared).
    std::uint32_t CheckBlank(bool& blank);

private:
    std::uint32_t FreeSlots() const { return (capacity_ - std::min(fill_, capacity_)) / stride_; }
    void Consume(std::uint32_t pages);

    std::uint32_t stride_;
    std::unique_ptr<Page_t> coder_;
    std::uint32_t fill_ = 0;
    std::uint32_t capacity_;
    std::vector<std::uint8_t> storage_;
};

/// Pages by physical address, with their check data but without bad-block skipping.
class RawCard_t {
public:
    /// Asks the device whether it is a Cardwell programmer, whose transfers go in units of 264 bytes.
    RawCard_t(DataCardDevice_t& device, const CardGeometry_t& geometry, std::uint8_t readMode);

    /// Into the read page; the address must be page-aligned.
    void ReadPage(std::uint64_t address);
    std::uint32_t Read(std::uint64_t address, std::uint8_t* destination, std::uint32_t length);
    /// Programs the write page and reads it back: a difference raises `CardCorrupted_t`.
    void WritePage(std::uint64_t address);
    /// The rest of a partly written page stays 0xFF.
    std::uint32_t Write(std::uint64_t address, const std::uint8_t* data, std::uint32_t length);

    std::uint32_t GetBlockSize() const { return blockSize_; }

private:
    std::uint8_t Chip(std::uint64_t address) const;

    DataCardDevice_t& device_;
    const CardGeometry_t& geometry_;
    std::uint32_t pageSize_;
    std::uint32_t blockSize_;
    std::uint8_t readMode_;
    std::uint32_t transferUnit_;
    std::vector<std::uint8_t> readPage_;
    std::vector<std::uint8_t> writePage_;
    Buffer_t buffer_;
};

} // namespace usb
