/*
 * Exercises port enumeration, the mapping of names to devices, reading, baud rates, locking and
 * error texts without serial hardware. A pseudo-terminal stands in for the port: the test writes
 * to its master end while `SerialPort_t` opens the other end by path. The locking test adds a
 * second living process and lock files written by hand, and turns each attempt to open the port
 * into an error code. Some tests change state of the whole process, such as the locale or an
 * environment variable, so the order of setting, checking and restoring matters there.
 */
#include "spo/SerialPort.h"
#include "spo/Enumeration.h"
#include "spo/Exception.h"
#include "spo/impl/PortLock.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/StopWatch.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace spo {
namespace {

using Names = std::vector<std::wstring>;

TEST(Enumeration, MergesSourcesOnceInCollationOrderKeepingTheFirstSpelling)
{
    const Names fixed{L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8"};
    // Duplicates are found without regard to case, so "com3" and the second "COM1" drop out and
    // eight names plus one remain. The order is by text, not by number: "COM10" lands between
    // "COM1" and "COM2".
    EXPECT_EQ(MergePorts(fixed, {L"COM10", L"com3", L"COM1"}),
              (Names{L"COM1", L"COM10", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8"}));
    EXPECT_EQ(MergePorts(MergePorts({}, {L"com11"}), {L"COM11"}), Names{L"com11"});
}

TEST(Enumeration, TakesTheSerialDevicesThatTheFixedNamesLeaveOut)
{
    // ttyS8 is the first device past those of COM1 to COM8, which are ttyS0 to ttyS7. The last
    // name has a number too large for 64 bits and must still be accepted, so a check that converts
    // the digits has to cope with overflow.
    for (const char* name : {"ttyUSB0", "ttyACM12", "ttyS8", "ttyS31", "ttyS99999999999999999999"})
        EXPECT_TRUE(IsExtraSerialDevice(name)) << name;
    // The first two are already offered as COM1 and COM8. "ttyS" lacks a number and "ttyS1a" has a
    // letter after it.
    for (const char* name : {"ttyS0", "ttyS7", "ttyS", "ttyS1a", "tty0", "ttyprintk", "sda"})
        EXPECT_FALSE(IsExtraSerialDevice(name)) << name;
}

TEST(Enumeration, AlwaysHoldsTheFixedNames)
{
    const auto ports = EnumeratePorts();
    for (const auto* name : {L"COM1", L"COM8"})
        EXPECT_NE(std::ranges::find(ports, name), ports.end());
}

TEST(Enumeration, OffersTheNamesOfTheValuesUnderThePortSpecification)
{
    const auto folder = support::MakeFolder();
    // The names of the values become ports, whatever their type or data: a text, a number and an
    // empty text all count. The bytes c3 9c are the UTF-8 form of U+00DC, which the wide name
    // below must show as one character.
    support::WriteFile(folder / "Velmor/settings.conf",
                       "[Software\\Velmor\\SerialPortSpecification]\nUSB Serial=text:ignored\ncom3=dword:7\n"
                       "Bluetooth \xc3\x9c=text:\n");
    // Must be set before the ports are enumerated, and stay in scope while they are.
    const support::ScopedVariable_t machine{"XDG_CONFIG_DIRS", folder.string()};
    const auto ports = EnumeratePorts();
    EXPECT_NE(std::ranges::find(ports, L"USB Serial"), ports.end());
    EXPECT_NE(std::ranges::find(ports, L"Bluetooth \u00dc"), ports.end());
    // The fixed name comes first and keeps its spelling.
    EXPECT_EQ(std::ranges::count_if(ports, [](const std::wstring& name) { return name == L"COM3" || name == L"com3"; }),
              1);
    EXPECT_NE(std::ranges::find(ports, L"COM3"), ports.end());
}

TEST(Enumeration, FollowsTheSearchSettings)
{
    // Switching serial search off wins over the other settings, which keep their defaults here.
    // With only the automatic search off, the named port is the sole candidate, and "Automatic" is
    // what comes back when none is named.
    EXPECT_TRUE(GetPortsToSearch({.doSerial = false}).empty());
    EXPECT_EQ(GetPortsToSearch({.doAutoSerial = false, .serialPort = L"COM4"}), Names{L"COM4"});
    EXPECT_EQ(GetPortsToSearch({.doAutoSerial = false}), Names{L"Automatic"});
    EXPECT_EQ(GetPortsToSearch({}), EnumeratePorts());
}

TEST(SerialPort, NamesMapToDevices)
{
    // COM1 to COM8 count from 1 and the devices from 0, so COM8 is ttyS7, in either letter case.
    // Any other name, COM9 included, is taken as a device below /dev, and a full path stays as it
    // is.
    EXPECT_EQ(GetDevicePath(L"COM1"), "/dev/ttyS0");
    EXPECT_EQ(GetDevicePath(L"com8"), "/dev/ttyS7");
    EXPECT_EQ(GetDevicePath(L"COM9"), "/dev/COM9");
    EXPECT_EQ(GetDevicePath(L"ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(GetDevicePath(L"/dev/ttyACM1"), "/dev/ttyACM1");
}

// A pseudo-terminal whose master end the test holds; `path` names the end that a port opens.
// Declare it before the port, so that the port closes first.
struct Pty_t {
    Pty_t()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process, and
        // O_CLOEXEC keeps the master out of the programs started below. The other end can be
        // opened only after the unlock.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(master);
        ::unlockpt(master);
        // ptsname returns a buffer that its next call may overwrite, so the name is copied.
        path = ::ptsname(master);
    }
    ~Pty_t() { ::close(master); }

    std::wstring Port() const { return glo::FromUtf8(path); }

    int master = -1;
    std::string path;
};

TEST(SerialPort, ReadsWhatHasArrivedAtMostAFullBuffer)
{
    Pty_t pty;
    thr::AbortSignaledFunctor_t cancel;
    SerialPort_t port{pty.Port()};
    const std::vector<std::uint8_t> bytes(300, 0x5A);
    ASSERT_EQ(::write(pty.master, bytes.data(), bytes.size()), 300);
    std::size_t total = 0;
    // One read may return only part of the 300 bytes, so the sizes are added up until all have
    // arrived. Should bytes go missing, the read times out and its exception ends the test.
    while (total < 300) {
        const auto got = port.Read(1000, cancel);
        EXPECT_LE(got.size(), SerialPort_t::BufferSize);
        total += got.size();
    }
    EXPECT_EQ(total, 300u);
}

TEST(SerialPort, AQuietLineTimesOutNoEarlier)
{
    Pty_t pty;
    thr::AbortSignaledFunctor_t cancel;
    SerialPort_t port{pty.Port()};
    // Only once the elapsed time is past the time-out, even for a time-out of 0.
    for (const std::uint32_t timeout : {0u, 100u}) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const win::StopWatch_t watch;
            EXPECT_THROW(port.Read(timeout, cancel), glo::Timeout_t);
            // Strictly greater: with a time-out of 0 the clock must still have moved on before the
            // read gives up.
            EXPECT_GT(watch.GetElapsed(), timeout);
        }
    }
    // The request is made before the read starts, and must end it as a cancellation rather than as
    // a time-out.
    cancel.RequestCancel();
    EXPECT_THROW(port.Read(1000, cancel), glo::Terminate_t);
}

TEST(SerialPort, TakesAnyRateAndFailsForAMissingPort)
{
    Pty_t pty;
    // 14400 has no speed constant of its own in termios, unlike 115200 below.
    SerialPort_t port{pty.Port(), {.baudRate = 14400}};
    EXPECT_EQ(port.GetBaudRate(), 14400u);
    port.SetBaudRate(115200);
    EXPECT_EQ(port.GetBaudRate(), 115200u);
    try {
        SerialPort_t missing{L"/dev/no-such-port"};
        FAIL();
    } catch (const CommFileError_t& error) {
        EXPECT_EQ(error.GetCode(), ENOENT);
        EXPECT_EQ(error.GetSubId(), std::to_string(ENOENT));
    }
}

TEST(SerialPort, TellsTheSystemsTextInEnglishWhateverTheLocale)
{
    // Copied at once, since a later setlocale may overwrite the text that the pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8", "de_DE.ISO-8859-1", "tr_TR.UTF-8"}) {
        // A locale that is not installed gives null and leaves the current one in place, so it is
        // skipped.
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        EXPECT_EQ(CommFileError_t{EINVAL}.GetMessage(), L"Windows Error Code: 22\nInvalid argument\n") << locale;
    }
    std::setlocale(LC_ALL, before.c_str());
}

/// Another program, which sleeps until it is ended; with a device, it has it open as its standard input.
struct OtherProgram_t {
    explicit OtherProgram_t(const std::string& device = {})
    {
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        // Descriptor 0 is opened in the child alone; the test process never holds the device
        // through it.
        if (!device.empty())
            ::posix_spawn_file_actions_addopen(&actions, 0, device.c_str(), O_RDWR | O_NOCTTY, 0);
        // The argument array takes pointers to non-const characters, hence arrays rather than
        // literals.
        char sleep[] = "sleep";
        char forever[] = "600";
        char* arguments[] = {sleep, forever, nullptr};
        EXPECT_EQ(::posix_spawnp(&pid, "sleep", &actions, nullptr, arguments, environ), 0);
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ~OtherProgram_t() { End(); }

    // May be called twice, as the destructor calls it again. Waiting for the child reaps it;
    // otherwise its id would still exist as a zombie's. The check of `pid` matters because kill
    // with 0 signals the caller's whole process group.
    void End()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = 0;
    }

    pid_t pid = 0;
};

// Returns 0 when the port opens, closing it again at once, or else the error's code. `message` is
// written only on failure.
int BusyCode(const Pty_t& pty, std::wstring* message = nullptr)
{
    try {
        SerialPort_t port{pty.Port()};
        return 0;
    } catch (const CommFileError_t& error) {
        if (message)
            *message = error.GetMessage();
        return error.GetCode();
    }
}

TEST(SerialPort, LeavesAPortThatAnotherProgramHasOpenOrLocked)
{
    Pty_t pty;
    const std::string lock = impl::GetLockFilePath(pty.path);
    EXPECT_EQ(lock, "/var/lock/LCK..pts_" + pty.path.substr(pty.path.rfind('/') + 1));
    EXPECT_EQ(impl::GetLockFilePath("/dev/ttyS0"), "/var/lock/LCK..ttyS0");
    std::wstring message;
    {
        // Opened plainly, without a lock of any kind.
        const OtherProgram_t other{pty.path};
        EXPECT_EQ(BusyCode(pty, &message), EBUSY);
        EXPECT_NE(message.find(L"open in process " + std::to_wstring(other.pid)), std::wstring::npos)
            << glo::ToUtf8(message);
    }
    {
        // A lock file of a living program, in the text form and the binary form.
        OtherProgram_t other;
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(other.pid));
        // For process 4242 the text form is six blanks, the digits and a newline. The binary form
        // is the id's four bytes in the machine's order, built with an explicit length because
        // some of them may be zero.
        for (const std::string& content :
             {std::string{text}, std::string(reinterpret_cast<const char*>(&other.pid), 4)}) {
            // The temporary stream is closed at the end of this statement, so the content is on
            // file before the port looks at it.
            std::ofstream{lock, std::ios::binary} << content;
            EXPECT_EQ(BusyCode(pty, &message), EBUSY);
            EXPECT_NE(message.find(L"locked by process " + std::to_wstring(other.pid)), std::wstring::npos);
        }
        // Once it has ended, its lock is stale: the port is taken, with a lock of this process.
        other.End();
        // The lock file still holds the binary form from the last round, now naming an ended
        // process.
        SerialPort_t port{pty.Port()};
        std::ifstream file{lock};
        const std::string held{std::istreambuf_iterator<char>{file}, {}};
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
        EXPECT_EQ(held, text);
    }
    EXPECT_FALSE(std::filesystem::exists(lock)) << "the lock goes with the port";
    {
        // A program that locks the device itself.
        const int other = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // flock belongs to the open file, not to the process, so a second open in this same
        // process meets the lock too and no other program is needed.
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(BusyCode(pty), EBUSY);
        ::close(other);
    }
    // Nothing of the cases above may linger: no opener, no lock file and no flock.
    EXPECT_EQ(BusyCode(pty), 0);
}

TEST(CommError, NamesTheFirstErrorThatMatters)
{
    // 0x12 has two bits set, 0x10 and 0x02, yet only the break is reported. With no bit set, the
    // text falls back to the number.
    EXPECT_EQ(CommError_t{0x12}.GetMessage(), L"The hardware detected a break condition.");
    EXPECT_EQ(CommError_t{0x08}.GetMessage(), L"The hardware detected a framing error.");
    EXPECT_EQ(CommError_t{0}.GetMessage(), L"Unknown Communications Error: 0");
}

} // namespace
} // namespace spo
