#include "fdb/files/FitDataSizeFunctor.h"

#include "fdb/course/CourseEntry.h"
#include "fdb/files/DeviceFiles.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fit/File.h"

namespace fdb {

bool FitDataSizeFunctor_t::CourseFits(const CourseEntry_t& course) const
{
    return MeasureCourses({&course}).Fits();
}

void FitDataSizeFunctor_t::AddCourse(const CourseEntry_t& course)
{
    budget_ = MeasureCourses({&course});
}

bool FitDataSizeFunctor_t::WorkoutFits(const FitWorkoutData_t& workout) const
{
    return MeasureWorkouts({&workout}).Fits();
}

void FitDataSizeFunctor_t::AddWorkout(const FitWorkoutData_t& workout)
{
    Charge(budget_, workout);
    scheduleCount_ += workout.GetScheduleMessages().GetCount();
}

SpaceBudget_t FitDataSizeFunctor_t::MeasureCourses(const std::vector<const CourseEntry_t*>& courses) const
{
    SpaceBudget_t budget = budget_;
    for (const CourseEntry_t* course : courses) {
        budget.used += course->GetFitSize();
        budget.room += SumFitFileSizes(course->GetFitFiles(), location_);
    }
    return budget;
}

SpaceBudget_t FitDataSizeFunctor_t::MeasureWorkouts(const std::vector<const FitWorkoutData_t*>& workouts) const
{
    SpaceBudget_t budget = budget_;
    std::size_t scheduleCount = scheduleCount_;
    for (const FitWorkoutData_t* workout : workouts) {
        Charge(budget, *workout);
        scheduleCount += workout->GetScheduleMessages().GetCount();
    }
    // A selection tries workout after workout: the schedules file is measured, not made, each time.
    if (scheduleCount > 0) {
        budget.used += FitScheduleMessage_t::GetFileSize(scheduleCount);
        budget.room += GetReplacedScheduleSize();
    }
    return budget;
}

std::uint64_t FitDataSizeFunctor_t::GetReplacedScheduleSize() const
{
    if (!replacedScheduleSize_)
        replacedScheduleSize_ = GetFitFileSize(FitScheduleMessage_t{}.ToFitFile(), location_);
    return *replacedScheduleSize_;
}

void FitDataSizeFunctor_t::Charge(SpaceBudget_t& budget, const FitWorkoutData_t& workout) const
{
    budget.used += workout.GetFitSize();
    const auto [replaced, isNew] = replacedSizes_.try_emplace(workout.GetName());
    if (isNew)
        replaced->second = SumFitFileSizes(workout.GetMessages(), location_);
    budget.room += replaced->second;
}

} // namespace fdb
