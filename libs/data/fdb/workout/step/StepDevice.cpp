#include "fdb/workout/Exception.h"
#include "fdb/workout/impl/Scales.h"
#include "fdb/workout/step/Factories.h"
#include "ftx/Workout.h"
#include "glo/Numeric.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fdb {

namespace {

using DurationType_t = ftx::WorkoutStep_t::DurationType_t;
using TargetType_t = ftx::WorkoutStep_t::TargetType_t;

/// Units allow 256 beats, one more than the model holds. A value past either end of a byte is held at that end
/// rather than wrapped, so that a nonsensical bound such as -5 does not come back as 251.
std::uint8_t ClampHeartRate(double value)
{
    return glo::Round<std::uint8_t>(std::trunc(value));
}

glo::AutoPtr_t<Duration_t> MakeHeartRateDuration(bool above, std::uint16_t code)
{
    const auto level = scales::DecodeLevel<HRType_t>(code);
    return glo::MakeAuto<DurationHR_t>(above, level.type, ClampHeartRate(level.value));
}

glo::AutoPtr_t<Target_t> MakeHeartRateRange(float lowCode, float highCode)
{
    const auto low = scales::DecodeLevel<HRType_t>(lowCode);
    const auto high = scales::DecodeLevel<HRType_t>(highCode);
    return glo::MakeAuto<TargetHR_t>(low.type, ClampHeartRate(low.value), ClampHeartRate(high.value));
}

glo::AutoPtr_t<Step_t> MakeLeaf(const ftx::WorkoutStep_t& record)
{
    glo::Optional_t<std::wstring> name;
    if (!record.name.empty())
        name = record.name;
    // The target first, then the duration: of a record with neither code known, the target's is the one refused.
    // Only the low byte of the zone counts, as on the unit.
    glo::AutoPtr_t<Target_t> target = TargetFactory::Create(
        record.targetType, static_cast<std::uint8_t>(record.targetValue & 0xFFU), record.customLow, record.customHigh);
    glo::AutoPtr_t<Duration_t> duration =
        DurationFactory::Create(record.durationType, glo::NarrowCast<std::uint16_t>(record.durationValue));
    return glo::MakeAuto<LeafStep_t>(std::move(duration), std::move(target), record.intensity, std::move(name));
}

/// Goes backwards, because only a repeat's own record tells where its steps begin.
StepList_t BuildRange(std::span<const ftx::WorkoutStep_t> records, std::size_t first, std::size_t end)
{
    StepList_t steps;
    while (end > first) {
        const ftx::WorkoutStep_t& record = records[--end];
        if (record.IsRepeat()) {
            const std::size_t start = record.durationValue - 1;
            steps.push_back(glo::MakeAuto<RepeatStep_t>(glo::NarrowCast<std::uint8_t>(record.targetValue), nullptr,
                                                        BuildRange(records, start, end)));
            end = start;
        } else {
            steps.push_back(MakeLeaf(record));
        }
    }
    std::ranges::reverse(steps);
    return steps;
}

DeviceDuration_t ToDeviceOrOpen(const Duration_t& duration)
{
    try {
        return duration.ToDevice();
    } catch (const UnsupportedDurationType_t&) {
        return DurationOpen_t{}.ToDevice();
    }
}

DeviceTarget_t ToDeviceOrOpen(const Target_t& target)
{
    try {
        return target.ToDevice();
    } catch (const UnsupportedTargetType_t&) {
        return TargetOpen_t{}.ToDevice();
    }
}

} // namespace

glo::AutoPtr_t<Duration_t> DurationFactory::Create(DurationType_t type, std::uint16_t value)
{
    switch (type) {
    case DurationType_t::Time:
        return glo::MakeAuto<DurationTime_t>(value);
    case DurationType_t::Distance:
        return glo::MakeAuto<DurationDistance_t>(value);
    case DurationType_t::HeartRateBelow:
    case DurationType_t::HeartRateAbove:
        return MakeHeartRateDuration(type == DurationType_t::HeartRateAbove, value);
    case DurationType_t::Calories:
        return glo::MakeAuto<DurationCalories_t>(value);
    case DurationType_t::Open:
        return glo::MakeAuto<DurationOpen_t>();
    case DurationType_t::Repeat:
        break;
    }
    glo::FailAssertion();
}

