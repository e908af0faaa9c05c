#pragma once

// The seam between the card library and the programmers' driver: the controls that the library issues on an opened
// programmer. No such driver exists on this system, so the process has none unless one is set (tests set a
// simulated programmer): then every programmer name fails to open as absent, and a search finds nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace usb {

/// Request header of a vendor request: direction, type, recipient, reserved, request, padding, value and index.
inline constexpr std::size_t RequestHeaderSize = 10;

/// One opened programmer. Each call returns 0 or the system's error number; the bulk calls also say how many bytes
/// moved. Used by one thread at a time, except `AbortPipe`, which any thread may call on a second handle of the
/// same programmer to make a pending bulk call of the first fail with `ECANCELED`.
class ProgrammerHandleIntf_t {
public:
    virtual ~ProgrammerHandleIntf_t() = default;

    /// A vendor request: byte 0 of the header is 0 when `data` goes to the programmer, 1 when the programmer
    /// fills it.
    virtual int VendorRequest(std::span<const std::uint8_t, RequestHeaderSize> header,
                              std::span<std::uint8_t> data) = 0;
    /// Bytes from the bulk-in pipe (pipe 0).
    virtual int ReadBulk(std::uint32_t pipe, std::span<std::uint8_t> buffer, std::uint32_t& read) = 0;
    /// Bytes to the bulk-out pipe (pipe 1).
    virtual int WriteBulk(std::uint32_t pipe, std::span<const std::uint8_t> data, std::uint32_t& written) = 0;
    virtual int AbortPipe(std::uint32_t pipe) = 0;
    virtual int ResetDevice() = 0;
};

class ProgrammerDriverIntf_t {
public:
    virtual ~ProgrammerDriverIntf_t() = default;
    /// Opens the programmer by its device name, for this process alone; null with `error` set when it cannot.
    virtual std::unique_ptr<ProgrammerHandleIntf_t> Open(std::wstring_view deviceName, int& error) = 0;
    /// False for the absent driver, through which no programmer ever opens: a search then tries no name.
    virtual bool IsInstalled() const { return true; }
};

/// The driver that programmers open through: the absent one unless another was set.
std::shared_ptr<ProgrammerDriverIntf_t> GetProgrammerDriver();
/// Sets the driver for the whole process, or the absent one again when null, and returns the one before. Call it
/// while no programmer is open.
std::shared_ptr<ProgrammerDriverIntf_t> SetProgrammerDriver(std::shared_ptr<ProgrammerDriverIntf_t> driver);

} // namespace usb
