#pragma once

#include "fdi/tables/Codes.h"
#include "fdi/tables/TableManager.h"
#include "glo/Date.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>

namespace fdi {

/// The athlete's body values.
struct ProfileData_t : Row_t {
    glo::Optional_t<float> weight;
    glo::Optional_t<float> height;
    glo::Optional_t<std::uint8_t> restingHeartRate;
    glo::Optional_t<glo::Date_t> dateOfBirth;
    glo::Optional_t<Gender_t> gender;
    glo::Optional_t<std::uint8_t> activityClass;
    glo::Time_t profileTimeStamp;

    static const Table_t& Table();
    bool operator==(const ProfileData_t&) const = default;
};

using ProfileDataManager_t = TableManager_t<ProfileData_t, offers::Save | offers::Listing>;

/// The profile's settings for one sport category.
struct ProfileActivityData_t : Row_t {
    Id_t profileId = 0;
    std::uint8_t sportCategoryId = 0;
    glo::Optional_t<std::uint8_t> maxHeartRate;
    glo::Optional_t<std::uint16_t> functionalThresholdPower;
    glo::Optional_t<float> gearWeight;
    HeartRateDisplayType_t heartRateDisplayType = HeartRateDisplayType_t::PercentOfMax;
    SpeedDisplayType_t speedDisplayType = SpeedDisplayType_t::Pace;
    glo::Optional_t<PowerDisplayType_t> powerDisplayType;

    static const Table_t& Table();
    bool operator==(const ProfileActivityData_t&) const = default;
};

using ProfileActivityDataManager_t = TableManager_t<ProfileActivityData_t, offers::Save | offers::Listing>;

/// One training zone. Speed zones use the real bounds, all others the integer ones.
struct ProfileActivityZoneData_t : Row_t {
    Id_t profileActivityId = 0;
    ZoneType_t profileActivityZoneType = ZoneType_t::HeartRate;
    std::uint8_t zoneNumber = 0;
    glo::Optional_t<std::wstring> name;
    glo::Optional_t<float> lowFloat;
    glo::Optional_t<float> highFloat;
    glo::Optional_t<std::uint16_t> lowInt;
    glo::Optional_t<std::uint16_t> highInt;
    glo::Optional_t<std::uint8_t> fatCaloriesPerMinute;    ///< Metabolic zones only.
    glo::Optional_t<std::uint16_t> totalCaloriesPerMinute; ///< Metabolic zones only.

    static const Table_t& Table();
    bool operator==(const ProfileActivityZoneData_t&) const = default;
};

using ProfileActivityZoneDataManager_t = TableManager_t<ProfileActivityZoneData_t, offers::SaveAll | offers::Listing>;

/// One of the athlete's bikes.
struct BikeData_t : Row_t {
    std::wstring name;
    std::int32_t wheelSize = 0;
    bool hasCadenceSensor = false;
    bool hasPowerSensor = false;
    bool hasSpeedSensor = false;
    bool hasSpeedCadenceSensor = false;
    double weight = 0;
    double odometerReading = 0;
    bool autoWheelSize = false;

    static const Table_t& Table();
    bool operator==(const BikeData_t&) const = default;
};

using BikeDataManager_t = TableManager_t<BikeData_t, offers::SaveAll | offers::Listing>;

} // namespace fdi
