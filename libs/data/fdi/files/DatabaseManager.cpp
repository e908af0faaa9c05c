/*
 * Keeps one database current and ties to it the lock beside its file, the settings that name it
 * for the next start, and the shared connection. The lock is taken before current_ changes, so a
 * refused lock throws with the earlier choice intact. A change of database, user name or
 * journaling resets the connection, and the next one asks GetCurrentDatabase again and so sees the
 * change.
 */
#include "fdi/files/DatabaseManager.h"

#include "fdi/database/FitnessDatabase.h"
#include "fdi/files/DatabaseRegistry.h"
#include "glo/win/FileLock.h"
#include "glo/win/FileSystem.h"
#include "sql/SqlException.h"

namespace fdi {
namespace {

glo::SmartPtr_t<DatabaseInfo_t> ChooseDatabase(const DatabaseSummary_t& summary)
{
    if (auto lastUsed = summary.GetLastUsedGood())
        return lastUsed;
    if (auto first = summary.GetFirstGood())
        return first;
    return DatabaseInfo_t::MakeNew();
}

} // namespace

DatabaseManager_t::DatabaseManager_t()
{
    sql::SetMiniDumpOnException(true);
}

DatabaseManager_t::~DatabaseManager_t() = default;

DatabaseManager_t& DatabaseManager_t::Instance()
{
    static DatabaseManager_t instance;
    return instance;
}

glo::SmartPtr_t<DatabaseInfo_t> DatabaseManager_t::GetCurrentDatabase()
{
    if (!current_) {
        auto chosen = ChooseDatabase(GetSummary());
        TakeLock(*chosen);
        // Set only once the lock is held: if TakeLock throws, current_ stays empty and the next
        // call chooses afresh.
        current_ = std::move(chosen);
    }
    RememberCurrentDatabase();
    return current_;
}

void DatabaseManager_t::RememberCurrentDatabase()
{
    // Until a new database's file is there the settings keep naming the one used before: a start that ends first,
    // even by a kill, would otherwise leave them naming a file that never was.
    if (!current_ || (current_->status == DatabaseFileStatus_t::NotCreated && !win::IsFile(current_->path)))
        return;
    SetLastDatabaseUsed(current_->guid);
    SetLastDatabaseUsedUser(current_->userName);
}

void DatabaseManager_t::NewDatabase()
{
    MakeCurrent(DatabaseInfo_t::MakeNew());
}

bool DatabaseManager_t::SelectDatabase(const std::string& guid)
{
    const auto database = GetSummary().FindByGuid(guid);
    if (!database)
        return false;
    MakeCurrent(database);
    return true;
}

bool DatabaseManager_t::DeleteDatabase(const std::string& guid)
{
    const auto database = GetSummary().FindByGuid(guid);
    if (!database)
        return false;
    if (IsOpenElsewhere(database->path))
        return false;
    // Windows refuses to delete a file that SQLite has open, so the shared connection must be
    // closed first.
    ResetConnection();
    if (!win::DeleteFile(database->path))
        return false;
    // A lock held here belongs to the current database, which stays current after its file is
    // gone, so its lock file stays too.
    if (const std::wstring lockPath = GetAccountLockPath(database->path); !HoldsLock(lockPath))
        win::DeleteFile(lockPath);
    return true;
}

bool DatabaseManager_t::IsOpenElsewhere(const std::wstring& databasePath) const
{
    const std::wstring lockPath = GetAccountLockPath(databasePath);
    // The own lock is ruled out first; otherwise a brief attempt to take the lock shows whether
    // another process has it.
    return !HoldsLock(lockPath) && !win::FileLock_t{lockPath}.IsHeld();
}

bool DatabaseManager_t::HoldsLock(const std::wstring& lockPath) const
{
    return lock_ && lock_->GetPath() == lockPath;
}

void DatabaseManager_t::SetCurrentUserName(const glo::Optional_t<std::wstring>& name)
{
    current_->userName = name;
    ResetConnection();
}

void DatabaseManager_t::ForgetCurrentDatabase()
{
    MakeCurrent(nullptr);
    FitnessDatabase_t::Instance().ForgetMaintenance();
}

bool DatabaseManager_t::SetJournalingEnabled(bool enabled)
{
    const bool previous = journalingEnabled_.exchange(enabled);
    // Setting the value it already has keeps the connection and its undo history, so nested scopes
    // with the same setting cost nothing.
    if (previous != enabled)
        ResetConnection();
    return previous;
}

void DatabaseManager_t::ResetConnection()
{
    FitnessDatabase_t::Instance().ResetConnection();
}

void DatabaseManager_t::MakeCurrent(const glo::SmartPtr_t<DatabaseInfo_t>& database)
{
    if (database)
        TakeLock(*database);
    else
        lock_.reset();
    current_ = database;
    ResetConnection();
}

void DatabaseManager_t::TakeLock(const DatabaseInfo_t& database)
{
    const std::wstring path = GetAccountLockPath(database.path);
    // Choosing the current database again keeps its lock instead of competing with itself for the
    // file.
    if (HoldsLock(path))
        return;
    auto lock = std::make_unique<win::FileLock_t>(path, lockNote_);
    if (!lock->IsHeld())
        throw AccountInUse_t{database.path};
    // The old lock goes only here, after the new one is certain.
    lock_ = std::move(lock);
}

} // namespace fdi
