#include "fdb/conversion/Tokens.h"
#include "fdb/workout/Exception.h"
#include "fdb/workout/impl/Scales.h"
#include "fdb/workout/step/StepXml.h"
#include "glo/Numeric.h"
#include "glo/Text.h"

#include <cmath>
#include <utility>

namespace fdb {

namespace {

namespace common = kwx::common;

// KWX v2 and its extension have the same durations, but for the class of a heart rate in beats per minute.
template <class Bpm>
using HeartRateValuePtr_t = xml::Holder_t<Bpm, common::HeartRateAsPercentOfMax_t>;

/// A rate of 0 beats per minute, which only a damaged record holds, is refused by the schema's value as out of
/// range: it is bad data to report, not a fault of the program to assert.
template <class Bpm>
HeartRateValuePtr_t<Bpm> ToHeartRateValue(HRType_t type, std::uint8_t value)
{
    if (type == HRType_t::BeatsPerMinute)
        return Bpm{common::positiveByte{value}};
    return common::HeartRateAsPercentOfMax_t{common::PercentOfMax_t{value}};
}

template <class Bpm, class ValuePtr = HeartRateValuePtr_t<Bpm>>
common::DurationPtr_t<ValuePtr> ToDurationElement(const Duration_t& duration)
{
    // The element holds whole seconds, so the fraction is cut off first. A time whose whole seconds lie beyond the 16
    // bits of the element is refused rather than cut to its low bits, which would turn a step of 70,000 s into one of
    // 4,464 s.
    if (const auto* time = dynamic_cast<const DurationTime_t*>(&duration))
        return common::Time_t{glo::NumericCast<std::uint16_t>(std::trunc(time->GetSeconds()))};
    if (const auto* distance = dynamic_cast<const DurationDistance_t*>(&duration))
        return common::Distance_t{distance->GetMeters()};
    if (const auto* calories = dynamic_cast<const DurationCalories_t*>(&duration))
        return common::CaloriesBurned_t{calories->GetCalories()};
    if (const auto* heartRate = dynamic_cast<const DurationHR_t*>(&duration)) {
        const ValuePtr value = ToHeartRateValue<Bpm>(heartRate->GetType(), heartRate->GetValue());
        if (heartRate->IsAbove())
            return common::HeartRateAbove_t<ValuePtr>{value};
        return common::HeartRateBelow_t<ValuePtr>{value};
    }
    if (duration.GetKind() == DurationKind_t::Open)
        return common::UserInitiated_t{};
    throw UnsupportedDurationType_t{};
}

template <class DurationPtr>
DurationPtr ToDurationOrOpen(DurationPtr (*convert)(const Duration_t&), const Duration_t& duration)
{
    try {
        return convert(duration);
    } catch (const UnsupportedDurationType_t&) {
        return common::UserInitiated_t{};
    }
}

template <class Ordinal>
Ordinal ToOrdinal(int number)
{
    return Ordinal{static_cast<typename Ordinal::Value_t>(number)};
}

ko2::ZonePtr_t ToZone(const TargetHR_t& target)
{
    if (target.HasZone())
        return ko2::PredefinedHeartRateZone_t{ToOrdinal<ko2::HeartRateZoneNumbers_t>(target.GetZone())};
    using Bpm_t = ko2::HeartRateInBeatsPerMinute_t;
    return ko2::CustomHeartRateZone_t{ToHeartRateValue<Bpm_t>(target.GetType(), target.GetLow()),
                                      ToHeartRateValue<Bpm_t>(target.GetType(), target.GetHigh())};
}

ko2::SpeedInMetersPerSecond_t ToSpeed(double speed)
{
    return ko2::SpeedInMetersPerSecond_t{ko2::SpeedInMetersPerSecond_t::Allows(speed) ? speed : scales::FallbackSpeed};
}

ko2::ZonePtr_t ToZone(const TargetSpeed_t& target)
{
    if (target.HasZone())
        return ko2::PredefinedSpeedZone_t{ToOrdinal<ko2::SpeedZoneNumbers_t>(target.GetZone())};
    // A way of showing the range that has no word is refused as the schema's type refuses a wrong word: out of
    // range, which the step writer turns into no target, rather than as a fault of the program.
    const auto& tokens = TokenTable<SpeedType_t>();
    const auto token = tokens.FindByA(target.GetType());
    if (token == tokens.end())
        throw glo::OutOfRange_t{L"A speed target is shown neither as pace nor as speed"};
    return ko2::CustomSpeedZone_t{ko2::SpeedType_t{token->second}, ToSpeed(target.GetLow()), ToSpeed(target.GetHigh())};
}

wx1::PowerValuePtr_t ToPowerValue(PowerType_t type, std::uint16_t value)
{
    if (type == PowerType_t::Watts)
        return wx1::PowerInWatts_t{value};
    return wx1::PowerAsPercentOfFTP_t{wx1::PowerPercentOfMax_t{value}};
}

ko2::TargetPtr_t ToTargetOrNone(const Target_t& target)
{
    if (target.GetKind() == TargetKind_t::Power)
        return ko2::None_t{};
    try {
        return ToKwx(target);
    } catch (const glo::OutOfRange_t&) {
        return ko2::None_t{};
    }
}

/// The schema drops white space from the ends of a name, and refuses one of which nothing is left. A name longer than
/// the schema allows is cut to its length, as the unit's record and FIT cut theirs: the editor makes none, and one
/// from an older store or a damaged record would otherwise fail the whole file over the label of one step.
glo::Optional_t<ko2::RestrictedToken_t> ToStepName(const glo::Optional_t<std::wstring>& name)
{
    const std::wstring text = xml::CutToLength(name.GetOr({}), common::MaxNameLength);
    if (glo::Trim(text).empty())
        return {};
    return ko2::RestrictedToken_t{text};
}

class StepWriter_t {
public:
    KwxSteps_t Write(const StepList_t& steps)
    {
        auto elements = ToElements(steps);
        return {std::move(elements), std::move(extensionSteps_)};
    }

private:
    std::vector<ko2::AbstractStepPtr_t> ToElements(const StepList_t& steps)
    {
        // The schema wants at least one step in a workout and in each repeat: refusing here names what is wrong,
        // where writing it would leave a file that no reader takes.
        if (steps.empty())
            throw glo::OutOfRange_t{L"A workout or a repeat has no steps"};
        std::vector<ko2::AbstractStepPtr_t> elements;
        for (const auto& step : steps) {
            if (step->IsRepeat())
                elements.emplace_back(ToElement(static_cast<const RepeatStep_t&>(*step)));
            else
                elements.emplace_back(ToElement(static_cast<const LeafStep_t&>(*step)));
        }
        return elements;
    }

