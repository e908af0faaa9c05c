#pragma once

// The sentences that tell the user how much a unit that states its limits can take; every kind of unit shows the
// same ones.

#include "ftx/Limits.h"

#include <string>

namespace fdb {
class WorkoutData_t;
}

namespace fdx {

/// The unscheduled workouts that the unit holds, and the last date of the schedule when the workouts have one.
std::wstring DescribeWorkoutLimits(const ftx::WorkoutLimits_t& limits, const fdb::WorkoutData_t& workouts);
/// The courses that the unit holds.
std::wstring DescribeCourseLimits(const ftx::CourseLimits_t& limits);

} // namespace fdx
