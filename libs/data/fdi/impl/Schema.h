#pragma once

#include <string>

namespace sql {
class DatabaseIntf_t;
}

// The caller runs each of these in a savepoint.

namespace fdi {

/// Drops whatever the file has of the schema and creates it afresh, with its fixed rows.
void RunSchemaScripts(sql::DatabaseIntf_t& connection);

/// Adds what the scripts cannot know: the user's Guid, start of week and language, and the local weeks.
void SetupNewDatabase(sql::DatabaseIntf_t& connection, const std::string& guid);

/// Removes what deleted items left behind, adds the folder tree's index that files of earlier releases lack, tops up
/// the manufacturers and names the system folders in the current language. With the account's Guid, the pass over the
/// history that clears what deleted items left runs only when the counts of the rows show that something was left, or
/// when the account's last such pass is a day old; without `clearLeftovers` it does not run at all.
void RunMaintenance(sql::DatabaseIntf_t& connection, const std::string& guid = {}, bool clearLeftovers = true);

/// The pass over the history alone, as RunMaintenance decides it with a Guid. Returns whether it ran.
bool ClearLeftoversIfDue(sql::DatabaseIntf_t& connection, const std::string& guid);

} // namespace fdi
