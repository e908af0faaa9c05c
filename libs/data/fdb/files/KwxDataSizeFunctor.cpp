#include "fdb/files/KwxDataSizeFunctor.h"

#include "fdb/course/CourseEntry.h"
#include "fdb/workout/collection/FitWorkoutData.h"

namespace fdb {

namespace {

std::uint64_t SumSizes(const auto& entries)
{
    std::uint64_t sum = 0;
    for (const auto* entry : entries)
        sum += entry->GetKwxSize();
    return sum;
}

} // namespace

bool KwxDataSizeFunctor_t::CourseFits(const CourseEntry_t& course) const
{
    return course.GetKwxSize() < budget_.GetRoomLeft();
}

void KwxDataSizeFunctor_t::AddCourse(const CourseEntry_t& course)
{
    budget_.used += course.GetKwxSize();
}

bool KwxDataSizeFunctor_t::WorkoutFits(const FitWorkoutData_t& workout) const
{
    return workout.GetKwxSize() < budget_.GetRoomLeft();
}

void KwxDataSizeFunctor_t::AddWorkout(const FitWorkoutData_t& workout)
{
    budget_.used += workout.GetKwxSize();
}

SpaceBudget_t KwxDataSizeFunctor_t::MeasureCourses(const std::vector<const CourseEntry_t*>& courses) const
{
    return {SumSizes(courses), budget_.room};
}

SpaceBudget_t KwxDataSizeFunctor_t::MeasureWorkouts(const std::vector<const FitWorkoutData_t*>& workouts) const
{
    return {SumSizes(workouts), budget_.room};
}

} // namespace fdb
