/*
 * Wraps the unit's fitness operations in a named lock, so that two processes working on the same
 * folder take turns on the same kind of data. An operation gets its mutex from GetMutex, waits for
 * it, and then runs the base class's version of itself while the lock is held. Sending and
 * receiving one kind share a mutex, while different kinds do not hold each other up. The debug log
 * is told before and after each wait, which shows where a transfer is stuck.
 */
#include "fdx/massstorage/ProxyVelmorMassStorage.h"

#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"

#include <string>
#include <string_view>

namespace fdx {

namespace {

// Adds no line break of its own: the callers put one into the text, some at the end and some at
// the front.
void Trace(std::string_view text)
{
    win::DebugServer_t::Instance() << text;
}

/// Runs one operation of the unit under the lock of its kind, telling the debug log of the wait.
template <class Operation>
decltype(auto) WithLock(NamedMutex_t& mutex, std::string_view name, const thr::CancelRequested_t& cancel,
                        Operation&& operation)
{
    // A log that ends in this text without the "done" one below means that the wait is still going
    // on or was cancelled.
    Trace(std::string{name} + " start get mutex\n");
    // Lives until the operation has returned or thrown, so the files are not touched outside the
    // lock. A cancel during the wait leaves from here, before the operation has begun.
    const NamedMutexLock_t lock{mutex, cancel};
    Trace(std::string{name} + " done get mutex\n");
    // Passes on what the operation returns, a bool for the Read methods and nothing for the
    // others, which is why the return type is deduced.
    return operation();
}

} // namespace

// The kind is cast straight to UnitData_t for the name, so the two enums must keep the same order,
// or processes would lock different names for the same files. KindCount is no valid argument,
// since it lies one past the end of the array.
NamedMutex_t& ProxyVelmorMassStorage_t::GetMutex(Kind_t kind)
{
    if (!mutexes_[kind])
        mutexes_[kind] =
            std::make_unique<NamedMutex_t>(GetUnitDataMutexName(static_cast<UnitData_t>(kind), GetUnitId()));
    return *mutexes_[kind];
}

void ProxyVelmorMassStorage_t::ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    // The base picks FIT or KWX history inside the call, so both formats come under this one lock.
    WithLock(GetMutex(FitnessData), "Receive FitnessData", cancel,
             [&] { VelmorMassStorage_t::ReceiveFitnessData(history, cancel, progress); });
}

void ProxyVelmorMassStorage_t::SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    // The qualified call is needed: a plain SendWorkouts would come back to this override and
    // never end. The same holds for the other overrides.
    WithLock(GetMutex(WorkoutData), "Send Workouts", cancel,
             [&] { VelmorMassStorage_t::SendWorkouts(workouts, cancel, progress); });
}

void ProxyVelmorMassStorage_t::ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                               Progress_t* progress)
{
    WithLock(GetMutex(WorkoutData), "Receive Workouts", cancel,
             [&] { VelmorMassStorage_t::ReceiveWorkouts(workouts, cancel, progress); });
}

void ProxyVelmorMassStorage_t::SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                           Progress_t* progress)
{
    WithLock(GetMutex(CourseData), "Send Courses", cancel, [&] {
        Trace("\nSend Courses started...");
        VelmorMassStorage_t::SendCourses(courses, cancel, progress);
        Trace("\nSend Courses complete...");
    });
}

void ProxyVelmorMassStorage_t::ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                              Progress_t* progress)
{
    WithLock(GetMutex(CourseData), "Receive Courses", cancel, [&] {
        Trace("Receive Courses Start Receive files\n");
        VelmorMassStorage_t::ReceiveCourses(courses, cancel, progress);
        Trace("Receive Courses Done Receive files\n");
    });
}

void ProxyVelmorMassStorage_t::ReceiveKwxWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    // Logged under the same name as ReceiveWorkouts, so the log alone does not tell the two apart.
    WithLock(GetMutex(WorkoutData), "Receive Workouts", cancel,
             [&] { VelmorMassStorage_t::ReceiveKwxWorkouts(workouts, cancel, progress); });
}

void ProxyVelmorMassStorage_t::ReceiveKwxCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                                 Progress_t* progress)
{
    Trace("\nReceive Courses start get mutex");
    // Locks by hand what WithLock does elsewhere. The mutex is fetched after the first trace here,
    // and the lock is held to the end of the method, past the last trace.
    const NamedMutexLock_t lock{GetMutex(CourseData), cancel};
    Trace("\nReceive Courses done get mutex");
    Trace("\nReceive Courses Start Receive files");
    VelmorMassStorage_t::ReceiveKwxCourses(courses, cancel, progress);
    Trace("\nReceive Courses Done Receive files");
}

void ProxyVelmorMassStorage_t::SendUserProfile(const fdb::UserProfileData_t& profile,
                                               const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    WithLock(GetMutex(UserProfileData), "Send User Profile", cancel,
             [&] { VelmorMassStorage_t::SendUserProfile(profile, cancel, progress); });
}

void ProxyVelmorMassStorage_t::ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    WithLock(GetMutex(UserProfileData), "Receive User Profile", cancel, [&] {
        // Reads through ReadUserProfile, which takes the same lock again.
        VelmorMassStorage_t::ReceiveUserProfile(profile, cancel, progress);
    });
}

bool ProxyVelmorMassStorage_t::ReadUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                               Progress_t* progress)
{
    // The lock must allow the thread that holds it to take it again, because ReceiveUserProfile
    // comes here with it already held.
    return WithLock(GetMutex(UserProfileData), "Read User Profile", cancel,
                    [&] { return VelmorMassStorage_t::ReadUserProfile(profile, cancel, progress); });
}

bool ProxyVelmorMassStorage_t::ReadKwxUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    return WithLock(GetMutex(UserProfileData), "Read User Profile", cancel,
                    [&] { return VelmorMassStorage_t::ReadKwxUserProfile(profile, cancel, progress); });
}

void ProxyVelmorMassStorage_t::SendActivityGoals(const fdb::ActivityGoals_t& goals,
                                                 const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    WithLock(GetMutex(ActivityGoalsData), "Send Activity Goals", cancel,
             [&] { VelmorMassStorage_t::SendActivityGoals(goals, cancel, progress); });
}

void ProxyVelmorMassStorage_t::EraseActivityGoals(const thr::CancelRequested_t& cancel)
{
    // Shares the lock of SendActivityGoals, so a removal cannot fall into the middle of a send.
    // The cancel counts only during the wait; the removal itself does not look at it.
    WithLock(GetMutex(ActivityGoalsData), "Erase Activity Goals", cancel, [&] {
        const std::wstring location = GetKwxFileLocation(KwxData_t::ActivityGoals, zdx::ToUnit);
        win::DebugServer_t::Instance() << L"Erase Goals Start Remove file in location: " << location << "\n";
        // A file that stays is replaced by the next send of goals.
        if (!location.empty())
            win::DeleteFile(location);
        // Written even when the location is empty and nothing was removed.
        win::DebugServer_t::Instance() << L"Erase Goals Done Remove file in location: " << location << "\n";
    });
}

} // namespace fdx
