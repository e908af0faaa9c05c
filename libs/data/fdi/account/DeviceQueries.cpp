#include "fdi/account/DeviceQueries.h"

#include "fdi/Connection.h"
#include "fdi/impl/SelectRows.h"

namespace fdi {
namespace {

constexpr Id_t UnknownManufacturerId = 0;

/// An unlisted maker becomes "Unknown" rather than no maker: a data source must name one, so leaving the column empty
/// would refuse the row, and with it the activity, course or workout that it came with.
template <class Row>
void ReplaceUnlistedManufacturer(Row& row)
{
    if (row.manufacturerId && *row.manufacturerId != StoredManufacturerId(*row.manufacturerId))
        row.Set(&Row::manufacturerId, UnknownManufacturerId);
}

} // namespace

Id_t StoredManufacturerId(Id_t manufacturerId)
{
    return manufacturerId > LastManufacturerId ? UnknownManufacturerId : manufacturerId;
}

bool SaveDevice(DeviceData_t& device)
{
    ReplaceUnlistedManufacturer(device);
    return DeviceDataManager_t::Save(device);
}

glo::Optional_t<Id_t> FindDeviceId(Id_t manufacturerId, const std::wstring& serialNumber, const std::wstring& productId)
{
    // Looked up as it was stored: by its own number a unit of an unlisted maker, stored under 0, is never found, and
    // each import would record it again.
    return GetConnection()->SelectValue<Id_t>(
        "select DeviceId from Devices "
        "where ManufacturerId = @ManufacturerId and SerialNumber = @SerialNumber and ProductId = @ProductId",
        {{"@ManufacturerId", StoredManufacturerId(manufacturerId)},
         {"@SerialNumber", serialNumber},
         {"@ProductId", productId}});
}

void SetCurrentDevice(Id_t deviceId)
{
    ExecuteInSavepoint("Update Options set CurrentDeviceId = @DeviceId", {{"@DeviceId", deviceId}});
}

glo::Optional_t<DeviceData_t> GetCurrentDevice()
{
    // The device that Options names first, then every device by name: the same first row as a union of the named
    // device and all devices, with a select of the table's own columns alone.
    return SelectFirstRow<DeviceDataManager_t>(
        "from Devices order by exists (select 1 from Options where CurrentDeviceId = DeviceId) desc, DeviceName"
        " limit 1");
}

std::vector<DeviceData_t> GetAllDevices()
{
    return ReadAllDevices(*GetConnection());
}

std::vector<DeviceData_t> ReadAllDevices(sql::DatabaseIntf_t& connection)
{
    return connection.SelectAll(MakeSelect<DeviceDataManager_t>("from Devices"), {}, DeviceDataManager_t::ReadRow);
}

bool SaveDataSource(DataSourceData_t& dataSource)
{
    ReplaceUnlistedManufacturer(dataSource);
    return DataSourceDataManager_t::Save(dataSource);
}

glo::Optional_t<DataSourceData_t> FindDataSource(DataSourceType_t type, Id_t manufacturerId,
                                                 const std::wstring& serialNumber, const std::wstring& productId)
{
    // As it was stored, as for a device.
    return SelectFirstRow<DataSourceDataManager_t>(
        "from DataSources where DataSourceType = @DataSourceType and ManufacturerId = @ManufacturerId"
        " and SerialNumber = @SerialNumber and ProductId = @ProductId",
        {{"@DataSourceType", type},
         {"@ManufacturerId", StoredManufacturerId(manufacturerId)},
         {"@SerialNumber", serialNumber},
         {"@ProductId", productId}});
}

std::wstring TextOrNull(const glo::Optional_t<std::wstring>& text)
{
    return text.GetOr(L"NULL");
}

} // namespace fdi
