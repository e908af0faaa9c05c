#pragma once

#include "fdi/tables/WorkoutTables.h"
#include "glo/AutoPtr.h"

#include <cstdint>

namespace fdi {

/// What ends a workout step. `type` tells which of the classes below an object is.
struct WorkoutStepDuration_t {
    virtual ~WorkoutStepDuration_t() = default;

    /// Fills the duration columns of `row` that this kind uses.
    virtual void WriteRow(WorkoutStepData_t& row) const;

    const DurationType_t type;

protected:
    explicit WorkoutStepDuration_t(DurationType_t durationType) : type(durationType) {}
};

struct WorkoutStepDurationLapPressed_t final : WorkoutStepDuration_t {
    WorkoutStepDurationLapPressed_t() : WorkoutStepDuration_t(DurationType_t::LapPressed) {}
};

/// The step ends once an amount is reached. It is stored without its fraction.
template <DurationType_t Type, class Amount>
struct WorkoutStepDurationAmount_t final : WorkoutStepDuration_t {
    explicit WorkoutStepDurationAmount_t(Amount toReach) : WorkoutStepDuration_t(Type), amount(toReach) {}
    explicit WorkoutStepDurationAmount_t(const WorkoutStepData_t& row);

    void WriteRow(WorkoutStepData_t& row) const override;

    Amount amount;
};

/// In metres.
using WorkoutStepDurationDistance_t = WorkoutStepDurationAmount_t<DurationType_t::Distance, std::int32_t>;
/// In seconds.
using WorkoutStepDurationTime_t = WorkoutStepDurationAmount_t<DurationType_t::Time, double>;
using WorkoutStepDurationAfterCalories_t = WorkoutStepDurationAmount_t<DurationType_t::Calories, std::uint16_t>;

/// The step ends when a reading crosses a level, whose unit `displayType` gives.
template <DurationType_t Type, class Level, class DisplayType>
struct WorkoutStepDurationLevel_t final : WorkoutStepDuration_t {
    WorkoutStepDurationLevel_t(DisplayType unit, Level toCross)
        : WorkoutStepDuration_t(Type), displayType(unit), level(toCross)
    {
    }
    explicit WorkoutStepDurationLevel_t(const WorkoutStepData_t& row);

    void WriteRow(WorkoutStepData_t& row) const override;

    DisplayType displayType;
    Level level;
};

using WorkoutStepDurationHRAbove_t =
    WorkoutStepDurationLevel_t<DurationType_t::HeartRateAbove, std::uint8_t, HeartRateDisplayType_t>;
using WorkoutStepDurationHRBelow_t =
    WorkoutStepDurationLevel_t<DurationType_t::HeartRateBelow, std::uint8_t, HeartRateDisplayType_t>;
using WorkoutStepDurationPowerAbove_t =
    WorkoutStepDurationLevel_t<DurationType_t::PowerAbove, std::int32_t, PowerDisplayType_t>;
using WorkoutStepDurationPowerBelow_t =
    WorkoutStepDurationLevel_t<DurationType_t::PowerBelow, std::int32_t, PowerDisplayType_t>;

/// The duration that a row describes. The row must have a known duration type; a missing value reads as 0.
glo::AutoPtr_t<WorkoutStepDuration_t> MakeWorkoutStepDuration(const WorkoutStepData_t& row);

} // namespace fdi
