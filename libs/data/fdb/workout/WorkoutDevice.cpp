/*
 * Turns a flat list of step records into a workout and back, with the record of a repeat placed
 * after those of its steps.
 */
#include "fdb/workout/Workout.h"
#include "fdb/workout/step/Factories.h"

namespace fdb {

namespace {

void AppendRecords(const StepList_t& steps, std::vector<ftx::WorkoutStep_t>& records)
{
    for (const auto& step : steps) {
        if (step->IsRepeat())
            AppendRecords(step->GetSteps(), records);
        // The number counts from 1 and is taken after the inner steps are added: a leading repeat
        // of two plain steps gets 3.
        records.push_back(step->ToDevice(static_cast<int>(records.size()) + 1));
    }
}

} // namespace

Workout_t::Workout_t(const ftx::WorkoutContent_t& record, Creator_t creator, Schedule_t schedule)
    : Workout_t(BuildWorkoutSteps(record.steps), std::move(creator), std::move(schedule))
{
    name_ = record.name;
}

ftx::WorkoutContent_t Workout_t::ToDevice(ftx::Sport_t sport) const
{
    ftx::WorkoutContent_t record{name_, sport};
    AppendRecords(steps_, record.steps);
    return record;
}

} // namespace fdb
