#pragma once

#include "fdb/files/DataSizeFunctor.h"
#include "fdb/workout/FitScheduleMessage.h"
#include "glo/Optional.h"

#include <map>
#include <string>
#include <utility>

namespace fdb {

/// For a device that takes a FIT file of each course and workout, and one more with all the dates. A file frees the
/// bytes of the one that it replaces. The device is taken not to change while the measure lives.
class FitDataSizeFunctor_t final : public DataSizeFunctor_t {
public:
    /// `location` is a path or a pattern in the device's folder for these files.
    FitDataSizeFunctor_t(std::uint64_t room, std::wstring location)
        : DataSizeFunctor_t(room), location_(std::move(location))
    {
    }

    bool CourseFits(const CourseEntry_t& course) const override;
    void AddCourse(const CourseEntry_t& course) override;
    bool WorkoutFits(const FitWorkoutData_t& workout) const override;
    void AddWorkout(const FitWorkoutData_t& workout) override;

private:
    SpaceBudget_t MeasureCourses(const std::vector<const CourseEntry_t*>& courses) const override;
    SpaceBudget_t MeasureWorkouts(const std::vector<const FitWorkoutData_t*>& workouts) const override;

    void Charge(SpaceBudget_t& budget, const FitWorkoutData_t& workout) const;
    /// Of the schedules file that the unit holds, asked once: every schedules file takes the same name.
    std::uint64_t GetReplacedScheduleSize() const;

    std::wstring location_;
    std::size_t scheduleCount_ = 0; ///< Of the workouts added.
    mutable glo::Optional_t<std::uint64_t> replacedScheduleSize_;
    /// By workout name. A selection measures each workout many times, and the device is slow to ask.
    mutable std::map<std::wstring, std::uint64_t> replacedSizes_;
};

} // namespace fdb
