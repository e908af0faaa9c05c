#pragma once

#include "fdb/course/CourseData.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/creator/Creator.h"
#include "fdb/history/History.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/track/FitnessTrack.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb_records/Totals.h"
#include "fdi/activity/Activity.h"
#include "fdi/course/Course.h"
#include "fdi/profile/Profile.h"
#include "fdi/workout/Workout.h"
#include "fds/export/ExportData.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"

#include <vector>

namespace fds {

/// Turns loaded records back into model objects: the inverse of ConvertFdbToFdi_t, so that what was stored reads back
/// as it was. A lap takes its values from what the device reported, and its stretch of the track; a leg and a
/// transition likewise. The folder builders read the current database and throw sql::SqlException_t.
struct ConvertFdiToFdb_t {
    /// A single-sport activity or a session with its legs, transitions and laps.
    static fdb::History_t GetFdbHistory(const fdi::Activity_t& activity);
    /// One leg of a loaded session as a single-sport activity of the leg's sport, with the laps that lie in it.
    static fdb::History_t GetFdbSegmentHistory(const fdi::Activity_t& activity, const fdi::ActivitySegment_t& segment,
                                               const std::vector<fdi::ActivityLap_t>& laps,
                                               const fdb::FitnessTrack_t& track, const fdb::Creator_t& creator);
    static fdb::FitnessTrack_t GetFdbFitnessTrack(const fdi::Track_t& track);
    static fdb::TrackPoint_t GetFdbTrackPoint(const fdi::TrackPointData_t& row);
    /// Unknown without a data source.
    static fdb::Creator_t GetFdbCreator(const glo::Optional_t<fdi::DataSourceData_t>& dataSource);
    /// What is absent stays absent, and a missing distance, time or count is 0.
    static glo::SmartPtr_t<fdb::Totals_t> GetFdbTotals(const fdi::Totals_t& totals);

    /// The workout under the sport category of its sport.
    static fdb::WorkoutData_t GetFdbWorkoutData(const fdi::Workout_t& workout);
    static fdb::StepList_t GetFdbSteps(const fdi::WorkoutStepContainerIntf_t& container);
    static fdb::CourseData_t GetFdbCourseData(const fdi::Course_t& course);
    static fdb::CoursePoint_t GetFdbCoursePoint(const fdi::CoursePointData_t& row);
    static fdb::UserProfileData_t GetFdbUserProfile(const fdi::Profile_t& profile);

    // A folder with all below it, as a tree of model folders. An item whose key an item before it had already is left
    // out, and recorded among the duplicates; the folder must exist.

    static ActivityFolderExportData_t GetFdbActivityFolder(fdi::Id_t folderId);
    static WorkoutFolderExportData_t GetFdbWorkoutFolder(fdi::Id_t folderId);
    static CourseFolderExportData_t GetFdbCourseFolder(fdi::Id_t folderId);
};

} // namespace fds
