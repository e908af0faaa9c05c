#pragma once

#include "kwx/Forward.h"

#include <string>

// Each of these writes one valid KWX v2 document. They raise xml::Exception_t when it cannot be stored, and
// glo::OutOfRange_t, or a workout's own exceptions, for an item that the format cannot hold. An existing file then
// stays as it was.
//
// The format identifies items by start time or by name. So activities with one start time are written once, and
// names that are equal when cut to 15 characters get a number. An activity without laps is left out.
namespace kwx {

/// The activities and sessions, without folders.
void WriteActivities(xml::OStream_t& stream, const fdb::History_t& history);
void WriteActivitiesFile(const std::wstring& path, const fdb::History_t& history);

/// A folder tree with its activities, sessions and notes.
void WriteHistory(xml::OStream_t& stream, const fdb::BinaryActivitiesFolder_t& folder);
void WriteHistoryFile(const std::wstring& path, const fdb::BinaryActivitiesFolder_t& folder);

void WriteCourses(xml::OStream_t& stream, const fdb::CourseData_t& courses);
void WriteCoursesFile(const std::wstring& path, const fdb::CourseData_t& courses);

void WriteCourseFolder(xml::OStream_t& stream, const fdb::BinaryCoursesFolder_t& folder);
void WriteCourseFolderFile(const std::wstring& path, const fdb::BinaryCoursesFolder_t& folder);

/// When workouts have dates, these four ask the user once whether to include them.
void WriteWorkout(xml::OStream_t& stream, const fdb::WorkoutData_t& workouts);
void WriteWorkoutFile(const std::wstring& path, const fdb::WorkoutData_t& workouts);
void WriteWorkoutLibrary(xml::OStream_t& stream, const fdb::WorkoutFolder_t& library);
void WriteWorkoutLibraryFile(const std::wstring& path, const fdb::WorkoutFolder_t& library);

} // namespace kwx
