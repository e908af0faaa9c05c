/*
 * Builds the sentences about a step by filling the templates of Strings.h with formatted values.
 * The functions for values add the unit, and those for sentences choose a template and fill its
 * places; durations, repeats and targets share the former, so a value reads alike in all of them.
 * The units of distance and speed are looked up at each call, so a text made earlier does not
 * follow a later change of units.
 */
#include "fdb/workout/StepDescription.h"

#include "fdb/workout/Strings.h"
#include "glo/NumberText.h"
#include "glo/win/Locale.h"
#include "mat/Units.h"

namespace fdb {

namespace {

using Text_t = win::ResourceString_t;

std::wstring JoinWithBlank(std::wstring_view first, std::wstring_view second)
{
    // The blank is added even when one of the parts is empty.
    return std::wstring{first}.append(L" ").append(second);
}

win::String_t GetDistanceWord(double distance)
{
    // A distance of 1 or less takes the singular: 0.5 gives "Mile" and 1.5 gives "Miles".
    if (mat::Units_t::Get().GetDistanceUnits() == mat::DistUnitsTypes_t::Metric)
        return distance > 1 ? strings::StepKilometers : strings::StepKilometer;
    return distance > 1 ? strings::StepMiles : strings::StepMile;
}

} // namespace

std::wstring FormatHeartRateValue(std::uint8_t value, HRType_t type)
{
    // The unit's text brings its own leading blank where it needs one, so nothing is put between
    // it and the number.
    return glo::ToWString(value) +
           Text_t{type == HRType_t::PercentMax ? strings::StepPercent : strings::StepBeatsPerMinute}.GetText();
}

std::wstring FormatPowerValue(std::uint16_t value, PowerType_t type)
{
    return glo::ToWString(value) +
           Text_t{type == PowerType_t::PercentFtp ? strings::StepPercentFtp : strings::StepWatts}.GetText();
}

// The numbers of these sentences are read by the user beside the step's fields, which take and show them with the
// decimal sign of the user's locale; written with a point they would read as another number in much of Europe.
std::vector<std::wstring> FormatDistanceWithUnit(double distance)
{
    // Number and word stay apart because the distance sentences have a place for each. With metric
    // units, 5 gives "5" and "Kilometers", and so "Go 5 Kilometers."
    return {win::ToLocalNumber(glo::ToGeneralWString(distance)), Text_t{GetDistanceWord(distance)}.GetText()};
}

std::wstring DescribeTimeDuration(std::wstring_view time)
{
    // The time is put in as it comes, so the caller must have formatted it.
    return Text_t{strings::GoForTime}.Format(time);
}

std::wstring DescribeDistanceDuration(double distance)
{
    return Text_t{strings::GoDistance}.Format(FormatDistanceWithUnit(distance));
}

std::wstring DescribeCaloriesDuration(std::uint16_t calories)
{
    return Text_t{calories > 1 ? strings::GoUntilCalories : strings::GoUntilCalorie}.Format(glo::ToWString(calories));
}

std::wstring DescribeHeartRateDuration(std::uint8_t heartRate, HRType_t type, bool above)
{
    // The direction is in the wording, not in the value: 150 beats with `above` set gives "Go
    // until my heart rate gets above 150 bpm."
    const Text_t sentence{above ? strings::GoUntilHeartRateAbove : strings::GoUntilHeartRateBelow};
    return sentence.Format(FormatHeartRateValue(heartRate, type));
}

std::wstring DescribePowerDuration(std::uint16_t power, PowerType_t type, bool above)
{
    const Text_t sentence{above ? strings::GoUntilPowerAbove : strings::GoUntilPowerBelow};
    return sentence.Format(FormatPowerValue(power, type));
}

std::wstring DescribeLapButtonDuration()
{
    return Text_t{strings::GoUntilLapButton}.GetText();
}

std::wstring DescribeRepeatCount(std::uint8_t count)
{
    return Text_t{strings::RepeatTimes}.Format(glo::ToWString(count));
}

std::wstring DescribeTimeRepeat(std::wstring_view time)
{
    return Text_t{strings::RepeatForTime}.Format(time);
}

std::wstring DescribeDistanceRepeat(double distance)
{
    return Text_t{strings::RepeatForDistance}.Format(FormatDistanceWithUnit(distance));
}

std::wstring DescribeCaloriesRepeat(std::uint16_t calories)
{
    return Text_t{strings::RepeatForCalories}.Format(glo::ToWString(calories));
}

std::wstring DescribeHeartRateRepeat(std::uint8_t heartRate, HRType_t type, bool above)
{
    // The same value text as in the duration sentence, but in a template that introduces the
    // repeated steps.
    const Text_t sentence{above ? strings::RepeatUntilHeartRateAbove : strings::RepeatUntilHeartRateBelow};
    return sentence.Format(FormatHeartRateValue(heartRate, type));
}

std::wstring DescribePowerRepeat(std::uint16_t power, PowerType_t type, bool above)
{
    const Text_t sentence{above ? strings::RepeatUntilPowerAbove : strings::RepeatUntilPowerBelow};
    return sentence.Format(FormatPowerValue(power, type));
}

std::wstring DescribeHeartRateZoneTarget(unsigned zone)
{
    return Text_t{strings::KeepHeartRateInZone}.Format(glo::ToWString(zone));
}

std::wstring DescribePowerZoneTarget(unsigned zone)
{
    return Text_t{strings::KeepPowerInZone}.Format(glo::ToWString(zone));
}

std::wstring DescribeSpeedZoneTarget(unsigned zone, std::wstring_view zoneName)
{
    std::wstring text = glo::ToWString(zone);
    // A zone without a name shows its number alone, with no empty brackets. Zone 3 named "Tempo"
    // gives "Try to keep my speed in zone 3 (Tempo)."
    if (!zoneName.empty())
        text.append(L" (").append(zoneName).append(L")");
    return Text_t{strings::KeepSpeedInZone}.Format(text);
}

std::wstring DescribeHeartRateRangeTarget(std::uint8_t low, std::uint8_t high, HRType_t type)
{
    // Each bound carries the unit, as in "between 120 bpm and 150 bpm". The bounds are not put in
    // order, so the caller must pass the lower one first.
    return Text_t{strings::KeepHeartRateBetween}.Format(
        {FormatHeartRateValue(low, type), FormatHeartRateValue(high, type)});
}

std::wstring DescribePowerRangeTarget(std::uint16_t low, std::uint16_t high, PowerType_t type)
{
    return Text_t{strings::KeepPowerBetween}.Format({FormatPowerValue(low, type), FormatPowerValue(high, type)});
}

std::wstring DescribeSpeedRangeTarget(std::wstring_view low, std::wstring_view high, SpeedType_t type)
{
    const mat::Units_t& units = mat::Units_t::Get();
    // The converter supplies only the label here. The bounds are already text and are not
    // converted, so they must be in the unit that this converter names.
    const auto* converter = type == SpeedType_t::Pace ? units.GetPaceConverter() : units.GetSpeedConverter();
    const std::wstring unit = converter->GetMajorUnitLabel();
    return Text_t{strings::KeepSpeedBetween}.Format({JoinWithBlank(low, unit), JoinWithBlank(high, unit)});
}

std::wstring DescribeCadenceRangeTarget(float low, float high)
{
    // Cadence is shown without a unit. Its bounds may have a fraction, so they take the locale's
    // decimal sign: 85.5 reads "85,5" where that is a comma.
    return Text_t{strings::KeepCadenceBetween}.Format(
        {win::ToLocalNumber(glo::ToGeneralWString(low)), win::ToLocalNumber(glo::ToGeneralWString(high))});
}

std::wstring JoinStepDescription(std::wstring_view duration, std::wstring_view target)
{
    // The duration comes first and ends its own sentence, so a blank is enough: "Go for 5:00. Try
    // to keep my power in zone 3."
    return JoinWithBlank(duration, target);
}

} // namespace fdb
