#include "fdb/conversion/Tokens.h"
#include "fdb/workout/Exception.h"
#include "fdb/workout/impl/Scales.h"
#include "fdb/workout/step/Factories.h"
#include "fit/Message.h"
#include "fit/profile/Fields.h"
#include "glo/NumberText.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <map>
#include <utility>

namespace fdb {

namespace {

namespace field = fit::workout_step;
using fit::DurationType_t;

bool IsFitRepeatStep(const fit::Message_t& step)
{
    const DurationType_t type = step.GetRaw(field::DurationType);
    return type >= DurationType_t::RepeatUntilStepsComplete && type <= DurationType_t::RepeatUntilPowerGreaterThan;
}

/// A value that the model cannot hold is refused rather than cut to its low bits, which would make a step of 70 km one
/// of 4464 m.
template <class To>
To Narrow(std::uint32_t value)
{
    if (!std::in_range<To>(value))
        throw UnsupportedFitWorkoutStep_t{L"Unsupported FIT Workout Step Value: " + glo::ToWString(value)};
    return static_cast<To>(value);
}

template <class Duration>
glo::AutoPtr_t<Duration_t> MakeLevel(bool above, std::uint32_t code)
{
    const auto level = scales::DecodeLevel<typename Duration::Type_t>(code);
    return glo::MakeAuto<Duration>(above, level.type, Narrow<typename Duration::Value_t>(level.value));
}

template <class Target>
glo::AutoPtr_t<Target_t> MakeRange(const fit::Message_t& step)
{
    using Type_t = typename Target::Type_t;
    using Value_t = typename Target::Value_t;

    const auto lowCode = step.Get(field::CustomTargetLow);
    const auto highCode = step.Get(field::CustomTargetHigh);
    if (!lowCode || !highCode)
        return glo::MakeAuto<Target>(scales::LevelCode_t<Type_t>::Percent, Value_t{}, Value_t{});

    const auto low = scales::DecodeLevel<Type_t>(*lowCode);
    const auto high = scales::DecodeLevel<Type_t>(*highCode);
    // The refusal says what it found: its text is kept as the reason why a file was not taken, and an empty one would
    // leave the user with a file refused for nothing that they could see.
    if (low.type != high.type)
        throw InvalidFitData_t{
            fmt::format(L"Workout step: custom target low {} and high {} are of different kinds", *lowCode, *highCode)};
    // A bound beyond what the target holds (a power of 65,536 W or more) refuses the step rather than keeping the low
    // 16 bits: those would turn a damaged 66,000 W into 464 W, a target that the file never asked for.
    return glo::MakeAuto<Target>(low.type, Narrow<Value_t>(low.value), Narrow<Value_t>(high.value));
}

float ToSpeed(glo::Optional_t<std::uint32_t> bound)
{
    return static_cast<float>(bound ? *bound / double{scales::MillimetersPerMeter} : scales::FallbackSpeed);
}

template <>
glo::AutoPtr_t<Target_t> MakeRange<TargetSpeed_t>(const fit::Message_t& step)
{
    return glo::MakeAuto<TargetSpeed_t>(SpeedType_t::Speed, ToSpeed(step.Get(field::CustomTargetLow)),
                                        ToSpeed(step.Get(field::CustomTargetHigh)));
}

/// A zone past the profile's last is refused, so that every target taken from a file can be stored and read back. A
/// target value that the file leaves invalid names no zone, and the step's custom bounds, if any, are its target.
template <class Target>
glo::AutoPtr_t<Target_t> MakeZoneOrRange(const fit::Message_t& step)
{
    const std::uint32_t zone = step.Get(field::TargetValue).GetOr(0);
    if (zone > Target::ZoneCount)
        throw InvalidFitData_t{L"Invalid FIT Workout Step Zone: " + glo::ToWString(zone)};
    if (zone != 0)
        return glo::MakeAuto<Target>(static_cast<int>(zone));
    return MakeRange<Target>(step);
}

/// Puts the tree together from steps that arrive flat, each repeat behind those that it takes in.
class StepTree_t {
public:
    void Add(const fit::Message_t& step)
    {
        const std::uint16_t index = step.GetRaw(field::MessageIndex);
        topSteps_.try_emplace(index, IsFitRepeatStep(step) ? MakeRepeat(step, index) : Node_t{MakeLeaf(step)});
    }

    StepList_t TakeSteps()
    {
        StepList_t steps;
        for (auto& [index, node] : topSteps_)
            steps.push_back(std::move(node.step));
        return steps;
    }

private:
    struct Node_t {
        glo::AutoPtr_t<Step_t> step;
        int depth = 0; ///< Of the repeats in it.
    };

