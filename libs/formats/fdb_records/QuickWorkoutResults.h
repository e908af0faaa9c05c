#pragma once

#include "ftx/QuickWorkout.h"

namespace fdb {

using QuickWorkoutResults_t = ftx::QuickWorkout_t;

} // namespace fdb
