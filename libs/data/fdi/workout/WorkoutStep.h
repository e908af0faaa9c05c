#pragma once

#include "fdi/tables/WorkoutTables.h"
#include "fdi/workout/WorkoutStepDuration.h"
#include "fdi/workout/WorkoutStepTarget.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/PointerVector.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fdi {

/// A step of a workout. `type` tells which of the classes below an object is.
struct WorkoutStep_t {
    virtual ~WorkoutStep_t() = default;

    /// Whether the step is a WorkoutStepRepeatBase_t.
    bool IsRepeat() const { return type != WorkoutStepType_t::Normal; }

    /// A new row for the step. The caller sets its workout and its parent.
    WorkoutStepData_t MakeRow() const;

    /// Fills the columns of `row` that are particular to this kind of step.
    virtual void WriteRow(WorkoutStepData_t& row) const = 0;

    const WorkoutStepType_t type;
    Id_t workoutStepId = 0; ///< The row that the step was loaded from. Every save writes new rows.
    std::uint8_t sortOrder;

protected:
    WorkoutStep_t(WorkoutStepType_t stepType, std::uint8_t position) : type(stepType), sortOrder(position) {}
};

/// Holds steps in order: a workout, or a repeat within one. The list is a member, present from construction, so
/// neither operation can meet a missing list. No one deletes a workout or a step through this class.
class WorkoutStepContainerIntf_t {
public:
    void AddStep(glo::AutoPtr_t<WorkoutStep_t> step) { steps_.push_back(std::move(step)); }
    const glo::PointerVector_t<WorkoutStep_t>& GetSteps() const { return steps_; }

private:
    glo::PointerVector_t<WorkoutStep_t> steps_;
};

struct WorkoutStepNormal_t final : WorkoutStep_t {
    WorkoutStepNormal_t(std::uint8_t position, glo::Optional_t<std::wstring> name, bool isResting,
                        glo::AutoPtr_t<WorkoutStepDuration_t> stepDuration,
                        glo::AutoPtr_t<WorkoutStepTarget_t> stepTarget);

    void WriteRow(WorkoutStepData_t& row) const override;

    glo::Optional_t<std::wstring> customName;
    bool isRestingStep;
    glo::AutoPtr_t<WorkoutStepDuration_t> duration;
    glo::AutoPtr_t<WorkoutStepTarget_t> target;
};

struct WorkoutStepRepeatBase_t : WorkoutStep_t, WorkoutStepContainerIntf_t {
protected:
    using WorkoutStep_t::WorkoutStep_t;
};

struct WorkoutStepRepeatNTimes_t final : WorkoutStepRepeatBase_t {
    WorkoutStepRepeatNTimes_t(std::uint8_t position, std::uint8_t count);

    void WriteRow(WorkoutStepData_t& row) const override;

    std::uint8_t numberOfRepetitions;
};

struct WorkoutStepRepeatUntil_t final : WorkoutStepRepeatBase_t {
    WorkoutStepRepeatUntil_t(std::uint8_t position, glo::AutoPtr_t<WorkoutStepDuration_t> until);

    void WriteRow(WorkoutStepData_t& row) const override;

    glo::AutoPtr_t<WorkoutStepDuration_t> duration; ///< What ends the repetition.
};

/// The step that a row describes; a repeat comes without its children. The row must have a known step type.
glo::AutoPtr_t<WorkoutStep_t> MakeWorkoutStep(const WorkoutStepData_t& row);

} // namespace fdi
