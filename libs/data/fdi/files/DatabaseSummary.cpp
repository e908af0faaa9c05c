#include "fdi/files/DatabaseSummary.h"

#include "fdi/account/DeviceQueries.h"
#include "fdi/database/FitnessDatabase.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/files/SchemaCheck.h"
#include "glo/Encoding.h"
#include "glo/NoCase.h"
#include "glo/bin/fstream.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "sql/Database.h"
#include "sql/SqlException.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace fdi {
namespace {

using enum DatabaseFileStatus_t;

/// Each folder's own files in the order they are found, then those of each of its sub-folders in turn. Links to
/// folders are not followed, so that a link to a folder above ends no walk.
void AddFiles(const std::wstring& folder, std::vector<std::wstring>& files)
{
    std::vector<std::wstring> subFolders;
    for (win::FoundFile_t entry{win::WithTrailingSlash(folder) + L"*"}; entry.IsFound(); entry.FindNext()) {
        if (!entry.IsDirectory()) {
            files.push_back(entry.GetPath());
        } else if (std::error_code ignored;
                   !entry.IsDots() && !std::filesystem::is_symlink(win::ToSystemPath(entry.GetPath()), ignored)) {
            subFolders.push_back(entry.GetPath());
        }
    }
    for (const std::wstring& subFolder : subFolders)
        AddFiles(subFolder, files);
}

/// A copy that a safe save left unfinished is no account, even when it is whole: its target is.
/// The lock that the process which has an account open keeps beside its file is no account either. A folder, or any
/// other entry that is no file, with the name of a database comes last, so that the user hears of it.
std::vector<std::wstring> ListFiles(const std::wstring& folder)
{
    if (folder.empty() || !win::IsDirectory(folder))
        return {};
    std::vector<std::wstring> files;
    AddFiles(folder, files);
    std::erase_if(files,
                  [](const std::wstring& file) { return win::IsUncommittedSafeFile(file) || IsAccountLockFile(file); });
    const std::wstring pattern = win::WithTrailingSlash(folder) + L"*" + std::wstring{DatabaseExtension};
    for (win::FoundFile_t entry{pattern}; entry.IsFound(); entry.FindNext())
        if (entry.IsDirectory() && !entry.IsDots())
            files.push_back(entry.GetPath());
    return files;
}

DatabaseFileStatus_t Classify(const sql::DatabaseStatus_t& version)
{
    switch (version.kind) {
    case sql::DatabaseStatus_t::Kind_t::Ok:
        return version.storedVersion ? Good : NoVersion;
    case sql::DatabaseStatus_t::Kind_t::VersionTableEmpty:
        return VersionTableEmpty;
    case sql::DatabaseStatus_t::Kind_t::LaterVersion:
        return NewerVersion;
    case sql::DatabaseStatus_t::Kind_t::CriticalTableMissing:
        break;
    }
    return NotFitnessDatabase;
}

/// Fills `database` as far as the file can be read.
bool HasSqliteHeader(const std::wstring& path)
{
    static constexpr std::string_view Magic{"SQLite format 3\0", 16};
    std::uint8_t header[Magic.size()] = {};
    bin::ifstream file{path};
    return file.IsOpen() && file.ReadSome(header, sizeof header) == sizeof header &&
           std::string_view{reinterpret_cast<const char*>(header), sizeof header} == Magic;
}

DatabaseFileStatus_t Inspect(DatabaseInfo_t& database)
{
    if (win::IsDirectory(database.path))
        return NotAFile;
    if (!win::IsFile(database.path))
        return FileMissing;
    // Opening a pipe or a device would wait on it, or read what is no file.
    if (!win::IsRegularFile(database.path))
        return NotAFile;
    if (win::IsReadOnlyFile(database.path))
        return ReadOnly;
    // Folders of backups hold all kinds of files: those that are no SQLite file at all are told by their first bytes,
    // and are no fitness database. Opened, they would fail as SQLite's errors, as if an account's file had broken.
    // An empty file is an empty database to SQLite, and would be made a new one. It has a status of its own rather
    // than that of a file without the tables: it is what a first start that was cut short leaves, which the start
    // need not name to the user as an account that cannot be opened.
    if (!HasSqliteHeader(database.path))
        return win::GetFileSize(database.path) == 0 ? Empty : NotFitnessDatabase;

    sql::Database_t connection{database.path};
    if (!connection.TableExists("Users"))
        return NotFitnessDatabase;
    const auto user = connection.CreateQuery("select Name, Guid from users");
    if (!user->Next())
        return NoUser;
    database.guid = user->GetString("Guid");
    database.userName = user->GetOptionalWString("Name");

    const DatabaseFileStatus_t status = Classify(FitnessDatabase_t::Instance().ReadVersion(connection));
    if (status != Good)
        return status;
    // A file that lacks some of the program's tables fails later at whatever reads them, and one that brings its own
    // triggers would run its SQL on the account. Only the schema is read, so that a large file costs no more than a
    // small one; a damaged page elsewhere is found when it is read.
    if (const SchemaDifference_t schema = CompareSchema(connection); schema.IsDamaged()) {
        database.problem = schema.DescribeDamage();
        return SchemaDamaged;
    }
    database.devices = ReadAllDevices(connection);
    return Good;
}

glo::SmartPtr_t<DatabaseInfo_t> Find(const DatabaseSummary_t::Databases_t& databases, const std::string& guid)
{
    const auto found = std::ranges::find_if(databases, [&](const auto& database) { return database->guid == guid; });
    return found == databases.end() ? nullptr : *found;
}

} // namespace

