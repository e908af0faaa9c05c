/*
 * Recomputes the totals of an activity or a course in memory, from the bottom up: laps from the
 * track, then segments from laps, then the whole from its parts. The order matters, because each
 * sum dereferences the totals of its parts that are not deleted. At each of these levels the
 * device's values take precedence, so they also enter the sums above. Course points stand apart:
 * they need only the track, and one function computes a single point from the database.
 */
#include "fdi/totals/TotalsRefresh.h"

#include "fdi/Connection.h"
#include "fdi/totals/TotalsArithmetic.h"
#include "fdi/track/TrackQueries.h"
#include "sql/DatabaseIntf.h"

#include <algorithm>
#include <vector>

namespace fdi {
namespace {

void SetMergedTotals(DeviceTotalsOwner_t& record, const Totals_t& computed)
{
    // If the device gave 10000 m and no ascent, and we computed 9980 m and 120 m of ascent, the
    // record gets 10000 m and 120 m. SetTotals keeps the id of a stored row.
    record.SetTotals(record.deviceTotals ? MergeTotals(*record.deviceTotals, computed) : computed);
}

template <class Part>
Totals_t SumParts(const std::vector<Part>& parts)
{
    // Parts marked deleted may have no totals, since the compute functions skip them; all others
    // must have theirs by now.
    std::vector<Totals_t> totals;
    for (const Part& part : parts)
        if (!part.row.deleted)
            totals.push_back(*part.totals);
    return SumTotals(totals);
}

// Uses the laps that lie inside the segment and fills the time between them from the track.
// `covered` is the end of what is already counted. For a segment from 0 to 100 with laps 10-40,
// 40-70 and 60-90, the parts are the track 0-10, the first two laps and the track 70-100; the
// third lap starts before 70 and is skipped, so that no time counts twice. The laps must be in
// time order.
Totals_t ComputeSegmentTotals(const Activity_t& activity, const ActivitySegmentData_t& segment)
{
    std::vector<Totals_t> parts;
    glo::Time_t covered = segment.startTime;
    const auto addGapUpTo = [&](glo::Time_t time) {
        if (covered < time)
            parts.push_back(ComputeIntervalTotals(activity.track, covered, time));
    };
    const auto isInside = [&](glo::Time_t time) { return segment.startTime <= time && time <= segment.endTime; };

    for (const ActivityLap_t& lap : activity.laps) {
        if (lap.row.deleted || lap.row.startTime < covered || !isInside(lap.row.startTime) ||
            !isInside(lap.row.endTime))
            continue;
        addGapUpTo(lap.row.startTime);
        parts.push_back(*lap.totals);
        covered = lap.row.endTime;
        // Without this stop, a lap of no length at the very last second would still pass the test
        // above and be added.
        if (covered == segment.endTime)
            break;
    }
    addGapUpTo(segment.endTime);
    return SumTotals(parts);
}

/// The first point at this second or after it that is not marked deleted, or null. Of several equally early
/// ones, that of the first segment.
const TrackPointData_t* FindEarliestPointFrom(const Track_t& track, glo::Time_t time)
{
    const TrackPointData_t* earliest = nullptr;
    for (const TrackSegment_t& segment : track.segments) {
        const auto points = segment.GetPointsFrom(time);
        // Looks for the value false in `deleted`. Taking the first match as the earliest relies on
        // the points of a segment being in time order.
        const auto found = std::ranges::find(points, false, &TrackPointData_t::deleted);
        if (found != points.end() && (!earliest || found->pointTime < earliest->pointTime))
            earliest = &*found;
    }
    return earliest;
}

/// The distance and the time up to the track's point at `time`; nothing when it has no point at that second.
glo::Optional_t<Totals_t> ComputeTotalsUpTo(const Track_t& track, glo::Time_t trackStart, glo::Time_t time)
{
    const TrackPointData_t* point = FindEarliestPointFrom(track, time);
    // The search may return a later point: with points at 10 and 12, asking for 11 finds 12, which
    // must not count.
    if (!point || point->pointTime != time)
        return {};
    Totals_t totals;
    totals.Set(&Totals_t::totalDistance, point->distanceFromStart);
    totals.Set(&Totals_t::totalTime, (time - trackStart).GetSeconds());
    return totals;
}

} // namespace

void RefreshActivityTotals(Activity_t& activity)
{
    // Comes first because both branches below read the totals of the laps.
    ComputeActivityLapTotals(activity);
    if (activity.segments.empty())
        ComputeActivityTotalsFromLaps(activity);
    else
        ComputeMultisportActivityTotals(activity);
}

void ComputeActivityLapTotals(Activity_t& activity)
{
    // Both ends of an interval are included, so a point at the second where one lap ends and the
    // next starts belongs to both, and the distance between them has no hole.
    for (ActivityLap_t& lap : activity.laps)
        if (!lap.row.deleted)
            SetMergedTotals(lap, ComputeIntervalTotals(activity.track, lap.row.startTime, lap.row.endTime));
}

void ComputeActivityTotalsFromLaps(Activity_t& activity)
{
    // Units that start each lap a second after the end of the one before leave a gap that is no pause: the track goes
    // on through it, and so do the activity's time and distance. A longer gap is a pause.
    constexpr glo::TimeSpan_t MaxSeamlessGap{2};
    std::vector<Totals_t> parts;
    glo::Optional_t<glo::Time_t> previousEnd;
    for (const ActivityLap_t& lap : activity.laps) {
        if (lap.row.deleted)
            continue;
        // After a lap that ends at 100, a start at 101 or 102 adds the gap as a part of its own. A
        // start at 103 leaves it out as a pause, and one at 100 or earlier leaves no gap.
        if (previousEnd && *previousEnd < lap.row.startTime && lap.row.startTime - *previousEnd <= MaxSeamlessGap)
            parts.push_back(ComputeSeamlessGapTotals(activity.track, *previousEnd, lap.row.startTime));
        parts.push_back(*lap.totals);
        // Deleted laps do not get here, so their time becomes part of the gap before the next lap.
        previousEnd = lap.row.endTime;
    }
    SetMergedTotals(activity, SumTotals(parts));
}

void ComputeMultisportActivityTotals(Activity_t& activity)
{
    for (ActivitySegment_t& segment : activity.segments)
        if (!segment.row.deleted)
            SetMergedTotals(segment, ComputeSegmentTotals(activity, segment.row));
    // Time between segments is in no part and so does not enter the activity's sum.
    SetMergedTotals(activity, SumParts(activity.segments));
}

void RefreshCourseTotals(Course_t& course)
{
    ComputeCourseLapTotals(course);
    ComputeCourseTotalsFromLaps(course);
    ComputeCoursePointTotals(course);
}

void ComputeCourseLapTotals(Course_t& course)
{
    for (CourseLap_t& lap : course.laps) {
        if (lap.row.deleted)
            continue;
        // A lap without both times still gets totals, empty but for what the device reported,
        // because the sum over the laps dereferences them.
        const bool hasTimes = lap.row.startTime && lap.row.endTime;
        SetMergedTotals(lap, hasTimes ? ComputeIntervalTotals(course.track, *lap.row.startTime, *lap.row.endTime)
                                      : Totals_t{});
    }
}

void ComputeCourseTotalsFromLaps(Course_t& course)
{
    // Unlike for an activity, gaps between laps are not filled from the track.
    SetMergedTotals(course, SumParts(course.laps));
}

void ComputeCoursePointTotals(Course_t& course)
{
    // Time 0 makes this the earliest point of the whole track that is not deleted, from which the
    // times of the course points count. Without one, their totals are cleared.
    const TrackPointData_t* first = FindEarliestPointFrom(course.track, glo::Time_t{0});
    for (CoursePoint_t& point : course.coursePoints)
        if (!point.row.deleted)
            point.SetTotals(first ? ComputeTotalsUpTo(course.track, first->pointTime, point.row.pointTime)
                                  : std::nullopt);
}

void ComputeCoursePointTotalsFromDatabase(CoursePoint_t& point)
{
    // Stays absent when the track has no points or none at the second of the course point.
    point.totals.Reset();
    const Id_t trackId = CourseDataManager_t::Select(point.row.courseId, MustExist)->trackId;
    const auto trackStart = GetConnection()->SelectValue<glo::Time_t>(
        "select min(p.PointTime) from TrackSegments s join TrackPoints p on p.TrackSegmentId = s.TrackSegmentId "
        "where s.TrackId = @TrackId",
        {{"@TrackId", trackId}});
    const glo::Time_t time = point.row.pointTime;
    // Loads just the one second of the track; its start has to come from the query above because
    // this range does not contain it.
    if (trackStart)
        point.totals = ComputeTotalsUpTo(LoadTrackRange(trackId, time, time), *trackStart, time);
}

Totals_t LoadTotalsOrEmpty(glo::Optional_t<Id_t> totalsTableId)
{
    // No id and an id whose row is gone give the same empty totals.
    return totalsTableId ? TotalsManager_t::Select(*totalsTableId, AllowMissing).GetOr(Totals_t{}) : Totals_t{};
}

} // namespace fdi
