#pragma once

#include "fdi/files/DatabaseInfo.h"
#include "fdi/tables/UserTables.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fds {

/// A device that a user has transferred with.
struct DeviceInfo_t {
    fdi::Id_t deviceId = 0;
    std::uint32_t unitId = 0; ///< 0 when it is not known.
    std::wstring name;

    bool operator==(const DeviceInfo_t&) const = default;
};

using DeviceMap_t = std::map<fdi::Id_t, DeviceInfo_t>;

DeviceMap_t MakeDeviceMap(const std::vector<fdi::DeviceData_t>& devices);

/// One account, which is one database file.
struct UserInfo_t {
    std::wstring name{}; ///< Empty until the account is named.
    std::string guid{};
    DeviceMap_t devices{};
    glo::Optional_t<fdi::Id_t> currentDeviceId{}; ///< Only from Database_t::GetCurrentUser.
    std::wstring databasePath{};                  ///< Only in the lists of users.
};

/// A file with an account's name that cannot be opened, and why, in a sentence for the user.
struct DamagedAccountFile_t {
    std::wstring path;
    std::wstring why;
};

/// The database to open at start-up. Good and empty means that none has been used yet.
struct UserDatabase_t {
    bool isGood = false;
    glo::SmartPtr_t<fdi::DatabaseInfo_t> database{};
};

/// A file that a backup or a restore could not read or write, and the system's words for why.
struct CopyFailure_t {
    std::wstring path;
    bool reading = false;
    std::wstring reason; ///< Such as "No space left on device".
};

struct RestoreResult_t {
    bool succeeded = false;
    std::string guid{}; ///< The user who has the restored data, or whose file could not be replaced.
    glo::Optional_t<CopyFailure_t> failure{}; ///< When the failure was that of a file.
};

} // namespace fds
