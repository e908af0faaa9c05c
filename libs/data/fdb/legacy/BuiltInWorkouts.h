#pragma once

#include "glo/AutoPtr.h"
#include "glo/Bytes.h"

namespace fdb {

class WorkoutFolder_t;

/// The example workouts that come with the program, as a workout tree file of the old database (data version 100):
/// Running, Biking and Other, each with a few workouts. A Linux program has no resource section to carry such a file
/// in, so the bytes are written here at first use, in the layout that the file of the old database had.
glo::Bytes_t BuiltInWorkoutBytes();

/// Fills `library` with the tree that the bytes hold, every workout with this program as its creator. Leaves it empty,
/// and reports nothing, when the bytes are not a workout tree or one that is too new.
void ReadBuiltInWorkouts(glo::ByteView_t bytes, glo::AutoPtr_t<WorkoutFolder_t>& library);

/// ReadBuiltInWorkouts of BuiltInWorkoutBytes.
void LoadBuiltInWorkouts(glo::AutoPtr_t<WorkoutFolder_t>& library);

} // namespace fdb
