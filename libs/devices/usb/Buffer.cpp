#include "usb/Buffer.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "usb/Exceptions.h"
#include "usb/Programmer.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace usb {

namespace {

/// A Cardwell programmer's driver moves this much per control; the others 64 bytes at a time.
constexpr std::uint32_t CardwellUnit = 264;
constexpr std::uint32_t OtherUnit = 64;

std::uint32_t RoundUp(std::uint32_t value, std::uint32_t unit)
{
    return (value + unit - 1) / unit * unit;
}

} // namespace

Buffer_t::Buffer_t(const CardGeometry_t& geometry, std::uint32_t capacity)
    : stride_{geometry.GetStride()},
      coder_{MakePageCoder(geometry)},
      capacity_{std::min(capacity, MaxTransfer)},
      storage_(capacity_ + stride_)
{
}

std::uint32_t Buffer_t::FillFromDevice(EzUsbDevice_t& device, std::uint32_t n)
{
    const std::uint32_t count = std::min(capacity_, n);
    glo::Assert(fill_ + count <= storage_.size());
    const std::uint32_t read = device.ReadBulk({storage_.data() + fill_, count});
    glo::Assert(read == count);
    fill_ += read;
    return read;
}

void Buffer_t::Flush(EzUsbDevice_t& device, std::uint32_t n)
{
    const std::uint32_t count = std::min(fill_, n);
    const std::uint32_t written = device.WriteBulk({storage_.data(), count});
    glo::Assert(written == count);
    std::memmove(storage_.data(), storage_.data() + count, fill_ - count);
    fill_ -= count;
}

std::uint32_t Buffer_t::EncodeFromStream(bin::istream& stream, std::uint32_t pages)
{
    std::uint32_t filled = 0;
    while (filled < pages && FreeSlots() > 0) {
        if (coder_->EncodeFromStream(stream, storage_.data() + fill_) == 0)
            break;
        fill_ += stride_;
        ++filled;
    }
    return filled;
}

std::uint32_t Buffer_t::PutData(const std::uint8_t* data, std::uint32_t length, std::uint32_t offset)
{
    std::uint32_t taken = 0;
    while (taken < length && FreeSlots() > 0) {
        const std::uint32_t put = coder_->PutData(data + taken, length - taken, offset, storage_.data() + fill_);
        if (put == 0)
            break;
        offset = 0;
        fill_ += stride_;
        taken += put;
    }
    return taken;
}

void Buffer_t::Consume(std::uint32_t pages)
{
    const std::uint32_t bytes = pages * stride_;
    std::memmove(storage_.data(), storage_.data() + bytes, fill_ - bytes);
    fill_ -= bytes;
}

std::uint32_t Buffer_t::DecodeToStream(bin::ostream& stream)
{
    std::uint32_t written = 0;
    const std::uint32_t pages = fill_ / stride_;
    for (std::uint32_t page = 0; page < pages; ++page)
        written += coder_->DecodeToStream(stream, storage_.data() + page * stride_);
    Consume(pages);
    return written;
}

std::uint32_t Buffer_t::DecodeTo(std::uint8_t* destination, std::uint32_t length, std::uint32_t offset)
{
    std::uint32_t delivered = 0;
    std::uint32_t page = 0;
    for (; page < fill_ / stride_ && delivered < length; ++page) {
        delivered +=
            coder_->DecodeTo(destination + delivered, length - delivered, offset, storage_.data() + page * stride_);
        offset = 0;
    }
    Consume(page);
    return delivered;
}

std::uint32_t Buffer_t::CompareWithStream(bin::istream& stream, bool& equal)
{
    equal = true;
    std::uint32_t compared = 0;
    std::uint32_t page = 0;
    for (; page < fill_ / stride_; ++page) {
        const std::uint32_t count = coder_->CompareWithStream(stream, storage_.data() + page * stride_, equal);
        if (count == 0)
            break;
        compared += count;
        if (!equal) {
            ++page;
            break;
        }
    }
    Consume(page);
    return compared;
}

