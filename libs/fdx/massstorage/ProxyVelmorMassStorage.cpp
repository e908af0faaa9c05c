/*
 * Puts a named mutex around the transfers of VelmorMassStorage_t, so that two transfers of the
 * same kind of data with the same unit do not overlap. Each method takes the mutex for its kind,
 * calls the base method of the same name and lets go on return; erasing goals is the exception, as
 * it does its own work under the lock. Sending and receiving share a mutex per kind, while
 * different kinds do not block each other. The trace lines before and after the lock show in the
 * debug log where a transfer is waiting.
 */
#include "fdx/massstorage/ProxyVelmorMassStorage.h"

#include "win/DebugServer.h"
#include "win/FileSystem.h"

namespace fdx {

namespace {

// Indexed by Kind_t in GetMutex, so the order must follow the values of that enumeration. Whoever
// wants to share a lock must build the same name, so changing a prefix separates the two sides.
constexpr const wchar_t* MutexPrefixes[] = {L"VelmorFitnessData", L"VelmorWorkoutData", L"VelmorCourseData",
                                            L"VelmorUserProfileData", L"VelmorActivityGoalsData"};

void Trace(std::string_view text)
{
    win::DebugServer_t::Instance() << text;
}

} // namespace

// Creates a mutex when its kind is first needed and keeps it in mutexes_, so the returned
// reference stays valid after the call. For unit 123 and workouts the name is
// VelmorWorkoutData123.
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
    // Must be a named local: it holds the mutex until the function returns or throws, while an
    // unnamed temporary would release it before the transfer starts.
    const NamedMutexLock_t lock{GetMutex(FitnessData), cancel};
    Trace("Receive FitnessData done get mutex\n");
    // The class name in front is essential, as a plain call would come back to this method.
    VelmorMassStorage_t::ReceiveFitnessData(history, cancel, progress);
}

void ProxyVelmorMassStorage_t::SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    Trace("Send Workouts start get mutex\n");
    // The same mutex as for receiving workouts, so a receive cannot read the folder while a send
    // is replacing its files.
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

void ProxyVelmorMassStorage_t::ReceiveKwxWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    Trace("Receive Workouts start get mutex\n");
    // Shares the mutex of ReceiveWorkouts, since both read the workouts of the unit, whatever the
    // format.
    const NamedMutexLock_t lock{GetMutex(WorkoutData), cancel};
    Trace("Receive Workouts done get mutex\n");
    VelmorMassStorage_t::ReceiveKwxWorkouts(workouts, cancel, progress);
}

void ProxyVelmorMassStorage_t::ReceiveKwxCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                                 Progress_t* progress)
{
    Trace("\nReceive Courses start get mutex");
    const NamedMutexLock_t lock{GetMutex(CourseData), cancel};
    Trace("\nReceive Courses done get mutex");
    Trace("\nReceive Courses Start Receive files");
    VelmorMassStorage_t::ReceiveKwxCourses(courses, cancel, progress);
    Trace("\nReceive Courses Done Receive files");
}

void ProxyVelmorMassStorage_t::SendUserProfile(const fdb::UserProfileData_t& profile,
                                               const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    Trace("Send User Profile start get mutex\n");
    // Covers the whole profile, which may be several files, so a reader does not meet a
    // half-replaced set.
    const NamedMutexLock_t lock{GetMutex(UserProfileData), cancel};
    Trace("Send User Profile done get mutex\n");
    VelmorMassStorage_t::SendUserProfile(profile, cancel, progress);
}

void ProxyVelmorMassStorage_t::ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    Trace("Receive User Profile start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(UserProfileData), cancel};
    Trace("Receive User Profile done get mutex\n");
    // Reads through ReadUserProfile, which takes the same lock again.
    VelmorMassStorage_t::ReceiveUserProfile(profile, cancel, progress);
}

bool ProxyVelmorMassStorage_t::ReadUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                               Progress_t* progress)
{
    Trace("Read User Profile start get mutex\n");
    // ReceiveUserProfile already holds this mutex when it gets here, so the mutex must be one that
    // its owner can take again.
    const NamedMutexLock_t lock{GetMutex(UserProfileData), cancel};
    Trace("Read User Profile done get mutex\n");
    return VelmorMassStorage_t::ReadUserProfile(profile, cancel, progress);
}

bool ProxyVelmorMassStorage_t::ReadKwxUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                                                  Progress_t* progress)
{
    Trace("Read User Profile start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(UserProfileData), cancel};
    Trace("Read User Profile done get mutex\n");
    // False means that the unit has no profile to read; a profile that is there but unreadable
    // comes as an exception.
    return VelmorMassStorage_t::ReadKwxUserProfile(profile, cancel, progress);
}

void ProxyVelmorMassStorage_t::SendActivityGoals(const fdb::ActivityGoals_t& goals,
                                                 const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    Trace("Send Activity Goals start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(ActivityGoalsData), cancel};
    Trace("Send Activity Goals done get mutex\n");
    VelmorMassStorage_t::SendActivityGoals(goals, cancel, progress);
}

void ProxyVelmorMassStorage_t::EraseActivityGoals(const thr::CancelRequested_t& cancel)
{
    Trace("Erase Activity Goals start get mutex\n");
    const NamedMutexLock_t lock{GetMutex(ActivityGoalsData), cancel};
    Trace("Erase Activity Goals done get mutex\n");
    // Asks for the direction to the unit, because that is where SendActivityGoals writes the file.
    // An empty location means that the unit names no place for goals, and then nothing is deleted.
    const std::wstring location = GetKwxFileLocation(L"FitnessActivityGoals", zdx::ToUnit);
    win::DebugServer_t::Instance() << L"Erase Goals Start Remove file in location: " << location << "\n";
    // A file that stays is replaced by the next send of goals.
    if (!location.empty())
        win::DeleteFile(location);
    win::DebugServer_t::Instance() << L"Erase Goals Done Remove file in location: " << location << "\n";
}

} // namespace fdx
