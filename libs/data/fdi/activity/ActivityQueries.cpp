#include "fdi/activity/ActivityQueries.h"

#include "fdi/Connection.h"
#include "fdi/folders/FolderSubtree.h"
#include "fdi/impl/RecordParts.h"
#include "fdi/totals/TotalsRefresh.h"
#include "fdi/track/TrackQueries.h"
#include "sql/DatabaseIntf.h"
#include "sql/Savepoint.h"

#include <algorithm>
#include <map>
#include <string>

namespace fdi {
namespace {

/// Runs a select of ids over the activities filed in the folder or below it.
glo::Optional_t<Id_t> SelectInFolderTree(Id_t folderId, const std::string& clauses, sql::Bindings_t bindings = {})
{
    FillChildFolderIds(folderId, SubtreeSeed_t::Folder);
    return GetConnection()->SelectValue<Id_t>(
        "select a.ActivityId from Activities a where exists (select 1 from FolderActivities fa "
        "join ChildFolderIds cf on cf.FolderId = fa.FolderId where fa.ActivityId = a.ActivityId) " +
            clauses,
        bindings);
}

/// Whether the file is to hold no points of the track but those in memory, which a save then gives their ids.
bool IsNewTrack(const Track_t& track)
{
    return !track.row.IsStored() && std::ranges::none_of(track.segments, [](const TrackSegment_t& segment) {
        return segment.row.IsStored() || std::ranges::any_of(segment.points, &Row_t::IsStored);
    });
}

bool HasSensorTypes(const Track_t& track)
{
    return std::ranges::any_of(track.segments, [](const TrackSegment_t& segment) {
        return std::ranges::any_of(segment.points,
                                   [](const TrackPointData_t& point) { return point.legacySensorType.IsPresent(); });
    });
}

using LapSensorTypes_t = std::map<Id_t, int>;

/// For each stored lap, the sensor type that most of the points within its times carry; of two as common, the lower.
/// Counted from the file: the activity's own laps and the points of all its track's segments.
LapSensorTypes_t ReadLapSensorTypes(Id_t activityId)
{
    LapSensorTypes_t commonestTypeOfLap;
    GetConnection()->ForEachRow(
        "select lap.ActivityLapId as ActivityLapId, p.LegacySensorType as LegacySensorType from Activities a "
        "join ActivityLaps lap on lap.ActivityId = a.ActivityId "
        "join TrackSegments seg on seg.TrackId = a.TrackId "
        "cross join TrackPoints p on p.TrackSegmentId = seg.TrackSegmentId "
        "and p.PointTime between lap.StartTime and lap.EndTime "
        "where a.ActivityId = @ActivityId and p.LegacySensorType is not null "
        "group by lap.ActivityLapId, p.LegacySensorType order by count(*) desc, p.LegacySensorType",
        {{"@ActivityId", activityId}}, [&](const sql::Query_t& query) {
            commonestTypeOfLap.try_emplace(query.GetInt64("ActivityLapId"), query.GetInt("LegacySensorType"));
        });
    return commonestTypeOfLap;
}

/// The same counted from memory, for an activity whose laps and points the save has just inserted, all of them: what
/// the file holds of it is what memory holds, and reading every point back would cost more than storing it.
LapSensorTypes_t CountLapSensorTypes(const Activity_t& activity)
{
    LapSensorTypes_t commonestTypeOfLap;
    for (const ActivityLap_t& lap : activity.laps) {
        if (!lap.row.IsStored() || lap.row.deleted)
            continue;
        std::map<int, int> counts;
        for (const TrackSegment_t& segment : activity.track.segments) {
            if (!segment.row.IsStored() || segment.row.deleted)
                continue;
            for (const TrackPointData_t& point : segment.points) {
                if (point.IsStored() && !point.deleted && point.legacySensorType &&
                    point.pointTime >= lap.row.startTime && point.pointTime <= lap.row.endTime)
                    ++counts[static_cast<int>(*point.legacySensorType)];
            }
        }
        // The map runs from the lowest type, and the first of equal counts is taken.
        const auto commonest = std::ranges::max_element(counts, std::ranges::less{},
                                                        [](const auto& typeAndCount) { return typeAndCount.second; });
        if (commonest != counts.end())
            commonestTypeOfLap.emplace(lap.row.id, commonest->first);
    }
    return commonestTypeOfLap;
}

void SetLapSensorTypes(const LapSensorTypes_t& commonestTypeOfLap)
{
    if (commonestTypeOfLap.empty())
        return;
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    const auto update = connection->CreateQuery(
        "update ActivityLaps set LegacySensorType = @LegacySensorType where ActivityLapId = @ActivityLapId");
    for (const auto& [lapId, type] : commonestTypeOfLap) {
        update->Bind({{"@LegacySensorType", type}, {"@ActivityLapId", lapId}});
        update->Execute();
    }
    savepoint.Release();
}

} // namespace

void SaveActivity(Activity_t& activity)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    // A new activity on a new track has in memory all that the file will hold of it, and most new tracks carry no
    // sensor types, which reading every point back would find out at length.
    const bool newTrack = IsNewTrack(activity.track);
    const bool allInMemory = newTrack && !activity.row.IsStored();
    const bool lapsTakeSensorTypes = !newTrack || HasSensorTypes(activity.track);
    RefreshActivityTotals(activity);
    SaveBothTotals(activity);
    activity.row.dataSourceId = SaveNewDataSource(activity.dataSource);

