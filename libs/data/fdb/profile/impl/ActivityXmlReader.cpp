#include "fdb/profile/impl/ActivityXml.h"

#include "fdb/conversion/Tokens.h"
#include "glo/Numeric.h"
#include "upx1/ProfilePowerZones.h"
#include "upx2/ProfilePowerExtension.h"

#include <algorithm>
#include <vector>

namespace fdb {
namespace {

/// Puts each zone at the place that its element's number gives.
template <class Zone>
std::vector<Zone> ReadNumbered(const auto& elements, const Zone& unnumbered, auto read)
{
    std::vector<Zone> zones(elements.size(), unnumbered);
    for (const auto& element : elements) {
        const std::size_t number = element.number.Get();
        if (number < 1 || number > zones.size())
            glo::FailRange(std::uint64_t{number}, 1, zones.size());
        zones[number - 1] = read(element);
    }
    return zones;
}

// The schema wants five heart-rate zones and ten speed zones, but a file that was never held against it may have
// none: the kind is then taken from no zone, and stays unknown, rather than read from a zone that is not there.
void ReadHeartRateZones(const std::vector<up2::ProfileHeartRateZone_t>& elements, UserProfileActivity_t& activity)
{
    if (!elements.empty())
        activity.heartRateType = FromToken<HRType_t>(elements.front().viewAs.Get());
    activity.heartRateZones = HeartRateZones_t{ReadNumbered(elements, HeartRateZone_t{1, 1}, [](const auto& zone) {
        return HeartRateZone_t{zone.low.value.Get(), zone.high.value.Get()};
    })};
}

SpeedZone_t ReadSpeedZone(const up2::ProfileSpeedZone_t& zone)
{
    return {static_cast<float>(zone.value.lowInMetersPerSecond.Get()),
            static_cast<float>(zone.value.highInMetersPerSecond.Get()), zone.name ? zone.name->Get() : std::wstring{}};
}

void ReadSpeedZones(const std::vector<up2::ProfileSpeedZone_t>& elements, UserProfileActivity_t& activity)
{
    if (!elements.empty())
        activity.speedType = FromToken<SpeedType_t>(elements.front().value.viewAs.Get());
    activity.speedZones = SpeedZones_t{ReadNumbered(elements, SpeedZone_t{}, ReadSpeedZone)};
}

void ReadPower(const xml::Extensions_t& extensions, UserProfileActivity_t& activity)
{
    const auto* power = extensions.Find<upx1::ProfilePowerZones_t>();
    if (power && power->ftp && power->powerZones.size() == PowerZones_t::ZoneCount) {
        std::vector<PowerZone_t> zones;
        for (const upx1::ProfilePowerZone_t& zone : power->powerZones)
            zones.push_back({zone.low, zone.high});
        activity.powerData = PowerData_t{std::clamp(power->ftp->Get(), MinFtp, MaxFtp), PowerZones_t{zones}};
    }
    if (const auto* display = extensions.Find<upx2::ProfilePowerExtension_t>())
        activity.powerType = FromToken<PowerType_t>(display->type.Get());
}

BikeProfileActivityData_t ReadBikes(const auto& elements)
{
    BikeProfileActivityData_t list;
    for (const auto& element : elements) {
        list.bikes.push_back({.name = element.name.Get(),
                              .odometer = element.odometerMeters,
                              .weight = element.weightKilograms,
                              .wheel = {element.wheelSize.sizeMillimeters, element.wheelSize.autoWheelSize},
                              .hasCadenceSensor = element.hasCadenceSensor});
        if constexpr (requires { element.hasPowerSensor; })
            list.bikes.back().hasPowerSensor = element.hasPowerSensor;
    }
    return list;
}

/// For both versions, each with and without bikes.
constexpr auto ReadAnyForm = [](const auto& element) {
    UserProfileActivity_t activity;
    activity.sport = FromToken<ftx::Sport_t>(element.sport.Get());
    activity.maximumHeartRate = element.maximumHeartRateBpm.value.Get();
    activity.gearWeight = Weight_t{static_cast<float>(element.gearWeightKilograms)};
    ReadHeartRateZones(element.heartRateZones, activity);
    ReadSpeedZones(element.speedZones, activity);
    if (element.extensions)
        ReadPower(*element.extensions, activity);

    if constexpr (requires { element.restingHeartRateBpm; }) {
        if (element.restingHeartRateBpm)
            activity.restingHeartRate = element.restingHeartRateBpm->value.Get();
    }
    if constexpr (requires { element.bikes; })
        activity.bikes = ReadBikes(element.bikes);
    return activity;
};

} // namespace

UserProfileActivity_t ReadProfileActivity(const up1::AbstractProfileActivityPtr_t& element)
{
    return element.Visit(ReadAnyForm);
}

UserProfileActivity_t ReadProfileActivity(const up2::AbstractProfileActivityPtr_t& element)
{
    return element.Visit(ReadAnyForm);
}

} // namespace fdb
