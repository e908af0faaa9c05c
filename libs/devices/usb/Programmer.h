#pragma once

// A card programmer, in two layers: the driver channel (`EzUsbDevice_t`), which issues controls and turns their
// failures into exceptions, and the programmer's requests (`DataCardDevice_t`). Multi-byte numbers in requests and
// acknowledgements are big-endian. One thread uses a device object at a time; nothing here locks.

#include "glo/Optional.h"
#include "usb/CardTypes.h"
#include "usb/Driver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace thr {
class CancelRequested_t;
}

namespace usb {

/// The name prefixes of the two driver families; a programmer's name is one followed by 0 to 31.
inline constexpr std::wstring_view DataCardPrefix = L"\\\\.\\vlmr1200-";
inline constexpr std::wstring_view AviationCardPrefix = L"\\\\.\\vlmr1300-";
inline constexpr int MaxProgrammers = 32;

/// The driver channel of one programmer. Every control is followed by a look at the cancel object: once it is set
/// the control raises `glo::Terminate_t`, whatever the control did; otherwise a failed control raises
/// `EzUsbDeviceError_t`.
class EzUsbDevice_t {
public:
    /// Opening does not raise: a programmer that cannot be opened fails its first control.
    EzUsbDevice_t(const thr::CancelRequested_t& cancel, std::wstring_view deviceName);
    virtual ~EzUsbDevice_t();
    EzUsbDevice_t(const EzUsbDevice_t&) = delete;
    EzUsbDevice_t& operator=(const EzUsbDevice_t&) = delete;

    bool HasOpenFailed() const { return handle_ == nullptr; }
    const std::wstring& GetDeviceName() const { return name_; }

    void SendVendorRequest(std::uint8_t request, std::span<const std::uint8_t> data, std::uint16_t value = 0,
                           std::uint16_t index = 0);
    /// A failure's message also names the device, the request and the buffer.
    void ReceiveVendorRequest(std::uint8_t request, std::span<std::uint8_t> buffer, std::uint16_t value = 0,
                              std::uint16_t index = 0);
    /// On a Cardwell programmer in pieces of 264 bytes. Return the bytes moved.
    std::uint32_t ReadBulk(std::span<std::uint8_t> buffer);
    std::uint32_t WriteBulk(std::span<const std::uint8_t> data);
    /// Makes pending bulk calls fail, of this object or of another on the same programmer.
    void AbortPipes();
    void ResetDevice();

    virtual bool IsCardwell() = 0;

private:
    void Finish(int error);

    const thr::CancelRequested_t& cancel_;
    std::wstring name_;
    int openError_ = 0;
    std::unique_ptr<ProgrammerHandleIntf_t> handle_;
};

/// The requests of a card programmer.
class DataCardDevice_t : public EzUsbDevice_t {
public:
    using EzUsbDevice_t::EzUsbDevice_t;

    /// Starts streaming pages with their spare areas from the offset inside the chip. The offset must be a
    /// multiple of the page size, or `glo::Exception_t` is raised before anything is sent.
    void StartRead(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t offset, std::uint32_t pageSize,
                   std::uint8_t readMode);
    void EndRead();
    /// Asks a second time when the first answer begins C0 C0, and keeps the second.
    CardId_t ReadCardId();
    /// The offset must be a multiple of the block size. One acknowledgement per block follows.
    void EraseBlocks(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t offset, std::uint32_t count,
                     std::uint32_t blockSize);
    /// Raises `glo::Exception_t` unless the next 12 bytes acknowledge block `index` of the request on the chip.
    void WaitEraseAck(std::uint32_t chip, std::uint32_t index);
    void StartWrite(std::uint8_t chip, std::uint8_t addressBytes, std::uint32_t offset, std::uint32_t pageSize);
    void EndWrite();
    /// The programmer model's name.
    std::wstring GetName();
    /// Asked once: whether the name says "Cardwell".
    bool IsCardwell() override;

private:
    glo::Optional_t<bool> isCardwell_;
};

/// The names, prefix and 0 to 31, on which a programmer opens, in that order.
std::vector<std::wstring> FindProgrammers(const thr::CancelRequested_t& cancel, std::wstring_view prefix);
std::vector<std::wstring> FindDataCardProgrammers(const thr::CancelRequested_t& cancel);
std::vector<std::wstring> FindAviationCardProgrammers(const thr::CancelRequested_t& cancel);

} // namespace usb
