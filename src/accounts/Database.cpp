/*
 * Carries out opening, switching, reloading and deleting accounts, and forwards device, backup and
 * settings requests to the store. A switch runs from OpenUser through CloseUser, the store's
 * selection and Reload, and ends with the choice of a device. The open user's record, the
 * selection and the cached week start are copies of stored state, so a change of account has to
 * drop or reread them. Calls that touch the trees first ask GetViews, which yields nothing on a
 * thread other than the one that set the views.
 */
#include "accounts/Database.h"

#include "fdi/files/DatabaseManager.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <algorithm>

namespace ko {
namespace {

// Both the upper bound of a valid day and the day used in place of an invalid one.
constexpr int LastWeekDay = 6;

fds::Database_t& Store()
{
    return fds::Database_t::Instance();
}

// A setting that is not found counts as true.
bool SelectsMostRecentActivity()
{
    return win::OptionalRegValue_t<bool>{win::ApplicationSettingsKey(), L"SelectMostRecentActivityInitially", true}
        .Find()
        .GetOr(true);
}

// Closing, opening and refreshing all walk this one array, so the views meet the trees in the same
// order each time.
constexpr TreeKind_t TreeOrder[] = {TreeKind_t::History, TreeKind_t::Workouts, TreeKind_t::Courses};

} // namespace

Database_t& Database_t::Instance()
{
    static Database_t database;
    return database;
}

Database_t::~Database_t()
{
    // An exception that left a destructor would end the program through std::terminate.
    try {
        CloseUser();
    } catch (...) {
        // The program is ending, and the trees may be gone already; there is no one left to tell.
    }
}

void Database_t::SetViews(ViewsIntf_t* views)
{
    // Pointer and thread are recorded together, so even a call with null moves the views to the
    // calling thread.
    views_ = views;
    viewsThread_ = std::this_thread::get_id();
}

ViewsIntf_t* Database_t::GetViews() const
{
    return std::this_thread::get_id() == viewsThread_ ? views_ : nullptr;
}

void Database_t::Initialize()
{
    RefreshCurrentUser();
}

bool Database_t::IsUserOpen() const
{
    // The flag is tested first because workerScopeThread_ has a meaning only while the flag is
    // true.
    if (workerRunning_ && std::this_thread::get_id() == workerScopeThread_)
        return false;
    return user_ != nullptr;
}

Database_t::WorkerScope_t::WorkerScope_t()
{
    auto& front = Instance();
    // Scopes do not nest: one flag and one thread id can describe a single worker only.
    glo::Assert(!front.workerRunning_);
    // The id is written before the atomic flag is set, so a thread that sees the flag true also
    // sees the id that belongs to it.
    front.workerScopeThread_ = std::this_thread::get_id();
    front.workerRunning_ = true;
}

Database_t::WorkerScope_t::~WorkerScope_t()
{
    // The thread id may stay behind, since IsUserOpen ignores it once the flag is false.
    Instance().workerRunning_ = false;
}

const fds::UserInfo_t& Database_t::GetCurrentUser() const
{
    glo::Assert(IsUserOpen());
    return *user_;
}

void Database_t::RefreshCurrentUser()
{
    // Dropped before the read, so that a read that throws leaves no user open rather than an
    // outdated one. A reference obtained from GetCurrentUser must not be used after this.
    user_.Reset();
    user_ = glo::MakeAuto<fds::UserInfo_t>(Store().GetCurrentUser());
}

void Database_t::OpenUser(const std::string& guid)
{
    // Stays empty when no user is open, so that a Guid then differs from it and its database is
    // selected below.
    std::string previous;
    if (IsUserOpen()) {
        previous = user_->guid;
        // An open user without a name passes this test and is loaded again, but its database is
        // already current and is not selected a second time.
        if (previous == guid && !user_->name.empty())
            return;
        CloseUser();
    }
    if (guid != previous)
        Store().SelectUserDatabase(guid);
    Reload();
    if (auto* views = GetViews())
        views->UpdateNodeSelect();

    // SetCurrentDevice replaces user_, so it is handed the id by value and nothing of the old
    // record is used afterwards. With no stored choice and devices 12 and 40, device 12 becomes
    // current.
    if (const auto current = user_->currentDeviceId)
        SetCurrentDevice(*current);
    else if (!user_->devices.empty())
        SetCurrentDevice(user_->devices.begin()->first);
}

void Database_t::SelectUser(const std::string& guid)
{
    if (auto* views = GetViews())
        views->SelectUser(guid);
    else
        OpenUser(guid);
}

void Database_t::RefreshTrees(const std::multimap<TreeKind_t, fds::Id_t>& expandFolders)
{
    auto* views = GetViews();
    if (!views)
        return;
    // The selected item is the same, but what it holds may not be: its figures are read again as the trees reselect.
    selection_.Reset();
    for (const TreeKind_t tree : TreeOrder) {
        fds::NodeSet_t expand;
        // A tree without entries gets an empty range and is still refreshed, with nothing to
        // expand.
        const auto [from, to] = expandFolders.equal_range(tree);
        for (auto folder = from; folder != to; ++folder) {
            // A folder that no longer exists gives an empty node and is skipped.
            if (const TreeNodePtr_t node = MakeTreeNode(folder->second, fds::NodeType_t::Folder)) {
                const fds::NodeSet_t path = GetAncestorNodes(*node->GetNode());
                expand.insert(path.begin(), path.end());
                // The ancestors do not include the folder itself, which has to be expanded too.
                expand.insert(node->GetNode());
            }
        }
        views->RefreshTree(tree, expand);
    }
}

void Database_t::RefreshTreesKeepingState(const std::multimap<TreeKind_t, TreeNodePtr_t>& show)
{
    auto* views = GetViews();
    if (!views)
        return;
    // The selected item is the same, but what it holds may not be: its figures are read again as the trees reselect.
    selection_.Reset();
    for (const TreeKind_t tree : TreeOrder) {
        fds::NodeSet_t expand;
        const auto [from, to] = show.equal_range(tree);
        for (auto node = from; node != to; ++node) {
            // Only the ancestors are added, unlike in RefreshTrees: the node is to be seen, not
            // opened. The pointers in the map must not be empty, as they are used unchecked.
            const fds::NodeSet_t path = GetAncestorNodes(*node->second->GetNode());
            expand.insert(path.begin(), path.end());
        }
        views->RefreshTreeKeepingState(tree, expand);
    }
}

void Database_t::CloseUser()
{
    // Inside a WorkerScope_t this also returns on the thread that made the scope, so the user
    // stays loaded there.
    if (!IsUserOpen())
        return;
    // The trees close while user_ is still set, so a view can still ask for the current user as it
    // closes.
    if (auto* views = GetViews()) {
        for (const TreeKind_t tree : TreeOrder)
            views->CloseTree(tree);
    }
    selection_.Reset();
    user_.Reset();
}

void Database_t::Reload()
{
    if (IsUserOpen())
        CloseUser();
    RefreshCurrentUser();
    // The cached day belongs to the account that was loaded before; the next GetWeekStartDay reads
    // it anew.
    weekStart_.Reset();
    if (auto* views = GetViews()) {
        for (const TreeKind_t tree : TreeOrder)
            views->OpenTree(tree);
        // Asked only when there are views, because SelectMostRecentActivity uses GetViews without
        // a check.
        if (SelectsMostRecentActivity())
            SelectMostRecentActivity();
    }
}

void Database_t::SelectMostRecentActivity()
{
    if (const fds::NodePtr_t latest = GetLatestActivityNode())
        GetViews()->ShowImportedNode(TreeKind_t::History, glo::MakeSmart<TreeNode_t>(latest));
}

void Database_t::DeleteUser(const std::string& guid)
{
    glo::Assert(Store().HasUserWithGuid(guid));
    // The file goes first, while the trees are still open, so a refusal can return with the
    // account on screen untouched.
    if (!Store().DeleteUserDatabase(guid)) {
        win::DebugServer_t::Instance() << "Unable to Delete User Database\n";
        return;
    }
    // With no user open, OpenUser below finds no previous Guid and so selects the database of the
    // user it is given.
    CloseUser();
    const std::vector<fds::UserInfo_t> users = GetAllUsers();
    if (users.empty()) {
        // The command is offered only while another account exists; without one, a new, nameless one opens.
        fdi::DatabaseManager_t::Instance().NewDatabase();
        Reload();
    } else {
        OpenUser(users.front().guid);
    }
}

void Database_t::SetCurrentDevice(fds::Id_t deviceId)
{
    if (!Store().HasDevice(deviceId))
        return;
    Store().SetCurrentDevice(deviceId);
    // Rereads the record so that its currentDeviceId agrees with what was just stored.
    RefreshCurrentUser();
}

bool Database_t::HasDevice(std::uint32_t unitId) const
{
    return FindDevice(unitId).IsPresent();
}

glo::Optional_t<fds::DeviceInfo_t> Database_t::FindDevice(std::uint32_t unitId) const
{
    if (!IsUserOpen())
        return {};
    const auto& devices = user_->devices;
    // The devices are keyed by device id, so a unit id has to be searched for entry by entry.
    const auto found = std::ranges::find_if(devices, [&](const auto& entry) { return entry.second.unitId == unitId; });
    if (found == devices.end())
        return {};
    return found->second;
}

void Database_t::SelectDeviceByUnitId(std::uint32_t unitId)
{
    // FindDevice returns a copy, which outlives the record that SetCurrentDevice replaces. An
    // unknown unit id leaves the current device as it is.
    if (const auto device = FindDevice(unitId))
        SetCurrentDevice(device->deviceId);
}

Database_t::Units_t Database_t::GetUnitIdsOfUser(const std::string& guid)
{
    glo::Assert(IsUserOpen());
    glo::Assert(Store().HasUserWithGuid(guid));
    // A set, so devices that share a unit id count once.
    Units_t units;
    for (const auto& [id, device] : Store().GetUserDevices(guid))
        units.insert(device.unitId);
    return units;
}

glo::Optional_t<std::string> Database_t::FindUserByUnitId(std::uint32_t unitId)
{
    return Store().FindUserGuidByUnitId(unitId);
}

std::vector<fds::UserInfo_t> Database_t::GetAllUsers()
{
    return Store().GetUserNames();
}

std::vector<fds::UserInfo_t> Database_t::GetUsersInFolder(const std::wstring& folder)
{
    return Store().GetUserNamesIn(folder);
}

std::vector<fds::DamagedAccountFile_t> Database_t::GetDamagedFilesInFolder(const std::wstring& folder)
{
    return Store().GetDamagedAccountFilesIn(folder);
}

std::uint32_t Database_t::GetUserCount()
{
    return Store().GetUserCount();
}

bool Database_t::HasUsers()
{
    return Store().HasUsers();
}

fds::UserDatabase_t Database_t::GetCurrentUserDatabase()
{
    try {
        return Store().FindUserDatabase();
    } catch (...) {
        // Start-up goes on without a database, and offers to make one.
        return {};
    }
}

std::wstring Database_t::MakeUniqueUserName(const std::wstring& name)
{
    return Store().MakeUniqueUserName(name);
}

bool Database_t::BackupUser(const std::string& guid, const std::wstring& backupPath, thr::Progress_t& progress,
                            const thr::CancelRequested_t& cancel, glo::Optional_t<fds::CopyFailure_t>* failure)
{
    return Store().BackupUserDatabase(guid, backupPath, progress, cancel, failure);
}

fds::RestoreResult_t Database_t::RestoreUser(const std::string& guid, const std::wstring& userName,
                                             const std::wstring& backupPath, thr::Progress_t& progress,
                                             const thr::CancelRequested_t& cancel, bool asNewUser)
{
    // Closing the user before and reading the users again after are left to the user-interface thread: this runs on
    // the backup worker's thread, and closing a user closes its trees, which belong to the user-interface thread.
    return Store().RestoreUserDatabase(guid, userName, backupPath, progress, cancel, asNewUser);
}

int Database_t::GetWeekStartDay()
{
    if (!weekStart_) {
        const int stored = Store().GetStartOfWeekAdjustment();
        // A stored 0 to 6 is kept; anything else, such as -1 or 7, becomes 6. The result is cached
        // until Reload clears it.
        weekStart_ = stored < 0 || stored > LastWeekDay ? LastWeekDay : stored;
    }
    return *weekStart_;
}

void Database_t::SetWeekStartDay(int day)
{
    // Stored before the reload, which drops the cached day, so that the next read finds the new
    // one. The day is not checked here; GetWeekStartDay handles one out of range.
    Store().SetStartOfWeekAdjustment(day);
    CloseUser();
    Reload();
}

bool Database_t::GetForceProfileTransfer()
{
    // Asked of the store each time, unlike the week start, so there is no cached value to keep in
    // step.
    return Store().GetForceNewLeafProfileTransfer();
}

void Database_t::SetForceProfileTransfer(bool force)
{
    Store().SetForceNewLeafProfileTransfer(force);
}

} // namespace ko
