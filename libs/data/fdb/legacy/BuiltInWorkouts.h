#pragma once

#include "glo/AutoPtr.h"
#include "glo/Bytes.h"
#include "glo/win/Resource.h"

namespace fdb {

class WorkoutFolder_t;

/// Fills `library` with the tree that the bytes hold, every workout with this program as its creator. Leaves it empty,
/// and reports nothing, when the bytes are not a workout tree or one that is too new.
void ReadBuiltInWorkouts(glo::ByteView_t bytes, glo::AutoPtr_t<WorkoutFolder_t>& library);

/// The example workouts that come with the program: a workout tree file of the old database (data version 100) with
/// Running, Biking and Other, each with a few workouts. The file, resources/BuiltInWorkouts.kwt, was written by the
/// writer in test/BuiltInWorkoutsTest.cpp, whose test holds the two equal.
inline constexpr win::Resource_t BuiltInWorkoutsResource{"BINARY", 226, "fdb/BuiltInWorkouts.kwt"};

/// ReadBuiltInWorkouts of BuiltInWorkoutsResource.
void LoadBuiltInWorkouts(glo::AutoPtr_t<WorkoutFolder_t>& library);

} // namespace fdb
