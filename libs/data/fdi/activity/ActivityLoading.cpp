/*
 * Builds activities, or single parts of them, from the database. A full load selects the
 * activity's row, uses the ids in it to fetch the track, sport category and data source, and
 * attaches totals, laps and segments before it clears the change flags. One totals reader is
 * handed down through all the steps of a load. Loads that start from a lap or segment select that
 * row first and go on through its activity id.
 */
#include "fdi/activity/ActivityLoading.h"

#include "fdi/Connection.h"
#include "fdi/account/SportQueries.h"
#include "fdi/impl/RecordParts.h"
#include "fdi/impl/SelectRows.h"
#include "fdi/track/TrackQueries.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"

namespace fdi {
namespace {

Id_t GetTrackId(Id_t activityId)
{
    return ActivityDataManager_t::Select(activityId, MustExist)->trackId;
}

/// `Manager` is that of laps or of segments, here and below.
template <class Manager>
glo::Optional_t<Activity_t> LoadActivityOfPart(Id_t partId)
{
    // A missing part gives an empty result, whereas the track loads below demand that the part
    // exists.
    const auto part = Manager::Select(partId, AllowMissing);
    return part ? LoadActivity(part->activityId) : std::nullopt;
}

template <class Manager>
Track_t LoadTrackOfPart(Id_t partId)
{
    const auto part = Manager::Select(partId, MustExist);
    // A part has no track of its own: its activity names the track, and its start and end times
    // cut out the range.
    return LoadTrackRange(GetTrackId(part->activityId), part->startTime, part->endTime);
}

std::vector<ActivityLap_t> ReadActivityLaps(Id_t activityId, TotalsReader_t& totals)
{
    return WithStoredTotals(
        SelectRows<ActivityLapDataManager_t>("from ActivityLaps where ActivityId = @ActivityId order by StartTime",
                                             {{"@ActivityId", activityId}}),
        totals);
}

void ReadSegmentLaps(ActivitySegment_t& segment, TotalsReader_t& totals)
{
    // The view SegmentLaps_vw decides which laps belong to the segment. These are rows read
    // afresh, so a change to one does not reach the same lap in the activity's own list.
    auto rows = SelectRows<ActivityLapDataManager_t>(
        "from ActivityLaps where ActivityLapId in "
        "(select ActivityLapId from SegmentLaps_vw where ActivitySegmentId = @ActivitySegmentId) order by StartTime",
        {{"@ActivitySegmentId", segment.row.id}});
    for (ActivityLap_t& lap : WithStoredTotals(std::move(rows), totals))
        segment.AddLap(std::move(lap));
}

std::vector<ActivitySegment_t> ReadActivitySegments(Id_t activityId, TotalsReader_t& totals)
{
    // The "seg." prefix is needed because both joined tables have a SportId. The left join keeps
    // segments without a sport, whose category then reads as NULL and stays absent.
    const std::string statement = MakeSelect<ActivitySegmentDataManager_t>(
        ", s.SportCategoryId as SportCategoryId from ActivitySegments seg "
        "left join Sports s on s.SportId = seg.SportId where seg.ActivityId = @ActivityId order by seg.StartTime",
        "seg.");
    std::vector<ActivitySegment_t> segments;
    GetConnection()->ForEachRow(statement, {{"@ActivityId", activityId}}, [&](const sql::Query_t& query) {
        // The reference holds only until the next emplace_back, so the segment is completed within
        // this one call.
        ActivitySegment_t& segment = segments.emplace_back(ActivitySegmentDataManager_t::ReadRow(query));
        segment.sportCategoryId = query.GetOptionalInt64("SportCategoryId");
        LoadBothTotals(segment, totals);
        ReadSegmentLaps(segment, totals);
    });
    return segments;
}

} // namespace

glo::Optional_t<Activity_t> LoadActivity(Id_t activityId)
{
    win::ScopedTrace_t trace{"fdi::LoadActivity Start LoadActivity\n", "fdi::LoadActivity End : Elapsed Time: "};
    const auto row = ActivityDataManager_t::Select(activityId, AllowMissing);
    if (!row) {
        // The log tells a load that found nothing by its start line alone.
        trace.Dismiss();
        return {};
    }

    try {
        Activity_t activity{*row, LoadTrack(row->trackId)};
        // The sport's row must exist; if it is gone, the whole load fails rather than leaving the
        // category at 0.
        activity.sportCategoryId = GetSportCategoryId(row->sportId);
        TotalsReader_t totals;
        LoadBothTotals(activity, totals);
        activity.laps = ReadActivityLaps(activityId, totals);
        activity.segments = ReadActivitySegments(activityId, totals);
        activity.dataSource = LoadDataSource(row->dataSourceId);
        trace.End();
        // Comes after every part is attached, since it reaches only the parts that are already
        // there.
        activity.ClearModified();
        return activity;
    } catch (...) {
        // The end line tells of a load that was done; one that failed on the way leaves its start line alone.
        trace.Dismiss();
        // The caller gets the exception, never a half-filled activity.
        throw;
    }
}

glo::Optional_t<Activity_t> LoadActivityOfLap(Id_t activityLapId)
{
    return LoadActivityOfPart<ActivityLapDataManager_t>(activityLapId);
}

glo::Optional_t<Activity_t> LoadActivityOfSegment(Id_t activitySegmentId)
{
    return LoadActivityOfPart<ActivitySegmentDataManager_t>(activitySegmentId);
}

std::vector<ActivityLap_t> LoadActivityLaps(Id_t activityId)
{
    TotalsReader_t totals;
    return ReadActivityLaps(activityId, totals);
}

std::vector<ActivitySegment_t> LoadActivitySegments(Id_t activityId)
{
    TotalsReader_t totals;
    return ReadActivitySegments(activityId, totals);
}

void LoadSegmentLaps(ActivitySegment_t& segment)
{
    // The laps are added to those already in the segment: one that came with 3 laps from
    // LoadActivitySegments would hold 6 after this call.
    TotalsReader_t totals;
    ReadSegmentLaps(segment, totals);
}

Track_t LoadActivityTrack(Id_t activityId)
{
    return LoadTrack(GetTrackId(activityId));
}

Track_t LoadLapTrack(Id_t activityLapId)
{
    return LoadTrackOfPart<ActivityLapDataManager_t>(activityLapId);
}

Track_t LoadSegmentTrack(Id_t activitySegmentId)
{
    return LoadTrackOfPart<ActivitySegmentDataManager_t>(activitySegmentId);
}

LapSport_t GetLapSport(Id_t activityLapId)
{
    // The case picks the sport id to join on. Without segments it is the activity's; otherwise it
    // is that of the segment the view gives for the lap. If no segment holds the lap, or its
    // segment has no sport, the id is NULL, which equals no SportId, so the inner join drops the
    // row and both fields of the result stay absent. An unknown lap id ends the same way.
    return GetConnection()
        ->SelectFirst("select s.SportCategoryId, s.SportId from ActivityLaps lap "
                      "join Activities a on a.ActivityId = lap.ActivityId "
                      "join Sports s on s.SportId = case "
                      "when not exists (select 1 from ActivitySegments where ActivityId = a.ActivityId) then a.SportId "
                      "else (select seg.SportId from SegmentLaps_vw v "
                      "join ActivitySegments seg on seg.ActivitySegmentId = v.ActivitySegmentId "
                      "where v.ActivityLapId = @ActivityLapId) end "
                      "where lap.ActivityLapId = @ActivityLapId",
                      {{"@ActivityLapId", activityLapId}},
                      [](const sql::Query_t& query) {
                          return LapSport_t{query.GetInt64("SportCategoryId"), query.GetInt64("SportId")};
                      })
        .GetOr({});
}

} // namespace fdi
