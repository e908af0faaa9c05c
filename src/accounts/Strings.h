#pragma once

#include "win/ResourceString.h"

namespace ko::strings {

// Texts of the account front.

inline constexpr win::String_t DefaultWorkoutName{129, L"New Workout"};
inline constexpr win::String_t DefaultCourseName{364, L"New Course"};

} // namespace ko::strings
