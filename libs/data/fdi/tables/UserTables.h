#pragma once

#include "fdi/tables/Codes.h"
#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"

#include <string>

namespace fdi {

/// The owner of a database file.
struct UserData_t : Row_t {
    std::string guid; ///< Identifies the database.
    glo::Optional_t<std::wstring> name;

    static const Table_t& Table();
    bool operator==(const UserData_t&) const = default;
};

using UserDataManager_t = TableManager_t<UserData_t, offers::Listing>;

/// A device that the user has transferred with.
struct DeviceData_t : Row_t {
    std::wstring deviceName;
    glo::Optional_t<std::wstring> friendlyName;
    glo::Optional_t<std::wstring> productId;
    glo::Optional_t<Id_t> manufacturerId;
    glo::Optional_t<std::wstring> version;
    glo::Optional_t<std::wstring> serialNumber;
    glo::Optional_t<std::wstring> xml;

    static const Table_t& Table();
    bool operator==(const DeviceData_t&) const = default;
};

using DeviceDataManager_t = TableManager_t<DeviceData_t, offers::Save | offers::Listing>;

/// The application or device that made an activity, a course or a workout. Items share these rows.
struct DataSourceData_t : Row_t {
    DataSourceType_t dataSourceType = DataSourceType_t::Application;
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<std::wstring> serialNumber;
    glo::Optional_t<std::wstring> productId;
    glo::Optional_t<std::wstring> version;
    glo::Optional_t<std::wstring> buildTime;
    glo::Optional_t<std::wstring> builder;
    glo::Optional_t<std::wstring> buildType;
    glo::Optional_t<std::wstring> dataSourceLanguage;
    glo::Optional_t<Id_t> manufacturerId; ///< Must be present when the row is saved.

    static const Table_t& Table();
    bool operator==(const DataSourceData_t&) const = default;
};

using DataSourceDataManager_t = TableManager_t<DataSourceData_t, offers::Standard>;

} // namespace fdi
