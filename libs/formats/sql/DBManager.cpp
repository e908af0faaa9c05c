#include "sql/DBManager.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "sql/Database.h"
#include "sql/Savepoint.h"
#include "sql/SqlException.h"
#include "sql/journal/JournalingDatabase.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

namespace sql {
namespace {

/// The version of a file that has the critical table but names none.
constexpr int FirstVersion = 1;

void LogNewConnection(std::string_view step)
{
    win::DebugServer_t::Instance() << fmt::format("sql::DBManager_t::NewConnection {}\n", step);
}

std::string MakeVersionScript(const std::string& table, int version, bool tableMissing)
{
    if (!tableMissing)
        return fmt::format("update {} set VersionNumber = {};", table, version);
    return fmt::format("drop table if exists {0};"
                       "create table if not exists {0} ( VersionNumber int not null );"
                       "Insert into {0} (VersionNumber) values ({1});",
                       table, version);
}

} // namespace

DBManager_t::DBManager_t(Settings_t settings) : settings_(std::move(settings)) {}

DBManager_t::~DBManager_t() = default;

// The connection and the check flag are used by one thread at a time, but not always the same one: a device transfer
// stores what it receives on its own thread while the window waits, and may be the first to make the connection. The
// lock orders those hand-overs, so that the other thread sees the connection and the flag as they were left.
glo::SmartPtr_t<DatabaseIntf_t> DBManager_t::GetConnection()
{
    const auto lock = Lock();
    if (!connection_)
        connection_ = NewConnection(IsJournalingEnabled()).release();
    return connection_;
}

glo::AutoPtr_t<DatabaseIntf_t> DBManager_t::NewConnection(bool journaling)
{
    const auto lock = Lock();
    LogNewConnection("start");
    LogNewConnection(fmt::format("mHasDatabaseBeenChecked = {}", hasDatabaseBeenChecked_));
    bool upgraded = false;
    if (!hasDatabaseBeenChecked_) {
        upgraded = CheckDatabase();
        LogNewConnection(fmt::format("theDatabaseWasUpgraded = {}", upgraded));
        hasDatabaseBeenChecked_ = true;
    }

    const char* kind = journaling ? "Journaling" : "Regular";
    LogNewConnection(fmt::format("Start Create New {} Database", kind));
    auto connection =
        journaling ? OpenJournalingConnection(upgraded) : glo::AutoPtr_t<DatabaseIntf_t>{OpenPlainConnection()};
    LogNewConnection(fmt::format("End Create New {} Database", kind));
    return connection;
}

void DBManager_t::ResetConnection()
{
    const auto lock = Lock();
    win::DebugServer_t::Instance() << "sql::DBManager_t: Start ResetConnection\n";
    connection_.Reset();
    hasDatabaseBeenChecked_ = false;
    win::DebugServer_t::Instance() << "sql::DBManager_t: Done ResetConnection\n";
}

DatabaseStatus_t DBManager_t::GetDatabaseStatus()
{
    Database_t connection{GetDatabasePath()};
    return ReadVersion(connection);
}

DatabaseStatus_t DBManager_t::ReadVersion(DatabaseIntf_t& connection) const
{
    using enum DatabaseStatus_t::Kind_t;

    const bool hasCriticalTable = connection.TableExists(settings_.criticalTable);
    if (!connection.TableExists(GetVersionTableName()))
        return {Ok, {}, hasCriticalTable};
    if (!hasCriticalTable)
        return DatabaseStatus_t::Problem(CriticalTableMissing);

    const auto query = connection.CreateQuery("select VersionNumber from " + GetVersionTableName());
    if (!query->Next())
        return DatabaseStatus_t::Problem(VersionTableEmpty);
    const int version = query->GetInt("VersionNumber", FirstVersion);
    if (version > settings_.latestVersion)
        return DatabaseStatus_t::Problem(LaterVersion);
    return {Ok, version, hasCriticalTable};
}

bool DBManager_t::CheckDatabase()
{
    glo::Assert(settings_.latestVersion > 0);
    const DatabaseStatus_t status = GetDatabaseStatus();
    if (status.kind != DatabaseStatus_t::Kind_t::Ok)
        ThrowSqlOpenException(DescribeProblem(status));

    const UpgradeInfo_t upgrade = GetUpgradeInfo(status);
    if (upgrade.needsUpgrade)
        UpgradeDatabase(upgrade);
    return upgrade.needsUpgrade;
}

// The report goes out as an exception, whose text is wide and is read from UTF-8: the path is narrowed to UTF-8
// rather than the ANSI code page, so that a folder name outside that code page reaches the user whole.
std::string DBManager_t::DescribeProblem(const DatabaseStatus_t& status)
{
    return fmt::format(
        "Sqlite database problem\nDatabaseName:{}\nDatabasePath:{}\nUserVersion:{}\nLatestVersion:{}\nProblem:{}\n",
        settings_.databaseName, glo::ToUtf8(GetDatabasePath()),
        status.storedVersion ? fmt::to_string(*status.storedVersion) : "Unknown", settings_.latestVersion,
        status.GetText());
}

std::string DBManager_t::GetVersionTableName() const
{
    return settings_.databaseName + "DatabaseVersion";
}

UpgradeInfo_t DBManager_t::GetUpgradeInfo(const DatabaseStatus_t& status) const
{
    const int version = status.hasCriticalTable ? status.storedVersion.GetOr(FirstVersion) : 0;
    return {.needsUpgrade = !status.storedVersion || version < settings_.latestVersion,
            .fromVersion = version,
            .versionTableMissing = !status.storedVersion};
}

void DBManager_t::UpgradeDatabase(const UpgradeInfo_t& upgrade)
{
    Database_t connection{GetDatabasePath()};
    Savepoint_t savepoint{connection};
    BeforeUpgrade(connection);
    UpgradeSchema(connection, upgrade.fromVersion);
    connection.ExecuteScript(
        MakeVersionScript(GetVersionTableName(), settings_.latestVersion, upgrade.versionTableMissing));
    AfterUpgrade(connection);
    savepoint.Release();
}

void DBManager_t::ApplyPragmas(DatabaseIntf_t& connection) const
{
    connection.SetForeignKeys(settings_.foreignKeys);
    connection.SetRecursiveTriggers(settings_.recursiveTriggers);
}

glo::AutoPtr_t<Database_t> DBManager_t::OpenPlainConnection()
{
    auto connection = std::make_unique<Database_t>(GetDatabasePath());
    ApplyPragmas(*connection);
    AfterOpen(*connection);
    return connection;
}

glo::AutoPtr_t<DatabaseIntf_t> DBManager_t::OpenJournalingConnection(bool upgraded)
{
    auto connection = std::make_unique<JournalingDatabase_t>(OpenPlainConnection());
    connection->CacheUndoSql(GetJournaledTables(*connection), settings_.databaseName, upgraded);
    return connection;
}

} // namespace sql
