#pragma once

// The fitness side of a device: what the fitness transfer and the selection dialogs ask of any unit that keeps
// activities, workouts, courses or a profile.
//
// A device kind carries this interface beside zdx::Device_t; code that holds a zdx::Device_t reaches it with a
// dynamic_cast (std::bad_cast for a device without it). Every operation asks the cancel object between items
// and raises glo::Terminate_t when a cancel is requested; a progress of null reports nothing. Errors of the
// link or of the unit's files are glo::CommunicationsError_t. Operations run on the thread of their caller;
// one object is never used by two threads at once. An operation that a kind does not implement fails an
// assertion.

#include "ftx/Phase.h"
#include "glo/Utf16Order.h"
#include "thr/PhasedProgress.h"

#include <set>
#include <string>

namespace fdb {
class CourseData_t;
class History_t;
class UserProfileData_t;
class WorkoutData_t;
struct ActivityGoals_t;
} // namespace fdb
namespace thr {
class CancelRequested_t;
}

namespace fdx {

using Progress_t = thr::PhasedProgress_t<ftx::Phase_t>;
using Names_t = std::set<std::wstring>;
/// Names of courses in the order of the courses, by their UTF-16 code units, which a selection of courses goes by.
using CourseNames_t = std::set<std::wstring, glo::Utf16Less_t>;

inline CourseNames_t InCourseOrder(const Names_t& names)
{
    return {names.begin(), names.end()};
}
inline Names_t AsNames(const CourseNames_t& names)
{
    return {names.begin(), names.end()};
}

class Device_t {
public:
    virtual ~Device_t() = default;

    virtual bool HasCapability(int capability) const = 0;

    /// Writes the workouts and their schedule.
    virtual void SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                              Progress_t* progress);
    virtual bool CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names,
                                  const thr::CancelRequested_t& cancel, Progress_t* progress);
    virtual bool WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                   Progress_t* progress);
    /// Fills the collection with the workouts and schedule that the unit holds.
    virtual void ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                 Progress_t* progress);
    virtual void SelectCoursesWithinLimits(const fdb::CourseData_t& courses, const Names_t& preferred,
                                           Names_t& selected, const thr::CancelRequested_t& cancel,
                                           Progress_t* progress);
    virtual void SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t& library,
                                            const Names_t& preferred, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress);
    /// Adds every activity that the unit holds; what is stored already is for the caller to drop.
    virtual void ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                    Progress_t* progress);
    virtual void SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                             Progress_t* progress);
    virtual void ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel, Progress_t* progress);
    virtual void SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                 Progress_t* progress);
    virtual void ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                    Progress_t* progress);
    virtual void SendActivityGoals(const fdb::ActivityGoals_t& goals, const thr::CancelRequested_t& cancel,
                                   Progress_t* progress);
    virtual std::wstring DescribeWorkoutLimits(const fdb::WorkoutData_t& selection);
    virtual std::wstring DescribeCourseLimits(const fdb::CourseData_t& courses, const Names_t& names);
    /// The share of the unit's room for courses that the named ones take, in percent; above 100 they do not fit.
    virtual double CourseLimitValue(const fdb::CourseData_t& courses, const Names_t& names);
    virtual double WorkoutLimitValue(const fdb::WorkoutData_t& workouts, const Names_t& names);
};

} // namespace fdx
