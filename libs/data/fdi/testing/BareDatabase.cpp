/*
 * Opens the file of the current database a second time through plain SQLite calls, passing their
 * results to Check, which turns a failure into an exception.
 */
#include "fdi/testing/BareDatabase.h"

#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"

#include <stdexcept>

namespace fdi::bare {

void StartNewDatabase(bool journaling)
{
    DatabaseManager_t::Instance().SetJournalingEnabled(journaling);
    DatabaseManager_t::Instance().NewDatabase();
    GetConnection();
}

BareDatabase_t::BareDatabase_t(const std::string& statementText)
{
    const auto path = GetConnection()->SelectValue<std::string>("select file from pragma_database_list");
    sqlite3* handle = nullptr;
    const int opened = sqlite3_open(path->c_str(), &handle);
    // The handle is owned before the check because sqlite3_open usually yields one even on
    // failure; it must be closed, and Check reads the message from it.
    handle_.reset(handle);
    Check(opened == SQLITE_OK);
    // SQLite keeps this setting for each connection, so the one set up elsewhere does not carry
    // over.
    Run("pragma foreign_keys = true");
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(handle, statementText.c_str(), -1, &statement, nullptr) == SQLITE_OK);
    statement_.reset(statement);
}

sqlite3_int64 BareDatabase_t::Run(const char* script) const
{
    Check(sqlite3_exec(handle_.get(), script, nullptr, nullptr, nullptr) == SQLITE_OK);
    return sqlite3_last_insert_rowid(handle_.get());
}

void BareDatabase_t::Check(bool succeeded) const
{
    if (!succeeded)
        throw std::runtime_error{sqlite3_errmsg(handle_.get())};
}

} // namespace fdi::bare
