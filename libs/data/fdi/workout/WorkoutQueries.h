#pragma once

#include "fdi/workout/Workout.h"
#include "glo/Optional.h"

#include <string>
#include <vector>

namespace fdi {

/// The whole workout, or nothing when there is none with this id.
glo::Optional_t<Workout_t> LoadWorkout(Id_t workoutId);

/// Appends the stored steps, repeats with their children, to a workout whose row has its id.
void LoadWorkoutSteps(Workout_t& workout);

/// Stores the workout, all or nothing, and writes the new ids into its row and data source. The steps replace
/// the stored ones; the schedule dates are added to the stored ones.
void SaveWorkout(Workout_t& workout);

/// Steps, schedule and folder entries go with the workout.
void DeleteWorkout(Id_t workoutId);
void DeleteWorkoutSteps(Id_t workoutId);

void SetWorkoutSport(Id_t workoutId, Id_t sportId);

std::vector<Id_t> GetAllWorkoutIds();
bool AnyWorkoutExists();

/// Names are compared exactly, case included.
bool IsWorkoutNameUnused(const std::wstring& name);

/// The stored workouts that may be the same as one about to be stored: same name, and as many steps, nested ones
/// included. One without steps never matches. Gives nothing, as opposed to an empty list, when no workout has
/// the name.
glo::Optional_t<std::vector<Workout_t>> FindWorkoutsByNameAndStepCount(const std::wstring& name, int numberOfSteps);

} // namespace fdi