    ko2::Step_t ToElement(const LeafStep_t& leaf)
    {
        ko2::Step_t element{NextId(), ToStepName(leaf.GetName()), ToDurationOrOpen(ToKwx, leaf.GetDuration()),
                            ko2::Intensity_t{ToToken(leaf.GetIntensity())}, ToTargetOrNone(leaf.GetTarget())};
        if (const auto* power = dynamic_cast<const TargetPower_t*>(&leaf.GetTarget())) {
            extensionSteps_.push_back({element.stepId, element.name,
                                       ToDurationOrOpen(ToWorkoutExtension, leaf.GetDuration()), element.intensity,
                                       ToWorkoutExtension(*power)});
        }
        return element;
    }

    ko2::Repeat_t ToElement(const RepeatStep_t& repeat)
    {
        auto children = ToElements(repeat.GetSteps());
        const int count = repeat.HasRepeatCondition() ? RepeatStep_t::DefaultRepetitions : repeat.GetRepetitions();
        return {NextId(), ToOrdinal<ko2::Repetitions_t>(count), std::move(children)};
    }

    ko2::StepId_t NextId() { return ToOrdinal<ko2::StepId_t>(++lastId_); }

    int lastId_ = 0;
    std::vector<wx1::Step_t> extensionSteps_;
};

} // namespace

ko2::DurationPtr_t ToKwx(const Duration_t& duration)
{
    return ToDurationElement<ko2::HeartRateInBeatsPerMinute_t>(duration);
}

wx1::DurationPtr_t ToWorkoutExtension(const Duration_t& duration)
{
    return ToDurationElement<wx1::HeartRateInBeatsPerMinute_t>(duration);
}

ko2::TargetPtr_t ToKwx(const Target_t& target)
{
    if (const auto* heartRate = dynamic_cast<const TargetHR_t*>(&target))
        return ko2::HeartRate_t{ToZone(*heartRate)};
    if (const auto* speed = dynamic_cast<const TargetSpeed_t*>(&target))
        return ko2::Speed_t{ToZone(*speed)};
    if (const auto* cadence = dynamic_cast<const TargetCadence_t*>(&target))
        return ko2::Cadence_t{cadence->GetLow(), cadence->GetHigh()};
    glo::Assert(target.GetKind() == TargetKind_t::Open);
    return ko2::None_t{};
}

wx1::Power_t ToWorkoutExtension(const TargetPower_t& target)
{
    if (target.HasZone())
        return {wx1::PredefinedPowerZone_t{ToOrdinal<wx1::PowerZoneNumbers_t>(target.GetZone())}};
    return {wx1::CustomPowerZone_t{ToPowerValue(target.GetType(), target.GetLow()),
                                   ToPowerValue(target.GetType(), target.GetHigh())}};
}

KwxSteps_t ToKwx(const StepList_t& steps)
{
    return StepWriter_t{}.Write(steps);
}

} // namespace fdb
