#include "fdi/database/FitnessDatabase.h"

#include "fdi/database/Undo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/FolderWeeks.h"
#include "fdi/impl/Schema.h"
#include "glo/Assert.h"
#include "glo/win/FileSystem.h"
#include "sql/Savepoint.h"

namespace fdi {

FitnessDatabase_t::FitnessDatabase_t()
    : DBManager_t({.databaseName = "Fitness",
                   .criticalTable = "Activities",
                   .latestVersion = 1,
                   .foreignKeys = true,
                   .recursiveTriggers = true})
{
}

FitnessDatabase_t& FitnessDatabase_t::Instance()
{
    static FitnessDatabase_t instance;
    return instance;
}

glo::SmartPtr_t<DatabaseInfo_t> FitnessDatabase_t::GetDatabaseInfo()
{
    const auto lock = Lock();
    if (!database_)
        database_ = DatabaseManager_t::Instance().GetCurrentDatabase();
    return database_;
}

void FitnessDatabase_t::ResetConnection()
{
    const auto lock = Lock();
    database_.Reset();
    DBManager_t::ResetConnection();
}

void FitnessDatabase_t::ForgetMaintenance()
{
    const auto lock = Lock();
    maintainedGuid_.Reset();
}

std::wstring FitnessDatabase_t::GetDatabasePath()
{
    std::wstring path = GetDatabaseInfo()->path;
    // The engine makes a missing file but not a missing folder, and on a first start, or once the user has pointed
    // the data folder somewhere new, there is none yet: without it the first connection would fail instead of
    // creating the database.
    win::CreateParentDirectories(path);
    return path;
}

void FitnessDatabase_t::UpgradeSchema(sql::DatabaseIntf_t& connection, int fromVersion)
{
    glo::Assert(fromVersion >= 0);
    // A file that has activities and claims version 0 is damaged, and the scripts would drop them.
    if (fromVersion > 0 || connection.TableExists("Activities"))
        return;
    RunSchemaScripts(connection);
    SetupNewDatabase(connection, GetDatabaseInfo()->guid);
    ForgetMaintenance(); // The Guid may be that of a file that was deleted while it was current.
    DatabaseManager_t::Instance().RememberCurrentDatabase();
}

void FitnessDatabase_t::AfterOpen(sql::DatabaseIntf_t& connection)
{
    const std::string guid = GetDatabaseInfo()->guid;
    const bool maintaining = maintainedGuid_ != guid;
    const bool deferring = maintaining && scheduleSweep_;
    sql::Savepoint_t savepoint{connection};
    if (maintaining)
        RunMaintenance(connection, guid, !deferring);
    EnsureFolderWeeksGood(connection);
    savepoint.Release();
    maintainedGuid_ = guid;
    if (deferring) {
        sweepDue_ = guid;
        scheduleSweep_();
    }
}

void FitnessDatabase_t::DeferSweeps(std::function<void()> schedule)
{
    const auto lock = Lock();
    scheduleSweep_ = std::move(schedule);
}

bool FitnessDatabase_t::RunDueSweep()
{
    const auto lock = Lock();
    const std::string guid = GetDatabaseInfo()->guid;
    if (sweepDue_ != guid)
        return false;
    if (CanUndo() || CanRedo()) {
        sweepDue_.Reset();
        return false;
    }
    const auto connection = NewConnection(false);
    sql::Savepoint_t savepoint{*connection};
    const bool ran = ClearLeftoversIfDue(*connection, guid);
    savepoint.Release();
    sweepDue_.Reset();
    return ran;
}

bool FitnessDatabase_t::IsJournalingEnabled()
{
    return DatabaseManager_t::Instance().IsJournalingEnabled();
}

std::vector<std::string> FitnessDatabase_t::GetJournaledTables(sql::DatabaseIntf_t& connection)
{
    return connection.SelectValues<std::string>("select name from sqlite_master where type = 'table' "
                                                "and name not like 'sqlite%' "
                                                "and name not in (select TableName from NoJournalTables)");
}

} // namespace fdi
