/*
 * Reads and writes the user's name and one option through the current connection, and can also
 * stamp a user into a separate database file. The account is treated as a single row: selects take
 * the first one, while updates name no row and so reach whatever the table holds. Only the write
 * to a separate file turns exceptions into a return value.
 */
#include "fdi/account/UserQueries.h"

#include "fdi/Connection.h"
#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/impl/SelectRows.h"
#include "glo/Assert.h"
#include "sql/Database.h"

#include <exception>

namespace fdi {

glo::Optional_t<UserData_t> GetUser()
{
    return SelectFirstRow<UserDataManager_t>("from Users limit 1");
}

glo::Optional_t<std::wstring> GetUserName()
{
    return GetConnection()->SelectValue<std::wstring>("select Name from Users limit 1");
}

void UpdateUserName(const glo::Optional_t<std::wstring>& name)
{
    ExecuteInSavepoint("Update Users set Name = @Name", {{"@Name", name}});
}

void SetUserName(const glo::Optional_t<std::wstring>& name)
{
    UpdateUserName(name);
    WriteDbInitializedToken();
    DatabaseManager_t::Instance().SetCurrentUserName(name);
}

bool WriteUserToDatabaseFile(const std::wstring& path, const std::wstring& name, const std::string& guid,
                             std::wstring* failure)
{
    // Checked outside the try, so a breach of this precondition is not reported as a file that
    // cannot be changed.
    glo::Assert(!name.empty() && !guid.empty());
    try {
        // The file gets its own connection, which closes on leaving the block, so the current
        // database is untouched.
        sql::Database_t file{path};
        file.Execute(file.HasRow("select userId from Users limit 1")
                         ? "update Users set Name=@Name, Guid=@Guid"
                         : "insert into Users (Name, Guid) values (@Name, @Guid)",
                     {{"@Name", name}, {"@Guid", guid}});
        return true;
    } catch (const std::exception& error) {
        if (failure)
            *failure = DescribeFailure(error);
        return false;
    }
}

bool GetForceNewLeafProfileXfer()
{
    // An empty Options table reads as false.
    return GetConnection()->SelectValue<bool>("select ForceNewLeafProfileXfer from Options limit 1").GetOr(false);
}

void SetForceNewLeafProfileXfer(bool force)
{
    ExecuteInSavepoint("Update Options set ForceNewLeafProfileXfer = @Force", {{"@Force", force}});
}

} // namespace fdi
