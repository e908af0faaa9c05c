#include "fdx/DeviceLimits.h"

#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Strings.h"
#include "glo/win/LocalizedTime.h"

namespace fdx {

std::wstring DescribeWorkoutLimits(const ftx::WorkoutLimits_t& limits, const fdb::WorkoutData_t& workouts)
{
    const std::wstring count = std::to_wstring(limits.GetMaxUnscheduledWorkouts());
    if (const auto last = workouts.GetLastScheduleDate()) {
        const std::wstring date = win::LocalizedTime_t{*last, glo::TimeSpan_t{}}.FormatDate();
        return win::ResourceString_t{strings::ScheduleAndUnscheduledLimit}.Format({date, count});
    }
    return win::ResourceString_t{strings::UnscheduledLimit}.Format(count);
}

std::wstring DescribeCourseLimits(const ftx::CourseLimits_t& limits)
{
    return win::ResourceString_t{strings::CourseLimit}.Format(std::to_wstring(limits.GetMaxCourses()));
}

} // namespace fdx
