#include "fdb/files/DataSizeFunctor.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"

namespace fdb {

namespace {

std::vector<const FitWorkoutData_t*> ListAll(const WorkoutData_t& workouts)
{
    std::vector<const FitWorkoutData_t*> entries;
    for (const FitWorkoutData_t& entry : workouts)
        entries.push_back(&entry);
    return entries;
}

} // namespace

double DataSizeFunctor_t::CoursesPercent(const CourseData_t& courses, const CourseNames_t& names) const
{
    return MeasureCourses(courses.FindAll(names)).GetPercent();
}

std::uint64_t DataSizeFunctor_t::CoursesRoomLeft(const CourseData_t& courses, const CourseNames_t& names) const
{
    return MeasureCourses(courses.FindAll(names)).GetRoomLeft();
}

bool DataSizeFunctor_t::WorkoutsFit(const WorkoutData_t& workouts) const
{
    return MeasureWorkouts(ListAll(workouts)).Fits();
}

double DataSizeFunctor_t::WorkoutsPercent(const WorkoutData_t& workouts, const Names_t& names) const
{
    return MeasureWorkouts(workouts.FindAll(names)).GetPercent();
}

std::uint64_t DataSizeFunctor_t::WorkoutsRoomLeft(const WorkoutData_t& workouts) const
{
    return MeasureWorkouts(ListAll(workouts)).GetRoomLeft();
}

} // namespace fdb
