#pragma once

#include "fdx/massstorage/NamedMutex.h"
#include "fdx/massstorage/VelmorMassStorage.h"

#include <memory>

namespace fdx {

/// A unit kept as a device folder, which another process may serve at the same time: each fitness operation that
/// touches its files holds the lock of its kind of data, named after the kind and the unit id, for the whole
/// call. A cancel while waiting for the lock raises glo::Terminate_t and touches nothing.
class ProxyVelmorMassStorage_t : public VelmorMassStorage_t {
public:
    using VelmorMassStorage_t::VelmorMassStorage_t;

    void ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    void SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                      Progress_t* progress) override;
    void ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    void SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                     Progress_t* progress) override;
    void ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                        Progress_t* progress) override;
    void ReceiveKwxWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    void ReceiveKwxCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                           Progress_t* progress) override;
    void SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    void ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    bool ReadUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    bool ReadKwxUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    void SendActivityGoals(const fdb::ActivityGoals_t& goals, const thr::CancelRequested_t& cancel,
                           Progress_t* progress) override;
    /// Removes the unit's goals file; a file that cannot be removed is left without a word.
    void EraseActivityGoals(const thr::CancelRequested_t& cancel);

    /// In the order of UnitData_t.
    enum Kind_t { FitnessData, WorkoutData, CourseData, UserProfileData, ActivityGoalsData, KindCount };
    /// Made on first use.
    NamedMutex_t& GetMutex(Kind_t kind);

private:
    std::unique_ptr<NamedMutex_t> mutexes_[KindCount];
};

} // namespace fdx
