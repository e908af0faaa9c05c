#pragma once

#include "fdi/tables/WorkoutTables.h"
#include "glo/AutoPtr.h"

#include <cstdint>

namespace fdi {

/// What the athlete keeps in range during a step. `type` tells which of the classes below an object is.
struct WorkoutStepTarget_t {
    virtual ~WorkoutStepTarget_t() = default;

    /// Fills the target columns of `row` that this kind uses.
    virtual void WriteRow(WorkoutStepData_t& row) const;

    const TargetType_t type;

protected:
    explicit WorkoutStepTarget_t(TargetType_t targetType) : type(targetType) {}
};

struct WorkoutStepTargetNone_t final : WorkoutStepTarget_t {
    WorkoutStepTargetNone_t() : WorkoutStepTarget_t(TargetType_t::None) {}
};

struct WorkoutStepTargetCadence_t final : WorkoutStepTarget_t {
    WorkoutStepTargetCadence_t(float from, float to) : WorkoutStepTarget_t(TargetType_t::Cadence), low(from), high(to)
    {
    }

    void WriteRow(WorkoutStepData_t& row) const override;

    float low;
    float high;
};

/// A target that is either a zone of the user's profile or a range of its own.
/// `ZoneDisplayType` is the display type that a new zone target is stored with.
template <TargetType_t Type, class Bound, auto ZoneDisplayType>
struct WorkoutStepTargetZoned_t final : WorkoutStepTarget_t {
    using DisplayType_t = decltype(ZoneDisplayType);
    static constexpr std::uint8_t CustomRange = 0;

    /// Zones are numbered from 1.
    explicit WorkoutStepTargetZoned_t(std::uint8_t zoneNumber);
    WorkoutStepTargetZoned_t(Bound from, Bound to, DisplayType_t unit)
        : WorkoutStepTarget_t(Type), low(from), high(to), displayType(unit)
    {
    }
    explicit WorkoutStepTargetZoned_t(const WorkoutStepData_t& row);

    void WriteRow(WorkoutStepData_t& row) const override;

    std::uint8_t zone = CustomRange; ///< The members below have a meaning only for a custom range.
    Bound low{};
    Bound high{};
    DisplayType_t displayType{};
};

using WorkoutStepTargetSpeed_t = WorkoutStepTargetZoned_t<TargetType_t::Speed, float, SpeedDisplayType_t::Speed>;
using WorkoutStepTargetHR_t =
    WorkoutStepTargetZoned_t<TargetType_t::HeartRate, std::uint8_t, HeartRateDisplayType_t::PercentOfMax>;
using WorkoutStepTargetPower_t =
    WorkoutStepTargetZoned_t<TargetType_t::Power, std::uint16_t, PowerDisplayType_t::Watts>;

/// The target that a row describes. The row must have a known target type; a missing zone reads as zone 1.
glo::AutoPtr_t<WorkoutStepTarget_t> MakeWorkoutStepTarget(const WorkoutStepData_t& row);

} // namespace fdi
