#include "spo/SerialPort.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/StopWatch.h"
#include "spo/Exception.h"
#include "spo/impl/Line.h"
#include "spo/impl/PortLock.h"
#include "thr/CancelRequested.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>

namespace spo {

namespace {

constexpr std::uint32_t NoTimeout = 0xFFFFFFFF;
/// How long a wait goes before it looks at the cancel object again. The port itself ends the wait as soon as bytes
/// come or leave, so the slice only bounds how late a cancel is seen, and a quiet line costs a call every 50 ms
/// rather than one every millisecond.
constexpr std::uint32_t CancelSliceMs = 50;
constexpr int FixedPortCount = 8;
constexpr int DrainPollMs = 2;

/// The milliseconds until the elapsed time is past the time-out: a wait ends only then, never at it.
std::uint32_t Remaining(const win::StopWatch_t& watch, std::uint32_t timeoutMs)
{
    if (timeoutMs == NoTimeout)
        return NoTimeout;
    const auto elapsed = watch.GetElapsed();
    return elapsed > timeoutMs ? 0 : timeoutMs - elapsed + 1;
}

/// Waits for the port to be ready, in slices, so that a cancel is seen. False when the time passed.
bool WaitReady(int fd, short events, const win::StopWatch_t& watch, std::uint32_t timeoutMs,
               const thr::CancelRequested_t& cancel)
{
    for (;;) {
        thr::ThrowIfCancelled(cancel);
        const auto left = Remaining(watch, timeoutMs);
        pollfd port{fd, events, 0};
        const int slice = static_cast<int>(std::min(left, CancelSliceMs));
        const int ready = ::poll(&port, 1, slice);
        if (ready < 0 && errno != EINTR)
            throw CommFileError_t{errno};
        if (ready > 0) {
            // A device unplugged or a line hung up reports no error number of its own here: it is told as the port
            // gone.
            if (port.revents & (POLLERR | POLLNVAL))
                throw Exception_t{L"The port is gone."};
            return true;
        }
        if (timeoutMs != NoTimeout && watch.GetElapsed() > timeoutMs)
            return false;
    }
}

} // namespace

std::string GetDevicePath(std::wstring_view portName)
{
    std::string name = glo::ToUtf8(portName);
    if (name.size() == 4 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o') &&
        (name[2] == 'M' || name[2] == 'm') && name[3] >= '1' && name[3] < '1' + FixedPortCount)
        return "/dev/ttyS" + std::string(1, static_cast<char>(name[3] - 1));
    if (!name.empty() && name.front() == '/')
        return name;
    return "/dev/" + name;
}

SerialPort_t::SerialPort_t(std::wstring_view portName, const LineSettings_t& settings)
{
    const std::string path = GetDevicePath(portName);
    // A port that is not there is refused with its own error before a lock file is made in its name.
    if (::access(path.c_str(), F_OK) != 0)
        throw CommFileError_t{errno};
    lock_ = std::make_unique<impl::PortLock_t>(path);
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int code = errno;
        Close();
        throw CommFileError_t{code};
    }
    const auto fail = [this](int code) {
        Close();
        throw CommFileError_t{code};
    };
    // Ours alone: against programs that open it later the terminal's exclusive mode, against those that lock it
    // (and ourselves) a lock, and against one that had it open before a look at who has it open.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        fail(errno == EWOULDBLOCK ? EBUSY : errno);
    // Looked at before the exclusive mode, which would keep the other program from opening it again.
    if (const int other = impl::FindOtherOpener(path)) {
        Close();
        // The system's words for EBUSY ("Device or resource busy") do not say, as they do on other systems, that
        // another program holds the port: the holder is added so that the user knows which one to close.
        CommFileError_t busy{EBUSY};
        busy.AppendMessage(L"The port is open in process " + std::to_wstring(other) + L".");
        throw busy;
    }
    // A pseudo-terminal of an older kernel may refuse the exclusive mode; the lock and the look above still hold.
    ::ioctl(fd_, TIOCEXCL);
    if (!ConfigureLine(fd_, settings))
        fail(errno);
    // A pseudo-terminal has no modem lines: holding DTR and RTS on may fail there, which is no error.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIS, &lines);
    if (!FlushLine(fd_))
        fail(errno);
    hasCounters_ = GetErrorCounters(fd_, counters_);
}

