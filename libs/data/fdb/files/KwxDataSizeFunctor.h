#pragma once

#include "fdb/files/DataSizeFunctor.h"

namespace fdb {

/// For a device that takes a KWX file of each course and workout. Sending replaces all the old files, so their bytes
/// belong to the room, and a collection is measured without regard to what was added.
class KwxDataSizeFunctor_t final : public DataSizeFunctor_t {
public:
    explicit KwxDataSizeFunctor_t(std::uint64_t room) : DataSizeFunctor_t(room) {}

    bool CourseFits(const CourseEntry_t& course) const override;
    void AddCourse(const CourseEntry_t& course) override;
    bool WorkoutFits(const FitWorkoutData_t& workout) const override;
    void AddWorkout(const FitWorkoutData_t& workout) override;

private:
    SpaceBudget_t MeasureCourses(const std::vector<const CourseEntry_t*>& courses) const override;
    SpaceBudget_t MeasureWorkouts(const std::vector<const FitWorkoutData_t*>& workouts) const override;
};

} // namespace fdb
