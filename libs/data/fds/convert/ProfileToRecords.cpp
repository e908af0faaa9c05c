/*
 * Builds a stored profile record from the user profile of the fdb model, the reverse of
 * GetFdbUserProfile. The personal row is filled first, because the record is constructed from it;
 * then one activity record is made for each sport, given its zones and moved into the profile
 * record. Enum values cross over by plain casts, so the enums on both sides must use the same
 * numbers.
 */
#include "fds/convert/ConvertFdbToFdi.h"

#include "fdb/profile/UserProfileData.h"

#include <utility>

namespace fds {
namespace {

/// The top of the last metabolic zone, in beats per minute.
constexpr std::uint8_t LastMetZoneHigh = 240;

// The zones are numbered from 1 in the order of the model, since the counter is raised before use.
// The row is also marked as modified here.
void AddPowerZones(const fdb::PowerData_t& power, fdi::ProfileActivity_t& activity)
{
    activity.row.functionalThresholdPower = power.functionalThresholdPower;
    activity.row.modified = true;
    std::uint8_t number = 0;
    for (const fdb::PowerZone_t& zone : power.zones.GetZones())
        activity.AddZoneGroup(glo::MakeAuto<fdi::ProfileActivityZonePower_t>(++number, zone.low, zone.high));
}

// The model gives just the low end of an entry, so the high end is one beat below the next entry's
// low. With lows of 100, 120 and 140 the zones are 100-119, 120-139 and 140-240. This relies on
// the entries being sorted by rising heart rate.
void AddMetZones(const ftx::CalorieBurnData_t::ValueList_t& entries, fdi::ProfileActivity_t& activity)
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& entry = entries[index];
        const std::uint8_t high = index + 1 < entries.size()
                                      ? static_cast<std::uint8_t>(entries[index + 1].lowHeartRate - 1)
                                      : LastMetZoneHigh;
        // The record takes fat before total, while the list entries in GetFdbActivity are filled
        // with total first. Keep the order in mind when changing either.
        activity.AddZoneGroup(glo::MakeAuto<fdi::ProfileActivityZoneMet_t>(
            static_cast<std::uint8_t>(index + 1), entry.lowHeartRate, high, entry.fat, entry.total));
    }
}

fdi::BikeData_t ToRow(const fdb::BikeData_t& bike)
{
    fdi::BikeData_t row;
    row.name = bike.name;
    row.wheelSize = static_cast<std::int32_t>(bike.wheel.size);
    row.hasCadenceSensor = bike.hasCadenceSensor;
    row.hasPowerSensor = bike.hasPowerSensor;
    row.weight = bike.weight;
    row.odometerReading = bike.odometer;
    row.autoWheelSize = bike.wheel.isAutomatic;
    return row;
}

} // namespace

fdi::Profile_t ConvertFdbToFdi_t::ConvertUserProfile(const glo::Optional_t<std::wstring>& userName,
                                                     const fdb::UserProfileData_t& profile)
{
    fdi::ProfileData_t row;
    if (profile.GetWeight().IsSet())
        row.weight = profile.GetWeight().GetValue();
    row.restingHeartRate = profile.GetActivities().GetRestingHeartRate();
    // A date needs all three parts; if the year, month or day is missing, the date of birth stays
    // unset.
    if (profile.GetBirthYear() && profile.GetBirthMonth() && profile.GetBirthDay())
        row.dateOfBirth = glo::Date_t{*profile.GetBirthYear(), *profile.GetBirthMonth(), *profile.GetBirthDay()};
    if (const auto gender = profile.GetGender())
        row.gender = static_cast<fdi::Gender_t>(*gender);
    // The row needs a time stamp, so a profile without one gets a default-constructed time.
    row.profileTimeStamp = profile.GetTimeStamp().GetOr(glo::Time_t{});

    fdi::Profile_t record{userName, row};
    for (const auto& [sport, settings] : profile.GetActivities()) {
        fdi::ProfileActivityData_t activityRow;
        activityRow.sportCategoryId = static_cast<std::uint8_t>(sport);
        activityRow.maxHeartRate = settings.maximumHeartRate;
        if (settings.gearWeight.IsSet())
            activityRow.gearWeight = settings.gearWeight.GetValue();
        // The row's heart rate and speed display types always get a value: beats per minute and
        // pace stand in when the model has none. The power type below may stay unset.
        activityRow.heartRateDisplayType =
            static_cast<fdi::HeartRateDisplayType_t>(settings.heartRateType.GetOr(fdb::HRType_t::BeatsPerMinute));
        activityRow.speedDisplayType =
            static_cast<fdi::SpeedDisplayType_t>(settings.speedType.GetOr(fdb::SpeedType_t::Pace));
        if (settings.powerType)
            activityRow.powerDisplayType = static_cast<fdi::PowerDisplayType_t>(*settings.powerType);
        fdi::ProfileActivity_t activity{activityRow};

        if (settings.powerData)
            AddPowerZones(*settings.powerData, activity);
        std::uint8_t number = 0;
        for (const fdb::HeartRateZone_t& zone : settings.heartRateZones.GetZones())
            activity.AddZoneGroup(glo::MakeAuto<fdi::ProfileActivityZoneHR_t>(++number, zone.low, zone.high));
        // Numbers start again at 1 for each kind of zone, so the speed zones do not continue the
        // count of the heart rate zones.
        number = 0;
        for (const fdb::SpeedZone_t& zone : settings.speedZones.GetZones())
            activity.AddZoneGroup(
                glo::MakeAuto<fdi::ProfileActivityZoneSpeed_t>(++number, zone.name, zone.low, zone.high));
        if (settings.calorieBurn)
            AddMetZones(*settings.calorieBurn, activity);
        // Bikes are added to the profile record, not to the activity, as the tables keep them per
        // profile.
        if (sport == ftx::Sport_t::Biking && settings.bikes) {
            for (const fdb::BikeData_t& bike : settings.bikes->bikes)
                record.AddBike(ToRow(bike));
        }
        // The activity is moved from here, so its zones must all have been added before this call.
        record.AddProfileActivity(std::move(activity));
    }
    return record;
}

} // namespace fds
