#pragma once

#include "glo/Optional.h"

#include <string>

// The settings that say where the databases are and which was used last.

namespace fdi {

/// The setting "DbBasePath", which we never write, or else the program's folder in the user's application data.
std::wstring GetDbBasePath();
/// The folder of the database files, with its final "/". It need not exist.
std::wstring GetUserDataFolder();

/// The Guid of the database used last; an empty Guid sets none.
glo::Optional_t<std::string> GetLastDatabaseUsed();
void SetLastDatabaseUsed(const std::string& guid);

/// The name of that database's user, by which it can be called when its file is gone.
glo::Optional_t<std::wstring> GetLastDatabaseUsedUser();
void SetLastDatabaseUsedUser(const glo::Optional_t<std::wstring>& name);

/// Records that an account has just been named.
void WriteDbInitializedToken();

} // namespace fdi
