/*
 * Gathers what is to be exported for a node, with one getter each for activities, workouts and
 * courses. A folder node is handed by id to ConvertFdiToFdb_t, which builds the whole export data;
 * a single item is loaded, converted and put alone into a new fdb folder. Where a node is of the
 * wrong type or its item is gone, the export data comes back without a folder, so callers have to
 * test for one before they use it.
 */
#include "fds/Database.h"

#include "fdb/history/History.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/export/ExportData.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "glo/win/StopWatch.h"

#include <utility>

namespace fds {
namespace {

using enum NodeType_t;

// Shared by whole activities and single legs. The history is taken by value and moved into the
// folder, so a caller that is done with its own can move it in.
ActivityFolderExportData_t WithHistory(fdb::History_t history)
{
    ActivityFolderExportData_t data;
    data.folder = glo::MakeAuto<fdb::BinaryActivitiesFolder_t>();
    data.folder->AddActivities(std::move(history));
    return data;
}

ActivityFolderExportData_t GetActivityExportData(Id_t activityId)
{
    const win::ScopedTrace_t trace{"fds::Database_t::Start call to fdi::LoadActivity",
                                   "fds::Database_t::End call to fdi::LoadActivity, Elapsed Time: "};
    ActivityFolderExportData_t data;
    // On a miss data keeps its unset folder and only the log tells why. The trace lives until the
    // function returns, so its time covers the conversion as well as the load.
    if (const auto activity = fdi::LoadActivity(activityId))
        data = WithHistory(ConvertFdiToFdb_t::GetFdbHistory(*activity));
    else
        trace.GetLog() << "fds::Database_t::End call to fdi::LoadActivity, No Activity Loaded!!";
    return data;
}

WorkoutFolderExportData_t GetWorkoutExportData(Id_t workoutId)
{
    const win::ScopedTrace_t trace{"fds::Database_t::Start call to fdi::LoadWorkout",
                                   "fds::Database_t::End call to fdi::LoadWorkout, Elapsed Time: "};
    WorkoutFolderExportData_t data;
    if (const auto workout = fdi::LoadWorkout(workoutId)) {
        // The folder is made only once the workout is loaded; an empty folder would look like a
        // successful export of nothing.
        data.folder = glo::MakeAuto<fdb::WorkoutFolder_t>();
        data.folder->AddWorkouts(ConvertFdiToFdb_t::GetFdbWorkoutData(*workout));
    } else {
        trace.GetLog() << "fds::Database_t::End call to fdi::LoadWorkout, No Workout Loaded!!";
    }
    return data;
}

CourseFolderExportData_t GetCourseExportData(Id_t courseId)
{
    const win::ScopedTrace_t trace{"fds::Database_t::Start call to fdi::LoadCourse",
                                   "fds::Database_t::End call to fdi::LoadCourse, Elapsed Time: "};
    CourseFolderExportData_t data;
    // Works as GetWorkoutExportData does: no folder unless the course was loaded.
    if (const auto course = fdi::LoadCourse(courseId)) {
        data.folder = glo::MakeAuto<fdb::BinaryCoursesFolder_t>();
        data.folder->AddCourses(ConvertFdiToFdb_t::GetFdbCourseData(*course));
    } else {
        trace.GetLog() << "fds::Database_t::End call to fdi::LoadCourse, No Course Loaded!!";
    }
    return data;
}

} // namespace

ActivityFolderExportData_t Database_t::GetActivityFolderExportData(const Node_t& node)
{
    auto& log = win::DebugServer_t::Instance();
    switch (node.GetType()) {
    case Folder:
        return ConvertFdiToFdb_t::GetFdbActivityFolder(node.GetId());
    // A session is stored as an activity too, so the same load serves both and brings all its
    // legs.
    case Activity:
    case MultisportSession:
        return GetActivityExportData(node.GetId());
    case MultisportActivity: {
        // The id is that of a segment: the leg goes out alone, as a single-sport activity. A leg that is gone gives
        // no folder, as an activity that is gone does.
        fdb::History_t leg = GetFitnessData(node);
        // GetFitnessData appends nothing when the segment is not found, so an empty history means
        // that the leg is gone.
        if (leg.IsEmpty())
            return {};
        return WithHistory(std::move(leg));
    }
    // A week is not expanded into its activities here, although GetFitnessData can do so; the
    // request is logged and gives no folder.
    case Week:
        log << "Trying to EXPORT Week Node w/ Row Id " << node.GetId() << "...\n";
        return {};
    // Transitions and laps end up here, as do the nodes of the course and workout sections.
    default:
        log << "fds::Database_t::GetActivityFolderExportData(fds::Node_t) - No-op: Unhandled case\n";
        return {};
    }
}

WorkoutFolderExportData_t Database_t::GetWorkoutFolderExportData(const Node_t& node)
{
    switch (node.GetType()) {
    case Folder:
        return ConvertFdiToFdb_t::GetFdbWorkoutFolder(node.GetId());
    case Workout:
        return GetWorkoutExportData(node.GetId());
    default:
        win::DebugServer_t::Instance()
            << "fds::Database_t::GetWorkoutFolderExportData(fds::Node_t) - No-op: Unhandled case\n";
        return {};
    }
}

CourseFolderExportData_t Database_t::GetCourseFolderExportData(const Node_t& node)
{
    auto& log = win::DebugServer_t::Instance();
    switch (node.GetType()) {
    case Folder:
        return ConvertFdiToFdb_t::GetFdbCourseFolder(node.GetId());
    case Course:
        return GetCourseExportData(node.GetId());
    // The result is the same as for the default; just the log line differs.
    case Week:
        log << "fds::Database_t::GetCourseFolderExportData(fds::Node_t) - No-op: Node is a Week\n";
        return {};
    default:
        log << "fds::Database_t::GetCourseFolderExportData(fds::Node_t) - No-op: Unhandled case\n";
        return {};
    }
}

} // namespace fds
