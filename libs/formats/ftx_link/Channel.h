#pragma once

#include "fdb_records/CourseLapValues.h"
#include "fdb_records/RunWorkout.h"
#include "ftx/CoursePoint.h"
#include "ftx/Lap.h"
#include "ftx/Limits.h"
#include "ftx/Phase.h"
#include "ftx/Trackpoint.h"
#include "ftx/Workout.h"
#include "ftx_link/FitnessPackets.h"
#include "glo/NonCopyable.h"
#include "ioa/Channel.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace thr {
template <class Phase>
class PhasedProgress_t;
}

namespace ftx {

using Progress_t = thr::PhasedProgress_t<Phase_t>;

/// What a unit's history holds: the runs in the order they came, and the laps and tracks they name by key.
struct History_t {
    std::vector<fdb::RunWorkout_t> runs;
    std::map<std::int32_t, Lap_t> laps;
    std::map<std::int32_t, std::vector<Trackpoint_t>> tracks;
};

/// One course as the transfers carry it. The header's course index is its key in `Courses_t`; its track index
/// ties it to its track, -1 for none.
struct CourseItem_t {
    CoursePacket_t header;
    std::map<std::int32_t, fdb::CourseLapValues_t> laps;
    std::vector<Trackpoint_t> track;
    std::map<glo::Time_t, CoursePoint_t> points;
};

using Courses_t = std::map<std::int32_t, CourseItem_t>;

struct WorkoutNameLess_t {
    bool operator()(const Workout_t& left, const Workout_t& right) const
    {
        return left.GetContent().name < right.GetContent().name;
    }
};

/// Workouts by name, and the days they are planned for.
using Workouts_t = std::set<Workout_t, WorkoutNameLess_t>;
using Schedule_t = std::set<WorkoutOccurrence_t>;

/// The most items that one transfer can announce.
inline constexpr std::size_t MaxTransferCount = 65535;

/// The fitness transfers of a unit on a serial or USB link. One transfer a channel, on the thread that owns the link.
///
/// A receive of command C sends C, reads the announced count of items and waits for the end that names C; a send
/// announces its count, sends the items and ends with C. The progress, when given, hears each phase and item. A
/// unit that stops answering gives `glo::Timeout_t`, a cancel `glo::Terminate_t`, and an item that its packet
/// refuses `iol::BadFrame_t`; what came before a failure stays in the results.
class Channel_t : public ioa::Channel_t, glo::NonCopyable_t {
public:
    /// Identifies the unit (see `ioa::Channel_t`).
    explicit Channel_t(iol::Link_t& link) : ioa::Channel_t(link) {}

    /// Fills the history, in the form that the unit's protocols say.
    void ReceiveFitnessData(History_t& history, Progress_t* progress = nullptr);

    /// Loads the courses into the unit: headers, laps, tracks and points. Raises `glo::OutOfRange_t`, before
    /// anything is sent, when one of them is more than a transfer can count.
    void SendCourses(const Courses_t& courses, Progress_t* progress = nullptr);
    /// Adds the unit's courses, and keeps only those that have a lap. Raises `glo::CommunicationsError_t` for points
    /// of a course or a track that the unit did not name.
    void ReceiveCourses(Courses_t& courses, Progress_t* progress = nullptr);
    /// The points of a course's track as they go to the unit, each once and in order: a positioned point that the
    /// unit did not measure a distance for gets the distance along the track, spread over the points between two
    /// positions by their time.
    static std::vector<Trackpoint_t> PrepareCourseTrack(const CourseItem_t& course);

    void SendWorkouts(const Workouts_t& workouts, const Schedule_t& schedule, Progress_t* progress = nullptr);
    /// Both sets are empty when it fails.
    void ReceiveWorkouts(Workouts_t& workouts, Schedule_t& schedule, Progress_t* progress = nullptr);
    WorkoutLimits_t GetWorkoutLimits(Progress_t* progress = nullptr);
    CourseLimits_t GetCourseLimits(Progress_t* progress = nullptr);
    void SendUserProfile(const UserProfile_t& profile, Progress_t* progress = nullptr);
    UserProfile_t ReceiveUserProfile(Progress_t* progress = nullptr);
    virtual void SendCalorieBurnData(const CalorieBurnData_t& data);
    virtual void SendActivityGoals(const std::vector<ActivityGoal_t>& goals, Progress_t* progress = nullptr);
    /// Command 677, with no answer awaited.
    void SendFitnessCommand();

private:
    enum class Variant_t { Legacy, D1000, D1009 };

    Variant_t ChooseVariant() const;
    /// Sends the command and returns the count that the unit announces.
    std::uint16_t StartReceive(std::uint16_t command, Phase_t phase, Progress_t* progress);
    /// Waits for the end that names the command, passing over others.
    void EndReceive(std::uint16_t command);
    void ReceiveTracks(Variant_t variant, History_t& history, Progress_t* progress,
                       std::vector<std::int32_t>* received);
    void ReceiveLegacyLaps(History_t& history, std::vector<std::int32_t>& received, Progress_t* progress);
    template <class Run, class Lap>
    void ReceiveRunsAndLaps(History_t& history, Progress_t* progress);
    /// Announces a count; raises `glo::OutOfRange_t` for one that 16 bits cannot hold.
    void StartSend(std::size_t count, Phase_t phase, Progress_t* progress);
    bool UsesD1004Profile() const;
};

namespace commands {
inline constexpr std::uint16_t TransferLaps = 117;
inline constexpr std::uint16_t TransferRuns = 450;
inline constexpr std::uint16_t TransferTracks = 6;
inline constexpr std::uint16_t TransferWorkouts = 451;
inline constexpr std::uint16_t TransferWorkoutOccurrences = 452;
inline constexpr std::uint16_t TransferUserProfile = 453;
inline constexpr std::uint16_t TransferWorkoutLimits = 454;
inline constexpr std::uint16_t TransferCourses = 561;
inline constexpr std::uint16_t TransferCourseLaps = 562;
inline constexpr std::uint16_t TransferCoursePoints = 563;
inline constexpr std::uint16_t TransferCourseTracks = 564;
inline constexpr std::uint16_t TransferCourseLimits = 565;
inline constexpr std::uint16_t FitnessCommand = 677;
} // namespace commands

} // namespace ftx
