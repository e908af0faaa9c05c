#pragma once

#include "fdi/tables/UserTables.h"
#include "glo/Optional.h"

#include <string>

namespace fdi {

glo::Optional_t<UserData_t> GetUser();
/// Absent until the account is named.
glo::Optional_t<std::wstring> GetUserName();
/// Changes the name in the database only.
void UpdateUserName(const glo::Optional_t<std::wstring>& name);
/// Names the account in the database and in the settings. Resets the connection, which ends the undo history.
void SetUserName(const glo::Optional_t<std::wstring>& name);

/// Gives a copied or restored file, which is not the current database, to a new user. Name and Guid must not be empty.
/// Returns false when the file cannot be changed, and then puts SQLite's words for why, such as "database or disk is
/// full", in `failure` when one is given.
bool WriteUserToDatabaseFile(const std::wstring& path, const std::wstring& name, const std::string& guid,
                             std::wstring* failure = nullptr);

/// Whether an imported fitness assessment still has to reach the device with the profile.
bool GetForceNewLeafProfileXfer();
void SetForceNewLeafProfileXfer(bool force);

} // namespace fdi
