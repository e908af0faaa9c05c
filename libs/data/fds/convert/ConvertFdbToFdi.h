#pragma once

#include "fdb/history/History.h"
#include "fdi/activity/Activity.h"
#include "fdi/course/Course.h"
#include "fdi/profile/Profile.h"
#include "fdi/workout/Workout.h"
#include "ftx/Sport.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <map>
#include <string>
#include <vector>

namespace fdb {
class CourseEntry_t;
class CoursePoint_t;
class Creator_t;
class Duration_t;
class FitWorkoutData_t;
class FitnessTrack_t;
class StepList_t;
class Target_t;
struct TrackPoint_t;
class UserProfileData_t;
} // namespace fdb

namespace fds {

/// Turns model objects into records that the fdi save functions store. Every row is new: ids are 0 and the rows that
/// refer to each other are joined when they are saved. The model objects are only read.
///
/// What a device or a file reported for a lap, a transition or a course goes into its device totals; the totals that
/// we compute are left to the save. Laps and segments are numbered as they come; SaveActivityRecord numbers them again.
/// The look-ups of sports, devices and data sources use the current database, and throw sql::SqlException_t.
struct ConvertFdbToFdi_t {
    /// The laps of the legs of a session, by the start time of the leg.
    using LegLaps_t = std::map<glo::Time_t, fdb::Laps_t>;

    /// The run must have a start time.
    static fdi::Activity_t ConvertRun(ftx::Sport_t sport, const fdb::AbstractRun_t& run, const fdb::Laps_t& laps,
                                      const glo::Optional_t<fdb::FitnessTrack_t>& track);
    /// The session must have a start time. The laps of all legs go into the activity's list, numbered from 1 in each
    /// leg; legs come first among the segments, then the transitions, numbered from 1.
    static fdi::Activity_t ConvertMultisportSession(const fdb::MultisportSession_t& session, const fdb::Legs_t& legs,
                                                    const fdb::Transitions_t& transitions, const LegLaps_t& legLaps,
                                                    const glo::Optional_t<fdb::FitnessTrack_t>& track);
    /// Laps without a start or an end are left out, but counted.
    static std::vector<fdi::ActivityLap_t> ConvertLaps(const fdb::Laps_t& laps);

    /// Without a track, a track of no segments created now.
    static fdi::Track_t ConvertTrack(const glo::Optional_t<fdb::FitnessTrack_t>& track);
    static fdi::TrackPointData_t ConvertTrackPoint(glo::Time_t time, const fdb::TrackPoint_t& point);
    /// The sport that the device which made the item files that category under, else the category's default.
    static fdi::Id_t GetSportId(ftx::Sport_t sport, const fdb::Creator_t& creator);
    /// The stored row of the creator when there is one, else a new row; nothing for an unknown creator.
    static glo::Optional_t<fdi::DataSourceData_t> MakeDataSource(const fdb::Creator_t& creator);

    /// Schedule times become the local dates on which they fall.
    static fdi::Workout_t ConvertWorkout(const fdb::FitWorkoutData_t& workout);
    static void ConvertSteps(const fdb::StepList_t& steps, fdi::WorkoutStepContainerIntf_t& container);
    static glo::AutoPtr_t<fdi::WorkoutStepDuration_t> ConvertDuration(const fdb::Duration_t& duration);
    static glo::AutoPtr_t<fdi::WorkoutStepTarget_t> ConvertTarget(const fdb::Target_t& target);

    /// A course whose track has a start gets times for itself and its laps: each lap begins a second after the
    /// previous one ends.
    static fdi::Course_t ConvertCourse(const fdb::CourseEntry_t& course);
    static fdi::CoursePointData_t ConvertCoursePoint(const fdb::CoursePoint_t& point);

    /// The bikes of Biking alone are kept.
    static fdi::Profile_t ConvertUserProfile(const glo::Optional_t<std::wstring>& userName,
                                             const fdb::UserProfileData_t& profile);
};

} // namespace fds
