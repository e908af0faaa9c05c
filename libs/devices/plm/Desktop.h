#pragma once

// The seam to the handheld vendor's desktop software: its condition manager (the registry of HotSync conduits),
// its user-data library and its install aide, as the calls that this program makes of them. Linux has none of
// them, so the desktop that the program uses is absent unless a test sets another: nothing loads, and a Palm
// handheld is never found.
//
// The calls keep the libraries' own conventions: a result code (0 for success, a negative number for a failure
// that the caller may test), names narrow in the user's ANSI code page, paths in the file system's own bytes, and
// buffers of a stated capacity that a longer text is cut to fit, its terminator included. Any thread may call, one call
// at a time; HotSync.h wraps them into operations with exceptions.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plm {

enum class Library_t { ConditionManager, UserData, InstallAide };

/// Result codes that callers tell apart.
namespace results {
inline constexpr int Success = 0;
/// The buffer was too small; the size now holds the length needed.
inline constexpr int BufferTooSmall = -504;
/// A file of that name already waits in the install queue.
inline constexpr int AlreadyQueued = -512;
/// The queued file could not be taken out of the queue.
inline constexpr int CannotRemoveQueued = -523;
/// The user has no expansion slots.
inline constexpr int NoSlots = -529;
} // namespace results

/// A block that the condition manager fills with a conduit's record; 0 is none.
using ConduitHandle_t = std::uintptr_t;

class DesktopIntf_t {
public:
    virtual ~DesktopIntf_t() = default;

    /// Loads a library: the condition manager by name, the other two from `folder`, the HotSync program's.
    virtual bool Load(Library_t library, std::wstring_view folder) = 0;
    virtual void Free(Library_t library) = 0;

    // The condition manager.
    /// The full path of the HotSync program.
    virtual int GetHotSyncPath(std::string& path, std::size_t capacity) = 0;
    /// Fills the handle with the conduit's record when the creator id is registered.
    virtual int GetConduit(std::string_view creatorId, ConduitHandle_t& handle) = 0;
    /// Whether the handle names a block; freeing it may fail with an exception of any kind.
    virtual bool IsConduitBlock(ConduitHandle_t handle) = 0;
    virtual void FreeConduit(ConduitHandle_t handle) = 0;
    /// The folder of a conduit's data below the user's folder, and its file name.
    virtual int GetConduitDirectory(std::string_view creatorId, std::string& directory, std::size_t& size) = 0;
    virtual int GetConduitFileName(std::string_view creatorId, std::string& name, std::size_t& size) = 0;

    // The user-data library.
    virtual std::int16_t GetUserCount() = 0;
    virtual int GetUserId(int index, std::uint32_t& userId) = 0;
    virtual int GetUserName(std::uint32_t userId, std::string& name, std::size_t& size) = 0;
    /// The user's folder, relative to the root of user folders.
    virtual int GetUserFolder(std::uint32_t userId, std::string& folder, std::size_t& size) = 0;
    /// The root of user folders; the result is its length, below 1 a failure.
    virtual int GetUserRootFolder(std::string& folder, std::size_t& size) = 0;
    /// A text of the user's settings, or `fallback` when the section has no such key.
    virtual int GetUserSetting(std::uint32_t userId, std::string_view section, std::string_view key, std::string& value,
                               std::size_t& size, std::string_view fallback) = 0;
    virtual int FindUser(std::string_view userName, std::uint32_t& userId) = 0;
    virtual int GetSlotCount(std::uint32_t userId, std::uint16_t& count) = 0;
    /// At most `count` ids; `count` becomes the number given.
    virtual int GetSlotIds(std::uint32_t userId, std::vector<std::uint32_t>& slotIds, std::uint16_t& count) = 0;
    virtual int GetSlotMediaType(std::uint32_t userId, std::uint32_t slotId, std::uint32_t& mediaType) = 0;
    /// BufferTooSmall, with the size needed, when the name and its terminator exceed `size` bytes.
    virtual int GetSlotName(std::uint32_t userId, std::uint32_t slotId, std::string& name, std::uint32_t& size) = 0;

    // The install aide.
    /// Queues a copy of the file for the user's next HotSync.
    virtual int InstallFile(std::string_view userName, std::string_view path) = 0;
    /// Takes the file of that name out of the user's queue.
    virtual int RemoveQueuedFile(std::string_view userName, std::string_view path) = 0;
    virtual int InstallFileToSlot(std::uint32_t userId, std::uint32_t slotId, std::string_view path) = 0;
    virtual int RemoveQueuedSlotFile(std::uint32_t userId, std::uint32_t slotId, std::string_view path) = 0;
};

/// The desktop that every operation uses: an absent one, unless another was set.
std::shared_ptr<DesktopIntf_t> GetDesktop();
/// Sets the desktop for the whole process, or the absent one again when null, and returns the one before.
std::shared_ptr<DesktopIntf_t> SetDesktop(std::shared_ptr<DesktopIntf_t> desktop);

} // namespace plm
