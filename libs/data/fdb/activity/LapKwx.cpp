/*
 * Converts laps to and from the KWX lap element. Reading splits an element in two:
 * DeviceLapFromKwx takes the basic values and the fat calories for AbstractLap_t, and
 * GetLapExtensionValues takes the rest from the activity extensions for Lap_t. Writing goes back
 * the same way, with AbstractLap_t::ToKwx filling the element and Lap_t::ToKwx adding to it.
 * Activity extension values are read from either version but written only in the newer one.
 */
#include "ax1/ActivityExtension.h"
#include "ax2/ActivityExtension.h"
#include "fdb/activity/Lap.h"
#include "fdb/conversion/KwxExtensions.h"
#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "ko2/Activities.h"
#include "nlfc1/FatCalories.h"

namespace fdb {
namespace {

using Extension_t = ax2::ActivityLapExtension_t;
using OldExtension_t = ax1::ActivityLapExtension_t;

// The average bike cadence has no place here because it travels in the cadence of the basic
// element.
Extension_t ToElement(const LapExtensionValues_t& values)
{
    Extension_t element;
    element.avgSpeed = ToOptionalDouble(values.averageSpeed);
    element.maxBikeCadence = ToKwxCadence(values.maximumBikeCadence);
    element.avgRunCadence = ToKwxCadence(values.averageRunCadence);
    element.maxRunCadence = ToKwxCadence(values.maximumRunCadence);
    element.steps = values.steps;
    element.avgWatts = values.averagePower;
    element.maxWatts = values.maximumPower;
    return element;
}

} // namespace

ftx::Lap_t DeviceLapFromKwx(const ko2::ActivityLap_t& element)
{
    // A distance for which ToPlausibleDistance gives no value becomes 0. Begin and end positions
    // are not set here.
    ftx::Lap_t values{
        .startTime = element.startTime,
        .totalTime = ToLapTime(element.totalTimeSeconds),
        .distance = ToPlausibleDistance(element.distanceMeters).GetOr(0),
        .calories = element.calories,
        .averageHeartRate = ToOptionalByte(element.averageHeartRateBpm),
        .intensity = FromToken<ftx::Intensity_t>(element.intensity),
        .maximumSpeed = ToPlausibleSpeed(element.maximumSpeed),
        .maximumHeartRate = ToOptionalByte(element.maximumHeartRateBpm),
        .cadence = ToCadence(element.cadence),
        .triggerMethod = FromToken<ftx::Lap_t::TriggerMethod_t>(element.triggerMethod),
    };
    // Fat calories have an extension of their own; without it the value stays empty, which is
    // distinct from 0.
    if (const auto* fat = element.extensions ? element.extensions->Find<nlfc1::FatCalories_t>() : nullptr)
        values.fatCalories = fat->value;
    return values;
}

LapExtensionValues_t GetLapExtensionValues(const ko2::ActivityLap_t& element)
{
    // Takes member pointers in order of preference, the newer extension first. Power is looked up
    // with a single member, so an element that has only the older extension gives none.
    const auto find = [&](auto... members) { return FindExtensionValue(element.extensions, members...); };
    return {
        .averageSpeed = ToPlausibleSpeed(find(&Extension_t::avgSpeed, &OldExtension_t::avgSpeed)),
        .maximumBikeCadence = ToCadence(find(&Extension_t::maxBikeCadence, &OldExtension_t::maxBikeCadence)),
        .averageRunCadence = ToCadence(find(&Extension_t::avgRunCadence, &OldExtension_t::avgRunCadence)),
        .maximumRunCadence = ToCadence(find(&Extension_t::maxRunCadence, &OldExtension_t::maxRunCadence)),
        .steps = find(&Extension_t::steps, &OldExtension_t::steps),
        .averagePower = find(&Extension_t::avgWatts),
        .maximumPower = find(&Extension_t::maxWatts),
    };
}

AbstractLap_t::AbstractLap_t(const ko2::ActivityLap_t& element, std::int32_t lapNumber)
    : AbstractLap_t(DeviceLapFromKwx(element), lapNumber, MakeOptionalTrack(element.tracks))
{
    notes_ = ReadOptionalNotes(element.notes);
}

Lap_t::Lap_t(const ko2::ActivityLap_t& element, std::int32_t lapNumber)
    : AbstractLap_t(element, lapNumber), extension_(GetLapExtensionValues(element))
{
}

ko2::ActivityLap_t AbstractLap_t::ToKwx() const
{
    const ftx::Lap_t values = ToDevice();
    ko2::ActivityLap_t element;
    element.startTime = values.startTime;
    element.totalTimeSeconds = values.totalTime.GetSeconds();
    element.distanceMeters = values.distance;
    element.maximumSpeed = ToOptionalDouble(values.maximumSpeed);
    element.calories = values.calories;
    element.averageHeartRateBpm = ko2::HeartRateInBeatsPerMinute_t::Make(values.averageHeartRate);
    element.maximumHeartRateBpm = ko2::HeartRateInBeatsPerMinute_t::Make(values.maximumHeartRate);
    element.intensity = ko2::Intensity_t{ToToken(values.intensity)};
    element.cadence = ToKwxCadence(values.cadence);
    element.triggerMethod = ko2::TriggerMethod_t{ToToken(values.triggerMethod)};
    element.notes = ToKwxNotes(notes_);
    if (track_)
        element.tracks = track_->ToKwx();
    // A count of 0 is still written; only an absent one leaves the extension out.
    if (values.fatCalories) {
        nlfc1::FatCalories_t fat;
        fat.value = *values.fatCalories;
        AddExtension(element.extensions, fat, nlfc1::SchemaLocation);
    }
    return element;
}

ko2::ActivityLap_t Lap_t::ToKwx() const
{
    // The base call comes first because it creates the element, whose extensions may already hold
    // the fat calories.
    ko2::ActivityLap_t element = AbstractLap_t::ToKwx();
    // Compared with a default value, so a lap that has none of these values gets no empty
    // extension. One present value, even a step count of 0, is enough to add it.
    if (extension_ != LapExtensionValues_t{})
        AddExtension(element.extensions, ToElement(extension_), ax2::SchemaLocation);
    return element;
}

} // namespace fdb
