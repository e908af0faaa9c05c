#pragma once

#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Hook.h"
#include "glo/Optional.h"

namespace fds {

/// The workouts that a new account starts with, as a library whose children are the sport folders. The program
/// supplies the reader of its embedded library at start-up; without one a new account starts with none.
glo::Hook_t<glo::Optional_t<fdb::WorkoutFolder_t>()>& BuiltInWorkouts();

} // namespace fds
