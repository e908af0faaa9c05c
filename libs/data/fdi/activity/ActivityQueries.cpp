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

/// Whether the file is to hold no points of the track but those in memory, and none of them has a legacy sensor type:
/// then no lap can take one from them. Asked before the track is stored, which gives its rows their ids.
bool IsNewTrackWithoutSensorTypes(const Track_t& track)
{
    const auto isStoredOrTyped = [](const TrackPointData_t& point) {
        return point.IsStored() || point.legacySensorType.IsPresent();
    };
    return !track.row.IsStored() && std::ranges::none_of(track.segments, [&](const TrackSegment_t& segment) {
        return segment.row.IsStored() || std::ranges::any_of(segment.points, isStoredOrTyped);
    });
}

} // namespace

void SaveActivity(Activity_t& activity)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    // Most new tracks carry no sensor types, and looking for them would read every point back from the file.
    const bool lapsTakeSensorTypes = !IsNewTrackWithoutSensorTypes(activity.track);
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
    if (lapsTakeSensorTypes)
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
    const auto connection = GetConnection();
    std::map<Id_t, int> commonestTypeOfLap;
    connection->ForEachRow(
        "select lap.ActivityLapId as ActivityLapId, p.LegacySensorType as LegacySensorType from Activities a "
        "join ActivityLaps lap on lap.ActivityId = a.ActivityId "
        "join TrackSegments seg on seg.TrackId = a.TrackId "
        "cross join TrackPoints p on p.TrackSegmentId = seg.TrackSegmentId "
        "and p.PointTime between lap.StartTime and lap.EndTime "
        "where a.ActivityId = @ActivityId and p.LegacySensorType is not null "
        "group by lap.ActivityLapId, p.LegacySensorType order by count(*) desc",
        {{"@ActivityId", activityId}}, [&](const sql::Query_t& query) {
            commonestTypeOfLap.try_emplace(query.GetInt64("ActivityLapId"), query.GetInt("LegacySensorType"));
        });
    if (commonestTypeOfLap.empty())
        return;

    sql::Savepoint_t savepoint{*connection};
    const auto update = connection->CreateQuery(
        "update ActivityLaps set LegacySensorType = @LegacySensorType where ActivityLapId = @ActivityLapId");
    for (const auto& [lapId, type] : commonestTypeOfLap) {
        update->Bind({{"@LegacySensorType", type}, {"@ActivityLapId", lapId}});
        update->Execute();
    }
    savepoint.Release();
}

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
