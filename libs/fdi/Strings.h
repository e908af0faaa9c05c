/*
 * Pairs resource numbers with English texts for the names of course, activity and workout
 * collections, as constants that all including files share.
 */
#pragma once

#include "win/ResourceString.h"

namespace fdi::strings {

// The numbers run without a gap from 26604 to 26614, and each is used once.
inline constexpr win::String_t Courses{26604, L"Courses"};
inline constexpr win::String_t Activities{26605, L"Activities"};
inline constexpr win::String_t Workouts{26606, L"Workouts"};
inline constexpr win::String_t ImportedCourses{26607, L"Imported Courses"};
inline constexpr win::String_t ImportedActivities{26608, L"Imported Activities"};
inline constexpr win::String_t MyActivities{26609, L"My Activities"};
inline constexpr win::String_t MyWorkouts{26610, L"My Workouts"};
inline constexpr win::String_t ImportedWorkouts{26611, L"Imported Workouts"};
inline constexpr win::String_t ExampleWorkouts{26612, L"Example Workouts"};
inline constexpr win::String_t MyCourses{26613, L"My Courses"};
inline constexpr win::String_t ActivityTrash{26614, L"Activity Trash"};

} // namespace fdi::strings
