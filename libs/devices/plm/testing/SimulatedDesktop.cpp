#include "plm/testing/SimulatedDesktop.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace plm::testing {
namespace {

constexpr int NoSlotsResult = -529;
constexpr int TooSmallResult = -504;
constexpr int QueuedResult = -512;
constexpr int Failure = -9;

/// Copies a text into a buffer of `capacity` bytes, cut to leave room for the terminator.
void Fill(std::string& out, std::string_view text, std::size_t capacity)
{
    out.assign(text.substr(0, capacity == 0 ? 0 : std::min(text.size(), capacity - 1)));
}

std::string NameOf(std::string_view path)
{
    const std::size_t last = path.find_last_of("/\\");
    return std::string{last == std::string_view::npos ? path : path.substr(last + 1)};
}

} // namespace

bool SimulatedDesktop_t::IsLoaded(Library_t library)
{
    if (loads[library] > 0)
        return true;
    ++unloadedCalls;
    return false;
}

SimulatedDesktop_t::User_t* SimulatedDesktop_t::FindUser(std::uint32_t userId)
{
    const auto found = std::find_if(users.begin(), users.end(), [&](const User_t& user) { return user.id == userId; });
    return found == users.end() ? nullptr : &*found;
}

SimulatedDesktop_t::Slot_t* SimulatedDesktop_t::FindSlot(std::uint32_t userId, std::uint32_t slotId)
{
    User_t* user = FindUser(userId);
    if (!user)
        return nullptr;
    const auto found = std::find_if(user->cardSlots.begin(), user->cardSlots.end(),
                                    [&](const Slot_t& slot) { return slot.id == slotId; });
    return found == user->cardSlots.end() ? nullptr : &*found;
}

template <class Call>
int SimulatedDesktop_t::OnUser(Library_t library, std::uint32_t userId, Call call)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(library))
        return NotLoaded;
    User_t* user = FindUser(userId);
    return user ? call(*user) : UnknownUser;
}

template <class Call>
int SimulatedDesktop_t::OnUserNamed(Library_t library, std::string_view userName, Call call)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(library))
        return NotLoaded;
    const auto found =
        std::find_if(users.begin(), users.end(), [&](const User_t& user) { return user.name == userName; });
    return found != users.end() ? call(*found) : UnknownUser;
}

template <class Call>
int SimulatedDesktop_t::OnSlot(Library_t library, std::uint32_t userId, std::uint32_t slotId, Call call)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(library))
        return NotLoaded;
    Slot_t* slot = FindSlot(userId, slotId);
    return slot ? call(*slot) : UnknownSlot;
}

bool SimulatedDesktop_t::Load(Library_t library, std::wstring_view)
{
    const std::lock_guard guard{lock_};
    if (missing.contains(library))
        return false;
    ++loads[library];
    return true;
}

void SimulatedDesktop_t::Free(Library_t library)
{
    const std::lock_guard guard{lock_};
    --loads[library];
}

int SimulatedDesktop_t::GetHotSyncPath(std::string& path, std::size_t capacity)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::ConditionManager))
        return NotLoaded;
    if (hotSyncPath.empty())
        return Failure;
    Fill(path, hotSyncPath, capacity);
    return 0;
}

int SimulatedDesktop_t::GetConduit(std::string_view creatorId, ConduitHandle_t& handle)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::ConditionManager))
        return NotLoaded;
    handle = nextHandle_++;
    openConduits.insert(handle);
    return conduits.contains(std::string{creatorId}) ? 0 : Failure;
}

bool SimulatedDesktop_t::IsConduitBlock(ConduitHandle_t handle)
{
    const std::lock_guard guard{lock_};
    return openConduits.contains(handle);
}

void SimulatedDesktop_t::FreeConduit(ConduitHandle_t handle)
{
    const std::lock_guard guard{lock_};
    openConduits.erase(handle);
}

int SimulatedDesktop_t::GetConduitDirectory(std::string_view creatorId, std::string& directory, std::size_t& size)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::ConditionManager))
        return NotLoaded;
    if (!conduits.contains(std::string{creatorId}))
        return Failure;
    Fill(directory, statusDirectory, size);
    return 0;
}

int SimulatedDesktop_t::GetConduitFileName(std::string_view creatorId, std::string& name, std::size_t& size)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::ConditionManager))
        return NotLoaded;
    if (!conduits.contains(std::string{creatorId}))
        return Failure;
    Fill(name, statusFileName, size);
    return 0;
}

std::int16_t SimulatedDesktop_t::GetUserCount()
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::UserData))
        return 0;
    return static_cast<std::int16_t>(users.size());
}

int SimulatedDesktop_t::GetUserId(int index, std::uint32_t& userId)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::UserData))
        return NotLoaded;
    if (index < 0 || static_cast<std::size_t>(index) >= users.size())
        return UnknownUser;
    userId = users[static_cast<std::size_t>(index)].id;
    return 0;
}