std::uint32_t Buffer_t::CheckBlank(bool& blank)
{
    blank = true;
    std::uint32_t tested = 0;
    std::uint32_t page = 0;
    for (; page < fill_ / stride_; ++page) {
        tested += coder_->CheckBlank(storage_.data() + page * stride_, blank);
        if (!blank) {
            ++page;
            break;
        }
    }
    Consume(page);
    return tested;
}

RawCard_t::RawCard_t(DataCardDevice_t& device, const CardGeometry_t& geometry, std::uint8_t readMode)
    : device_{device},
      geometry_{geometry},
      pageSize_{geometry.GetPageBytes()},
      blockSize_{geometry.GetBlockBytes()},
      readMode_{readMode},
      transferUnit_{RoundUp(geometry.GetStride(), device.IsCardwell() ? CardwellUnit : OtherUnit)},
      readPage_(pageSize_),
      writePage_(pageSize_),
      buffer_{geometry, transferUnit_}
{
}

std::uint8_t RawCard_t::Chip(std::uint64_t address) const
{
    // The requests carry the chip in one byte: an address past the 256th chip would otherwise reach another chip.
    const std::uint64_t chip = address / geometry_.GetChipBytes();
    if (chip > 0xFF)
        throw glo::OutOfRange_t{
            fmt::format(L"Address 0x{:X} lies in chip {}; a card has at most 256 chips", address, chip)};
    return static_cast<std::uint8_t>(chip);
}

void RawCard_t::ReadPage(std::uint64_t address)
{
    glo::Assert(address % pageSize_ == 0);
    device_.StartRead(Chip(address), geometry_.readWriteBytes,
                      static_cast<std::uint32_t>(address % geometry_.GetChipBytes()), pageSize_, readMode_);
    buffer_.Clear();
    buffer_.GetCoder().SetMask(false);
    buffer_.GetCoder().SetPageNumber(static_cast<std::uint32_t>(address / pageSize_));
    buffer_.FillFromDevice(device_, transferUnit_);
    glo::Assert(buffer_.DecodeTo(readPage_.data(), pageSize_, 0) == pageSize_);
    device_.EndRead();
}

std::uint32_t RawCard_t::Read(std::uint64_t address, std::uint8_t* destination, std::uint32_t length)
{
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint64_t at = address + done;
        const std::uint32_t offset = static_cast<std::uint32_t>(at % pageSize_);
        ReadPage(at - offset);
        const std::uint32_t count = std::min(length - done, pageSize_ - offset);
        std::memcpy(destination + done, readPage_.data() + offset, count);
        done += count;
    }
    return length;
}

void RawCard_t::WritePage(std::uint64_t address)
{
    glo::Assert(address % pageSize_ == 0);
    device_.StartWrite(Chip(address), geometry_.readWriteBytes,
                       static_cast<std::uint32_t>(address % geometry_.GetChipBytes()), pageSize_);
    buffer_.Clear();
    buffer_.GetCoder().SetPageNumber(static_cast<std::uint32_t>(address / pageSize_));
    glo::Assert(buffer_.PutData(writePage_.data(), pageSize_, 0) == pageSize_);
    buffer_.Flush(device_, buffer_.GetFill());
    device_.EndWrite();
    ReadPage(address);
    if (readPage_ != writePage_)
        throw CardCorrupted_t{
            fmt::format(L"page 0x{:X} read back differs from what was written to it", address / pageSize_)};
}

std::uint32_t RawCard_t::Write(std::uint64_t address, const std::uint8_t* data, std::uint32_t length)
{
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint64_t at = address + done;
        const std::uint32_t offset = static_cast<std::uint32_t>(at % pageSize_);
        const std::uint32_t count = std::min(length - done, pageSize_ - offset);
        std::fill(writePage_.begin(), writePage_.end(), std::uint8_t{0xFF});
        std::memcpy(writePage_.data() + offset, data + done, count);
        WritePage(at - offset);
        done += count;
    }
    return length;
}

} // namespace usb
