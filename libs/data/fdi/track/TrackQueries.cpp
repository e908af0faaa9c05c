#include "fdi/track/TrackQueries.h"

#include "fdi/Connection.h"
#include "fdi/impl/SelectRows.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "sql/Savepoint.h"
#include "sql/journal/JournalingDatabase.h"

#include <algorithm>

namespace fdi {
namespace {

/// The segments that have points between the two times, with those points, read in one pass over the index. A
/// point's segment is known from its own row, so the segments need no query of their own. Ordering by the
/// segment's column rather than the point's lets the indexes deliver the rows without a sort.
std::vector<TrackSegment_t> SelectSegments(Id_t trackId, glo::Time_t startTime, glo::Time_t endTime)
{
    std::vector<TrackSegment_t> segments;
    GetConnection()->ForEachRow(
        MakeSelect<TrackPointDataManager_t>("from TrackSegments s join TrackPoints p using (TrackSegmentId) "
                                            "where s.TrackId = @TrackId and p.PointTime between @StartTime and "
                                            "@EndTime order by s.TrackSegmentId, p.PointTime",
                                            "p."),
        {{"@TrackId", trackId}, {"@StartTime", startTime}, {"@EndTime", endTime}}, [&](const sql::Query_t& query) {
            TrackPointData_t point = TrackPointDataManager_t::ReadRowByPosition(query);
            if (segments.empty() || segments.back().row.id != point.trackSegmentId) {
                TrackSegment_t& segment = segments.emplace_back();
                segment.row.id = point.trackSegmentId;
                segment.row.trackId = trackId;
                segment.row.modified = true; // As every row read is.
            }
            segments.back().points.push_back(point);
        });
    return segments;
}

/// The column refuses a negative distance, so one is stored as none; a single point added to a course goes the same
/// way as a whole segment, rather than fail on the table's check.
void PlaceInSegment(TrackPointData_t& point, Id_t trackSegmentId)
{
    point.Set(&TrackPointData_t::trackSegmentId, trackSegmentId);
    if (point.distanceFromStart && *point.distanceFromStart < 0)
        point.distanceFromStart.Reset();
}

} // namespace

Track_t LoadTrack(Id_t trackId)
{
    Track_t track{*TrackDataManager_t::Select(trackId, MustExist)};
    LoadTrackPoints(track);
    return track;
}

// A whole track is the range of every time a point can hold. Read segment by segment, each segment's points are
// already together, so no segment is searched for; ordering the segments by their first point afterwards gives the
// order that one pass over the points in time would, also when the spans of two segments interleave.
void LoadTrackPoints(Track_t& track)
{
    // Timed from before the statement is prepared rather than from its binding: preparing it takes a small part of
    // the millisecond in which the time is told.
    win::ScopedTrace_t trace{{}, "fdi::LoadTrackPoints: End Process Trackpoints: Elapsed Time "};
    try {
        track.segments = SelectSegments(track.row.id, glo::Time_t{0}, glo::Time_t{glo::Time_t::MaxSeconds});
    } catch (...) {
        // The end line tells of points that were all read; a read that failed on the way writes none.
        trace.Dismiss();
        throw;
    }
    trace.End();
    std::ranges::stable_sort(track.segments, std::less{},
                             [](const TrackSegment_t& segment) { return segment.points.at(0).pointTime; });
}

Track_t LoadTrackRange(Id_t trackId, glo::Time_t startTime, glo::Time_t endTime)
{
    Track_t track;
    track.segments = SelectSegments(trackId, startTime, endTime);
    for (TrackSegment_t& segment : track.segments) {
        segment.row = {};
        for (TrackPointData_t& point : segment.points)
            point.id = 0;
    }
    return track;
}

void SaveTrack(Track_t& track)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    TrackDataManager_t::Save(track.row);
    for (TrackSegment_t& segment : track.segments) {
        segment.row.Set(&TrackSegmentData_t::trackId, track.row.id);
        SaveTrackSegment(segment);
    }
    savepoint.Release();
}

void SaveTrackSegment(TrackSegment_t& segment)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    // The new points of a new segment go when an undo removes it, so the journal needs no entry for each; that they
    // all belong to the segment spares it looking at each for its parent.
    const bool allNew = !segment.row.IsStored() && std::ranges::none_of(segment.points, &Row_t::IsStored);
    TrackSegmentDataManager_t::Save(segment.row);
    // The points of a deleted segment have just gone with it.
    if (!segment.row.deleted) {
        for (TrackPointData_t& point : segment.points)
            PlaceInSegment(point, segment.row.id);
        const auto save = [&] { TrackPointDataManager_t::SaveAll(segment.points); };
        if (allNew)
            sql::InsertUnderNewParent(*connection, "TrackPoints", segment.row.id, save);
        else
            save();
    }
    savepoint.Release();
}

bool InsertTrackPointAtTime(Id_t trackId, TrackPointData_t& point)
{
    const auto connection = GetConnection();
    const std::string fromPoints =
        " from TrackSegments s join TrackPoints p on p.TrackSegmentId = s.TrackSegmentId where s.TrackId = @TrackId ";
    const sql::Bindings_t bindings{{"@TrackId", trackId}, {"@PointTime", point.pointTime}};
    if (connection->HasRow("select p.TrackPointId" + fromPoints + "and p.PointTime = @PointTime", bindings))
        return false;

    const auto segmentId = connection->SelectValue<Id_t>(
        "select s.TrackSegmentId" + fromPoints +
            "group by s.TrackSegmentId having @PointTime between min(p.PointTime) and max(p.PointTime)",
        bindings);
    if (!segmentId)
        return false;
    point.ResetForInsert();
    PlaceInSegment(point, *segmentId);
    return TrackPointDataManager_t::Save(point);
}

} // namespace fdi
