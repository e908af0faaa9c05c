#include "usb/Programmer.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "thr/CancelRequested.h"
#include "usb/Exceptions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace usb {

namespace {

enum Request_t : std::uint8_t {
    StartReadRequest = 0x81,
    ReadCardIdRequest = 0x82,
    EndReadRequest = 0x83,
    EraseBlocksRequest = 0x85,
    StartWriteRequest = 0x86,
    EndWriteRequest = 0x87,
    GetNameRequest = 0x8A,
};

constexpr std::uint32_t BulkIn = 0;
constexpr std::uint32_t BulkOut = 1;
constexpr std::uint8_t VendorType = 2;
/// What the driver of a Cardwell programmer takes in one control.
constexpr std::uint32_t CardwellPiece = 264;
/// Marks a read in mode 0.
constexpr std::uint32_t ReadModeZeroBit = 0x80000000;
constexpr std::size_t NameSize = 64;
/// A first identification of C0 C0 is asked again.
constexpr std::uint8_t IdentityRepeatByte = 0xC0;
constexpr std::array<std::uint8_t, 4> EraseAckTag{'B', 'l', 'K', 'e'};

void PutBig32(std::uint8_t* to, std::uint32_t value)
{
    to[0] = static_cast<std::uint8_t>(value >> 24);
    to[1] = static_cast<std::uint8_t>(value >> 16);
    to[2] = static_cast<std::uint8_t>(value >> 8);
    to[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t GetBig32(const std::uint8_t* from)
{
    return std::uint32_t{from[0]} << 24 | std::uint32_t{from[1]} << 16 | std::uint32_t{from[2]} << 8 | from[3];
}

std::array<std::uint8_t, RequestHeaderSize> MakeHeader(std::uint8_t direction, std::uint8_t request,
                                                       std::uint16_t value, std::uint16_t index)
{
    return {direction,
            VendorType,
            0,
            0,
            request,
            0,
            static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(index),
            static_cast<std::uint8_t>(index >> 8)};
}

/// 16 bytes a line: the offset, the bytes, two blanks; a short line padded to the same width.
std::wstring DumpBytes(std::span<const std::uint8_t> bytes)
{
    std::wstring dump;
    for (std::size_t line = 0; line < bytes.size(); line += 16) {
        dump += fmt::format(L"{:04X}: ", line);
        for (std::size_t i = line; i < line + 16; ++i)
            dump += i < bytes.size() ? fmt::format(L"{:02X} ", bytes[i]) : std::wstring(3, L' ');
        dump += L"  \n";
    }
    return dump;
}

/// What was wrong with an acknowledgement of an erased block, for the log.
std::wstring DescribeWrongEraseAck(const std::array<std::uint8_t, 12>& ack, std::uint32_t read, std::uint32_t chip,
                                   std::uint32_t index)
{
    const std::wstring what = fmt::format(L"The acknowledgement of erasing block {} of chip {}", index, chip);
    if (read != ack.size())
        return fmt::format(L"{} has {} bytes, expected {}", what, read, ack.size());
    if (!std::equal(EraseAckTag.begin(), EraseAckTag.end(), ack.begin()))
        return fmt::format(L"{} starts with 0x{:08X}, expected \"BlKe\"", what, GetBig32(ack.data()));
    return fmt::format(L"{} names block {} of chip {}", what, GetBig32(&ack[8]), GetBig32(&ack[4]));
}

} // namespace

EzUsbDevice_t::EzUsbDevice_t(const thr::CancelRequested_t& cancel, std::wstring_view deviceName)
    : cancel_{cancel}, name_{deviceName}
{
    handle_ = GetProgrammerDriver()->Open(name_, openError_);
    if (!handle_ && openError_ == 0)
        openError_ = ENOENT;
}

EzUsbDevice_t::~EzUsbDevice_t() = default;

void EzUsbDevice_t::Finish(int error)
{
    if (cancel_.IsCancelRequested())
        throw glo::Terminate_t{};
    if (error != 0)
        throw EzUsbDeviceError_t{error};
}

void EzUsbDevice_t::SendVendorRequest(std::uint8_t request, std::span<const std::uint8_t> data, std::uint16_t value,
                                      std::uint16_t index)
{
    const auto header = MakeHeader(0, request, value, index);
    std::vector<std::uint8_t> copy(data.begin(), data.end());
    Finish(handle_ ? handle_->VendorRequest(header, copy) : openError_);
}

void EzUsbDevice_t::ReceiveVendorRequest(std::uint8_t request, std::span<std::uint8_t> buffer, std::uint16_t value,
                                         std::uint16_t index)
{
    const auto header = MakeHeader(1, request, value, index);
    try {
        Finish(handle_ ? handle_->VendorRequest(header, buffer) : openError_);
    } catch (EzUsbDeviceError_t& failure) {
        failure.AppendMessage(fmt::format(L"Device Name: {}\nHandle: {}\nRequest: {:X}\nBuffer: \n{}Buffer Size: "
                                          L"{:X}\nValue: {:X}\nIndex: {:X}",
                                          name_, handle_ ? L"Valid" : L"Invalid", request, DumpBytes(buffer),
                                          buffer.size(), value, index));
        throw;
    }
}

std::uint32_t EzUsbDevice_t::ReadBulk(std::span<std::uint8_t> buffer)
{
    const std::size_t piece = IsCardwell() ? CardwellPiece : buffer.size();
    std::uint32_t total = 0;
    std::size_t at = 0;
    do {
        std::uint32_t read = 0;
        const auto part = buffer.subspan(at, std::min(piece, buffer.size() - at));
        Finish(handle_ ? handle_->ReadBulk(BulkIn, part, read) : openError_);
        total += read;
        at += piece;
    } while (at < buffer.size());
    return total;
}

std::uint32_t EzUsbDevice_t::WriteBulk(std::span<const std::uint8_t> data)
{
    const std::size_t piece = IsCardwell() ? CardwellPiece : data.size();
    std::uint32_t total = 0;
    std::size_t at = 0;
    do {
        std::uint32_t written = 0;
        const auto part = data.subspan(at, std::min(piece, data.size() - at));
        Finish(handle_ ? handle_->WriteBulk(BulkOut, part, written) : openError_);
        total += written;
        at += piece;
    } while (at < data.size());
    return total;
}

void EzUsbDevice_t::AbortPipes()
{
    for (const std::uint32_t pipe : {BulkIn, BulkOut})
        Finish(handle_ ? handle_->AbortPipe(pipe) : openError_);
}

void EzUsbDevice_t::ResetDevice()
{
    Finish(handle_ ? handle_->ResetDevice() : openError_);
}

void DataCardDevice_t::StartRead(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t offset,
                                 std::uint32_t pageSize, std::uint8_t readMode)
{
    // A refused request says what was misaligned, so that the error report of a failed transfer shows it; the same
    // goes for the writes and erases below. A page or block of no bytes is refused too: no offset lies on one, and the
    // test of the offset would divide by it.
    if (pageSize == 0 || offset % pageSize != 0)
        throw glo::Exception_t{
            fmt::format(L"A read from offset 0x{:X} does not start on a page of {} bytes", offset, pageSize)};
    std::array<std::uint8_t, 10> data{chip, addressBytes};
    PutBig32(&data[2], offset);
    PutBig32(&data[6], readMode == 0 ? pageSize | ReadModeZeroBit : pageSize);
    SendVendorRequest(StartReadRequest, data);
}

void DataCardDevice_t::EndRead()
{
    SendVendorRequest(EndReadRequest, {});
}

CardId_t DataCardDevice_t::ReadCardId()
{
    std::array<std::uint8_t, 4> answer{};
    ReceiveVendorRequest(ReadCardIdRequest, answer);
    if (answer[0] == IdentityRepeatByte && answer[1] == IdentityRepeatByte)
        ReceiveVendorRequest(ReadCardIdRequest, answer);
    return {answer[0], answer[1], answer[2], answer[3]};
}

void DataCardDevice_t::EraseBlocks(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t offset,
                                   std::uint32_t count, std::uint32_t blockSize)
{
    if (blockSize == 0 || offset % blockSize != 0)
        throw glo::Exception_t{
            fmt::format(L"An erase from offset 0x{:X} does not start on a block of {} bytes", offset, blockSize)};
    std::array<std::uint8_t, 14> data{chip, addressBytes};
    PutBig32(&data[2], offset);
    PutBig32(&data[6], count);
    PutBig32(&data[10], blockSize);
    SendVendorRequest(EraseBlocksRequest, data);
}

void DataCardDevice_t::WaitEraseAck(std::uint32_t chip, std::uint32_t index)
{
    std::array<std::uint8_t, 12> ack{};
    const std::uint32_t read = ReadBulk(ack);
    if (read != ack.size() || !std::equal(EraseAckTag.begin(), EraseAckTag.end(), ack.begin()) ||
        GetBig32(&ack[4]) != chip || GetBig32(&ack[8]) != index)
        throw glo::Exception_t{DescribeWrongEraseAck(ack, read, chip, index)};
}

void DataCardDevice_t::StartWrite(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t offset,
                                  std::uint32_t pageSize)
{
    if (pageSize == 0 || offset % pageSize != 0)
        throw glo::Exception_t{
            fmt::format(L"A write from offset 0x{:X} does not start on a page of {} bytes", offset, pageSize)};
    std::array<std::uint8_t, 10> data{chip, addressBytes};
    PutBig32(&data[2], offset);
    PutBig32(&data[6], pageSize);
    SendVendorRequest(StartWriteRequest, data);
}

void DataCardDevice_t::EndWrite()
{
    SendVendorRequest(EndWriteRequest, {});
}

std::wstring DataCardDevice_t::GetName()
{
    std::array<std::uint8_t, NameSize> name{};
    ReceiveVendorRequest(GetNameRequest, name);
    const auto end = std::find(name.begin(), name.end(), 0);
    return glo::ToWide(std::string(name.begin(), end), glo::AsciiCodePage);
}

bool DataCardDevice_t::IsCardwell()
{
    if (!isCardwell_)
        isCardwell_ = GetName().find(L"Cardwell") != std::wstring::npos;
    return *isCardwell_;
}

std::vector<std::wstring> FindProgrammers(const thr::CancelRequested_t& cancel, std::wstring_view prefix)
{
    std::vector<std::wstring> names;
    if (!GetProgrammerDriver()->IsInstalled())
        return names;
    for (int n = 0; n < MaxProgrammers; ++n) {
        std::wstring name = std::wstring{prefix} + std::to_wstring(n);
        if (!DataCardDevice_t{cancel, name}.HasOpenFailed())
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::wstring> FindDataCardProgrammers(const thr::CancelRequested_t& cancel)
{
    return FindProgrammers(cancel, DataCardPrefix);
}

std::vector<std::wstring> FindAviationCardProgrammers(const thr::CancelRequested_t& cancel)
{
    return FindProgrammers(cancel, AviationCardPrefix);
}

} // namespace usb