    static glo::AutoPtr_t<Step_t> MakeLeaf(const fit::Message_t& step)
    {
        glo::Optional_t<std::wstring> name;
        if (std::wstring text = step.GetText(field::Name); !text.empty())
            name = std::move(text);
        auto target = TargetFactory::FromFit(step);
        const bool resting = step.GetRaw(field::Intensity) != fit::Intensity_t::Active;
        return glo::MakeAuto<LeafStep_t>(DurationFactory::FromFit(step), std::move(target), ToIntensity(resting),
                                         std::move(name));
    }

    static glo::AutoPtr_t<Step_t> MakeEmptyRepeat(const fit::Message_t& step)
    {
        if (step.GetRaw(field::DurationType) == DurationType_t::RepeatUntilStepsComplete)
            return glo::MakeAuto<RepeatStep_t>(Narrow<std::uint8_t>(step.GetRaw(field::TargetValue)));
        return glo::MakeAuto<RepeatStep_t>(RepeatStep_t::DefaultRepetitions, DurationFactory::FromFit(step));
    }

    Node_t MakeRepeat(const fit::Message_t& step, std::uint16_t index)
    {
        Node_t repeat{MakeEmptyRepeat(step), 1};
        // The first repeated step is named by its message index, which has 16 bits.
        const auto first = static_cast<std::uint16_t>(step.GetRaw(field::DurationValue));
        auto child = topSteps_.lower_bound(first);
        for (; child != topSteps_.end() && child->first < index; child = topSteps_.erase(child)) {
            repeat.depth = std::max(repeat.depth, child->second.depth + 1);
            repeat.step->GetSteps().push_back(std::move(child->second.step));
        }
        if (repeat.depth > MaxRepeatDepth)
            throw UnsupportedFitWorkoutStep_t{L"The repeats of the workout nest too deeply"};
        return repeat;
    }

    std::map<std::uint32_t, Node_t> topSteps_; ///< By message index.
};

} // namespace

glo::AutoPtr_t<Duration_t> DurationFactory::FromFit(const fit::Message_t& step)
{
    // The duration value of a repeat is the index of its first step, so its condition is in the target value.
    const std::uint32_t value = step.Get(IsFitRepeatStep(step) ? field::TargetValue : field::DurationValue).GetOr(0);
    const DurationType_t type = step.GetRaw(field::DurationType);

    using enum DurationType_t;
    switch (type) {
    case Time:
    case RepeatUntilTime:
        return glo::MakeAuto<DurationTime_t>(value / scales::MillisecondsPerSecond);
    case Distance:
    case RepeatUntilDistance:
        return glo::MakeAuto<DurationDistance_t>(Narrow<std::uint16_t>(value / scales::CentimetersPerMeter));
    case Calories:
    case RepeatUntilCalories:
        return glo::MakeAuto<DurationCalories_t>(Narrow<std::uint16_t>(value));
    case HeartRateLessThan:
    case RepeatUntilHeartRateLessThan:
        return MakeLevel<DurationHR_t>(false, value);
    case HeartRateGreaterThan:
    case RepeatUntilHeartRateGreaterThan:
        return MakeLevel<DurationHR_t>(true, value);
    case PowerLessThan:
    case RepeatUntilPowerLessThan:
        return MakeLevel<DurationPower_t>(false, value);
    case PowerGreaterThan:
    case RepeatUntilPowerGreaterThan:
        return MakeLevel<DurationPower_t>(true, value);
    case Open:
        return glo::MakeAuto<DurationOpen_t>();
    case RepeatUntilStepsComplete:
        break;
    }
    throw UnsupportedFitWorkoutStep_t{L"Unsupported FIT Workout Step Duration: " +
                                      glo::ToWString(static_cast<int>(type))};
}

glo::AutoPtr_t<Target_t> TargetFactory::FromFit(const fit::Message_t& step)
{
    const fit::TargetType_t type = step.GetRaw(field::TargetType);
    switch (type) {
    case fit::TargetType_t::Speed:
        return MakeZoneOrRange<TargetSpeed_t>(step);
    case fit::TargetType_t::HeartRate:
        return MakeZoneOrRange<TargetHR_t>(step);
    case fit::TargetType_t::Power:
        return MakeZoneOrRange<TargetPower_t>(step);
    case fit::TargetType_t::Open:
        return glo::MakeAuto<TargetOpen_t>();
    case fit::TargetType_t::Cadence:
        return glo::MakeAuto<TargetCadence_t>(static_cast<float>(step.Get(field::CustomTargetLow).GetOr(0)),
                                              static_cast<float>(step.Get(field::CustomTargetHigh).GetOr(0)));
    }
    throw UnsupportedFitWorkoutStep_t{L"Unsupported FIT Workout Step Target: " +
                                      glo::ToWString(static_cast<int>(type))};
}

StepList_t StepFactory::FromFit(std::span<const fit::Message_t> messages)
{
    StepTree_t tree;
    for (const fit::Message_t& message : messages) {
        if (message.number == fit::MessageNumber_t::WorkoutStep)
            tree.Add(message);
    }
    return tree.TakeSteps();
}

} // namespace fdb
