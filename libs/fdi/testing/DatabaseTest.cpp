/*
 * Gives a test its own database folder and a manager without a chosen database, and puts the
 * manager back when the test ends.
 */
#include "fdi/testing/DatabaseTest.h"

#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/Filing.h"
#include "support/Sandbox.h"
#include "win/RegKey.h"

namespace fdi {

DatabaseTest_t::DatabaseTest_t()
{
    const win::RegKey_t settings = win::ApplicationSettingsKey();
    settings.WriteString(L"DbBasePath", support::MakeFolder().wstring());
    // Cleared before Restart, so that no database remembered by an earlier test is picked up.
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
    // An SQL count yields one row even for an empty table, so there is a value to dereference.
    return *GetConnection()->SelectValue<int>("select count(*) from " + from);
}

Id_t DatabaseTest_t::FileActivity(Activity_t activity, Id_t folderId)
{
    SaveActivityInFolder(activity, folderId);
    return activity.row.id;
}

} // namespace fdi
