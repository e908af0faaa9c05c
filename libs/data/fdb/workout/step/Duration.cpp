/*
 * Finds the name that the step editor shows for a duration through its kind, which heart rate and
 * power durations derive from their direction, and compares times with a tolerance.
 */
#include "fdb/workout/step/Duration.h"

#include "fdb/workout/Strings.h"
#include "glo/Assert.h"

#include <cmath>

namespace fdb {

namespace {

constexpr double TimeTolerance = 0.0001;

win::String_t GetKindName(DurationKind_t kind)
{
    switch (kind) {
    case DurationKind_t::Distance:
        return strings::DistanceDurationName;
    case DurationKind_t::Time:
        return strings::TimeDurationName;
    case DurationKind_t::HeartRateAbove:
        return strings::HeartRateAboveName;
    case DurationKind_t::HeartRateBelow:
        return strings::HeartRateBelowName;
    case DurationKind_t::Calories:
        return strings::CaloriesDurationName;
    case DurationKind_t::Open:
        return strings::OpenDurationName;
    case DurationKind_t::PowerAbove:
        return strings::PowerAboveName;
    case DurationKind_t::PowerBelow:
        return strings::PowerBelowName;
    }
    // Each kind returns above, so only a number outside the enumeration gets here; a new kind
    // needs its own case.
    glo::FailAssertion();
}

} // namespace

std::wstring Duration_t::GetTypeName() const
{
    return win::ResourceString_t{GetKindName(GetKind())}.GetText();
}

bool DurationTime_t::HasValuesOf(const DurationTime_t& other) const
{
    // 60 and 60.00005 seconds are equal, 60 and 60.0002 are not. A time that is no number equals
    // nothing, not even itself.
    return std::abs(seconds_ - other.seconds_) < TimeTolerance;
}

// The kind tells the direction alone; whether the level is a percentage or in beats takes
// `GetType`.
DurationKind_t DurationHR_t::GetKind() const
{
    return IsAbove() ? DurationKind_t::HeartRateAbove : DurationKind_t::HeartRateBelow;
}

DurationKind_t DurationPower_t::GetKind() const
{
    return IsAbove() ? DurationKind_t::PowerAbove : DurationKind_t::PowerBelow;
}

} // namespace fdb
