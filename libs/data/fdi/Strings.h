#pragma once

#include "glo/win/ResourceString.h"

namespace fdi::strings {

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

// Why an account's file cannot be opened.
inline constexpr win::String_t FileIsMissing{26640, L"The file is missing."};
inline constexpr win::String_t NewerVersion{26641, L"It was written by a newer version of the program."};
inline constexpr win::String_t NotAnAccount{26642, L"It is not an account of this program."};
inline constexpr win::String_t NoAccountUser{26643, L"It is damaged: it names no user."};
inline constexpr win::String_t FileDamaged{26644, L"It is damaged: %1$@"};
inline constexpr win::String_t FileIsReadOnly{26645, L"It cannot be written to."};
inline constexpr win::String_t SchemaDamaged{26646, L"It is damaged: these parts are missing or changed: %1$@"};
inline constexpr win::String_t NotAFile{26647, L"It is not a file but a folder or another kind of entry."};
inline constexpr win::String_t FileIsEmpty{26648, L"The file is empty."};
inline constexpr win::String_t NoSuchAccount{26649, L"No file holds the account used last."};

} // namespace fdi::strings
