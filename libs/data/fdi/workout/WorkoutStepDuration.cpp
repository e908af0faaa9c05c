/*
 * Turns the duration columns of a workout step's row into an object and back.
 * MakeWorkoutStepDuration picks the class by the row's type, and the constructor of that class
 * reads the columns it needs. WriteRow goes the other way: the base stores the type, and an
 * override adds the value and, for a level, its display type. ReadDurationValue and
 * ToDurationValue mirror each other, so a change to one needs the matching change to the other.
 */
#include "fdi/workout/WorkoutStepDuration.h"

#include "fdi/impl/DisplayType.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"

#include <cmath>
#include <type_traits>

namespace fdi {
namespace {

// The column has 32 bits. A time uses them without a sign; the other amounts keep as many as they are wide.

template <class T>
T ReadDurationValue(const WorkoutStepData_t& row)
{
    using Bits_t = std::conditional_t<std::is_floating_point_v<T>, std::uint32_t, T>;
    // For a time, the step through 32 bits without a sign undoes the sign that ToDurationValue may
    // have stored: -1294967296 reads as 3000000000 seconds.
    return static_cast<Bits_t>(row.durationValue.GetOr(0));
}

// Takes the calories too: their 16 bits promote to int, which overload resolution prefers to a
// conversion to double.
std::int32_t ToDurationValue(std::int32_t amount)
{
    return amount;
}

/// The whole seconds. A time that 32 bits without a sign cannot hold, below zero or past 136 years, is held at the
/// nearest end: a plain conversion of such a value is undefined, and would store whatever the processor makes of it.
std::int32_t ToDurationValue(double seconds)
{
    // The fraction goes first, so that 89.9 seconds become 89 and not 90. The outer cast keeps the
    // bits: 3000000000 is stored as -1294967296.
    return static_cast<std::int32_t>(glo::Round<std::uint32_t>(std::trunc(seconds)));
}

} // namespace

// This is all that a lap press stores, since its class has no override. The row's other duration
// columns keep what they held.
void WorkoutStepDuration_t::WriteRow(WorkoutStepData_t& row) const
{
    row.Set(&WorkoutStepData_t::durationType, type);
}

template <DurationType_t Type, class Amount>
WorkoutStepDurationAmount_t<Type, Amount>::WorkoutStepDurationAmount_t(const WorkoutStepData_t& row)
    : WorkoutStepDurationAmount_t(ReadDurationValue<Amount>(row))
{
}

template <DurationType_t Type, class Amount>
void WorkoutStepDurationAmount_t<Type, Amount>::WriteRow(WorkoutStepData_t& row) const
{
    WorkoutStepDuration_t::WriteRow(row);
    row.durationValue = ToDurationValue(amount);
}

// The row constructor and WriteRow are defined here and not in the header, so other sources can
// link only to the forms instantiated here. A new alias in the header needs its own line.
template struct WorkoutStepDurationAmount_t<DurationType_t::Distance, std::int32_t>;
template struct WorkoutStepDurationAmount_t<DurationType_t::Time, double>;
template struct WorkoutStepDurationAmount_t<DurationType_t::Calories, std::uint16_t>;

template <DurationType_t Type, class Level, class DisplayType>
WorkoutStepDurationLevel_t<Type, Level, DisplayType>::WorkoutStepDurationLevel_t(const WorkoutStepData_t& row)
    : WorkoutStepDurationLevel_t(ReadDisplayType<DisplayType>(row.durationDisplayType), ReadDurationValue<Level>(row))
{
}

template <DurationType_t Type, class Level, class DisplayType>
void WorkoutStepDurationLevel_t<Type, Level, DisplayType>::WriteRow(WorkoutStepData_t& row) const
{
    WorkoutStepDuration_t::WriteRow(row);
    row.durationValue = level;
    row.durationDisplayType = static_cast<std::uint8_t>(displayType);
}

template struct WorkoutStepDurationLevel_t<DurationType_t::HeartRateAbove, std::uint8_t, HeartRateDisplayType_t>;
template struct WorkoutStepDurationLevel_t<DurationType_t::HeartRateBelow, std::uint8_t, HeartRateDisplayType_t>;
template struct WorkoutStepDurationLevel_t<DurationType_t::PowerAbove, std::int32_t, PowerDisplayType_t>;
template struct WorkoutStepDurationLevel_t<DurationType_t::PowerBelow, std::int32_t, PowerDisplayType_t>;

glo::AutoPtr_t<WorkoutStepDuration_t> MakeWorkoutStepDuration(const WorkoutStepData_t& row)
{
    switch (*row.durationType) {
    case DurationType_t::Distance:
        return glo::MakeAuto<WorkoutStepDurationDistance_t>(row);
    case DurationType_t::Time:
        return glo::MakeAuto<WorkoutStepDurationTime_t>(row);
    case DurationType_t::HeartRateAbove:
        return glo::MakeAuto<WorkoutStepDurationHRAbove_t>(row);
    case DurationType_t::HeartRateBelow:
        return glo::MakeAuto<WorkoutStepDurationHRBelow_t>(row);
    case DurationType_t::Calories:
        return glo::MakeAuto<WorkoutStepDurationAfterCalories_t>(row);
    case DurationType_t::LapPressed:
        return glo::MakeAuto<WorkoutStepDurationLapPressed_t>();
    case DurationType_t::PowerAbove:
        return glo::MakeAuto<WorkoutStepDurationPowerAbove_t>(row);
    case DurationType_t::PowerBelow:
        return glo::MakeAuto<WorkoutStepDurationPowerBelow_t>(row);
    }
    // Reached only by a type that has no case above, since each case returns.
    glo::FailAssertion();
}

} // namespace fdi
