/*
 * Builds the user profile of the fdb model from a stored profile record. GetFdbUserProfile sets
 * the personal values, then has GetFdbActivity convert the activity records one by one and adds
 * those that come back set. Stored values pass through checks that can leave them unset, so one
 * bad column costs that value and not the profile; the column name goes along with the value to be
 * checked. GetZones serves heart rate, speed and power zones, with a lambda that turns one row
 * into one zone.
 */
#include "fds/convert/ConvertFdiToFdb.h"

#include "fds/impl/StoredValues.h"

#include <utility>
#include <vector>

namespace fds {
namespace {

using fdi::ZoneType_t;

// The result is empty when the activity has no zones of this type; HasZones is asked before
// GetZones. The converter receives the zone by reference to its base class and casts it to the row
// class that fits the type.
template <class Zone, class Convert>
std::vector<Zone> GetZones(const fdi::ProfileActivity_t& activity, ZoneType_t type, Convert convert)
{
    std::vector<Zone> zones;
    if (activity.HasZones(type)) {
        for (const auto& zone : activity.GetZones(type))
            zones.push_back(convert(*zone));
    }
    return zones;
}

/// Any weight of a person or of gear lies below this.
constexpr double MostKilograms = 1000;

/// Empty for a row of a sport that the model does not know, which is left out as damaged.
glo::Optional_t<fdb::UserProfileActivity_t> GetFdbActivity(const fdi::ProfileActivity_t& record,
                                                           const std::vector<fdi::BikeData_t>& bikes)
{
    const fdi::ProfileActivityData_t& row = record.row;
    fdb::UserProfileActivity_t activity;
    const auto known = KnownOrUnset(row.sportCategoryId, ftx::Sport_t::Other, "ProfileActivities.SportCategoryId");
    // Without a known sport the activity has no place in the model, so this one value drops the
    // whole row, where other columns merely lose their own value.
    if (!known)
        return {};
    const ftx::Sport_t sport = *known;
    activity.sport = sport;
    activity.maximumHeartRate = row.maxHeartRate;
    if (row.gearWeight)
        activity.gearWeight =
            fdb::Weight_t{FiniteOrUnset<float>(*row.gearWeight, 0, MostKilograms, "ProfileActivities.GearWeight")};
    activity.heartRateType =
        KnownOrUnset(row.heartRateDisplayType, fdb::HRType_t::BeatsPerMinute, "ProfileActivities.HeartRateDisplayType");
    activity.speedType =
        KnownOrUnset(row.speedDisplayType, fdb::SpeedType_t::Speed, "ProfileActivities.SpeedDisplayType");
    if (row.powerDisplayType)
        activity.powerType =
            KnownOrUnset(*row.powerDisplayType, fdb::PowerType_t::Watts, "ProfileActivities.PowerDisplayType");

    const auto heartRates = GetZones<fdb::HeartRateZone_t>(record, ZoneType_t::HeartRate, [](const auto& zone) {
        // The cast throws std::bad_cast if the row class does not match the zone type asked for,
        // so the type and the class in such a call must be changed together.
        const auto& range = dynamic_cast<const fdi::ProfileActivityZoneHR_t&>(zone);
        return fdb::HeartRateZone_t{range.low, range.high};
    });
    // With no stored zones the activity keeps the zones it was constructed with, rather than
    // getting an empty set.
    if (!heartRates.empty())
        activity.heartRateZones = fdb::HeartRateZones_t{std::span{heartRates}};

    const auto speeds = GetZones<fdb::SpeedZone_t>(record, ZoneType_t::Speed, [](const auto& zone) {
        const auto& range = dynamic_cast<const fdi::ProfileActivityZoneSpeed_t&>(zone);
        return fdb::SpeedZone_t{range.low, range.high, range.name.GetOr({})};
    });
    if (!speeds.empty())
        activity.speedZones = fdb::SpeedZones_t{std::span{speeds}};

    const auto powers = GetZones<fdb::PowerZone_t>(record, ZoneType_t::Power, [](const auto& zone) {
        const auto& range = dynamic_cast<const fdi::ProfileActivityZonePower_t&>(zone);
        return fdb::PowerZone_t{range.low, range.high};
    });
    // Either part is enough to create power data. A threshold of 250 with no zone rows gives power
    // data with that threshold and default zones; with neither, powerData stays unset.
    if (row.functionalThresholdPower || !powers.empty()) {
        fdb::PowerData_t power;
        if (row.functionalThresholdPower)
            power.functionalThresholdPower = *row.functionalThresholdPower;
        if (!powers.empty())
            power.zones = fdb::PowerZones_t{std::span{powers}};
        activity.powerData = power;
    }

    if (record.HasZones(ZoneType_t::MetRate)) {
        ftx::CalorieBurnData_t::ValueList_t entries{};
        std::size_t index = 0;
        for (const auto& zone : record.GetZones(ZoneType_t::MetRate)) {
            // The list has a fixed size: rows beyond it are dropped, and with fewer rows the
            // remaining entries keep their zero values from the initialisation above.
            if (index == entries.size())
                break;
            const auto& met = dynamic_cast<const fdi::ProfileActivityZoneMet_t&>(*zone);
            // The top of the stored zone is not read, as the model has just the low heart rate of
            // an entry; AddMetZones works the top out again from the next entry.
            entries[index++] = {met.totalCaloriesPerMinute, met.low, met.fatCaloriesPerMinute};
        }
        activity.calorieBurn = entries;
    }

    // The records hold bikes for the whole profile, while the model holds them in the biking
    // activity, so other sports skip them.
    if (sport == ftx::Sport_t::Biking && !bikes.empty()) {
        fdb::BikeProfileActivityData_t bikeData;
        for (const fdi::BikeData_t& bike : bikes) {
            // A wheel size that does not fit an unsigned 32-bit number, such as -1, becomes 0, and
            // the bike is still kept.
            bikeData.bikes.push_back(
                {.name = bike.name,
                 .odometer = bike.odometerReading,
                 .weight = bike.weight,
                 .wheel = {FitOrUnset<std::uint32_t>(bike.wheelSize, "Bikes.WheelSize").GetOr(0), bike.autoWheelSize},
                 .hasCadenceSensor = bike.hasCadenceSensor,
                 .hasPowerSensor = bike.hasPowerSensor});
        }
        activity.bikes = std::move(bikeData);
    }
    return activity;
}

} // namespace

fdb::UserProfileData_t ConvertFdiToFdb_t::GetFdbUserProfile(const fdi::Profile_t& record)
{
    fdb::UserProfileData_t profile;
    const fdi::ProfileData_t& row = record.row;
    if (row.weight)
        if (const auto weight = FiniteOrUnset<float>(*row.weight, 0, MostKilograms, "Profiles.Weight"))
            profile.SetWeight(*weight);
    if (row.dateOfBirth)
        if (const auto date = RealDateOrUnset(*row.dateOfBirth, "Profiles.DateOfBirth"))
            profile.SetBirthDate(*date);
    if (row.gender)
        if (const auto gender = KnownOrUnset(*row.gender, fdb::UserProfileData_t::Gender_t::Male, "Profiles.Gender"))
            profile.SetGender(*gender);
    profile.SetTimeStamp(row.profileTimeStamp);
    // The sport is taken from the row inside the activity, not from the key of the map. An
    // activity that comes back empty is skipped and the rest are still added.
    for (const auto& [category, activity] : record.activities)
        if (auto converted = GetFdbActivity(activity, record.bikes))
            profile.GetActivities().Add(*converted);
    profile.GetActivities().SetRestingHeartRate(row.restingHeartRate);
    return profile;
}

} // namespace fds
