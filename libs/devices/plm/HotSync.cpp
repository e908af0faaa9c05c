/*
 * Turns the desktop's result codes and narrow buffers into wide strings, maps and exceptions. An
 * operation takes the current desktop, converts its arguments, makes the call and mostly hands the
 * code to Check, which raises Error_t for anything but Success. Names go through the user's ANSI
 * code page and paths through the file system's encoding, so the two pairs of converters must not
 * be mixed. Libraries_t and Conduit_t tie what the desktop hands out to a C++ lifetime, and keep
 * the desktop they started with so that the release reaches the same one.
 */
#include "plm/HotSync.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/CodePage.h"
#include "glo/win/Path.h"
#include "xml/Exception.h"

#include <array>
#include <mutex>
#include <vector>

namespace plm {
namespace {

/// The capacities of the buffers that the libraries fill, terminator included.
constexpr std::size_t PathCapacity = 260;
// Leaves 20 bytes for the name itself, after the terminator.
constexpr std::size_t UserNameCapacity = 21;
constexpr std::size_t FileNameCapacity = 256;
constexpr std::uint32_t SlotNameCapacity = 256;

/// Media of slots that are no real card: the emulator's and the network's.
constexpr std::uint32_t EmulatorMedia = 0x706F7365; // 'pose'
constexpr std::uint32_t NetworkMedia = 0x706E7073;  // 'pnps'

// Must match the order of the Load calls in the Libraries_t constructor: `loaded_` counts how many
// entries from the front are to be freed.
constexpr std::array LoadOrder{Library_t::ConditionManager, Library_t::UserData, Library_t::InstallAide};

std::string Narrow(std::wstring_view text)
{
    return glo::ToNarrow(text, win::GetUserAnsiCodePage());
}

std::wstring Wide(std::string_view text)
{
    return glo::ToWide(text, win::GetUserAnsiCodePage());
}

// Paths are the file system's, whatever letters they hold: the code page is only for names.
std::string NarrowPath(std::wstring_view path)
{
    return win::ToSystemPath(path);
}

std::wstring WidePath(std::string_view path)
{
    return win::FromSystemPath(path);
}

/// The folder part of a path, with its final separator.
std::wstring FolderOf(std::wstring_view path)
{
    // For `C:\Sync\app.exe` the last separator is at index 7, so the first 8 characters,
    // `C:\Sync\`, are kept. A bare file name gives an empty folder.
    const std::size_t last = path.find_last_of(L"/\\");
    return last == std::wstring_view::npos ? std::wstring{} : std::wstring{path.substr(0, last + 1)};
}

// The default argument is evaluated at the call, so the exception carries the place of the failed
// operation and not this function's. Positive results raise too, so calls that return a length
// need their own test.
void Check(int result, std::source_location where = std::source_location::current())
{
    if (result != results::Success)
        throw Error_t{result, where};
}

UserId_t FindUserId(DesktopIntf_t& desktop, const std::wstring& userName)
{
    UserId_t userId = 0;
    Check(desktop.FindUser(Narrow(userName), userId));
    return userId;
}

std::vector<SlotId_t> ListSlotIds(DesktopIntf_t& desktop, UserId_t userId, std::uint16_t count)
{
    std::vector<SlotId_t> slots(count);
    Check(desktop.GetSlotIds(userId, slots, count));
    // The call may lower `count`: with room for 4 and 2 given, the two unused zeros are cut off.
    // The minimum keeps a larger count from adding ids that were never filled.
    slots.resize(std::min<std::size_t>(count, slots.size()));
    return slots;
}

/// Reads a slot's name, once more with the size that the library asks for when the first buffer is too small.
std::wstring ReadSlotName(DesktopIntf_t& desktop, UserId_t userId, SlotId_t slotId)
{
    std::string name;
    std::uint32_t size = SlotNameCapacity;
    int result = desktop.GetSlotName(userId, slotId, name, size);
    // The first call has put the needed length into `size`. There is one retry only: a second
    // BufferTooSmall reaches Check and is raised.
    if (result == results::BufferTooSmall)
        result = desktop.GetSlotName(userId, slotId, name, size);
    Check(result);
    return Wide(name);
}

/// The install pattern of both queues: a file of that name already queued is taken out once, and the file queued
/// again.
template <class Install, class Remove>
void Queue(const Install& install, const Remove& remove)
{
    // For a file already queued the codes run -512, 0, 0: refused, removed, queued. If the removal
    // fails, its code is raised and the second install is not tried; a second -512 is raised as
    // well, so this cannot loop.
    const int result = install();
    if (result == results::AlreadyQueued) {
        Check(remove());
        Check(install());
        return;
    }
    Check(result);
}

} // namespace

Error_t::Error_t(std::int32_t code, std::source_location where)
    : Exception_t(L"Error code: " + std::to_wstring(code), where), code_(code)
{
}

Libraries_t::Libraries_t() : desktop_(GetDesktop())
{
    // A destructor does not run for an object whose constructor throws, so the cleanup has to
    // happen here.
    try {
        if (!desktop_->Load(Library_t::ConditionManager, {}))
            throw PalmMissing_t{};
        // Raised right after each successful Load, so that a failure of the next one frees exactly
        // what is held: if the user-data library fails, the count is 1 and only the condition
        // manager is freed.
        loaded_ = 1;
        std::string hotSync;
        if (desktop_->GetHotSyncPath(hotSync, PathCapacity) != results::Success)
            throw PalmMissing_t{};
        const std::wstring folder = FolderOf(WidePath(hotSync));
        if (!desktop_->Load(Library_t::UserData, folder))
            throw UserDataMissing_t{};
        loaded_ = 2;
        if (!desktop_->Load(Library_t::InstallAide, folder))
            throw InstaideMissing_t{};
        loaded_ = 3;
    } catch (...) {
        // What was loaded is freed on any failure, which then goes on to the caller.
        FreeLoaded();
        throw;
    }
}

Libraries_t::~Libraries_t()
{
    FreeLoaded();
}

void Libraries_t::FreeLoaded() noexcept
{
    // Each Free has its own try, so one failure does not keep the later libraries loaded, and
    // nothing escapes this noexcept function, which would end the process. The count then drops to
    // 0, making a repeated call harmless.
    for (int index = 0; index < loaded_; ++index) {
        try {
            desktop_->Free(LoadOrder[index]);
        } catch (...) {
            // Nothing more can be given back.
        }
    }
    loaded_ = 0;
}

bool AreLibrariesAvailable()
{
    // Where the desktop software is absent, as on most machines, this is asked without building an exception.
    const auto desktop = GetDesktop();
    if (!desktop->Load(Library_t::ConditionManager, {}))
        return false;
    // Balances the probe's own Load; the Libraries_t below loads the condition manager again for
    // itself.
    desktop->Free(Library_t::ConditionManager);
    try {
        const Libraries_t libraries;
        return true;
    } catch (const Exception_t&) {
        return false;
    }
}

Conduit_t::Conduit_t(std::string_view creatorId) : desktop_(GetDesktop())
{
    const int result = desktop_->GetConduit(creatorId, handle_);
    if (result != results::Success) {
        // The destructor will not run after the throw, and the failed call may still have filled
        // the handle.
        FreeHandle();
        throw ConError_t{result};
    }
}

Conduit_t::~Conduit_t()
{
    FreeHandle();
}

void Conduit_t::FreeHandle() noexcept
{
    try {
        // Zero means that no record was given. Other values are freed only if the library still
        // knows them as a block.
        if (handle_ != 0 && desktop_->IsConduitBlock(handle_))
            desktop_->FreeConduit(handle_);
    } catch (...) {
        // The record is lost to the library; nothing else depends on it.
    }
    handle_ = 0;
}

bool IsConduitInstalled(std::string_view creatorId)
{
    // Any failing code counts as not installed, not just an unknown id. ConError_t lies outside
    // plm's Exception_t, so a handler for that type would miss it.
    try {
        const Conduit_t conduit{creatorId};
        return true;
    } catch (const ConError_t&) {
        return false;
    }
}

std::map<std::wstring, UserId_t> GetUsers()
{
    const Libraries_t libraries;
    const auto desktop = GetDesktop();
    std::map<std::wstring, UserId_t> users;
    // A count of zero or below gives an empty map, not an exception.
    const std::int16_t count = desktop->GetUserCount();
    for (int index = 0; index < count; ++index) {
        UserId_t userId = 0;
        if (desktop->GetUserId(index, userId) < 0)
            continue;
        std::string name;
        std::size_t size = UserNameCapacity;
        if (desktop->GetUserName(userId, name, size) < 0)
            continue;
        users[Wide(name)] = userId;
    }
    return users;
}

UserId_t GetUserId(const std::wstring& userName)
{
    const Libraries_t libraries;
    return FindUserId(*GetDesktop(), userName);
}

std::wstring GetUserRootFolder()
{
    const Libraries_t libraries;
    std::string folder;
    std::size_t size = PathCapacity;
    const int result = GetDesktop()->GetUserRootFolder(folder, size);
    // Success is a positive length here, so Check would raise on it. A length of 0 is raised as an
    // Error_t with code 0.
    if (result < 1)
        throw Error_t{result};
    return WidePath(folder);
}

std::wstring GetUserFolder(UserId_t userId)
{
    const Libraries_t libraries;
    std::string folder;
    std::size_t size = PathCapacity;
    const int result = GetDesktop()->GetUserFolder(userId, folder, size);
    if (result < 0)
        throw Error_t{result};
    // The parts are joined as they come, with no separator added. GetUserRootFolder loads the
    // libraries a second time while this function still holds them, and frees only its own loads.
    return GetUserRootFolder() + WidePath(folder);
}

std::map<std::wstring, SlotId_t> GetSlots(const std::wstring& userName)
{
    const auto desktop = GetDesktop();
    std::map<std::wstring, SlotId_t> slots;
    const UserId_t userId = FindUserId(*desktop, userName);
    std::uint16_t count = 0;
    const int result = desktop->GetSlotCount(userId, count);
    // NoSlots is an ordinary answer only together with a zero count; with any other count it goes
    // on to Check and is raised.
    if (result == results::NoSlots && count == 0)
        return slots;
    Check(result);
    if (count == 0)
        return slots;
    for (const SlotId_t slotId : ListSlotIds(*desktop, userId, count)) {
        std::uint32_t media = 0;
        Check(desktop->GetSlotMediaType(userId, slotId, media));
        if (media == EmulatorMedia || media == NetworkMedia)
            continue;
        // Names are read only for slots that passed the media test. Of two slots with one name,
        // the later id replaces the earlier.
        slots[ReadSlotName(*desktop, userId, slotId)] = slotId;
    }
    return slots;
}

SlotId_t FindSlot(UserId_t userId, const std::wstring& slotName)
{
    const auto desktop = GetDesktop();
    std::uint16_t count = 0;
    // Unlike in GetSlots, NoSlots is raised here as an Error_t; the message below is for a
    // successful call that reports zero slots.
    Check(desktop->GetSlotCount(userId, count));
    if (count == 0)
        throw Exception_t{L"The handheld of user " + std::to_wstring(userId) +
                          L" has no card slots, so none is named \"" + slotName + L"\""};
    for (const SlotId_t slotId : ListSlotIds(*desktop, userId, count)) {
        if (ReadSlotName(*desktop, userId, slotId) == slotName)
            return slotId;
    }
    throw Exception_t{L"None of the " + std::to_wstring(count) + L" card slots of user " + std::to_wstring(userId) +
                      L" is named \"" + slotName + L"\""};
}

void InstallFile(const std::wstring& userName, const std::wstring& path)
{
    const auto desktop = GetDesktop();
    const std::string user = Narrow(userName);
    const std::string file = NarrowPath(path);
    // Both lambdas borrow the converted strings, which is sound because Queue runs them before it
    // returns.
    Queue([&] { return desktop->InstallFile(user, file); }, [&] { return desktop->RemoveQueuedFile(user, file); });
}

void InstallFileToSlot(UserId_t userId, SlotId_t slotId, const std::wstring& path)
{
    const auto desktop = GetDesktop();
    const std::string file = NarrowPath(path);
    Queue([&] { return desktop->InstallFileToSlot(userId, slotId, file); },
          [&] { return desktop->RemoveQueuedSlotFile(userId, slotId, file); });
}

std::wstring GetPdaStatusFilePath(const std::wstring& userName)
{
    // Held for the two conduit calls below; GetUserId and GetUserFolder load the libraries for
    // themselves.
    const Libraries_t libraries;
    const auto desktop = GetDesktop();
    std::string directory;
    std::size_t directorySize = PathCapacity;
    Check(desktop->GetConduitDirectory(StatusConduitId, directory, directorySize));
    std::string name;
    std::size_t nameSize = FileNameCapacity;
    Check(desktop->GetConduitFileName(StatusConduitId, name, nameSize));
    // The parts are joined with this system's separator, as every path of the program is.
    return GetUserFolder(GetUserId(userName)) + L"/" + WidePath(directory) + L"/" + WidePath(name);
}

void PdaStatusFile_t::Read()
{
    file_.Read();
    // The file is the conduit's, not ours: one of another kind is bad input, refused here rather than left to the
    // assertion of `GetStatus`.
    if (!file_.GetStatus())
        throw xml::Exception_t{L"Not a handheld status file: " + path_};
}

const ps1::PdaStatus_t& PdaStatusFile_t::GetStatus() const
{
    const ps1::PdaStatus_t* status = file_.GetStatus();
    glo::Assert(status != nullptr);
    return *status;
}

UserSettings_t& UserSettings_t::Get(const std::wstring& userName)
{
    // Looked up before the map is touched, so an unknown user raises Error_t and leaves no entry
    // behind.
    const UserId_t userId = FindUserId(*GetDesktop(), userName);
    static std::mutex lock;
    static std::map<UserId_t, UserSettings_t> settings;
    const std::lock_guard guard{lock};
    // An existing entry is kept and the new object dropped. References into a std::map stay valid
    // when others are inserted, so the result may be used after the lock is released.
    return settings.try_emplace(userId, UserSettings_t{userId}).first->second;
}

glo::Optional_t<std::wstring> UserSettings_t::GetFileName() const
{
    std::string name;
    std::size_t size = PathCapacity;
    Check(GetDesktop()->GetUserSetting(userId_, "TrackConduit", "FileName", name, size, ""));
    // An empty text means that no file is recorded; a failing code has already been raised by
    // Check.
    if (name.empty())
        return {};
    return WidePath(name);
}

} // namespace plm
