#include "fdb/profile/impl/ProfileRecord.h"

#include "fdb/profile/Defaults.h"

#include <array>
#include <utility>

// The old layout has a unit's record for each of the three sports. What later versions added follows in tables that
// are indexed by sport.

namespace fdb {
namespace {

constexpr std::array Sports{ftx::Sport_t::Running, ftx::Sport_t::Biking, ftx::Sport_t::Other};

/// `place` is the sport that the record's position stands for.
ProfileActivityValues_t ReadSportRecord(doc::VersionedIstream_t& document, ftx::Sport_t place)
{
    ProfileActivityValues_t record;
    ReadField(document, record.maximumHeartRate);
    if (record.maximumHeartRate == 0)
        record.maximumHeartRate = DefaultSportValues(place).maximumHeartRate;
    if (document.GetDataVersion() >= profile_version::RestingHeartRateAndTimeStamp)
        ReadField(document, record.restingHeartRate);
    ReadField(document, record.gearWeight);
    CheckStream(document);
    for (HeartRateZone_t& zone : record.heartRateZones) {
        ReadFields(document, zone.low, zone.high);
        CheckStream(document);
    }
    for (SpeedZone_t& zone : record.speedZones) {
        ReadFields(document, zone.low, zone.high, zone.name);
        CheckStream(document);
    }
    record.sport = document.GetDataVersion() >= profile_version::SportAndCalories ? ReadSport(document) : place;
    CheckStream(document);
    return record;
}

/// Records that do not name each sport once cannot be trusted, and give way to the defaults.
UserProfileActivities_t ReadSportRecords(doc::VersionedIstream_t& document)
{
    ProfileValues_t values;
    for (const ftx::Sport_t place : Sports)
        values.activities.push_back(ReadSportRecord(document, place));

    const auto toActivities = [](const ProfileValues_t& source) {
        return UserProfileData_t{source, SpeedType_t::Pace, HRType_t::PercentMax}.GetActivities();
    };
    const UserProfileActivities_t activities = toActivities(values);
    return activities.size() == Sports.size() ? activities : toActivities(DefaultProfileValues());
}

void ReadZoneTypes(doc::VersionedIstream_t& document, UserProfileActivities_t& activities)
{
    for (const ftx::Sport_t sport : Sports)
        activities.Get(sport).speedType = ReadZoneType<SpeedType_t>(document);
    for (const ftx::Sport_t sport : Sports)
        activities.Get(sport).heartRateType = ReadZoneType<HRType_t>(document);
}

void ReadCalorieTables(doc::VersionedIstream_t& document, UserProfileActivities_t& activities)
{
    glo::Optional_t<ftx::CalorieBurnData_t> tables;
    doc::ReadOptional(document, tables, [&](ftx::CalorieBurnData_t& data) {
        for (ftx::CalorieBurnData_t::ValueList_t& table : data.lists)
            ReadCalorieTable(document, table);
    });
    CheckStream(document);
    if (!tables)
        return;
    for (const ftx::Sport_t sport : Sports)
        activities.Get(sport).calorieBurn = (*tables)[sport];
}

void ReadBikesAndPower(doc::VersionedIstream_t& document, UserProfileActivities_t& activities)
{
    BikeProfileActivityData_t list;
    list.Read(document);
    if (!list.bikes.empty())
        activities.Get(ftx::Sport_t::Biking).bikes = std::move(list);

    const auto power = ReadList<glo::Optional_t<PowerData_t>>(document);
    for (std::size_t i = 0; i < Sports.size() && i < power.size(); ++i)
        activities.Get(Sports[i]).powerData = power[i];
}

} // namespace

UserProfileActivities_t ReadOldActivities(doc::VersionedIstream_t& document)
{
    UserProfileActivities_t activities = ReadSportRecords(document);
    const std::uint16_t version = document.GetDataVersion();
    if (version >= profile_version::ZoneTypes)
        ReadZoneTypes(document, activities);
    if (version >= profile_version::SportAndCalories)
        ReadCalorieTables(document, activities);
    if (version >= profile_version::BikesAndPower)
        ReadBikesAndPower(document, activities);
    activities.FillMissingZones();
    return activities;
}

} // namespace fdb
