#include "quellix/Actions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/pidfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quellix {

const Program_t Hoplin{"Hoplin.exe", "Kill Hoplin.exe: KillProcess returned %s "};
const Program_t Zarnet{"Zarnet.exe", "Kill Zarnet.exe: KillProcess returned %s "};
const Program_t Brevane{"Brevane.exe", "Kill Brevane.exe: KillProcess returned %s "};
const Program_t Ostrel{"Ostrel.exe", "Kill Ostrel.exe: KillProcess returned %s "};
const Program_t Pelagro{"Pelagro.exe", "Kill Pelagro.exe: KillProcess returned %s "};
const Program_t Talvas{"Talvas.exe", "Kill Talvas.exe: KillProcess returned %s "};
const Program_t Korrimo{"Korrimo.exe", "Kill Korrimo.exe.exe: KillProcess returned %s "};
const Program_t Tessaly{"Tessaly.exe", "Kill Tessaly.exe: KillProcess returned %s "};
const Program_t Fennick{"Fennick.exe", "Kill Fennick.exe: KillProcess returned %s "};

namespace {

/// How long a program ended by force may take to let go of its files; it has ended either way.
constexpr std::chrono::milliseconds ForcedEndWait{1000};

/// A process descriptor, closed on every path.
class PidFd_t {
public:
    explicit PidFd_t(pid_t pid) : fd_(pidfd_open(pid, 0)) {}
    PidFd_t(const PidFd_t&) = delete;
    PidFd_t& operator=(const PidFd_t&) = delete;
    ~PidFd_t()
    {
        if (fd_ >= 0)
            close(fd_);
    }

    bool IsOpen() const { return fd_ >= 0; }
    bool Signal(int signal) const { return pidfd_send_signal(fd_, signal, nullptr, 0) == 0; }

    /// True once the process has ended, a zombie included.
    bool WaitForEnd(std::chrono::milliseconds timeout) const
    {
        pollfd entry{fd_, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const int ready = poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

private:
    int fd_;
};

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool IsMapProduct(std::string_view name)
{
    constexpr std::string_view extension = ".tdb";
    return name.size() >= extension.size() && EqualNoCase(name.substr(name.size() - extension.size()), extension);
}

/// A file that grants writing to nobody. Installers run as root, whom its mode does not stop, and its times are to
/// stay all the same.
bool IsReadOnly(int fd)
{
    struct stat status {};
    return fstat(fd, &status) != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void LogFormatted(QuellixHandle installation, const char* format, const std::string& argument)
{
    std::array<char, MaxLogLine> line{};
    std::snprintf(line.data(), line.size(), format, argument.c_str());
    Log(installation, line.data());
}

} // namespace

std::span<const Program_t* const> AllPrograms()
{
    static constexpr std::array programs{&Hoplin,  &Brevane, &Ostrel,  &Pelagro, &Talvas,
                                         &Korrimo, &Tessaly, &Fennick, &Zarnet};
    return programs;
}

void Log(QuellixHandle installation, std::string_view line)
{
    if (installation && installation->log)
        installation->log(installation->context, std::string{line}.c_str());
}

bool KillProcess(const ProcessListIntf_t& processes, std::string_view programFile, std::chrono::milliseconds grace)
{
    for (const Process_t& process : processes.List()) {
        if (!IsProgram(process.executable, programFile))
            continue;
        const PidFd_t target{process.pid};
        // The descriptor holds the process; had the id been taken by another meanwhile, its executable tells.
        if (!target.IsOpen() || !IsProgram(ReadExecutable(process.pid), programFile))
            return false;
        if (target.Signal(SIGTERM) && target.WaitForEnd(grace))
            return true;
        if (target.WaitForEnd(std::chrono::milliseconds{0}))
            return true;
        // Here a process ended by another cannot be given an exit code of 0: it ends by the signal, which is the
        // forced end that the system has.
        if (!target.Signal(SIGKILL))
            return false;
        target.WaitForEnd(ForcedEndWait);
        return true;
    }
    return false;
}

unsigned StopProgram(QuellixHandle installation, const ProcessListIntf_t& processes, const Program_t& program)
{
    const bool ended = KillProcess(processes, program.file);
    LogFormatted(installation, std::string{program.logFormat}.c_str(), ended ? "true" : "false");
    return 0;
}

unsigned StopAllPrograms(QuellixHandle installation, const ProcessListIntf_t& processes)
{
    for (const Program_t* program : AllPrograms())
        StopProgram(installation, processes, *program);
    return 0;
}

unsigned TouchMapProducts(QuellixHandle installation, const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            if (IsMapProduct(entry->d_name))
                names.emplace_back(entry->d_name);
        }
        closedir(listing);
    }
    if (names.empty()) {
        LogFormatted(installation, "Error reading file in '%s' ", folder);
        return 0;
    }
    // A folder listing comes in no order of its own; by name, the lines of the log come the same way every time.
    std::ranges::sort(names);
    for (const std::string& name : names) {
        // The path is never cut, as only the log line is: a cut path would name another file.
        const std::string path = folder + name;
        // A pipe or device that bears such a name is opened without blocking, so that the action never waits on it.
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        const bool touched = fd >= 0 && !IsReadOnly(fd) && futimens(fd, nullptr) == 0;
        if (fd >= 0)
            close(fd);
        if (!touched)
            LogFormatted(installation, "Timestamp modification error for '%s' ", path);
    }
    return 0;
}

} // namespace quellix
