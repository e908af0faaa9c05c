#include "fds/Database.h"

#include "fdi/account/DeviceQueries.h"
#include "fdi/account/UserQueries.h"
#include "fdi/database/FitnessDatabase.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/files/DatabaseSummary.h"
#include "fdi/files/SchemaCheck.h"
#include "fds/impl/CopyStream.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/bin/fstream.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "thr/Progress.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>

namespace fds {
namespace {

/// Grows with each clash of user names for the whole run of the program, so that no suffix is used twice.
std::uint32_t uniqueNameCounter = 0;

std::vector<UserInfo_t> ListUsers(const fdi::DatabaseSummary_t& summary)
{
    std::vector<UserInfo_t> users;
    for (const auto& database : summary.GetGoodDatabases()) {
        users.push_back({.name = database->userName.GetOr({}),
                         .guid = database->guid,
                         .devices = MakeDeviceMap(database->devices),
                         .currentDeviceId = {},
                         .databasePath = database->path});
    }
    return users;
}

std::uint32_t ParseUnitId(const glo::Optional_t<std::wstring>& serialNumber)
{
    std::uint64_t value = 0;
    if (!serialNumber)
        return 0;
    for (const wchar_t character : *serialNumber) {
        if (character < L'0' || character > L'9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(character - L'0');
        // A number past 32 bits names no unit that can report it: such a row counts as one without a unit id.
        if (value > UINT32_MAX)
            return 0;
    }
    return static_cast<std::uint32_t>(value);
}

/// SQLite's files beside a database, which belong to the file that was there before.
void DeleteStaleJournals(const std::wstring& databasePath)
{
    for (const wchar_t* suffix : {L"-journal", L"-wal", L"-shm"})
        win::DeleteFile(databasePath + suffix);
}

/// The system's words for the failure, without their line feed.
std::wstring DescribeCode(int code)
{
    std::wstring text = win::FormatSystemMessage(code);
    while (!text.empty() && text.back() == L'\n')
        text.pop_back();
    return text;
}

/// How far a copy of a file got.
enum class CopyOutcome_t {
    NotCopied,    ///< Not opened, read or written whole, or cancelled.
    NotCommitted, ///< Copied whole, but it could not be made fit for the target or could not replace it.
    Committed,
};

/// Copies the file into the target through a file beside it, which replaces the target only when all went well:
/// written in place, a cancelled or failed copy would have destroyed the earlier backup, or the account, at that path.
/// `beforeCommit` (the copy's path, the reason) may change the copy, and fail it by returning false, with the reason
/// when the copy could not be changed. A file that could not be opened, read or written is told in `failure`.
template <class BeforeCommit>
CopyOutcome_t CopyFileSafely(const std::wstring& sourcePath, const std::wstring& targetPath, thr::Progress_t& progress,
                             const thr::CancelRequested_t& cancel, BeforeCommit beforeCommit,
                             glo::Optional_t<CopyFailure_t>& failure)
{
    bool copied = false;
    try {
        bin::ifstream in{sourcePath};
        if (!in.IsOpen()) {
            if (const int code = errno; code != 0)
                failure = CopyFailure_t{sourcePath, true, DescribeCode(code)};
            return CopyOutcome_t::NotCopied;
        }
        win::SafeFile_t out{targetPath};
        const std::uint64_t size = in.GetSize();
        progress.SetTotal(static_cast<std::uint32_t>(size >> thr::GetProgressShift(size)));
        if (!CopyStream(in, size, out, progress, cancel))
            return CopyOutcome_t::NotCopied;
        copied = true;
        if (std::wstring reason; !beforeCommit(out.GetPath(), reason)) {
            if (!reason.empty())
                failure = CopyFailure_t{targetPath, false, std::move(reason)};
            return CopyOutcome_t::NotCommitted;
        }
        out.Commit();
        return CopyOutcome_t::Committed;
    } catch (const win::FileError_t& error) {
        // A file that cannot be opened, written or renamed: the target is as it was.
        failure = CopyFailure_t{error.GetPath(), error.GetPath() == sourcePath, DescribeCode(error.GetCode())};
    } catch (const glo::Exception_t&) {
    }
    return copied ? CopyOutcome_t::NotCommitted : CopyOutcome_t::NotCopied;
}

} // namespace

DeviceMap_t MakeDeviceMap(const std::vector<fdi::DeviceData_t>& devices)
{
    DeviceMap_t map;
    for (const fdi::DeviceData_t& device : devices)
        map.emplace(device.id, DeviceInfo_t{device.id, ParseUnitId(device.serialNumber),
                                            device.friendlyName.GetOr(device.deviceName)});
    return map;
}

std::vector<UserInfo_t> Database_t::GetUserNames()
{
    return ListUsers(fdi::DatabaseManager_t::Instance().GetSummary());
}

std::vector<UserInfo_t> Database_t::GetUserNamesIn(const std::wstring& directory)
{
    return ListUsers(fdi::DatabaseManager_t::Instance().GetSummary(directory));
}

std::vector<DamagedAccountFile_t> Database_t::GetDamagedAccountFilesIn(const std::wstring& directory)
{
    std::vector<DamagedAccountFile_t> files;
    const fdi::DatabaseSummary_t summary = fdi::DatabaseManager_t::Instance().GetSummary(directory);
    for (const auto& bad : summary.GetBadDatabases()) {
        if (glo::EqualsIgnoringCase(win::SplitPath_t{bad->path}.GetExtension(), fdi::DatabaseExtension))
            files.push_back({bad->path, fdi::DescribeProblem(*bad)});
    }
    return files;
}

std::uint32_t Database_t::GetUserCount()
{
    return static_cast<std::uint32_t>(fdi::DatabaseManager_t::Instance().GetSummary().GetGoodDatabases().size());
}

bool Database_t::HasUsers()
{
    return GetUserCount() > 0;
}

bool Database_t::HasUserWithGuid(const std::string& guid)
{
    return static_cast<bool>(fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid));
}

std::wstring Database_t::MakeUniqueUserName(const std::wstring& name)
{
    const auto users = GetUserNames();
    const auto isTaken = [&](const std::wstring& candidate) {
        return std::ranges::any_of(users, [&](const UserInfo_t& user) { return user.name == candidate; });
    };
    std::wstring result = name;
    while (isTaken(result))
        result = name + L" " + std::to_wstring(++uniqueNameCounter);
    return result;
}

UserDatabase_t Database_t::FindUserDatabase()
{
    UserDatabase_t result;
    try {
        const auto summary = fdi::DatabaseManager_t::Instance().GetSummary();
        if (auto database = summary.GetLastUsedDatabase()) {
            result.isGood = database->status == fdi::DatabaseFileStatus_t::Good;
            result.database = std::move(database);
        } else {
            result.isGood = true;
        }
    } catch (...) {
        // Whatever the files hold, start-up goes on and treats the answer as a database that cannot be opened.
    }
    return result;
}

glo::Optional_t<std::string> Database_t::FindUserGuidByUnitId(std::uint32_t unitId)
{
    for (const UserInfo_t& user : GetUserNames()) {
        for (const auto& [id, device] : user.devices) {
            if (device.unitId == unitId)
                return user.guid;
        }
    }
    return {};
}

DeviceMap_t Database_t::GetUserDevices(const std::string& guid)
{
    const auto database = fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid);
    return database ? MakeDeviceMap(database->devices) : DeviceMap_t{};
}

