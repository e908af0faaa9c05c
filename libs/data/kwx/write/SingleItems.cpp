#include "kwx/write/SingleItems.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "kwx/workouts/WorkoutDocument.h"
#include "kwx/write/Writers.h"

namespace fdb {

void SaveWorkoutFile(const std::wstring& path, const Workout_t& workout, ftx::Sport_t sport,
                     IncludeSchedule_t includeSchedule)
{
    const bool hasOwnFolder = sport == ftx::Sport_t::Running || sport == ftx::Sport_t::Biking;
    WorkoutData_t workouts;
    workouts.Add(workout, hasOwnFolder ? sport : ftx::Sport_t::Other);
    WorkoutFolder_t library;
    workouts.SplitBySport(library);
    // Without a text to show, a file that cannot be made or written raises rather than being dropped in silence:
    // a workout sent to a device would otherwise go as a file that is missing or cut, and the sending go on as if
    // whole.
    kwx::WorkoutDocument_t{}.Save(library, path, includeSchedule);
}

void SaveCourseDocument(const std::wstring& path, const CourseEntry_t& course)
{
    CourseData_t courses;
    courses.Insert(course);
    kwx::WriteCoursesFile(path, courses);
}

} // namespace fdb

void kwx::InstallFileWriters()
{
    fdb::CourseFileWriter().Set(fdb::SaveCourseDocument);
    fdb::WorkoutFileWriter().Set([](const std::wstring& path, const fdb::FitWorkoutData_t& entry) {
        fdb::SaveWorkoutFile(path, entry.GetWorkout(), entry.GetSport(), true);
    });
}
