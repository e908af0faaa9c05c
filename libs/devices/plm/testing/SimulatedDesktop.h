#pragma once

// The handheld vendor's desktop software as a test describes it: which of its libraries load, its HotSync users
// with their folders, settings and expansion-card cardSlots, the registered conduits and the install queues. It keeps
// the libraries' conventions (result codes, buffers cut to their capacity) and counts every call that comes while
// the library it belongs to is not loaded, which the program must never make.

#include "glo/Optional.h"
#include "plm/Desktop.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace plm::testing {

class SimulatedDesktop_t final : public DesktopIntf_t {
public:
    /// Returned by a call of a library that is not loaded.
    static constexpr int NotLoaded = -1;
    static constexpr int UnknownUser = -2;
    static constexpr int UnknownSlot = -3;

    struct Slot_t {
        std::uint32_t id = 0;
        std::string name;
        std::uint32_t mediaType = 0;
        /// The files queued for it, by name, with their bytes.
        std::map<std::string, std::string> queue;
    };

    struct User_t {
        std::uint32_t id = 0;
        std::string name;
        /// Relative to the root of user folders.
        std::string folder;
        /// By section, then key.
        std::map<std::string, std::map<std::string, std::string>> settings;
        std::vector<Slot_t> cardSlots;
        /// The files queued for the internal storage, by name, with their bytes.
        std::map<std::string, std::string> queue;
    };

    /// Libraries that do not load; all load at first.
    std::set<Library_t> missing;
    /// Empty: the condition manager knows no HotSync program.
    std::string hotSyncPath = "/opt/handheld/HotSync";
    std::set<std::string> conduits;
    /// Set it to a folder of the test's own, with a final "/".
    std::string rootFolder;
    std::string statusDirectory = "Status";
    std::string statusFileName = "PdaStatus.xml";
    std::vector<User_t> users;
    /// A result that the next install of the internal storage or a slot gives in place of its own, once.
    glo::Optional_t<int> nextInstallResult;
    /// A result that every removal from a queue gives in place of its own.
    glo::Optional_t<int> removeResult;

    // What the program did.
    int unloadedCalls = 0;
    int removals = 0;
    std::map<Library_t, int> loads;
    std::set<ConduitHandle_t> openConduits;

    User_t* FindUser(std::uint32_t userId);

    bool Load(Library_t library, std::wstring_view folder) override;
    void Free(Library_t library) override;

    int GetHotSyncPath(std::string& path, std::size_t capacity) override;
    int GetConduit(std::string_view creatorId, ConduitHandle_t& handle) override;
    bool IsConduitBlock(ConduitHandle_t handle) override;
    void FreeConduit(ConduitHandle_t handle) override;
    int GetConduitDirectory(std::string_view creatorId, std::string& directory, std::size_t& size) override;
    int GetConduitFileName(std::string_view creatorId, std::string& name, std::size_t& size) override;

    std::int16_t GetUserCount() override;
    int GetUserId(int index, std::uint32_t& userId) override;
    int GetUserName(std::uint32_t userId, std::string& name, std::size_t& size) override;
    int GetUserFolder(std::uint32_t userId, std::string& folder, std::size_t& size) override;
    int GetUserRootFolder(std::string& folder, std::size_t& size) override;
    int GetUserSetting(std::uint32_t userId, std::string_view section, std::string_view key, std::string& value,
                       std::size_t& size, std::string_view fallback) override;
    int FindUser(std::string_view userName, std::uint32_t& userId) override;
    int GetSlotCount(std::uint32_t userId, std::uint16_t& count) override;
    int GetSlotIds(std::uint32_t userId, std::vector<std::uint32_t>& slotIds, std::uint16_t& count) override;
    int GetSlotMediaType(std::uint32_t userId, std::uint32_t slotId, std::uint32_t& mediaType) override;
    int GetSlotName(std::uint32_t userId, std::uint32_t slotId, std::string& name, std::uint32_t& size) override;

    int InstallFile(std::string_view userName, std::string_view path) override;
    int RemoveQueuedFile(std::string_view userName, std::string_view path) override;
    int InstallFileToSlot(std::uint32_t userId, std::uint32_t slotId, std::string_view path) override;
    int RemoveQueuedSlotFile(std::uint32_t userId, std::uint32_t slotId, std::string_view path) override;

private:
    bool IsLoaded(Library_t library);
    Slot_t* FindSlot(std::uint32_t userId, std::uint32_t slotId);
    // With the lock held and the library loaded, these run `call` on the user of the id or the name, or on one of
    // its card slots, and give its result; else NotLoaded, UnknownUser or UnknownSlot.
    template <class Call>
    int OnUser(Library_t library, std::uint32_t userId, Call call);
    template <class Call>
    int OnUserNamed(Library_t library, std::string_view userName, Call call);
    template <class Call>
    int OnSlot(Library_t library, std::uint32_t userId, std::uint32_t slotId, Call call);
    int Queue(std::map<std::string, std::string>& queue, std::string_view path);
    int Unqueue(std::map<std::string, std::string>& queue, std::string_view path);

    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    std::recursive_mutex lock_;
    ConduitHandle_t nextHandle_ = 0x1000;
};

} // namespace plm::testing