SerialPort_t::~SerialPort_t()
{
    Close();
}

void SerialPort_t::Close() noexcept
{
    // The lock goes first: once the last descriptor of a pseudo-terminal is closed, its number is given to the next
    // one that any program opens, which would find this process's lock on it and take the new port for held.
    lock_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::uint32_t SerialPort_t::GetBaudRate() const
{
    std::uint32_t rate = 0;
    if (!GetLineRate(fd_, rate))
        throw CommFileError_t{errno};
    return rate;
}

void SerialPort_t::SetBaudRate(std::uint32_t rate)
{
    if (!SetLineRate(fd_, rate))
        throw CommFileError_t{errno};
}

void SerialPort_t::CheckLineErrors()
{
    if (!hasCounters_)
        return;
    std::array<int, 5> now{};
    if (!GetErrorCounters(fd_, now))
        throw CommFileError_t{errno};
    static constexpr std::array<std::uint32_t, 5> bits{CommError_t::Break, CommError_t::Frame, CommError_t::Overrun,
                                                       CommError_t::Parity, CommError_t::Overflow};
    std::uint32_t errors = 0;
    for (std::size_t index = 0; index < now.size(); ++index) {
        if (now[index] != counters_[index])
            errors |= bits[index];
    }
    counters_ = now;
    if (errors != 0)
        throw CommError_t{errors};
}

std::span<const std::uint8_t> SerialPort_t::Read(std::uint32_t timeoutMs, const thr::CancelRequested_t& cancel)
{
    const win::StopWatch_t watch;
    for (;;) {
        CheckLineErrors();
        if (!WaitReady(fd_, POLLIN, watch, timeoutMs, cancel))
            throw glo::Timeout_t{L"Nothing came from the serial port within " + std::to_wstring(timeoutMs) + L" ms"};
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            // The counters move only when the faulty byte has arrived, that is during the wait: looked at again, so
            // that a line error is raised even though the bytes it came with are waiting.
            CheckLineErrors();
            return {buffer_.data(), static_cast<std::size_t>(got)};
        }
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            throw CommFileError_t{errno};
        // Readable and yet nothing: the line hung up.
        if (got == 0)
            throw Exception_t{L"The port is gone."};
    }
}

void SerialPort_t::Write(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs,
                         const thr::CancelRequested_t& cancel)
{
    const win::StopWatch_t watch;
    // The system may take part of the bytes at a time: the rest follow as the port takes them, within the time-out,
    // so a write ends with all of them or with a time-out, never short.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            throw CommFileError_t{errno};
        if (!WaitReady(fd_, POLLOUT, watch, timeoutMs, cancel))
            throw glo::Timeout_t{L"The serial port took nothing more within " + std::to_wstring(timeoutMs) + L" ms"};
    }
    // The bytes must have left before the unit can answer them; they leave at the line's pace. The drain is watched
    // here rather than left to the system's, which would wait without limit and without seeing a cancel; a queue
    // still full when the time is up is a line error: the line's error bits when it has any, else one without bits.
    for (;;) {
        int queued = 0;
        // A port that cannot tell its queue is taken as drained; a port gone is told by the look at its errors.
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0)
            break;
        thr::ThrowIfCancelled(cancel);
        if (timeoutMs != NoTimeout && watch.GetElapsed() > timeoutMs) {
            CheckLineErrors();
            throw CommError_t{0};
        }
        ::usleep(DrainPollMs * 1000);
    }
    CheckLineErrors();
}

} // namespace spo
