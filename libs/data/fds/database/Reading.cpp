/*
 * Reads activities, workouts and courses from the database as fdb data, and the workout schedule
 * with them. The readers that take a node choose by its type between the items of a folder and a
 * single item, load each through fdi, convert it with ConvertFdiToFdb_t and gather the results in
 * one container. Items that cannot be loaded are left out, so an empty container may mean an
 * unsuitable node as well as a missing item. MakeCourseFromActivity builds on GetFitnessData.
 */
#include "fds/Database.h"

#include "fdb/course/Course.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/folders/FolderContents.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fdi/workout/WorkoutSchedule.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/nodes/Nodes.h"
#include "glo/win/DebugServer.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/ScopedTrace.h"

#include <fmt/format.h>

#include <string_view>

namespace fds {
namespace {

using enum NodeType_t;

// An activity that is gone is passed over, so one missing item does not stop the reading of a
// folder or week.
void AppendActivity(Id_t activityId, fdb::History_t& history)
{
    if (const auto activity = fdi::LoadActivity(activityId))
        history.Append(ConvertFdiToFdb_t::GetFdbHistory(*activity));
}

/// The legs of a session as single-sport activities.
void AppendLeg(Id_t segmentId, fdb::History_t& history)
{
    // The whole activity is loaded for one leg, because the conversion also needs its laps, track
    // and data source.
    const auto activity = fdi::LoadActivityOfSegment(segmentId);
    if (!activity)
        return;
    for (const fdi::ActivitySegment_t& segment : activity->segments) {
        if (segment.row.id != segmentId)
            continue;
        const fdb::Creator_t creator = ConvertFdiToFdb_t::GetFdbCreator(activity->dataSource);
        const fdb::FitnessTrack_t track = ConvertFdiToFdb_t::GetFdbFitnessTrack(activity->track);
        history.Append(ConvertFdiToFdb_t::GetFdbSegmentHistory(*activity, segment, activity->laps, track, creator));
        // Ids are unique, so the search ends with the first match; an id that is not found leaves
        // the history unchanged.
        return;
    }
}

int TypeNumber(const Node_t& node)
{
    return static_cast<int>(node.GetType());
}

/// Every workout or course of the database, each one loaded and converted alone and timed in the debug log, so that a
/// slow one can be found there by its id.
template <class Data, class GetIds, class Load, class Convert>
Data ReadAll(std::string_view noun, GetIds getIds, Load load, Convert convert)
{
    Data result;
    // The texts are handed over as a function, which leaves it to ScopedTrace_t when to format
    // them.
    win::ScopedTrace_t idsTrace{[noun] {
        return win::TraceTexts_t{fmt::format("fds::Database_t: Start Get {}Ids from DB\n", noun),
                                 fmt::format("fds::Database_t: End Get {}Ids from DB: elapsed time: ", noun)};
    }};
    const auto ids = getIds();
    // Ended before the loop, so that this time covers the reading of the ids and none of the
    // loads.
    idsTrace.End();
    for (const Id_t id : ids) {
        win::ScopedTrace_t loadTrace{[noun, id] {
            return win::TraceTexts_t{fmt::format("fds::Database_t: Start Load {} #{}\n", noun, id),
                                     fmt::format("fds::Database_t: End Load {} #{}: elapsed time: ", noun, id)};
        }};
        const auto record = load(id);
        // Ended before the test below, so a load that finds nothing is timed too.
        loadTrace.End();
        // A record may be gone between the listing of the ids and its load; it is then skipped.
        if (!record)
            continue;
        // This trace ends with the turn of the loop, so its time includes the merge into the
        // result.
        const win::ScopedTrace_t convertTrace{[noun, id] {
            return win::TraceTexts_t{
                fmt::format("fds::Database_t: Start Convert {} #{} to fdb\n", noun, id),
                fmt::format("fds::Database_t: End Convert {} #{}to fdb: elapsed time: ", noun, id)};
        }};
        result.Merge(convert(*record));
    }
    return result;
}

} // namespace

// Returns the activities behind a node as one history: those of a folder or week, a whole activity
// or session, or one leg. Other types give an empty history and a line in the log.
fdb::History_t Database_t::GetFitnessData(const Node_t& node)
{
    auto& log = win::DebugServer_t::Instance();
    fdb::History_t history;
    switch (node.GetType()) {
    case Folder: {
        const auto contents = fdi::GetFolderContents(fdi::SectionType_t::Activities, node.GetId());
        for (const auto& item : contents.GetAllItems())
            AppendActivity(item.itemId, history);
        break;
    }
    case Week:
        // The activities of a week are found through its child nodes rather than by a query on its
        // dates. A child may be null and is then skipped.
        for (const NodePtr_t& child : GetChildren(node)) {
            if (child)
                AppendActivity(child->GetId(), history);
        }
        break;
    case Activity:
    case MultisportSession: {
        // Only a miss ends the trace; a hit goes on with the conversion on the same line.
        win::ScopedTrace_t trace{"fds::Database_t::Start call to fdi::LoadActivity",
                                 "fds::Database_t::End call to fdi::LoadActivity, No Activity Loaded: Elapsed Time: "};
        if (const auto activity = fdi::LoadActivity(node.GetId())) {
            trace.Dismiss();
            log << "fds::Database_t::Convert Fdi Activity: "
                << win::LocalizedTime_t{activity->row.startTime}.FormatDateTime() << "\n";
            history.Append(ConvertFdiToFdb_t::GetFdbHistory(*activity));
        }
        break;
    }
    case MultisportActivity:
        AppendLeg(node.GetId(), history);
        break;
    case MultisportTransition:
        log << "fds::Database_t::GetFitnessData(fds::Node_t) - No-op: Node is a Transition\n";
        break;
    case Lap:
        log << "fds::Database_t::GetFitnessData(fds::Node_t) - No-op: Node is a Lap\n";
        break;
    // Reached by the nodes of the course and workout sections; the number in the log tells which
    // type it was.
    default:
        log << "fds::Database_t::GetFitnessData(fds::Node_t) - Unhandled case: type: " << TypeNumber(node) << "\n";
        break;
    }
    return history;
}

// Takes folders and single workouts; each loaded workout is merged into the same result. Any other
// type gives empty data and a line in the log.
fdb::WorkoutData_t Database_t::GetWorkoutData(const Node_t& node)
{
    auto& log = win::DebugServer_t::Instance();
    fdb::WorkoutData_t workouts;
    if (node.GetType() == Folder) {
        const auto contents = fdi::GetFolderContents(fdi::SectionType_t::Workouts, node.GetId());
        for (const auto& item : contents.GetAllItems()) {
            if (const auto workout = fdi::LoadWorkout(item.itemId))
                workouts.Merge(ConvertFdiToFdb_t::GetFdbWorkoutData(*workout));
        }
    } else if (node.GetType() == Workout) {
        // The end text speaks of a miss, so a hit has to dismiss the trace before it goes out of
        // scope, or the log would report a loaded workout as not found.
        win::ScopedTrace_t trace{"fds::Database_t::Start call to fdi::LoadWorkout",
                                 "fds::Database_t::End call to fdi::LoadWorkout, No Workout Loaded: Elapsed Time: "};
        if (const auto workout = fdi::LoadWorkout(node.GetId())) {
            trace.Dismiss();
            workouts.Merge(ConvertFdiToFdb_t::GetFdbWorkoutData(*workout));
        }
    } else {
        log << "fds::Database_t::GetWorkoutData(fds::Node_t) - Unhandled case: type: " << TypeNumber(node) << "\n";
    }
    return workouts;
}

fdb::CourseData_t Database_t::GetCourseData(const Node_t& node)
{
    auto& log = win::DebugServer_t::Instance();
    fdb::CourseData_t courses;
    if (node.GetType() == Folder) {
        const auto contents = fdi::GetFolderContents(fdi::SectionType_t::Courses, node.GetId());
        for (const auto& item : contents.GetAllItems()) {
            if (const auto course = fdi::LoadCourse(item.itemId))
                courses.Merge(ConvertFdiToFdb_t::GetFdbCourseData(*course));
        }
    } else if (node.GetType() == Course) {
        // Here the end text is that of a hit, the reverse of GetWorkoutData: a hit ends the trace
        // normally and a miss ends it with another text.
        win::ScopedTrace_t trace{"fds::Database_t::GetCourseData - Start call to fdi::LoadCourse\n",
                                 "fdi::LoadCourse returns; Elapsed Time: "};
        if (const auto course = fdi::LoadCourse(node.GetId())) {
            // Ended before the conversion starts, so that load and conversion are timed apart. The
            // second trace has an empty start text.
            trace.End();
            const win::ScopedTrace_t convert{{}, "fds::ConvertFdiToFdb_t::GetFdbCourseData returns; Elapsed Time: "};
            courses.Merge(ConvertFdiToFdb_t::GetFdbCourseData(*course));
        } else {
            trace.EndAs(
                "fds::Database_t::GetCourseData - End call to fdi::LoadCourse, No Course Loaded: Elapsed Time: ");
        }
    } else {
        log << "fds::Database_t::GetCourseData(fds::Node_t) - Unhandled case: type: " << TypeNumber(node) << "\n";
    }
    return courses;
}

// Goes over the ids of all workouts rather than through folders.
fdb::WorkoutData_t Database_t::GetAllWorkoutData()
{
    return ReadAll<fdb::WorkoutData_t>("Workout", fdi::GetAllWorkoutIds, fdi::LoadWorkout,
                                       ConvertFdiToFdb_t::GetFdbWorkoutData);
}

fdb::CourseData_t Database_t::GetAllCourseData()
{
    return ReadAll<fdb::CourseData_t>("Course", fdi::GetAllCourseIds, fdi::LoadCourse,
                                      ConvertFdiToFdb_t::GetFdbCourseData);
}

// Groups the scheduled days by workout. Rows for workouts 7, 9 and 7 again give two entries: 7
// with two times and 9 with one. The times of an entry keep the order in which the rows came.
WorkoutSchedule_t Database_t::GetWorkoutSchedule(const glo::Optional_t<glo::Date_t>& from,
                                                 const glo::Optional_t<glo::Date_t>& to)
{
    WorkoutSchedule_t schedule;
    for (const fdi::WorkoutScheduleView_t& row : fdi::GetWorkoutSchedule(from, to)) {
        // The noon of the scheduled day, the form in which the calendar holds its days; midnight would name the same
        // local day, but a day whose clock change falls at midnight has no such hour.
        std::tm noon = row.workoutDate.ToTm();
        noon.tm_hour = 12;
        const glo::Time_t time = fdi::TimeFromLocalTm(noon);
        // The node is fetched only for the first row of a workout; later rows just add their time
        // to the entry.
        auto found = schedule.find(row.workoutId);
        if (found == schedule.end())
            schedule.emplace(row.workoutId, ScheduledWorkout_t{GetNode(row.workoutId, Workout), {time}});
        else
            found->second.times.push_back(time);
    }
    return schedule;
}

glo::AutoPtr_t<fdb::Course_t> Database_t::MakeCourseFromActivity(const Node_t& node, const std::wstring& name)
{
    // A course is made with a single sport, so a session as a whole is turned down while each of
    // its legs is accepted.
    if (node.GetType() != Activity && node.GetType() != MultisportActivity)
        return {};
    const fdb::History_t history = GetFitnessData(node);
    // The activity or leg may be gone since the node was made; there is then no course, and the
    // caller gets an empty pointer.
    if (history.IsEmpty())
        return {};
    // Valid for both types let through above, so this cast depends on that test. Start time and
    // sport are taken from the node, the rest from the history just read.
    const auto& activity = node.As<Activity_t>();
    return history.MakeCourse(activity.GetStartTime(), activity.GetSportCategory(), MakeUniqueCourseName(name));
}

} // namespace fds
