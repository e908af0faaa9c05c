#include "fdb/workout/Exception.h"
#include "fdb/workout/impl/Scales.h"
#include "fdb/workout/step/Step.h"
#include "fit/Message.h"
#include "fit/profile/Fields.h"
#include "glo/Numeric.h"

#include <cmath>

namespace fdb {

namespace {

namespace field = fit::workout_step;
using fit::DurationType_t;
using enum fit::DurationType_t;

DurationType_t TypeFor(DurationRole_t role, DurationType_t ofStep, DurationType_t ofRepeat)
{
    return role == DurationRole_t::EndsRepeat ? ofRepeat : ofStep;
}

/// `encode` gives the field for a bound of a custom range.
FitTargetValues_t ToZoneOrRange(fit::TargetType_t type, const auto& target, auto encode)
{
    if (target.HasZone())
        return {type, static_cast<std::uint32_t>(target.GetZone())};
    return {.type = type, .customLow = encode(target.GetLow()), .customHigh = encode(target.GetHigh())};
}

FitTargetValues_t ToZoneOrLevels(fit::TargetType_t type, const auto& target)
{
    return ToZoneOrRange(type, target,
                         [&](std::uint32_t bound) { return scales::EncodeLevel(target.GetType(), bound); });
}

/// The message that is to go behind `messages`.
fit::Message_t StartMessage(const std::vector<fit::Message_t>& messages)
{
    fit::Message_t message{fit::MessageNumber_t::WorkoutStep};
    message.Set(field::MessageIndex, glo::NarrowCast<std::uint16_t>(messages.size()));
    return message;
}

} // namespace

FitDurationValue_t DurationDistance_t::ToFit(DurationRole_t role) const
{
    return {TypeFor(role, Distance, RepeatUntilDistance), meters_ * scales::CentimetersPerMeter};
}

// A time below 0 or of more milliseconds than the field holds, which only a damaged record has, is refused rather than
// wrapped to a time that a unit would take for a sound one (so are speeds and cadences, below).
FitDurationValue_t DurationTime_t::ToFit(DurationRole_t role) const
{
    return {TypeFor(role, Time, RepeatUntilTime),
            glo::NumericCast<std::uint32_t>(seconds_ * scales::MillisecondsPerSecond)};
}

FitDurationValue_t DurationCalories_t::ToFit(DurationRole_t role) const
{
    return {TypeFor(role, Calories, RepeatUntilCalories), calories_};
}

FitDurationValue_t DurationOpen_t::ToFit(DurationRole_t /*role*/) const
{
    return {Open};
}

FitDurationValue_t DurationHR_t::ToFit(DurationRole_t role) const
{
    return {IsAbove() ? TypeFor(role, HeartRateGreaterThan, RepeatUntilHeartRateGreaterThan)
                      : TypeFor(role, HeartRateLessThan, RepeatUntilHeartRateLessThan),
            scales::EncodeLevel(GetType(), GetValue())};
}

FitDurationValue_t DurationPower_t::ToFit(DurationRole_t role) const
{
    return {IsAbove() ? TypeFor(role, PowerGreaterThan, RepeatUntilPowerGreaterThan)
                      : TypeFor(role, PowerLessThan, RepeatUntilPowerLessThan),
            scales::EncodeLevel(GetType(), GetValue())};
}

FitTargetValues_t TargetHR_t::ToFit() const
{
    return ToZoneOrLevels(fit::TargetType_t::HeartRate, *this);
}

FitTargetValues_t TargetPower_t::ToFit() const
{
    return ToZoneOrLevels(fit::TargetType_t::Power, *this);
}

// A speed or a cadence below 0 or beyond the 32 bits of its field, which only a damaged record holds, is refused
// rather than wrapped to a value that a unit would take for a sound one.
FitTargetValues_t TargetSpeed_t::ToFit() const
{
    return ToZoneOrRange(fit::TargetType_t::Speed, *this, [](float speed) {
        return glo::NumericCast<std::uint32_t>(std::round(speed * scales::MillimetersPerMeter));
    });
}

FitTargetValues_t TargetCadence_t::ToFit() const
{
    return {.type = fit::TargetType_t::Cadence,
            .customLow = glo::NumericCast<std::uint32_t>(low_),
            .customHigh = glo::NumericCast<std::uint32_t>(high_)};
}

FitTargetValues_t TargetOpen_t::ToFit() const
{
    return {fit::TargetType_t::Open};
}

void LeafStep_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    const FitDurationValue_t duration = GetDuration().ToFit(DurationRole_t::EndsStep);
    const FitTargetValues_t target = target_->ToFit();

    // A long name is cut before the first character that its field cannot hold whole, not at its byte limit: half a
    // character would leave the unit a name that is not UTF-8.
    fit::Message_t message = StartMessage(messages);
    message.SetText(field::Name, name_.GetOr({}))
        .Set(field::Intensity, IsResting() ? fit::Intensity_t::Rest : fit::Intensity_t::Active)
        .Set(field::DurationType, duration.type)
        .SetOptional(field::DurationValue, duration.value)
        .Set(field::TargetType, target.type)
        .SetOptional(field::TargetValue, target.value)
        .SetOptional(field::CustomTargetLow, target.customLow)
        .SetOptional(field::CustomTargetHigh, target.customHigh);
    if (target.customLow)
        message.Set(field::TargetValue, 0);
    messages.push_back(message);
}

void RepeatStep_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    if (steps_.empty())
        throw UnsupportedFitWorkoutStep_t{L"Repeat has no steps"};

    // Every step goes, however many messages come before it: a repeat that stopped taking steps at some count, while
    // the steps around it went on, would send the unit another workout than the one shown, without a word. Whether a
    // unit takes that many steps is the transfer's check.
    const auto firstRepeated = static_cast<std::uint32_t>(messages.size());
    for (const auto& step : steps_)
        step->AppendFitMessages(messages);

    const FitDurationValue_t end = HasRepeatCondition() ? GetDuration().ToFit(DurationRole_t::EndsRepeat)
                                                        : FitDurationValue_t{RepeatUntilStepsComplete, repetitions_};
    messages.push_back(StartMessage(messages)
                           .Set(field::DurationType, end.type)
                           .Set(field::DurationValue, firstRepeated)
                           .SetOptional(field::TargetValue, end.value));
}

} // namespace fdb
