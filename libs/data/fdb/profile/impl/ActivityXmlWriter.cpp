#include "fdb/profile/impl/ActivityXml.h"

#include "fdb/conversion/Tokens.h"
#include "fdb/profile/Defaults.h"
#include "glo/Text.h"
#include "upx1/ProfilePowerZones.h"
#include "upx2/ProfilePowerExtension.h"

#include <algorithm>
#include <utility>

// The schemas want a fixed number of zones and bikes, and no zeros. Devices keep to neither.

namespace fdb {
namespace {

// A heart rate of 0 or a speed of 0 from a unit is below what the profile schema takes; such a value is written as
// the least one the schema allows, so that the profile can still be saved and read again.
constexpr double LeastMetersPerSecond = 0.001;

up2::HeartRateInBeatsPerMinute_t ToHeartRate(std::uint8_t beats)
{
    return {up2::positiveByte{std::max<std::uint8_t>(beats, 1)}};
}

up2::SpeedInMetersPerSecond_t ToSpeed(float metersPerSecond)
{
    return up2::SpeedInMetersPerSecond_t{metersPerSecond > LeastMetersPerSecond ? metersPerSecond
                                                                                : LeastMetersPerSecond};
}

std::wstring ToName(std::wstring_view name)
{
    return xml::CutToLength(name, kwx::common::MaxNameLength);
}

std::vector<up2::ProfileHeartRateZone_t> MakeHeartRateZoneElements(const ftx::UserProfile_t::HeartRateZones_t& zones,
                                                                   HRType_t type)
{
    std::vector<up2::ProfileHeartRateZone_t> elements;
    std::uint32_t number = 0;
    for (const HeartRateZone_t& zone : zones) {
        elements.push_back({up2::HeartRateZoneNumbers_t{++number}, up2::HeartRateType_t{ToToken(type)},
                            ToHeartRate(zone.low), ToHeartRate(zone.high)});
    }
    return elements;
}

// The speed zones come here as the per-sport record holds them, not from the zone set itself: the record has the
// sport's default zones in place of a set of fewer than eleven boundaries, and the first ten zones of a longer one,
// since the schema numbers no more than ten and a zone past them would fail the whole profile.
std::vector<up2::ProfileSpeedZone_t> ToSpeedZones(const ftx::UserProfile_t::SpeedZones_t& zones, SpeedType_t type)
{
    std::vector<up2::ProfileSpeedZone_t> elements;
    std::uint32_t number = 0;
    for (const SpeedZone_t& zone : zones) {
        up2::ProfileSpeedZone_t& element = elements.emplace_back();
        element.number = up2::SpeedZoneNumbers_t{++number};
        // To the schema, a name of blanks is too short.
        if (const std::wstring name = ToName(zone.name); !glo::Trim(name).empty())
            element.name = up2::RestrictedToken_t{name};
        element.value = {up2::SpeedType_t{ToToken(type)}, ToSpeed(zone.low), ToSpeed(zone.high)};
    }
    return elements;
}

upx1::ProfilePowerZones_t ToPowerZones(const PowerData_t& power)
{
    upx1::ProfilePowerZones_t element;
    element.SetSchemaLocation(upx1::SchemaLocation);
    element.ftp = upx1::FTPValue_t{power.functionalThresholdPower};

    // The extension's schema numbers the zones 1 to 7 and wants all seven: zones past the seventh, which a unit may
    // keep, are left out rather than refusing the whole profile. A reader takes the FTP only beside seven zones, so
    // zones that are not all there go as the defaults rather than costing the FTP when the file is read back.
    auto zones = (power.zones.IsComplete() ? power : MakeDefaultPowerData()).zones.GetZones();
    zones.resize(PowerZones_t::ZoneCount);
    std::uint32_t number = 0;
    for (const PowerZone_t& zone : zones)
        element.powerZones.push_back({upx1::PowerZoneNumbers_t{++number}, zone.low, zone.high});
    return element;
}

/// Appends the display kind of the power zones when the settings name one.
void AddPowerExtension(std::vector<xml::WildcardPtr_t>& extensions, glo::Optional_t<PowerType_t> type)
{
    if (!type)
        return;
    upx2::ProfilePowerExtension_t display;
    display.SetSchemaLocation(upx2::SchemaLocation);
    display.type = upx2::PowerType_t{ToToken(*type)};
    extensions.push_back(xml::MakeWildcard(std::move(display)));
}

/// Empties `extensions`, then gives it the power zones and their kind when the settings have power data.
void MakeExtensions(glo::Optional_t<xml::Extensions_t>& extensions, const UserProfileActivity_t& activity)
{
    extensions.Reset();
    if (!activity.powerData)
        return;
    xml::Extensions_t made{{xml::MakeWildcard(ToPowerZones(*activity.powerData))}};
    AddPowerExtension(made.elements, activity.powerType);
    extensions = std::move(made);
}

up2::BikeData_t ToBike(const BikeData_t& bike)
{
    up2::BikeData_t element;
    element.name = up2::OptRestrictedToken_t{ToName(bike.name)};
    element.odometerMeters = bike.odometer;
    element.weightKilograms = bike.weight;
    element.wheelSize.sizeMillimeters = std::max<std::uint32_t>(bike.wheel.size, 1);
    element.wheelSize.autoWheelSize = bike.wheel.isAutomatic;
    element.hasCadenceSensor = bike.hasCadenceSensor;
    element.hasPowerSensor = bike.hasPowerSensor;
    return element;
}

/// The schema wants as many bikes as the default profile has, so those fill the places that are free.
std::vector<up2::BikeData_t> ToBikes(const std::vector<BikeData_t>& bikes)
{
    const std::vector<BikeData_t> defaults = MakeDefaultBikes().bikes;
    std::vector<up2::BikeData_t> elements;
    for (std::size_t i = 0; i < defaults.size(); ++i)
        elements.push_back(ToBike(i < bikes.size() ? bikes[i] : defaults[i]));
    return elements;
}

up2::AbstractProfileActivity_t ToCommonPart(const UserProfileActivity_t& activity)
{
    const ftx::UserProfile_t::Activity_t values = activity.GetValues();
    up2::AbstractProfileActivity_t element;
    element.maximumHeartRateBpm = ToHeartRate(values.maximumHeartRate);
    if (values.restingHeartRate)
        element.restingHeartRateBpm = ToHeartRate(*values.restingHeartRate);
    element.gearWeightKilograms = values.gearWeight;
    element.heartRateZones =
        MakeHeartRateZoneElements(values.heartRateZones, activity.heartRateType.GetOr(HRType_t::BeatsPerMinute));
    element.speedZones = ToSpeedZones(values.speedZones, activity.speedType.GetOr(SpeedType_t::Pace));
    MakeExtensions(element.extensions, activity);
    return element;
}

} // namespace

up2::AbstractProfileActivityPtr_t ToProfileActivity(const UserProfileActivity_t& activity)
{
    if (activity.bikes && activity.sport.Matches(ftx::Sport_t::Biking))
        return up2::BikeProfileActivity_t{ToCommonPart(activity), ToBikes(activity.bikes->bikes)};
    return up2::ProfileActivity_t{ToCommonPart(activity), up2::Sport_t{ToToken(activity.GetSportOrOther())}};
}

} // namespace fdb
