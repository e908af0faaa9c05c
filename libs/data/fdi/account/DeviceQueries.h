#pragma once

#include "fdi/tables/UserTables.h"
#include "glo/Optional.h"

#include <string>
#include <vector>

namespace sql {
class DatabaseIntf_t;
}

namespace fdi {

/// The last row of the table Manufacturers. A higher number is stored as 0, "Unknown".
inline constexpr Id_t LastManufacturerId = 50;

/// The manufacturer as a row stores it: 0, "Unknown", for a number above LastManufacturerId. The lookups below take
/// the number that a file or a unit gives and compare what is stored, so that a unit of an unlisted maker is found
/// again rather than recorded anew at every import.
Id_t StoredManufacturerId(Id_t manufacturerId);

/// Returns whether a row was written, as does SaveDataSource.
bool SaveDevice(DeviceData_t& device);
glo::Optional_t<Id_t> FindDeviceId(Id_t manufacturerId, const std::wstring& serialNumber,
                                   const std::wstring& productId);
void SetCurrentDevice(Id_t deviceId);
/// The device chosen last or, when it is gone, the first by name.
glo::Optional_t<DeviceData_t> GetCurrentDevice();
std::vector<DeviceData_t> GetAllDevices();
/// The devices of any database.
std::vector<DeviceData_t> ReadAllDevices(sql::DatabaseIntf_t& connection);

bool SaveDataSource(DataSourceData_t& dataSource);
glo::Optional_t<DataSourceData_t> FindDataSource(DataSourceType_t type, Id_t manufacturerId,
                                                 const std::wstring& serialNumber, const std::wstring& productId);

/// The text, or "NULL" when it is absent.
std::wstring TextOrNull(const glo::Optional_t<std::wstring>& text);

} // namespace fdi
