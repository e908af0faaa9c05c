#include "fdi/impl/Schema.h"

#include "fdi/account/DeviceQueries.h"
#include "fdi/folders/FolderWeeks.h"
#include "fdi/folders/SystemFolders.h"
#include "glo/Encoding.h"
#include "glo/Time.h"
#include "glo/win/Locale.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/Resource.h"
#include "sql/DatabaseIntf.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>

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
    connection.Execute(connection.HasRow("select Guid from Users limit 1") ? "update Users set guid = @Guid"
                                                                           : "insert into Users (Guid) values (@Guid)",
                       {{"@Guid", guid}});
}

void AddMissingManufacturers(sql::DatabaseIntf_t& connection)
{
    if (connection.SelectValue<Id_t>("select max(ManufacturerId) from Manufacturers").GetOr(0) < LastManufacturerId)
        RunSchemaScript(connection, AddManufacturers);
}

/// Listing a tree asks each folder whether it has sub-folders, deleting a folder cascades to them, and a new folder's
/// name is looked for among its siblings': without this index each reads the whole table, or all the siblings, once
/// a folder. It holds what a listing reads of each folder, so that a folder of many children is listed from the
/// index alone. Files of earlier releases gain it at their next opening.
constexpr const char* FolderParentIndex =
    "create index if not exists Folders_ind1 on Folders (ParentId, Name, IsSystemDefined)";

void AddFolderParentIndex(sql::DatabaseIntf_t& connection)
{
    // Earlier forms of the index held the parent alone, which leaves the name to be read from every sibling, or the
    // parent and the name, which leaves each listed folder to be read from the table.
    if (connection.HasRow("select 1 from sqlite_master where type = 'index' and name = 'Folders_ind1'") &&
        !connection.HasRow("select 1 from pragma_index_info('Folders_ind1') where name = 'IsSystemDefined'"))
        connection.Execute("drop index Folders_ind1");
    connection.Execute(FolderParentIndex);
}

/// Every stored item asks for its data source by these columns (a unit's by all four, an application's by the first
/// three and its build): without the index each import reads the whole table, which holds a row for every unit and
/// application build that an account has met.
constexpr const char* DataSourceIndex = "create index if not exists DataSources_ind1 on DataSources (DataSourceType, "
                                        "ManufacturerId, ProductId, SerialNumber)";

/// Earlier releases looked a unit of a maker above LastManufacturerId up by its own number while storing it as 0, and
/// so recorded it anew at every import. Such rows are one unit: what refers to them moves to the first, and the others
/// go.
constexpr const char* DuplicateUnitSources =
    "select d.DataSourceId as Duplicate, min(k.DataSourceId) as Kept from DataSources d"
    " join DataSources k on k.DataSourceType = d.DataSourceType and k.ManufacturerId = d.ManufacturerId"
    " and k.ProductId = d.ProductId and k.SerialNumber = d.SerialNumber and k.DataSourceId < d.DataSourceId"
    " where d.DataSourceType = @Device group by d.DataSourceId";

void MergeDuplicateUnitSources(sql::DatabaseIntf_t& connection)
{
    const sql::Bindings_t device{{"@Device", DataSourceType_t::Device}};
    if (!connection.HasRow(std::string{DuplicateUnitSources} + " limit 1", device))
        return;
    const std::string merges = std::string{"with Merges as ("} + DuplicateUnitSources + ") ";
    for (const char* table : {"Activities", "Courses", "Workouts", "Tracks"})
        connection.Execute(merges + "update " + table +
                               " set DataSourceId = (select Kept from Merges where Duplicate = DataSourceId)"
                               " where DataSourceId in (select Duplicate from Merges)",
                           device);
    connection.Execute(merges + "delete from DataSources where DataSourceId in (select Duplicate from Merges)", device);
}

/// A pass over the whole history, to be run when rows may have been left behind. It reads every track, data source
/// and set of totals, a cost that grows with the history and would hold up every start, where the counts cost one query
/// a table; what they cannot show is only space, and waits a day at most.
constexpr std::int64_t SecondsBetweenClearings = 24 * 3600;

std::int64_t Count(sql::DatabaseIntf_t& connection, const std::string& query)
{
    return connection.SelectValue<std::int64_t>(query).GetOr(0);
}

/// More rows than references means that a deletion left some. Fewer need not mean none, as a row may be referred to
/// twice, which the daily pass covers.
bool CountsShowLeftovers(sql::DatabaseIntf_t& connection)
{
    const auto references = [&](std::initializer_list<const char*> tableColumns) {
        std::int64_t sum = 0;
        for (const char* tableColumn : tableColumns) {
            const std::string text{tableColumn};
            const auto dot = text.find('.');
            sum += Count(connection, "select count(" + text.substr(dot + 1) + ") from " + text.substr(0, dot));
        }
        return sum;
    };
    return Count(connection, "select count(*) from Tracks") > references({"Activities.TrackId", "Courses.TrackId"}) ||
           Count(connection, "select count(*) from DataSources") >
               references({"Activities.DataSourceId", "Courses.DataSourceId", "Workouts.DataSourceId",
                           "Tracks.DataSourceId"}) ||
           Count(connection, "select count(*) from TotalsTable") >
               references({"Courses.TotalsTableId", "Courses.DeviceTotalsId", "CourseLaps.TotalsTableId",
                           "CourseLaps.DeviceTotalsId", "Activities.TotalsTableId", "Activities.DeviceTotalsId",
                           "ActivityLaps.TotalsTableId", "ActivityLaps.DeviceTotalsId",
                           "ActivitySegments.TotalsTableId", "ActivitySegments.DeviceTotalsId",
                           "CoursePoints.TotalsTableId"});
}

std::wstring ClearedAtName(const std::string& guid)
{
    return L"LeftoversClearedAt" + glo::ToWide(guid, glo::AsciiCodePage);
}

bool NeedsClearing(sql::DatabaseIntf_t& connection, const std::string& guid)
{
    if (CountsShowLeftovers(connection))
        return true;
    const win::RegKey_t settings = win::ApplicationSettingsKey();
    const std::wstring name = ClearedAtName(guid);
    const auto stored = win::ConstRegValue_t<std::wstring>{settings, name}.Find();
    if (!stored)
        return true;
    std::int64_t clearedAt = 0;
    const std::string text = glo::ToUtf8(*stored);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), clearedAt);
    const std::int64_t now = glo::Time_t{}.GetSeconds();
    return error != std::errc{} || now < clearedAt || now - clearedAt >= SecondsBetweenClearings;
}

void NoteClearing(const std::string& guid)
{
    win::ApplicationSettingsKey().WriteString(ClearedAtName(guid), std::to_wstring(glo::Time_t{}.GetSeconds()));
}

} // namespace

void RunSchemaScripts(sql::DatabaseIntf_t& connection)
{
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

void RunMaintenance(sql::DatabaseIntf_t& connection, const std::string& guid, bool clearLeftovers)
{
    if (clearLeftovers) {
        if (guid.empty())
            RunSchemaScript(connection, RemoveOrphans);
        else
            ClearLeftoversIfDue(connection, guid);
    }
    AddFolderParentIndex(connection);
    connection.Execute(DataSourceIndex);
    MergeDuplicateUnitSources(connection);
    AddMissingManufacturers(connection);
    RenameSystemFolders(connection);
}

bool ClearLeftoversIfDue(sql::DatabaseIntf_t& connection, const std::string& guid)
{
    if (!NeedsClearing(connection, guid))
        return false;
    RunSchemaScript(connection, RemoveOrphans);
    NoteClearing(guid);
    return true;
}

} // namespace fdi
