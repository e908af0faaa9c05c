/*
 * Supplies the values that a new profile starts from. The constant tables go through
 * MakeSportValues into DefaultProfileValues, which serves single sports through DefaultSportValues
 * and is the base of MakeDefaultUserProfile, where biking gets its power data and bikes. The two
 * whole sets are built once, on first use, and shared as constants.
 */
#include "fdb/profile/Defaults.h"

#include "fdb/profile/Strings.h"
#include "glo/Assert.h"
#include "glo/win/ResourceString.h"

#include <array>
#include <string>

namespace fdb {
namespace {

constexpr float BodyKilograms = 68.04F;
constexpr float BikingGearKilograms = 9.5F;
constexpr double BikeKilograms = 9.52543977;
constexpr std::uint32_t WheelMillimeters = 2062;
constexpr int BikeCount = 3;
constexpr std::uint16_t Ftp = 200;

/// Tenths of the default maximum, from half of it upwards.
constexpr ftx::UserProfile_t::HeartRateZones_t HeartRateZones{
    {{93, 111}, {111, 130}, {130, 148}, {148, 167}, {167, 185}}};

// The name is a resource, not its text, so the tables can be constexpr; MakeSportValues loads the
// text.
struct SpeedZoneRow_t {
    float low;
    float high;
    win::String_t name;
};
using SpeedZoneTable_t = std::array<SpeedZoneRow_t, SpeedZones_t::ZoneCount>;

// Neighbouring zones may overlap here: 1.6 lies both in the second row, which ends at 1.6764, and
// in the third, which starts at 1.577788.
constexpr SpeedZoneTable_t RunningSpeeds{{
    {1.072896F, 1.34112F, strings::SlowWalkZone},
    {1.34112F, 1.6764F, strings::WalkZone},
    {1.577788F, 2.062F, strings::FastWalkZone},
    {1.915F, 2.4384F, strings::SlowJogZone},
    {2.2352F, 2.9749F, strings::JogZone},
    {2.68224F, 3.3528F, strings::FastJogZone},
    {2.9749F, 3.831771F, strings::SlowRunZone},
    {3.831771F, 5.36448F, strings::RunZone},
    {5.36448F, 6.705598F, strings::RunningSprintZone},
    {6.7056F, 8.9408F, strings::RunningMaxSpeedZone},
}};

// Each row starts where the one before it ends, so a limit has to be changed in both rows.
constexpr SpeedZoneTable_t BikingSpeeds{{
    {0.44704F, 1.78816F, strings::Climb4Zone},
    {1.78816F, 3.57632F, strings::Climb3Zone},
    {3.57632F, 5.36448F, strings::Climb2Zone},
    {5.36448F, 7.15264F, strings::Climb1Zone},
    {7.15264F, 8.9408F, strings::Flat3Zone},
    {8.9408F, 10.72896F, strings::Flat2Zone},
    {10.72896F, 12.51712F, strings::Flat1Zone},
    {12.51712F, 14.30528F, strings::DescentZone},
    {14.30528F, 16.09344F, strings::BikingSprintZone},
    {16.09344F, 17.8816F, strings::BikingMaxSpeedZone},
}};

constexpr SpeedZoneTable_t OtherSpeeds{{
    {0.67056F, 1.3411F, strings::SnailZone},
    {1.3411F, 1.6764F, strings::TurtleZone},
    {1.6764F, 2.4384F, strings::SquirrelZone},
    {2.4384F, 3.8299F, strings::ElephantZone},
    {3.8299F, 4, strings::RabbitZone},
    {4, 5, strings::GreyhoundZone},
    {5, 6, strings::HorseZone},
    {6, 7, strings::LionZone},
    {7, 8, strings::AntelopeZone},
    {8, 9, strings::CheetahZone},
}};

ProfileActivityValues_t MakeSportValues(ftx::Sport_t sport, float gearKilograms, const SpeedZoneTable_t& speeds)
{
    ProfileActivityValues_t values{.gearWeight = gearKilograms, .heartRateZones = HeartRateZones, .sport = sport};
    // The table and the zones are both indexed by i, so the order of the rows is the order of the
    // zones.
    for (std::size_t i = 0; i < speeds.size(); ++i)
        values.speedZones[i] = {speeds[i].low, speeds[i].high, win::ResourceString_t{speeds[i].name}.GetText()};
    return values;
}

} // namespace

const ProfileValues_t& DefaultProfileValues()
{
    // The activities must stand in the numeric order of ftx::Sport_t, because DefaultSportValues
    // uses the sport's value as the index. The zone names are loaded on the first call and stay as
    // they are from then on.
    static const ProfileValues_t values{
        .weight = BodyKilograms,
        .activities = {MakeSportValues(ftx::Sport_t::Running, 0, RunningSpeeds),
                       MakeSportValues(ftx::Sport_t::Biking, BikingGearKilograms, BikingSpeeds),
                       MakeSportValues(ftx::Sport_t::Other, 0, OtherSpeeds)}};
    return values;
}

const ProfileActivityValues_t& DefaultSportValues(ftx::Sport_t sport)
{
    const auto& sports = DefaultProfileValues().activities;
    const auto index = static_cast<std::size_t>(sport);
    // Checked before the access, since operator[] does not check the index itself.
    glo::Assert(index < sports.size());
    return sports[index];
}

PowerData_t MakeDefaultPowerData()
{
    return {Ftp, PowerZones_t({50, 110, 150, 180, 210, 240, 300, 400})};
}

BikeProfileActivityData_t MakeDefaultBikes()
{
    BikeProfileActivityData_t list;
    // Counts from 1 because the number goes into the name: the bike at position 0 is named with 1.
    // What is not set keeps its default, so the odometer is 0, both sensors are off and the wheel
    // size counts as set by hand, not measured.
    for (int number = 1; number <= BikeCount; ++number) {
        list.bikes.push_back({.name = win::ResourceString_t{strings::DefaultBikeName}.Format(std::to_wstring(number)),
                              .weight = BikeKilograms,
                              .wheel = {.size = WheelMillimeters}});
    }
    return list;
}

const UserProfileData_t& MakeDefaultUserProfile()
{
    // The lambda lets the profile be changed in steps and still end up const. Callers share this
    // one object and must copy it to alter anything.
    static const UserProfileData_t defaults = [] {
        UserProfileData_t profile{DefaultProfileValues(), SpeedType_t::Pace, HRType_t::BeatsPerMinute};
        // A reference into the profile, so the lines below change the profile itself. Biking is
        // switched from the Pace passed above to Speed.
        UserProfileActivity_t& biking = profile.GetActivities().Get(ftx::Sport_t::Biking);
        biking.powerData = MakeDefaultPowerData();
        biking.bikes = MakeDefaultBikes();
        biking.speedType = SpeedType_t::Speed;
        return profile;
    }();
    return defaults;
}

} // namespace fdb
