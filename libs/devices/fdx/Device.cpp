#include "fdx/Device.h"

#include "glo/Assert.h"

namespace fdx {

void Device_t::SendWorkouts(const fdb::WorkoutData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

bool Device_t::CourseFitsLimits(const fdb::CourseData_t&, const Names_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

bool Device_t::WorkoutFitsLimits(const fdb::WorkoutData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::ReceiveWorkouts(fdb::WorkoutData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::SelectCoursesWithinLimits(const fdb::CourseData_t&, const Names_t&, Names_t&,
                                         const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::SelectWorkoutsWithinLimits(fdb::WorkoutData_t&, const fdb::WorkoutData_t&, const Names_t&,
                                          const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::ReceiveFitnessData(fdb::History_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::SendCourses(const fdb::CourseData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::ReceiveCourses(fdb::CourseData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::SendUserProfile(const fdb::UserProfileData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::ReceiveUserProfile(fdb::UserProfileData_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

void Device_t::SendActivityGoals(const fdb::ActivityGoals_t&, const thr::CancelRequested_t&, Progress_t*)
{
    glo::FailAssertion();
}

std::wstring Device_t::DescribeWorkoutLimits(const fdb::WorkoutData_t&)
{
    glo::FailAssertion();
}

std::wstring Device_t::DescribeCourseLimits(const fdb::CourseData_t&, const Names_t&)
{
    glo::FailAssertion();
}

double Device_t::CourseLimitValue(const fdb::CourseData_t&, const Names_t&)
{
    glo::FailAssertion();
}

double Device_t::WorkoutLimitValue(const fdb::WorkoutData_t&, const Names_t&)
{
    glo::FailAssertion();
}

} // namespace fdx
