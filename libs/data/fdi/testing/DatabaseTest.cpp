/*
 * Gives each database test a folder of its own and helpers to count, file and dump rows.
 * Constructor and destructor both end in Restart, which makes the shared manager forget its
 * database, so that none is carried from one test into the next.
 */
#include "fdi/testing/DatabaseTest.h"

#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/Filing.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/Registry.h"
#include "sql/Query.h"
#include "support/Sandbox.h"

namespace fdi {

DatabaseTest_t::DatabaseTest_t()
{
    const win::RegKey_t settings = win::ApplicationSettingsKey();
    settings.WriteString(L"DbBasePath", win::FromFilesystemPath(support::MakeFolder()));
    // A remembered database would be one from outside the new folder, so both entries go if they
    // exist.
    for (const wchar_t* name : {L"LastDatabaseUsed", L"LastDatabaseUsedUser"}) {
        if (settings.HasValue(name))
            settings.DeleteValue(name);
    }
    Restart();
}

DatabaseTest_t::~DatabaseTest_t()
{
    Restart();
}

void DatabaseTest_t::Restart()
{
    DatabaseManager_t::Instance().SetJournalingEnabled(true);
    DatabaseManager_t::Instance().ForgetCurrentDatabase();
}

int DatabaseTest_t::CountRows(const std::string& from)
{
    return *GetConnection()->SelectValue<int>("select count(*) from " + from);
}

Id_t DatabaseTest_t::FileActivity(Activity_t activity, Id_t folderId)
{
    // The save puts the id into this copy; the caller's record stays without it.
    SaveActivityInFolder(activity, folderId);
    return activity.row.id;
}

std::string DatabaseTest_t::ReadDebugLog()
{
    return support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
}

std::vector<std::string> DatabaseTest_t::DumpDatabase()
{
    return DumpDatabase(*GetConnection());
}

std::vector<std::string> DatabaseTest_t::DumpDatabase(sql::DatabaseIntf_t& connection)
{
    std::vector<std::string> rows;
    for (const auto& table :
         connection.SelectValues<std::string>("select name from sqlite_master where type = 'table'")) {
        // The row id is selected by name because "*" leaves it out unless a column stands for it.
        // Ordering by this first column keeps the dumps of two states comparable row by row.
        connection.ForEachRow("select rowid as RowNumber, * from main." + table + " order by 1", {},
                              [&](const sql::Query_t& row) {
                                  // Each line is the table name, then the row id and the remaining
                                  // columns, with NULL written out for a missing value.
                                  rows.push_back(table);
                                  for (const std::string& column : row.GetColumnNames())
                                      rows.back() += " " + row.GetOptionalString(column).GetOr("NULL");
                              });
    }
    return rows;
}

} // namespace fdi
