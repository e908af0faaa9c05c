#include "fdx/massstorage/ProxyVelmorMassStorage.h"

#include "win/DebugServer.h"

namespace fdx {

namespace {

constexpr const wchar_t* MutexPrefixes[] = {L"VelmorFitnessData", L"VelmorWorkoutData", L"VelmorCourseData",
                                            L"VelmorUserProfileData", L"VelmorActivityGoalsData"};

void Trace(std::string_view text)
{
    win::DebugServer_t::Instance() << text;
}

} // namespace

NamedMutex_t& ProxyVelmorMassStorage_t::GetMutex(Kind_t kind)
{
    if (!mutexes_[kind])
        mutexes_[kind] = std::make_unique<NamedMutex_t>(MutexPrefixes[kind] + std::to_wstring(GetUnitId()));
    return *mutexes_[kind];
}

void ProxyVelmorMassStorage_t::ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    Trace("Receive FitnessData start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(FitnessData), cancel};
    Trace("Receive FitnessData done get mutex\n");
    VelmorMassStorage_t::ReceiveFitnessData(history, cancel, progress);
}

void ProxyVelmorMassStorage_t::SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    Trace("Send Workouts start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(WorkoutData), cancel};
    Trace("Send Workouts done get mutex\n");
    VelmorMassStorage_t::SendWorkouts(workouts, cancel, progress);
}

void ProxyVelmorMassStorage_t::ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                               Progress_t* progress)
{
    Trace("Receive Workouts start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(WorkoutData), cancel};
    Trace("Receive Workouts done get mutex\n");
    VelmorMassStorage_t::ReceiveWorkouts(workouts, cancel, progress);
}

void ProxyVelmorMassStorage_t::SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                           Progress_t* progress)
{
    Trace("Send Courses start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(CourseData), cancel};
    Trace("Send Courses done get mutex\n");
    Trace("\nSend Courses started...");
    VelmorMassStorage_t::SendCourses(courses, cancel, progress);
    Trace("\nSend Courses complete...");
}

void ProxyVelmorMassStorage_t::ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                              Progress_t* progress)
{
    Trace("Receive Courses start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(CourseData), cancel};
    Trace("Receive Courses done get mutex\n");
    Trace("Receive Courses Start Receive files\n");
    VelmorMassStorage_t::ReceiveCourses(courses, cancel, progress);
    Trace("Receive Courses Done Receive files\n");
}

} // namespace fdx
