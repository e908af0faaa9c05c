#include "fdb/workout/collection/WorkoutFolder.h"

#include "fdb/workout/Strings.h"

#include <algorithm>

namespace fdb {

WorkoutFolder_t::WorkoutFolder_t(std::wstring name, WorkoutData_t workouts, std::vector<WorkoutFolder_t> children)
    : name_(std::move(name)), workouts_(std::move(workouts)), children_(std::move(children))
{
}

void WorkoutFolder_t::AddWorkout(Workout_t workout, ftx::Sport_t sport)
{
    workouts_.Add(std::move(workout), sport);
}

bool WorkoutFolder_t::HasWorkouts() const
{
    return !workouts_.IsEmpty() || std::ranges::any_of(children_, &WorkoutFolder_t::HasWorkouts);
}

std::size_t WorkoutFolder_t::CountWorkouts() const
{
    std::size_t count = workouts_.GetCount();
    for (const WorkoutFolder_t& child : children_)
        count += child.CountWorkouts();
    return count;
}

std::size_t WorkoutFolder_t::CountItems() const
{
    std::size_t count = workouts_.GetCount() + (name_.empty() ? 0 : 1);
    for (const WorkoutFolder_t& child : children_)
        count += child.CountItems();
    return count;
}

// Each call makes its folder afresh rather than keeping one for the process: every caller takes a copy to fill in
// any case, an empty folder costs no more to make than to copy, and its name is read from the language file that the
// program loaded at its start, before any caller, so it is the same text each time.
WorkoutFolder_t RunningWorkoutFolder()
{
    return WorkoutFolder_t{win::ResourceString_t{strings::RunningWorkouts}.GetText()};
}

WorkoutFolder_t BikingWorkoutFolder()
{
    return WorkoutFolder_t{win::ResourceString_t{strings::BikingWorkouts}.GetText()};
}

WorkoutFolder_t OtherWorkoutFolder()
{
    return WorkoutFolder_t{win::ResourceString_t{strings::OtherWorkouts}.GetText()};
}

} // namespace fdb
