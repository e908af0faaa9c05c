/*
 * Turns the target columns of a workout step's row into an object and back. MakeWorkoutStepTarget
 * picks the class by the row's type. Speed, heart rate and power share one template, in which zone
 * 0 means a range of its own and another number a zone; cadence has a range only. WriteRow stores
 * the type through the base and then the columns of the kind.
 */
#include "fdi/workout/WorkoutStepTarget.h"

#include "fdi/impl/DisplayType.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"

#include <cmath>
#include <type_traits>

namespace fdi {
namespace {

// Stands in for a missing zone. It must differ from CustomRange, or a row without a zone would be
// read as a range.
constexpr std::uint8_t FirstZone = 1;

/// A whole bound drops its fraction. One that its width cannot hold, which only a damaged or foreign file has, is
/// held at the nearest end rather than wrapped: a heart rate of 300 becomes 255, not 44.
template <class Bound>
Bound ReadBound(glo::Optional_t<float> column)
{
    // Speed and cadence keep their fraction. For a whole bound the fraction goes before Round sees
    // it, so that 149.8 becomes 149 and not 150.
    if constexpr (std::is_floating_point_v<Bound>)
        return column.GetOr(0);
    else
        return glo::Round<Bound>(std::trunc(column.GetOr(0)));
}

} // namespace

void WorkoutStepTarget_t::WriteRow(WorkoutStepData_t& row) const
{
    row.Set(&WorkoutStepData_t::targetType, type);
}

void WorkoutStepTargetCadence_t::WriteRow(WorkoutStepData_t& row) const
{
    WorkoutStepTarget_t::WriteRow(row);
    row.targetFrom = low;
    row.targetTo = high;
}

template <TargetType_t Type, class Bound, auto ZoneDisplayType>
WorkoutStepTargetZoned_t<Type, Bound, ZoneDisplayType>::WorkoutStepTargetZoned_t(std::uint8_t zoneNumber)
    : WorkoutStepTarget_t(Type), zone(zoneNumber), displayType(ZoneDisplayType)
{
    // Number 0 is taken by the custom range: a zone target stored with it would read back as a
    // range from 0 to 0.
    glo::Assert(zone != CustomRange);
}

template <TargetType_t Type, class Bound, auto ZoneDisplayType>
WorkoutStepTargetZoned_t<Type, Bound, ZoneDisplayType>::WorkoutStepTargetZoned_t(const WorkoutStepData_t& row)
    : WorkoutStepTarget_t(Type), zone(row.targetZone.GetOr(FirstZone))
{
    // For a zone the stored bounds are not looked at, and `low` and `high` stay 0.
    if (zone == CustomRange) {
        low = ReadBound<Bound>(row.targetFrom);
        high = ReadBound<Bound>(row.targetTo);
        displayType = ReadDisplayType<DisplayType_t>(row.targetDisplayType);
    }
}

template <TargetType_t Type, class Bound, auto ZoneDisplayType>
void WorkoutStepTargetZoned_t<Type, Bound, ZoneDisplayType>::WriteRow(WorkoutStepData_t& row) const
{
    WorkoutStepTarget_t::WriteRow(row);
    row.targetZone = zone;
    // A float holds each whole number of 8 or 16 bits exactly, so such bounds read back unchanged.
    row.targetFrom = static_cast<float>(low);
    row.targetTo = static_cast<float>(high);
    row.targetDisplayType = static_cast<std::uint8_t>(displayType);
}

template struct WorkoutStepTargetZoned_t<TargetType_t::Speed, float, SpeedDisplayType_t::Speed>;
template struct WorkoutStepTargetZoned_t<TargetType_t::HeartRate, std::uint8_t, HeartRateDisplayType_t::PercentOfMax>;
template struct WorkoutStepTargetZoned_t<TargetType_t::Power, std::uint16_t, PowerDisplayType_t::Watts>;

glo::AutoPtr_t<WorkoutStepTarget_t> MakeWorkoutStepTarget(const WorkoutStepData_t& row)
{
    switch (*row.targetType) {
    case TargetType_t::None:
        return glo::MakeAuto<WorkoutStepTargetNone_t>();
    case TargetType_t::Speed:
        return glo::MakeAuto<WorkoutStepTargetSpeed_t>(row);
    case TargetType_t::Cadence:
        // Cadence has no constructor that takes a row, so its bounds are read here.
        return glo::MakeAuto<WorkoutStepTargetCadence_t>(ReadBound<float>(row.targetFrom),
                                                         ReadBound<float>(row.targetTo));
    case TargetType_t::HeartRate:
        return glo::MakeAuto<WorkoutStepTargetHR_t>(row);
    case TargetType_t::Power:
        return glo::MakeAuto<WorkoutStepTargetPower_t>(row);
    }
    glo::FailAssertion();
}

} // namespace fdi
