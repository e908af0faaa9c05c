#include "fds/Database.h"

#include "fdb/course/CoursePoint.h"
#include "fdb/track/TrackPoint.h"
#include "fdi/Connection.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/track/TrackQueries.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fds/convert/ConvertFdbToFdi.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/impl/ActivityRecords.h"
#include "fds/nodes/Nodes.h"
#include "sql/Savepoint.h"

#include <algorithm>

namespace fds {
namespace {

using enum NodeType_t;

/// Returns whether anything was deleted. The first lap gives the activity the start of the second.
bool DeleteLap(Id_t lapId)
{
    auto activity = fdi::LoadActivityOfLap(lapId);
    if (!activity)
        return false;
    auto& laps = activity->laps;
    const auto lap = std::ranges::find(laps, lapId, [](const fdi::ActivityLap_t& each) { return each.row.id; });
    if (lap == laps.end())
        return false;
    if (lap == laps.begin()) {
        if (laps.size() == 1)
            return false;
        activity->row.Set(&fdi::ActivityData_t::startTime, laps[1].row.startTime);
    }
    FlagActivitySpanDeleted(*activity, lap->row.startTime, lap->row.endTime);
    SaveActivityRecord(*activity);
    return true;
}

/// A leg takes the transitions next to it along. What would leave the session without segments is not done: it
/// would have no segment left to take its start from, and no leg to be a session of.
bool DeleteSegment(Id_t segmentId)
{
    auto activity = fdi::LoadActivityOfSegment(segmentId);
    if (!activity)
        return false;
    auto& segments = activity->segments;
    const auto found =
        std::ranges::find(segments, segmentId, [](const fdi::ActivitySegment_t& each) { return each.row.id; });
    if (found == segments.end())
        return false;
    std::size_t first = static_cast<std::size_t>(found - segments.begin());
    std::size_t last = first;
    if (first > 0 && !segments[first - 1].row.sportId)
        --first;
    if (last + 1 < segments.size() && !segments[last + 1].row.sportId)
        ++last;
    if (first == 0 && last + 1 == segments.size())
        return false;
    const glo::Time_t from = segments[first].row.startTime;
    const glo::Time_t to = segments[last].row.endTime;
    for (std::size_t index = first; index <= last; ++index)
        segments[index].row.deleted = true;
    if (first == 0)
        activity->row.Set(&fdi::ActivityData_t::startTime, segments[last + 1].row.startTime);
    FlagActivitySpanDeleted(*activity, from, to);
    SaveActivityRecord(*activity);
    return true;
}

/// Replaces the track's point of that second, or adds one to the segment that spans it.
void StoreTrackPoint(Id_t trackId, fdi::TrackPointData_t point)
{
    const auto connection = fdi::GetConnection();
    const auto stored =
        connection->SelectFirst("select p.TrackPointId, p.TrackSegmentId from TrackPoints p "
                                "join TrackSegments s on s.TrackSegmentId = p.TrackSegmentId "
                                "where s.TrackId = @TrackId and p.PointTime = @PointTime",
                                {{"@TrackId", trackId}, {"@PointTime", point.pointTime}}, [](const sql::Query_t& row) {
                                    return std::pair{row.GetInt64(0), row.GetInt64(1)};
                                });
    if (!stored) {
        fdi::InsertTrackPointAtTime(trackId, point);
        return;
    }
    point.id = stored->first;
    point.trackSegmentId = stored->second;
    point.modified = true;
    fdi::TrackPointDataManager_t::Save(point);
}

} // namespace

// False when nothing was deleted (a node that is not deletable, a lap or segment that is gone or is the last), so
// that the delete command can tell the user rather than refresh a tree that did not change.
bool Database_t::DeleteNode(const Node_t& node)
{
    if (!node.IsDeletable())
        return false;
    const Id_t id = node.GetId();
    const auto connection = fdi::GetConnection();
    sql::Savepoint_t savepoint{*connection};
    bool deleted = true;
    switch (node.GetType()) {
    case Folder:
        fdi::DeleteFolderTree(id);
        break;
    case Week: {
        const auto& week = node.As<Week_t>();
        fdi::DeleteWeekActivities(id, week.GetFromDate(), week.GetToDate());
        break;
    }
    case Activity:
    case MultisportSession:
        fdi::DeleteActivity(id);
        break;
    case MultisportActivity:
    case MultisportTransition:
        deleted = DeleteSegment(id);
        break;
    case Lap:
        deleted = DeleteLap(id);
        break;
    case Course:
        fdi::DeleteCourse(id);
        break;
    case CoursePoint:
        fdi::CoursePointDataManager_t::DeleteById(id);
        break;
    case Workout:
        fdi::DeleteWorkout(id);
        break;
    }
    savepoint.Release();
    return deleted;
}

std::vector<fdb::CoursePoint_t> Database_t::GetCoursePoints(const Node_t& course)
{
    std::vector<fdb::CoursePoint_t> points;
    for (const fdi::CoursePointData_t& row : fdi::GetCoursePointRows(course.GetId()))
        points.push_back(ConvertFdiToFdb_t::GetFdbCoursePoint(row));
    std::ranges::stable_sort(points, std::less{});
    return points;
}

void Database_t::UpdateCoursePoint(const Node_t& course, const fdb::CoursePoint_t& point,
                                   const fdb::TrackPoint_t* trackPoint)
{
    const Id_t courseId = course.GetId();
    const auto connection = fdi::GetConnection();
    sql::Savepoint_t savepoint{*connection};
    fdi::CoursePoint_t record{ConvertFdbToFdi_t::ConvertCoursePoint(point)};
    fdi::AddCoursePoint(courseId, record);
    if (trackPoint != nullptr) {
        if (const auto row = fdi::CourseDataManager_t::Select(courseId, fdi::AllowMissing))
            StoreTrackPoint(row->trackId, ConvertFdbToFdi_t::ConvertTrackPoint(point.GetTime(), *trackPoint));
    }
    savepoint.Release();
}

} // namespace fds