    activity.track.row.Set(&TrackData_t::dataSourceId, activity.row.dataSourceId);
    SaveTrack(activity.track);
    activity.row.Set(&ActivityData_t::trackId, activity.track.row.id);
    ActivityDataManager_t::Save(activity.row);

    for (ActivityLap_t& lap : activity.laps) {
        lap.row.activityId = activity.row.id;
        SaveActivityLap(lap);
    }
    for (ActivitySegment_t& segment : activity.segments) {
        segment.row.activityId = activity.row.id;
        SaveActivitySegment(segment);
    }
    if (allInMemory)
        SetLapSensorTypes(CountLapSensorTypes(activity));
    else if (lapsTakeSensorTypes)
        UpdateLapLegacySensorTypes(activity.row.id);
    savepoint.Release();
}

void SaveActivityLap(ActivityLap_t& lap)
{
    SaveWithTotals<ActivityLapDataManager_t>(lap);
}

void SaveActivitySegment(ActivitySegment_t& segment)
{
    SaveWithTotals<ActivitySegmentDataManager_t>(segment);
}

void UpdateLapLegacySensorTypes(Id_t activityId)
{
    SetLapSensorTypes(ReadLapSensorTypes(activityId));
}

// Each of these three is a single statement, which holds or fails whole and forms one step of undo by itself: a
// savepoint around it would add nothing.
void DeleteActivity(Id_t activityId)
{
    ActivityDataManager_t::Delete(*GetConnection(), activityId);
}

void SetActivitySport(Id_t activityId, Id_t sportId)
{
    GetConnection()->Execute("update Activities set SportId = @SportId where ActivityId = @ActivityId",
                             {{"@SportId", sportId}, {"@ActivityId", activityId}});
}

void SetActivitySegmentSport(Id_t activitySegmentId, glo::Optional_t<Id_t> sportId)
{
    GetConnection()->Execute(
        "update ActivitySegments set SportId = @SportId where ActivitySegmentId = @ActivitySegmentId",
        {{"@SportId", sportId}, {"@ActivitySegmentId", activitySegmentId}});
}

bool ActivityHasSegments(Id_t activityId)
{
    return GetConnection()->HasRow("select 1 from ActivitySegments where ActivityId = @ActivityId limit 1",
                                   {{"@ActivityId", activityId}});
}

bool ActivityHasTrackPoints(Id_t activityId)
{
    return GetConnection()->HasRow("select 1 from Activities join TrackSegments using (TrackId) "
                                   "join TrackPoints using (TrackSegmentId) where ActivityId = @ActivityId limit 1",
                                   {{"@ActivityId", activityId}});
}

glo::Optional_t<Id_t> GetLatestActivityId()
{
    return GetConnection()->SelectValue<Id_t>("select ActivityId from Activities order by StartTime desc limit 1");
}

glo::Optional_t<Id_t> GetLatestActivityIdInFolderTree(Id_t folderId)
{
    return SelectInFolderTree(folderId, "order by a.StartTime desc limit 1");
}

glo::Optional_t<Id_t> FindActivityByStartTime(glo::Time_t startTime, Id_t folderId)
{
    return SelectInFolderTree(folderId, "and a.StartTime = @StartTime", {{"@StartTime", startTime}});
}

} // namespace fdi