DatabaseSummary_t::DatabaseSummary_t() : DatabaseSummary_t(GetUserDataFolder()) {}

DatabaseSummary_t::DatabaseSummary_t(std::wstring folder)
    : folder_(std::move(folder)), lastUsedGuid_(GetLastDatabaseUsed())
{
    for (const std::wstring& path : ListFiles(folder_)) {
        const auto database = ReadDatabaseFile(path);
        (database->status == Good ? good_ : bad_).push_back(database);
    }
    std::ranges::sort(good_, glo::NoCaseLess_t{}, [](const auto& database) { return database->userName.GetOr({}); });
}

glo::SmartPtr_t<DatabaseInfo_t> DatabaseSummary_t::FindByGuid(const std::string& guid) const
{
    return Find(good_, guid);
}

glo::SmartPtr_t<DatabaseInfo_t> DatabaseSummary_t::GetFirstGood() const
{
    return good_.empty() ? nullptr : good_.front();
}

glo::SmartPtr_t<DatabaseInfo_t> DatabaseSummary_t::GetLastUsedGood() const
{
    return lastUsedGuid_ ? FindByGuid(*lastUsedGuid_) : nullptr;
}

glo::SmartPtr_t<DatabaseInfo_t> DatabaseSummary_t::GetLastUsedDatabase() const
{
    if (!lastUsedGuid_)
        return {};
    for (const Databases_t* databases : {&good_, &bad_}) {
        if (auto database = Find(*databases, *lastUsedGuid_))
            return database;
    }
    auto missing = glo::MakeSmart<DatabaseInfo_t>();
    missing->status = LastUsedMissing;
    missing->path = folder_;
    missing->guid = *lastUsedGuid_;
    missing->userName = GetLastDatabaseUsedUser();
    return missing;
}

glo::SmartPtr_t<DatabaseInfo_t> DatabaseSummary_t::ReadDatabaseFile(const std::wstring& path)
{
    const sql::ScopedMiniDumpOnException_t strayFilesAreNoBug{false};
    auto database = glo::MakeSmart<DatabaseInfo_t>();
    database->path = path;
    try {
        database->status = Inspect(*database);
    } catch (const sql::SqlOpenException_t& failure) {
        database->status = CannotOpen;
        database->problem = DescribeFailure(failure);
    } catch (const sql::SqlException_t& failure) {
        database->status = SqlError;
        database->problem = DescribeFailure(failure);
    } catch (const std::exception& failure) {
        database->status = UnexpectedError;
        database->problem = DescribeFailure(failure);
    }
    return database;
}

} // namespace fdi