int SimulatedDesktop_t::GetUserName(std::uint32_t userId, std::string& name, std::size_t& size)
{
    return OnUser(Library_t::UserData, userId, [&](const User_t& user) {
        Fill(name, user.name, size);
        return 0;
    });
}

int SimulatedDesktop_t::GetUserFolder(std::uint32_t userId, std::string& folder, std::size_t& size)
{
    return OnUser(Library_t::UserData, userId, [&](const User_t& user) {
        Fill(folder, user.folder, size);
        return 0;
    });
}

int SimulatedDesktop_t::GetUserRootFolder(std::string& folder, std::size_t& size)
{
    const std::lock_guard guard{lock_};
    if (!IsLoaded(Library_t::UserData))
        return NotLoaded;
    Fill(folder, rootFolder, size);
    return static_cast<int>(folder.size());
}

int SimulatedDesktop_t::GetUserSetting(std::uint32_t userId, std::string_view section, std::string_view key,
                                       std::string& value, std::size_t& size, std::string_view fallback)
{
    return OnUser(Library_t::UserData, userId, [&](const User_t& user) {
        const auto inSection = user.settings.find(std::string{section});
        if (inSection != user.settings.end()) {
            const auto found = inSection->second.find(std::string{key});
            if (found != inSection->second.end()) {
                Fill(value, found->second, size);
                return 0;
            }
        }
        Fill(value, fallback, size);
        return 0;
    });
}

int SimulatedDesktop_t::FindUser(std::string_view userName, std::uint32_t& userId)
{
    return OnUserNamed(Library_t::UserData, userName, [&](const User_t& user) {
        userId = user.id;
        return 0;
    });
}

int SimulatedDesktop_t::GetSlotCount(std::uint32_t userId, std::uint16_t& count)
{
    return OnUser(Library_t::UserData, userId, [&](const User_t& user) {
        count = static_cast<std::uint16_t>(user.cardSlots.size());
        return count == 0 ? NoSlotsResult : 0;
    });
}

int SimulatedDesktop_t::GetSlotIds(std::uint32_t userId, std::vector<std::uint32_t>& slotIds, std::uint16_t& count)
{
    return OnUser(Library_t::UserData, userId, [&](const User_t& user) {
        const std::size_t given = std::min<std::size_t>({count, slotIds.size(), user.cardSlots.size()});
        for (std::size_t index = 0; index < given; ++index)
            slotIds[index] = user.cardSlots[index].id;
        count = static_cast<std::uint16_t>(given);
        return 0;
    });
}

int SimulatedDesktop_t::GetSlotMediaType(std::uint32_t userId, std::uint32_t slotId, std::uint32_t& mediaType)
{
    return OnSlot(Library_t::UserData, userId, slotId, [&](const Slot_t& slot) {
        mediaType = slot.mediaType;
        return 0;
    });
}

int SimulatedDesktop_t::GetSlotName(std::uint32_t userId, std::uint32_t slotId, std::string& name, std::uint32_t& size)
{
    return OnSlot(Library_t::UserData, userId, slotId, [&](const Slot_t& slot) {
        if (slot.name.size() + 1 > size) {
            size = static_cast<std::uint32_t>(slot.name.size() + 1);
            return TooSmallResult;
        }
        name = slot.name;
        return 0;
    });
}

int SimulatedDesktop_t::Queue(std::map<std::string, std::string>& queue, std::string_view path)
{
    if (nextInstallResult) {
        const int result = *nextInstallResult;
        nextInstallResult.Reset();
        return result;
    }
    const std::string name = NameOf(path);
    if (queue.contains(name))
        return QueuedResult;
    std::ifstream file{std::string{path}, std::ios::binary};
    if (!file)
        return Failure;
    queue[name].assign(std::istreambuf_iterator<char>{file}, {});
    return 0;
}

int SimulatedDesktop_t::Unqueue(std::map<std::string, std::string>& queue, std::string_view path)
{
    ++removals;
    if (removeResult)
        return *removeResult;
    return queue.erase(NameOf(path)) == 1 ? 0 : Failure;
}

int SimulatedDesktop_t::InstallFile(std::string_view userName, std::string_view path)
{
    return OnUserNamed(Library_t::InstallAide, userName, [&](User_t& user) { return Queue(user.queue, path); });
}

int SimulatedDesktop_t::RemoveQueuedFile(std::string_view userName, std::string_view path)
{
    return OnUserNamed(Library_t::InstallAide, userName, [&](User_t& user) { return Unqueue(user.queue, path); });
}

int SimulatedDesktop_t::InstallFileToSlot(std::uint32_t userId, std::uint32_t slotId, std::string_view path)
{
    return OnSlot(Library_t::InstallAide, userId, slotId, [&](Slot_t& slot) { return Queue(slot.queue, path); });
}

int SimulatedDesktop_t::RemoveQueuedSlotFile(std::uint32_t userId, std::uint32_t slotId, std::string_view path)
{
    return OnSlot(Library_t::InstallAide, userId, slotId, [&](Slot_t& slot) { return Unqueue(slot.queue, path); });
}

} // namespace plm::testing
