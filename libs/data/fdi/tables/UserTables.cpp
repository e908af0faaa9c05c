/*
 * Pairs the columns of users, devices and data sources with the row members that hold them, as the
 * source of the statements that Table_t runs for their managers. Each Table() builds its list
 * once, on the first call, and returns the same object afterwards.
 */
#include "fdi/tables/UserTables.h"

#include "fdi/impl/Column.h"

namespace fdi {

// The manager of this table offers only ReadRow and GetColumnList, so a change of the name has to
// be written by other means than its Save or Update.
const Table_t& UserData_t::Table()
{
    static const Table_t table{"Users",
                               "UserId",
                               {
                                   Column<&UserData_t::guid>("Guid"),
                                   Column<&UserData_t::name>("Name"),
                               }};
    return table;
}

// ProductId, ManufacturerId, Version and SerialNumber are also columns of DataSources. A query
// that joins the two needs the prefix of GetColumnList to say which one it means.
const Table_t& DeviceData_t::Table()
{
    static const Table_t table{"Devices",
                               "DeviceId",
                               {
                                   Column<&DeviceData_t::deviceName>("DeviceName"),
                                   Column<&DeviceData_t::friendlyName>("FriendlyName"),
                                   Column<&DeviceData_t::productId>("ProductId"),
                                   Column<&DeviceData_t::manufacturerId>("ManufacturerId"),
                                   Column<&DeviceData_t::version>("Version"),
                                   Column<&DeviceData_t::serialNumber>("SerialNumber"),
                                   Column<&DeviceData_t::xml>("Xml"),
                               }};
    return table;
}

// Eight of these columns are optional wide strings, so the compiler cannot notice two of them
// exchanged. The manager's Select reads by position, in the order given here.
const Table_t& DataSourceData_t::Table()
{
    static const Table_t table{"DataSources",
                               "DataSourceId",
                               {
                                   Column<&DataSourceData_t::dataSourceType>("DataSourceType"),
                                   Column<&DataSourceData_t::name>("Name"),
                                   Column<&DataSourceData_t::serialNumber>("SerialNumber"),
                                   Column<&DataSourceData_t::productId>("ProductId"),
                                   Column<&DataSourceData_t::version>("Version"),
                                   Column<&DataSourceData_t::buildTime>("BuildTime"),
                                   Column<&DataSourceData_t::builder>("Builder"),
                                   Column<&DataSourceData_t::buildType>("BuildType"),
                                   Column<&DataSourceData_t::dataSourceLanguage>("DataSourceLanguage"),
                                   Column<&DataSourceData_t::manufacturerId>("ManufacturerId"),
                               }};
    return table;
}

} // namespace fdi
