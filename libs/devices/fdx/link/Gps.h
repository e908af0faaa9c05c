#pragma once

// The fitness side of the GPS units on a serial port or USB. Every operation takes the unit's lock, opens a link
// and one fitness channel on it, makes the one exchange of the operation and closes both before it goes on, so that
// nothing of the unit stays open. An operation that moves a kind of the unit's data first takes the named lock of
// that kind and unit, the one that a transfer with the unit's files takes, so that no other program moves it
// meanwhile; a unit without an id has no such lock. A frame that the unit garbles is a glo::CommunicationsError_t.

#include "fdb/creator/Creator.h"
#include "fdx/Device.h"
#include "fdx/massstorage/NamedMutex.h"
#include "ftx/Limits.h"
#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "ioa/ProductData.h"
#include "iol/Link.h"
#include "zdx/Capabilities.h"
#include "zdx_gps/Gps.h"

#include <memory>
#include <mutex>

namespace ftx {
class Channel_t;
struct History_t;
} // namespace ftx

namespace fdx {

/// Adds the fitness capabilities that the protocols allow.
class CapabilitiesFinder_t : public zdx::CapabilitiesFinderIntf_t {
public:
    void FindCapabilities(std::set<int>& capabilities, const ioa::Protocols_t& protocols) const override;
};

/// The list of the fitness finders: the GPS one, then the fitness one. Made on first use.
const zdx::CapabilitiesFinderList_t& GetFitnessCapabilityFinders();

/// Puts a unit's history together as the model keeps it: runs with their laps and tracks, and the runs of one
/// multisport session as its legs, with the resting last laps of transitions as the transitions. Runs whose laps
/// the unit did not send are left out.
void AssembleHistory(const ftx::History_t& received, const fdb::Creator_t& creator, fdb::History_t& history);

class Gps_t : public Device_t {
public:
    void ReceiveFitnessData(fdb::History_t& history, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    /// Those that fit the unit's limits; then raises UnsupportedWorkouts_t for those that the unit cannot hold.
    void SendWorkouts(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                      Progress_t* progress) override;
    void ReceiveWorkouts(fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    void SendCourses(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                     Progress_t* progress) override;
    void ReceiveCourses(fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                        Progress_t* progress) override;
    void SendUserProfile(const fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                         Progress_t* progress) override;
    void ReceiveUserProfile(fdb::UserProfileData_t& profile, const thr::CancelRequested_t& cancel,
                            Progress_t* progress) override;
    void SendActivityGoals(const fdb::ActivityGoals_t& goals, const thr::CancelRequested_t& cancel,
                           Progress_t* progress) override;

    bool WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                           Progress_t* progress) override;
    bool CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names, const thr::CancelRequested_t& cancel,
                          Progress_t* progress) override;
    void SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t& library,
                                    const Names_t& preferred, const thr::CancelRequested_t& cancel,
                                    Progress_t* progress) override;
    void SelectCoursesWithinLimits(const fdb::CourseData_t& courses, const Names_t& preferred, Names_t& selected,
                                   const thr::CancelRequested_t& cancel, Progress_t* progress) override;
    std::wstring DescribeWorkoutLimits(const fdb::WorkoutData_t& selection) override;
    std::wstring DescribeCourseLimits(const fdb::CourseData_t& courses, const Names_t& names) override;
    double WorkoutLimitValue(const fdb::WorkoutData_t& workouts, const Names_t& names) override;
    double CourseLimitValue(const fdb::CourseData_t& courses, const Names_t& names) override;

    void SendFitnessCommand(const thr::CancelRequested_t& cancel);
    /// Asked of the unit once, then kept.
    const ftx::WorkoutLimits_t& GetWorkoutLimits();
    const ftx::CourseLimits_t& GetCourseLimits();

    /// The unit that made what it sends: unknown without a unit id.
    fdb::Creator_t GetCreator();

    virtual std::unique_ptr<iol::Link_t> CreateFitnessLink(thr::CancelRequested_t& cancel) = 0;
    virtual std::recursive_mutex& GetLock() const = 0;
    /// Only with capability 9.
    virtual glo::Optional_t<std::uint32_t> GetFitnessUnitId() = 0;
    virtual const ioa::ProductData_t& GetFitnessProductData() const = 0;
    virtual std::wstring GetFitnessDescription() const = 0;

private:
    /// One exchange, over a link and channel of its own, with a progress that sees the cancel.
    template <class Exchange>
    auto Exchange(const thr::CancelRequested_t& cancel, Progress_t* progress, Exchange exchange);
    /// The same under the named lock of the kind of data, which a transfer with the same unit in another program
    /// takes too: the critical section keeps out only the threads of this one. Waiting for it sees the cancel.
    template <class Work>
    auto Exchange(UnitData_t kind, const thr::CancelRequested_t& cancel, Progress_t* progress, Work work);
    /// Made on first use; none without a unit id.
    NamedMutex_t* GetDataMutex(UnitData_t kind);

    glo::Mutex_t dataMutexesGuard_;
    std::unique_ptr<NamedMutex_t>
        dataMutexes_[static_cast<std::size_t>(UnitData_t::Count)] GLO_GUARDED_BY(dataMutexesGuard_);

    glo::Optional_t<ftx::WorkoutLimits_t> workoutLimits_;
    glo::Optional_t<ftx::CourseLimits_t> courseLimits_;
};

/// The GPS unit on USB with its fitness side.
class UsbGps_t final : public zdx::UsbGps_t, public Gps_t {
public:
    UsbGps_t(std::string devicePath, const zdx::GpsIdentity_t& identity)
        : zdx::UsbGps_t(std::move(devicePath), identity, GetFitnessCapabilityFinders())
    {
    }

    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }
    std::unique_ptr<iol::Link_t> CreateFitnessLink(thr::CancelRequested_t& cancel) override
    {
        return CreateLink(cancel);
    }
    std::recursive_mutex& GetLock() const override { return zdx::Gps_t::GetLock(); }
    glo::Optional_t<std::uint32_t> GetFitnessUnitId() override;
    const ioa::ProductData_t& GetFitnessProductData() const override { return GetProductData(); }
    std::wstring GetFitnessDescription() const override { return GetDescription(); }
};

/// The GPS unit on a serial port with its fitness side.
class SerialGps_t final : public zdx::SerialGps_t, public Gps_t {
public:
    SerialGps_t(std::wstring portName, const zdx::GpsIdentity_t& identity)
        : zdx::SerialGps_t(std::move(portName), identity, GetFitnessCapabilityFinders())
    {
    }

    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }
    std::unique_ptr<iol::Link_t> CreateFitnessLink(thr::CancelRequested_t& cancel) override
    {
        return CreateLink(cancel);
    }
    std::recursive_mutex& GetLock() const override { return zdx::Gps_t::GetLock(); }
    glo::Optional_t<std::uint32_t> GetFitnessUnitId() override;
    const ioa::ProductData_t& GetFitnessProductData() const override { return GetProductData(); }
    std::wstring GetFitnessDescription() const override { return GetDescription(); }
};

} // namespace fdx
