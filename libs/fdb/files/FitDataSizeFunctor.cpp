/*
 * Keeps a running space budget and tells whether one more course or workout would fit. The Measure
 * methods work on copies, so asking changes no total; the Add methods make the change last.
 * Schedules are gathered apart from the budget, because all of them go into one file whose size is
 * known only when it is built.
 */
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
    // The measurement starts from budget_, so this assignment keeps everything added earlier.
    budget_ = MeasureCourses({&course});
}

bool FitDataSizeFunctor_t::WorkoutFits(const FitWorkoutData_t& workout) const
{
    return MeasureWorkouts({&workout}).Fits();
}

void FitDataSizeFunctor_t::AddWorkout(const FitWorkoutData_t& workout)
{
    // Leaves the schedules out of budget_: MeasureWorkouts adds their whole file each time, and
    // charging them here too would count them twice.
    Charge(budget_, workout);
    schedules_.Append(workout.GetScheduleMessages());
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
    FitScheduleMessage_t schedules = schedules_;
    for (const FitWorkoutData_t* workout : workouts) {
        Charge(budget, *workout);
        schedules.Append(workout->GetScheduleMessages());
    }
    if (!schedules.IsEmpty()) {
        const fit::File_t file = schedules.ToFitFile();
        budget.used += file.GetData().size();
        budget.room += GetFitFileSize(file, location_);
    }
    return budget;
}

void FitDataSizeFunctor_t::Charge(SpaceBudget_t& budget, const FitWorkoutData_t& workout) const
{
    budget.used += workout.GetFitSize();
    // Sums the file sizes once for each workout name; later calls with that name reuse the stored
    // sum.
    const auto [replaced, isNew] = replacedSizes_.try_emplace(workout.GetName());
    if (isNew)
        replaced->second = SumFitFileSizes(workout.GetMessages(), location_);
    budget.room += replaced->second;
}

} // namespace fdb
