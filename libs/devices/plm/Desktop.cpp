/*
 * Keeps one desktop for the whole process behind a mutex and hands out shared ownership of it.
 * Until SetDesktop puts in another, the holder has an AbsentDesktop_t, whose Load returns false,
 * so Libraries_t gives up at its first step. GetDesktop copies the pointer under the lock, so a
 * caller that keeps its copy goes on with the same object after a swap. The lock covers the
 * pointer alone, not the calls made through it.
 */
#include "plm/Desktop.h"

#include <mutex>

namespace plm {
namespace {

/// No vendor software on this system: nothing loads, and every call fails.
class AbsentDesktop_t final : public DesktopIntf_t {
public:
    // Negative and different from each code in `results`, so tests for below 0, below 1 and not
    // Success all see a failure, and none takes it for NoSlots or AlreadyQueued.
    static constexpr int Missing = -1;

    bool Load(Library_t, std::wstring_view) override { return false; }
    void Free(Library_t) override {}

    int GetHotSyncPath(std::string&, std::size_t) override { return Missing; }
    int GetConduit(std::string_view, ConduitHandle_t&) override { return Missing; }
    bool IsConduitBlock(ConduitHandle_t) override { return false; }
    void FreeConduit(ConduitHandle_t) override {}
    int GetConduitDirectory(std::string_view, std::string&, std::size_t&) override { return Missing; }
    int GetConduitFileName(std::string_view, std::string&, std::size_t&) override { return Missing; }

    // The result is a count and not a code: 0 makes the loop of GetUsers run no rounds.
    std::int16_t GetUserCount() override { return 0; }
    int GetUserId(int, std::uint32_t&) override { return Missing; }
    int GetUserName(std::uint32_t, std::string&, std::size_t&) override { return Missing; }
    int GetUserFolder(std::uint32_t, std::string&, std::size_t&) override { return Missing; }
    int GetUserRootFolder(std::string&, std::size_t&) override { return Missing; }
    int GetUserSetting(std::uint32_t, std::string_view, std::string_view, std::string&, std::size_t&,
                       std::string_view) override
    {
        return Missing;
    }
    int FindUser(std::string_view, std::uint32_t&) override { return Missing; }
    int GetSlotCount(std::uint32_t, std::uint16_t&) override { return Missing; }
    int GetSlotIds(std::uint32_t, std::vector<std::uint32_t>&, std::uint16_t&) override { return Missing; }
    int GetSlotMediaType(std::uint32_t, std::uint32_t, std::uint32_t&) override { return Missing; }
    int GetSlotName(std::uint32_t, std::uint32_t, std::string&, std::uint32_t&) override { return Missing; }

    int InstallFile(std::string_view, std::string_view) override { return Missing; }
    int RemoveQueuedFile(std::string_view, std::string_view) override { return Missing; }
    int InstallFileToSlot(std::uint32_t, std::uint32_t, std::string_view) override { return Missing; }
    int RemoveQueuedSlotFile(std::uint32_t, std::uint32_t, std::string_view) override { return Missing; }
};

std::mutex& DesktopLock()
{
    static std::mutex lock;
    return lock;
}

// Gives out the holder itself, not a copy, so call it only with DesktopLock held.
std::shared_ptr<DesktopIntf_t>& CurrentDesktop()
{
    static std::shared_ptr<DesktopIntf_t> desktop = std::make_shared<AbsentDesktop_t>();
    return desktop;
}

} // namespace

std::shared_ptr<DesktopIntf_t> GetDesktop()
{
    const std::lock_guard lock{DesktopLock()};
    return CurrentDesktop();
}

std::shared_ptr<DesktopIntf_t> SetDesktop(std::shared_ptr<DesktopIntf_t> desktop)
{
    const std::lock_guard lock{DesktopLock()};
    // The move leaves the holder null, so the next statement has to fill it before the lock is
    // released.
    std::shared_ptr<DesktopIntf_t> previous = std::move(CurrentDesktop());
    // A null argument becomes a fresh absent desktop, which lets callers of GetDesktop use the
    // result without a null test.
    CurrentDesktop() = desktop ? std::move(desktop) : std::make_shared<AbsentDesktop_t>();
    return previous;
}

} // namespace plm
