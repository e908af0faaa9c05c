#pragma once

#include "glo/NonCopyable.h"
#include "glo/Utf16Order.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace fdb {

class CourseData_t;
class CourseEntry_t;
class FitWorkoutData_t;
class WorkoutData_t;

/// The bytes that files take on a device, and those there is room for.
struct SpaceBudget_t {
    std::uint64_t used = 0;
    std::uint64_t room = 0;

    /// The last byte is never filled.
    bool Fits() const { return used < room; }
    std::uint64_t GetRoomLeft() const { return Fits() ? room - used : 0; }
    /// Above 100 when they do not fit. Nothing to write takes 0 percent, also of a unit without room, where the
    /// share would be no number at all.
    double GetPercent() const { return used == 0 ? 0 : static_cast<double>(used) / static_cast<double>(room) * 100; }
};

/// Measures courses and workouts, in one file format, against the free space of a mass-storage device. It keeps a
/// running total of those added to it. Names that a collection lacks are passed over. Each call throws what the
/// conversion into the format does.
class DataSizeFunctor_t : glo::NonCopyable_t {
public:
    using Names_t = std::set<std::wstring>;
    /// In the order of the courses themselves.
    using CourseNames_t = std::set<std::wstring, glo::Utf16Less_t>;

    virtual ~DataSizeFunctor_t() = default;

    /// Whether it fits on top of those added.
    virtual bool CourseFits(const CourseEntry_t& course) const = 0;
    virtual void AddCourse(const CourseEntry_t& course) = 0;
    double CoursesPercent(const CourseData_t& courses, const CourseNames_t& names) const;
    std::uint64_t CoursesRoomLeft(const CourseData_t& courses, const CourseNames_t& names) const;

    /// Whether it fits on top of those added.
    virtual bool WorkoutFits(const FitWorkoutData_t& workout) const = 0;
    virtual void AddWorkout(const FitWorkoutData_t& workout) = 0;
    bool WorkoutsFit(const WorkoutData_t& workouts) const;
    double WorkoutsPercent(const WorkoutData_t& workouts, const Names_t& names) const;
    std::uint64_t WorkoutsRoomLeft(const WorkoutData_t& workouts) const;

protected:
    explicit DataSizeFunctor_t(std::uint64_t room) : budget_{.room = room} {}

    virtual SpaceBudget_t MeasureCourses(const std::vector<const CourseEntry_t*>& courses) const = 0;
    virtual SpaceBudget_t MeasureWorkouts(const std::vector<const FitWorkoutData_t*>& workouts) const = 0;

    SpaceBudget_t budget_;
};

} // namespace fdb