DeviceMap_t Database_t::GetDevices()
{
    return MakeDeviceMap(fdi::GetAllDevices());
}

bool Database_t::HasDevice(Id_t deviceId)
{
    return GetDevices().contains(deviceId);
}

Database_t::OptionalId_t Database_t::GetCurrentDeviceId()
{
    if (const auto device = fdi::GetCurrentDevice())
        return device->id;
    return {};
}

void Database_t::SetCurrentDevice(Id_t deviceId)
{
    fdi::SetCurrentDevice(deviceId);
}

Id_t Database_t::AddDevice(std::uint32_t unitId, const OptionalText_t& friendlyName, const std::wstring& deviceName,
                           const OptionalText_t& productId, const OptionalId_t& manufacturerId,
                           const OptionalText_t& version, const OptionalText_t& xml)
{
    fdi::DeviceData_t device;
    device.deviceName = deviceName.empty() && friendlyName ? *friendlyName : deviceName;
    device.friendlyName = friendlyName;
    device.productId = productId;
    device.manufacturerId = manufacturerId;
    device.version = version;
    device.serialNumber = std::to_wstring(unitId);
    device.xml = xml;
    return fdi::SaveDevice(device) ? device.id : 0;
}

bool Database_t::BackupUserDatabase(const std::string& guid, const std::wstring& backupPath, thr::Progress_t& progress,
                                    const thr::CancelRequested_t& cancel, glo::Optional_t<CopyFailure_t>* failure)
{
    const auto database = fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid);
    if (!database)
        return false;
    // Another running copy of the program may be writing the file, part of it still in its journal: a copy made
    // under it need not be a whole database. The account is refused as a file that cannot be opened.
    if (fdi::DatabaseManager_t::Instance().IsOpenElsewhere(database->path)) {
        if (failure)
            *failure = CopyFailure_t{database->path, true, DescribeCode(EBUSY)};
        return false;
    }
    // Closed, so that the copy holds everything that was written.
    fdi::DatabaseManager_t::Instance().ResetConnection();
    glo::Optional_t<CopyFailure_t> copyFailure;
    const bool copied =
        CopyFileSafely(
            database->path, backupPath, progress, cancel, [](const std::wstring&, std::wstring&) { return true; },
            copyFailure) == CopyOutcome_t::Committed;
    if (failure)
        *failure = std::move(copyFailure);
    return copied;
}

