/*
 * Turns stored rows into step objects and step objects back into rows. MakeWorkoutStep picks the
 * class from the row's type; MakeRow fills the columns common to all steps and leaves the rest to
 * the virtual WriteRow of the class. Neither direction handles the children of a repeat: whoever
 * loads or saves the tree has to walk them.
 */
#include "fdi/workout/WorkoutStep.h"

#include "glo/Assert.h"

namespace fdi {
namespace {

glo::AutoPtr_t<WorkoutStep_t> MakeStepOfType(const WorkoutStepData_t& row)
{
    switch (row.workoutStepType) {
    case WorkoutStepType_t::Normal:
        return glo::MakeAuto<WorkoutStepNormal_t>(row.sortOrder, row.customName, row.isRestingStep,
                                                  MakeWorkoutStepDuration(row), MakeWorkoutStepTarget(row));
    case WorkoutStepType_t::RepeatNTimes:
        return glo::MakeAuto<WorkoutStepRepeatNTimes_t>(row.sortOrder, row.numberOfRepetitions);
    case WorkoutStepType_t::RepeatUntil:
        return glo::MakeAuto<WorkoutStepRepeatUntil_t>(row.sortOrder, MakeWorkoutStepDuration(row));
    }
    // Reached only when the row holds a type that is none of the cases above.
    glo::FailAssertion();
}

} // namespace

WorkoutStepData_t WorkoutStep_t::MakeRow() const
{
    // The row starts out fresh and workoutStepId is not copied into it, so saving it adds a row
    // and does not update the one the step was loaded from.
    WorkoutStepData_t row;
    row.Set(&WorkoutStepData_t::workoutStepType, type);
    row.sortOrder = sortOrder;
    WriteRow(row);
    return row;
}

WorkoutStepNormal_t::WorkoutStepNormal_t(std::uint8_t position, glo::Optional_t<std::wstring> name, bool isResting,
                                         glo::AutoPtr_t<WorkoutStepDuration_t> stepDuration,
                                         glo::AutoPtr_t<WorkoutStepTarget_t> stepTarget)
    : WorkoutStep_t(WorkoutStepType_t::Normal, position),
      customName(std::move(name)),
      isRestingStep(isResting),
      duration(std::move(stepDuration)),
      target(std::move(stepTarget))
{
}

void WorkoutStepNormal_t::WriteRow(WorkoutStepData_t& row) const
{
    row.customName = customName;
    row.isRestingStep = isRestingStep;
    // A normal step must have both a duration and a target, as both are dereferenced here without
    // a check.
    duration->WriteRow(row);
    target->WriteRow(row);
}

WorkoutStepRepeatNTimes_t::WorkoutStepRepeatNTimes_t(std::uint8_t position, std::uint8_t count)
    : WorkoutStepRepeatBase_t(WorkoutStepType_t::RepeatNTimes, position), numberOfRepetitions(count)
{
}

void WorkoutStepRepeatNTimes_t::WriteRow(WorkoutStepData_t& row) const
{
    row.Set(&WorkoutStepData_t::numberOfRepetitions, numberOfRepetitions);
}

WorkoutStepRepeatUntil_t::WorkoutStepRepeatUntil_t(std::uint8_t position, glo::AutoPtr_t<WorkoutStepDuration_t> until)
    : WorkoutStepRepeatBase_t(WorkoutStepType_t::RepeatUntil, position), duration(std::move(until))
{
}

void WorkoutStepRepeatUntil_t::WriteRow(WorkoutStepData_t& row) const
{
    // The same duration columns serve a normal step and this repeat; the step type tells which
    // meaning they have.
    duration->WriteRow(row);
}

glo::AutoPtr_t<WorkoutStep_t> MakeWorkoutStep(const WorkoutStepData_t& row)
{
    auto step = MakeStepOfType(row);
    // The constructors take no id, so it is set here; a step built directly keeps 0.
    step->workoutStepId = row.id;
    return step;
}

} // namespace fdi
