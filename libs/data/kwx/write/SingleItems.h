#pragma once

#include "fdb/workout/Schedule.h"
#include "ftx/Sport.h"
#include "kwx/Forward.h"

#include <string>

// A mass-storage device takes each workout and each course as a file of its own. These fail as those of Writers.h do.
namespace fdb {

/// The file has the three sport folders, two of them empty.
void SaveWorkoutFile(const std::wstring& path, const Workout_t& workout, ftx::Sport_t sport,
                     IncludeSchedule_t includeSchedule);

void SaveCourseDocument(const std::wstring& path, const CourseEntry_t& course);

} // namespace fdb

namespace kwx {

/// Lets the model's courses and workouts make their own KWX files. To be called before any is sent to a device.
void InstallFileWriters();

} // namespace kwx