RestoreResult_t Database_t::RestoreUserDatabase(const std::string& guid, const std::wstring& userName,
                                                const std::wstring& backupPath, thr::Progress_t& progress,
                                                const thr::CancelRequested_t& cancel, bool asNewUser)
{
    const auto existing = fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid);
    fdi::DatabaseManager_t::Instance().ResetConnection();

    if (existing && !asNewUser) {
        // Another running copy of the program that has the account would go on writing into the file replaced under
        // it, and its SQLite files deleted beside it: all it did from then on would be lost. The file is kept, as
        // one that cannot be replaced, before anything is copied.
        if (fdi::DatabaseManager_t::Instance().IsOpenElsewhere(existing->path))
            return {false, existing->guid, CopyFailure_t{existing->path, false, DescribeCode(EBUSY)}};
        // The copy keeps the identity of the account that it replaces, so that its Guid still finds it.
        const auto keepIdentity = [&](const std::wstring& copyPath, std::wstring& reason) {
            if (!fdi::PrepareRestoredCopy(copyPath, &reason))
                return false;
            const auto copy = fdi::DatabaseSummary_t::ReadDatabaseFile(copyPath);
            if (copy->guid == existing->guid)
                return true;
            return fdi::WriteUserToDatabaseFile(copyPath, existing->userName.GetOr(userName), existing->guid, &reason);
        };
        glo::Optional_t<CopyFailure_t> failure;
        // The user is named only when a whole copy could not take the place of the user's file.
        if (const CopyOutcome_t outcome =
                CopyFileSafely(backupPath, existing->path, progress, cancel, keepIdentity, failure);
            outcome != CopyOutcome_t::Committed)
            return {false, outcome == CopyOutcome_t::NotCommitted ? existing->guid : std::string{}, std::move(failure)};
        DeleteStaleJournals(existing->path);
        // The file that was tidied under this Guid is gone: the restored one is tidied as it opens, as at a start.
        fdi::FitnessDatabase_t::Instance().ForgetMaintenance();
        return {true, existing->guid};
    }

    // A new account, beside the others, with a Guid of its own.
    const auto created = fdi::DatabaseInfo_t::MakeNew();
    win::CreateDirectories(fdi::GetUserDataFolder());
    // A copy whose user row could not be written would keep the backup's Guid, and the Guid reported would open
    // nothing: the restore fails then, rather than tell of a success that the client cannot open.
    const auto giveIdentity = [&](const std::wstring& copyPath, std::wstring& reason) {
        return fdi::PrepareRestoredCopy(copyPath, &reason) &&
               fdi::WriteUserToDatabaseFile(copyPath, userName, created->guid, &reason);
    };
    glo::Optional_t<CopyFailure_t> failure;
    if (CopyFileSafely(backupPath, created->path, progress, cancel, giveIdentity, failure) != CopyOutcome_t::Committed)
        return {.failure = std::move(failure)};
    DeleteStaleJournals(created->path);
    return {true, created->guid};
}

} // namespace fds
