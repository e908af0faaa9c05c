#include "spo/impl/PortLock.h"

#include "glo/Encoding.h"
#include "spo/Exception.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace spo::impl {
namespace {

namespace fs = std::filesystem;

/// A lock file holds a process id in ten characters and a line end, or (in an older form) four binary bytes.
constexpr std::size_t MostLockBytes = 64;

bool IsAlive(int pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

[[noreturn]] void ThrowHeld(int pid, std::wstring_view how)
{
    CommFileError_t busy{EBUSY};
    busy.AppendMessage(L"The port is " + std::wstring{how} + L" process " + std::to_wstring(pid) + L".");
    throw busy;
}

} // namespace

std::string GetLockFilePath(std::string_view devicePath)
{
    constexpr std::string_view Devices = "/dev/";
    std::string name{devicePath.starts_with(Devices) ? devicePath.substr(Devices.size())
                                                     : devicePath.substr(devicePath.rfind('/') + 1)};
    for (char& c : name)
        if (c == '/')
            c = '_';
    return std::string{LockFolder} + "/LCK.." + name;
}

int GetLockingProcess(const std::string& lockFile)
{
    const int descriptor = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return 0;
    char bytes[MostLockBytes];
    const ssize_t got = ::read(descriptor, bytes, sizeof bytes);
    ::close(descriptor);
    if (got <= 0)
        return 0;
    int pid = 0;
    const char* at = bytes;
    const char* end = bytes + got;
    while (at < end && *at == ' ')
        ++at;
    // The text form is digits, blanks and a line end alone: four bytes with any other among them are the binary
    // form, even where its first byte reads as a digit.
    const bool text = std::all_of(static_cast<const char*>(bytes), end,
                                  [](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '\n'; });
    if (const auto [next, error] = std::from_chars(at, end, pid); !text || error != std::errc{} || next == at) {
        if (got != 4)
            return 0;
        pid = static_cast<int>(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
                               static_cast<unsigned char>(bytes[2]) << 16 | static_cast<unsigned char>(bytes[3]) << 24);
    }
    return pid != ::getpid() && IsAlive(pid) ? pid : 0;
}

int FindOtherOpener(const std::string& devicePath)
{
    std::error_code error;
    const fs::path device = fs::canonical(devicePath, error);
    if (error)
        return 0;
    const int self = ::getpid();
    for (const fs::directory_entry& process : fs::directory_iterator{"/proc", error}) {
        int pid = 0;
        const std::string name = process.path().filename().string();
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ptr != name.data() + name.size() ||
            pid == self)
            continue;
        std::error_code unreadable;
        for (const fs::directory_entry& file : fs::directory_iterator{process.path() / "fd", unreadable}) {
            std::error_code gone;
            if (fs::read_symlink(file.path(), gone) == device)
                return pid;
        }
    }
    return 0;
}

PortLock_t::PortLock_t(const std::string& devicePath)
{
    const std::string lock = GetLockFilePath(devicePath);
    if (const int holder = GetLockingProcess(lock))
        ThrowHeld(holder, L"locked by");
    // A stale lock, or one of ours, is replaced.
    ::unlink(lock.c_str());
    const int descriptor = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
        // Another program took it in the meantime; a folder closed to this user leaves the port unlocked.
        if (errno == EEXIST)
            if (const int holder = GetLockingProcess(lock))
                ThrowHeld(holder, L"locked by");
        return;
    }
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    const bool written = ::write(descriptor, text, static_cast<std::size_t>(length)) == length;
    ::close(descriptor);
    if (written)
        path_ = lock;
    else
        ::unlink(lock.c_str());
}

PortLock_t::~PortLock_t()
{
    if (!path_.empty() && GetLockingProcess(path_) == 0)
        ::unlink(path_.c_str());
}

} // namespace spo::impl
