/*
 * Builds and maintains the tables of a database through an open connection, mostly by running SQL
 * scripts embedded as resources. RunSchemaScripts drops and rebuilds the whole schema;
 * SetupNewDatabase then writes the rows that depend on the user and the locale, so the tables must
 * exist before it runs. RunMaintenance is for a database that is already filled.
 */
#include "fdi/impl/Schema.h"

#include "fdi/account/DeviceQueries.h"
#include "fdi/folders/FolderWeeks.h"
#include "fdi/folders/SystemFolders.h"
#include "sql/DatabaseIntf.h"
#include "win/Locale.h"
#include "win/Resource.h"

namespace fdi {
namespace {

constexpr win::Resource_t DropSchema{"SQLDB", 26600, "fdi/DropSchema.sql"};
constexpr win::Resource_t CreateTables{"SQLDB", 26601, "fdi/CreateTables.sql"};
constexpr win::Resource_t CreateIndexesAndViews{"SQLDB", 26602, "fdi/CreateIndexesAndViews.sql"};
constexpr win::Resource_t SeedRows{"SQLDB", 26603, "fdi/SeedRows.sql"};
constexpr win::Resource_t RemoveOrphans{"SQLDB", 26615, "fdi/RemoveOrphans.sql"};
constexpr win::Resource_t AddManufacturers{"SQLDB", 26616, "fdi/AddManufacturers.sql"};

void RunSchemaScript(sql::DatabaseIntf_t& connection, const win::Resource_t& script)
{
    const auto bytes = win::LoadCustomResource(script);
    connection.ExecuteScript({bytes.begin(), bytes.end()});
}

void SetUserGuid(sql::DatabaseIntf_t& connection, const std::string& guid)
{
    // The update has no where clause because the table is meant for one user: a row is inserted
    // when the table is empty, and otherwise the Guid is overwritten.
    connection.Execute(connection.HasRow("select Guid from Users limit 1") ? "update Users set guid = @Guid"
                                                                           : "insert into Users (Guid) values (@Guid)",
                       {{"@Guid", guid}});
}

void AddMissingManufacturers(sql::DatabaseIntf_t& connection)
{
    // An empty table gives NULL, which counts as 0 here, so it is treated like a table whose
    // highest id is too low.
    if (connection.SelectValue<Id_t>("select max(ManufacturerId) from Manufacturers").GetOr(0) < LastManufacturerId)
        RunSchemaScript(connection, AddManufacturers);
}

} // namespace

void RunSchemaScripts(sql::DatabaseIntf_t& connection)
{
    // The order matters: old objects go first, tables must exist before their indexes and views,
    // and rows come last.
    for (const win::Resource_t& script : {DropSchema, CreateTables, CreateIndexesAndViews, SeedRows})
        RunSchemaScript(connection, script);
}

void SetupNewDatabase(sql::DatabaseIntf_t& connection, const std::string& guid)
{
    SetUserGuid(connection, guid);
    WriteStartOfWeekAdjustment(connection, win::GetFirstDayOfWeek());
    CreateSystemFolders(connection);
    AddDefaultSportFolderMappings(connection);
    RefreshFolderWeeks(connection);
}

void RunMaintenance(sql::DatabaseIntf_t& connection)
{
    RunSchemaScript(connection, RemoveOrphans);
    AddMissingManufacturers(connection);
    RenameSystemFolders(connection);
}

} // namespace fdi