glo::AutoPtr_t<Target_t> TargetFactory::Create(TargetType_t type, std::uint8_t zone, float customLow, float customHigh)
{
    switch (type) {
    case TargetType_t::Speed:
        if (zone != 0)
            return glo::MakeAuto<TargetSpeed_t>(zone);
        return glo::MakeAuto<TargetSpeed_t>(SpeedType_t::Speed, customLow, customHigh);
    case TargetType_t::HeartRate:
        if (zone != 0)
            return glo::MakeAuto<TargetHR_t>(zone);
        return MakeHeartRateRange(customLow, customHigh);
    case TargetType_t::Open:
        return glo::MakeAuto<TargetOpen_t>();
    case TargetType_t::Cadence:
        return glo::MakeAuto<TargetCadence_t>(customLow, customHigh);
    case TargetType_t::Repeat:
        break;
    }
    glo::FailAssertion();
}

StepList_t BuildWorkoutSteps(std::span<const ftx::WorkoutStep_t> records)
{
    if (!ftx::Workout_t::CheckRepeats(records, 0, records.size()))
        throw glo::OutOfRange_t{L"The repeats of the workout overlap"};
    return BuildRange(records, 0, records.size());
}

DeviceDuration_t DurationDistance_t::ToDevice() const
{
    return {DurationType_t::Distance, meters_};
}

DeviceDuration_t DurationTime_t::ToDevice() const
{
    // A time that is no number, as a damaged document can hold, is refused like one outside the 16 bits: it has no
    // whole number of seconds, and the unit would run the step for whatever a truncation happened to give. The
    // refusal names the value and the range where a bare range error would say nothing: every refusal of bad input
    // here says what was wrong, and the catcher chooses what the user sees by the error's type alone.
    return {DurationType_t::Time, glo::NumericCast<std::uint16_t>(seconds_)};
}

DeviceDuration_t DurationCalories_t::ToDevice() const
{
    return {DurationType_t::Calories, calories_};
}

DeviceDuration_t DurationOpen_t::ToDevice() const
{
    return {DurationType_t::Open};
}

DeviceDuration_t DurationHR_t::ToDevice() const
{
    return {IsAbove() ? DurationType_t::HeartRateAbove : DurationType_t::HeartRateBelow,
            static_cast<std::uint16_t>(scales::EncodeLevel(GetType(), GetValue()))};
}

DeviceDuration_t DurationPower_t::ToDevice() const
{
    throw UnsupportedDurationType_t{};
}

DeviceTarget_t TargetHR_t::ToDevice() const
{
    if (HasZone())
        return {TargetType_t::HeartRate, static_cast<std::uint8_t>(GetZone())};
    return {.type = TargetType_t::HeartRate,
            .customLow = static_cast<float>(scales::EncodeLevel(GetType(), GetLow())),
            .customHigh = static_cast<float>(scales::EncodeLevel(GetType(), GetHigh()))};
}

DeviceTarget_t TargetSpeed_t::ToDevice() const
{
    if (HasZone())
        return {TargetType_t::Speed, static_cast<std::uint8_t>(GetZone())};
    return {.type = TargetType_t::Speed, .customLow = GetLow(), .customHigh = GetHigh()};
}

DeviceTarget_t TargetPower_t::ToDevice() const
{
    throw UnsupportedTargetType_t{};
}

DeviceTarget_t TargetCadence_t::ToDevice() const
{
    return {.type = TargetType_t::Cadence, .customLow = low_, .customHigh = high_};
}

DeviceTarget_t TargetOpen_t::ToDevice() const
{
    return {TargetType_t::Open};
}

ftx::WorkoutStep_t LeafStep_t::ToDevice(int /*position*/) const
{
    const DeviceDuration_t duration = ToDeviceOrOpen(GetDuration());
    const DeviceTarget_t target = ToDeviceOrOpen(*target_);
    return {.name = name_.GetOr({}),
            .intensity = intensity_,
            .durationType = duration.type,
            .durationValue = duration.value,
            .targetType = target.type,
            .targetValue = target.zone,
            .customLow = target.customLow,
            .customHigh = target.customHigh};
}

ftx::WorkoutStep_t RepeatStep_t::ToDevice(int position) const
{
    if (HasRepeatCondition())
        throw UnsupportedRepeatStep_t{};
    const int firstRepeated = position - steps_.CountSteps();
    glo::Assert(firstRepeated > 0);
    return {.durationType = DurationType_t::Repeat,
            .durationValue = static_cast<std::uint32_t>(firstRepeated),
            .targetType = TargetType_t::Repeat,
            .targetValue = repetitions_};
}

} // namespace fdb
