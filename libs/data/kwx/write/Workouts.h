#pragma once

#include "fdb/workout/Schedule.h"
#include "ko2/Folders.h"
#include "ko2/Workouts.h"
#include "kwx/Forward.h"

// Both append the workouts of the tree to `list`, and return the folders that refer to them.
namespace kwx {

/// Subfolders of one name, which the schema refuses, get a number.
ko2::WorkoutFolder_t MakeWorkoutFolder(const fdb::WorkoutFolder_t& folder, fdb::IncludeSchedule_t& includeSchedule,
                                       ko2::WorkoutList_t& list);

/// "Running" and "Biking" stay empty, and the folder becomes "Other", under its own name: our workouts tree has no
/// sport folders, so the folder is not split by sport, and "Other" is the one that takes a workout of any sport.
/// The schedule question comes once for each folder that holds scheduled workouts of its own.
ko2::Workouts_t MakeWorkoutFolders(const fdb::WorkoutFolder_t& folder, ko2::WorkoutList_t& list);

} // namespace kwx
