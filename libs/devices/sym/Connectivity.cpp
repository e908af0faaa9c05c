/*
 * Keeps one process-wide pointer to the connectivity library behind a mutex and lets callers read
 * or exchange it. The pointer starts at an implementation that refuses to load and answers its
 * calls with a failing result, so callers need no null check. NokiaApi_t::Instance reads it each
 * time and builds a new connection when the pointer has changed.
 */
#include "sym/Connectivity.h"

#include <mutex>

namespace sym {
namespace {

/// No vendor library on this system: it does not load, and every call fails.
class AbsentConnectivity_t final : public ConnectivityIntf_t {
public:
    // Differs from Success and from the codes in results, so a caller that tests for a missing
    // file, a busy file or a cancel does not mistake it for one of those.
    static constexpr std::uint32_t Missing = 0x80000001;

    bool IsLoadable() override { return false; }
    std::uint32_t Initialize(std::uint32_t, std::wstring_view) override { return Missing; }
    std::uint32_t Uninitialize(std::uint32_t) override { return Missing; }
    std::uint32_t OpenDeviceManagement(Handle_t&) override { return Missing; }
    std::uint32_t CloseDeviceManagement(Handle_t) override { return Missing; }
    std::uint32_t GetDeviceCount(Handle_t, std::uint32_t&) override { return Missing; }
    std::uint32_t GetDevices(Handle_t, std::uint32_t&, std::vector<DeviceRecord_t>&) override { return Missing; }
    std::uint32_t FreeDevices(std::vector<DeviceRecord_t>&) override { return Missing; }
    std::uint32_t OpenFileSystem(std::wstring_view, std::uint32_t&, Handle_t&, std::uint32_t&) override
    {
        return Missing;
    }
    std::uint32_t CloseFileSystem(Handle_t) override { return Missing; }
    std::uint32_t GetMemoryInfo(Handle_t, std::wstring_view, std::uint64_t&, std::uint64_t&, std::uint64_t&) override
    {
        return Missing;
    }
    std::uint32_t CreateFolder(Handle_t, std::wstring_view, std::wstring_view) override { return Missing; }
    std::uint32_t FindFile(Handle_t, std::wstring_view, FileRecord_t&, std::wstring_view) override { return Missing; }
    std::uint32_t FreeFileRecord(FileRecord_t&) override { return Missing; }
    std::uint32_t CopyFile(Handle_t, std::uint32_t, std::wstring_view, std::wstring_view, std::wstring_view) override
    {
        return Missing;
    }
    std::uint32_t StartListening(Handle_t, FileNotifyIntf_t&) override { return Missing; }
    std::uint32_t StopListening(Handle_t, FileNotifyIntf_t&) override { return Missing; }
};

// Made on first use, so a call during static initialisation finds it ready.
std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ConnectivityIntf_t>& CurrentLibrary()
{
    static std::shared_ptr<ConnectivityIntf_t> library = std::make_shared<AbsentConnectivity_t>();
    return library;
}

} // namespace

// Returns a counted reference, so a library in use stays alive after another has been set.
std::shared_ptr<ConnectivityIntf_t> GetConnectivity()
{
    const std::lock_guard lock{LibraryLock()};
    return CurrentLibrary();
}

std::shared_ptr<ConnectivityIntf_t> SetConnectivity(std::shared_ptr<ConnectivityIntf_t> library)
{
    const std::lock_guard lock{LibraryLock()};
    // The move leaves the slot null until the next line fills it; the lock over both lines hides
    // that moment from GetConnectivity.
    std::shared_ptr<ConnectivityIntf_t> previous = std::move(CurrentLibrary());
    CurrentLibrary() = library ? std::move(library) : std::make_shared<AbsentConnectivity_t>();
    return previous;
}

} // namespace sym
