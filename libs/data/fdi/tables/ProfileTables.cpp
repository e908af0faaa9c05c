#include "fdi/tables/ProfileTables.h"

#include "fdi/impl/Column.h"

namespace fdi {

const Table_t& ProfileData_t::Table()
{
    static const Table_t table{"Profiles",
                               "ProfileId",
                               {
                                   Column<&ProfileData_t::weight>("Weight"),
                                   Column<&ProfileData_t::height>("Height"),
                                   Column<&ProfileData_t::restingHeartRate>("RestingHeartRate"),
                                   Column<&ProfileData_t::dateOfBirth>("DateOfBirth"),
                                   Column<&ProfileData_t::gender>("Gender"),
                                   Column<&ProfileData_t::activityClass>("ActivityClass"),
                                   Column<&ProfileData_t::profileTimeStamp>("ProfileTimeStamp"),
                               }};
    return table;
}

const Table_t& ProfileActivityData_t::Table()
{
    static const Table_t table{"ProfileActivities",
                               "ProfileActivityId",
                               {
                                   Column<&ProfileActivityData_t::profileId>("ProfileId"),
                                   Column<&ProfileActivityData_t::sportCategoryId>("SportCategoryId"),
                                   Column<&ProfileActivityData_t::maxHeartRate>("MaxHeartRate"),
                                   Column<&ProfileActivityData_t::functionalThresholdPower>("FunctionalThresholdPower"),
                                   Column<&ProfileActivityData_t::gearWeight>("GearWeight"),
                                   Column<&ProfileActivityData_t::heartRateDisplayType>("HeartRateDisplayType"),
                                   Column<&ProfileActivityData_t::speedDisplayType>("SpeedDisplayType"),
                                   Column<&ProfileActivityData_t::powerDisplayType>("PowerDisplayType"),
                               }};
    return table;
}

const Table_t& ProfileActivityZoneData_t::Table()
{
    static const Table_t table{
        "ProfileActivityZones",
        "ProfileActivityZoneId",
        {
            Column<&ProfileActivityZoneData_t::profileActivityId>("ProfileActivityId"),
            Column<&ProfileActivityZoneData_t::profileActivityZoneType>("ProfileActivityZoneType"),
            Column<&ProfileActivityZoneData_t::zoneNumber>("ZoneNumber"),
            Column<&ProfileActivityZoneData_t::name>("Name"),
            Column<&ProfileActivityZoneData_t::lowFloat>("LowFloat"),
            Column<&ProfileActivityZoneData_t::highFloat>("HighFloat"),
            Column<&ProfileActivityZoneData_t::lowInt>("LowInt"),
            Column<&ProfileActivityZoneData_t::highInt>("HighInt"),
            Column<&ProfileActivityZoneData_t::fatCaloriesPerMinute>("FatCaloriesPerMinute"),
            Column<&ProfileActivityZoneData_t::totalCaloriesPerMinute>("TotalCaloriesPerMinute"),
        }};
    return table;
}

const Table_t& BikeData_t::Table()
{
    static const Table_t table{"Bikes",
                               "BikeId",
                               {
                                   Column<&BikeData_t::name>("Name"),
                                   Column<&BikeData_t::wheelSize>("WheelSize"),
                                   Column<&BikeData_t::hasCadenceSensor>("HasCadenceSensor"),
                                   Column<&BikeData_t::hasPowerSensor>("HasPowerSensor"),
                                   Column<&BikeData_t::hasSpeedSensor>("HasSpeedSensor"),
                                   Column<&BikeData_t::hasSpeedCadenceSensor>("HasSpeedCadenceSensor"),
                                   Column<&BikeData_t::weight>("Weight"),
                                   Column<&BikeData_t::odometerReading>("OdometerReading"),
                                   Column<&BikeData_t::autoWheelSize>("AutoWheelSize"),
                               }};
    return table;
}

} // namespace fdi
