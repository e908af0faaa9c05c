#pragma once

#include "glo/NonCopyable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace thr {
class CancelRequested_t;
}

namespace spo {
namespace impl {
class PortLock_t;
}

/// The settings of a line. Every caller uses these but the rate.
struct LineSettings_t {
    std::uint32_t baudRate = 9600;
    /// 0 none, 1 odd, 2 even.
    std::uint8_t parity = 0;
    std::uint8_t byteSize = 8;
    /// 0 one stop bit, 2 two.
    std::uint8_t stopBits = 0;
    bool dsrHandshake = false;
    bool ctsHandshake = false;
    bool xonXoff = false;
    std::uint32_t inputQueue = 16384;
    std::uint32_t outputQueue = 4096;
    std::uint8_t xonChar = 0x11;
    std::uint8_t xoffChar = 0x13;
    std::uint16_t xonLimit = 256;
    std::uint16_t xoffLimit = 256;
};

/// The device file of a port name: COM1 to COM8 are /dev/ttyS0 to /dev/ttyS7, a bare "ttyUSB0" lies in /dev,
/// and a path is taken as it is. Names of ports past COM9 need no second try under a device prefix, as there is
/// no such namespace here: each name has one device file.
std::string GetDevicePath(std::wstring_view portName);

/// One serial port, opened for this process alone, raw. A port that another program holds is not taken: one that it
/// has open, as far as this user may see, one whose lock file in /var/lock names a living process, or one that it has
/// locked with `flock` or made exclusive. While open, the port is exclusive, locked, and has a lock file of this
/// process when the lock folder lets this user write. One thread uses it at a time; the cancel object is the
/// only signal from another. Time-outs are milliseconds, 0xFFFFFFFF without limit.
class SerialPort_t : glo::NonCopyable_t {
public:
    static constexpr std::size_t BufferSize = 256;

    /// Raises `CommFileError_t` when the port cannot be opened, is in use (EBUSY, with the process that holds it when
    /// known), or refuses the settings.
    explicit SerialPort_t(std::wstring_view portName, const LineSettings_t& settings = {});
    ~SerialPort_t();

    std::uint32_t GetBaudRate() const;
    void SetBaudRate(std::uint32_t rate);

    /// What has arrived, 1 to 256 bytes, as soon as there is any; valid until the next read. Raises
    /// `glo::Timeout_t` when nothing comes in time, `CommError_t` for line errors, `glo::Terminate_t` on cancel,
    /// `Exception_t` when the line is gone, and `CommFileError_t` with the system's code when a read or the look at
    /// the line's errors fails.
    std::span<const std::uint8_t> Read(std::uint32_t timeoutMs, const thr::CancelRequested_t& cancel);

    /// Writes all the bytes and waits until they have left. Raises as `Read`, and `CommError_t` when they have
    /// not left in time.
    void Write(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs, const thr::CancelRequested_t& cancel);

private:
    void CheckLineErrors();
    /// Gives up the lock file and then the port.
    void Close() noexcept;

    std::unique_ptr<impl::PortLock_t> lock_;
    int fd_ = -1;
    std::array<std::uint8_t, BufferSize> buffer_{};
    /// The line's error counters when last looked at; a port without them reports none.
    std::array<int, 5> counters_{};
    bool hasCounters_ = false;
};

} // namespace spo
