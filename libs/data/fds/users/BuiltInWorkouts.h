#pragma once

#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Hook.h"
#include "glo/Optional.h"

namespace fds {

/// The workouts that a new account starts with, as a library whose children are the sport folders. It reads the
/// example workouts that come with the program (fdb::LoadBuiltInWorkouts) until something else is set; a function
/// that gives nothing, or no function, leaves a new account without workouts. Set returns the previous function, so
/// that a test can put it back.
glo::Hook_t<glo::Optional_t<fdb::WorkoutFolder_t>()>& BuiltInWorkouts();

} // namespace fds
