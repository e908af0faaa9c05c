/*
 * Checks how totals are computed over a stretch of track, summed over parts and refreshed for a
 * whole activity. The first tests pass small literal inputs to ComputeIntervalTotals and
 * SumTotals. The later ones take a sample activity, put device totals on its laps or on the
 * activity itself, call RefreshActivityTotals and read what it leaves in laps, segments and
 * activity. Sample points advance 3 m a second, so most expected distances are three times a
 * number of seconds.
 */
#include "fdi/testing/SampleRecords.h"
#include "fdi/totals/TotalsArithmetic.h"
#include "fdi/totals/TotalsRefresh.h"

#include <gtest/gtest.h>

namespace fdi {
namespace {

using namespace sample;

Track_t MakeTrackOf(std::vector<TrackSegment_t> segments)
{
    Track_t track;
    track.segments = std::move(segments);
    return track;
}

// The vector parameter lets the tests pass braced lists of parts, an empty one included.
Totals_t Sum(const std::vector<Totals_t>& parts)
{
    return SumTotals(parts);
}

TEST(IntervalTotals, AveragesAreRoundedAndLeaveZerosOut)
{
    TrackSegment_t segment;
    segment.points = {{.pointTime = At(0), .altitude = 10, .powerValue = 0, .heartRate = 0},
                      {.pointTime = At(1), .altitude = 15, .powerValue = 200, .heartRate = 100},
                      {.pointTime = At(2), .altitude = 13, .powerValue = 201, .heartRate = 101}};
    const Totals_t totals = ComputeIntervalTotals(MakeTrackOf({segment}), At(0), At(2));

    // Zeros are left out and halves round up: (100 + 101) / 2 = 100.5 gives 101, and (200 + 201) /
    // 2 gives 201. With the zero counted, power is 401 / 3 = 133.7, hence 134.
    EXPECT_EQ(totals.averageHeartRate, 101);
    EXPECT_EQ(totals.averagePower, 201);
    EXPECT_EQ(totals.averagePowerZeroExc, 201);
    EXPECT_EQ(totals.averagePowerZeroInc, 134);
    EXPECT_EQ(totals.maxPower, 201);
    // The altitude climbs from 10 to 15, then falls to 13.
    EXPECT_EQ(totals.totalAscent, 5);
    EXPECT_EQ(totals.totalDescent, 2);
    // The points carry no distance, position, speed or cadence, so these totals stay empty instead
    // of becoming 0.
    EXPECT_FALSE(totals.totalDistance || totals.averageSpeed || totals.averageCadence);
}

TEST(IntervalTotals, GapBetweenSegmentsInsideTheIntervalIsAPause)
{
    const Track_t track = MakeTrackOf({MakeTrackSegment({0, 60}), MakeTrackSegment({180, 240, 300})});

    // The gap from 60 to 180 is the pause, which leaves 240 - 120 = 120 s of movement. The
    // distance is the difference of the recorded distances, 3 * 240 - 0 = 720, so the metres
    // covered in the gap count, and the speed is 720 / 120 = 6.
    const Totals_t across = ComputeIntervalTotals(track, At(0), At(240));
    EXPECT_EQ(across.totalPauseTime, 120);
    EXPECT_EQ(across.totalMovingTime, 120);
    EXPECT_EQ(across.totalDistance, 720);
    EXPECT_EQ(across.averageSpeed, 6);
    // This interval begins inside the gap and has points on one side of it only, so there is no
    // pause.
    EXPECT_EQ(ComputeIntervalTotals(track, At(61), At(300)).totalPauseTime, 0);

    // An interval that lies wholly in the gap still has its length of 30 s, but nothing that must
    // come from points.
    const Totals_t withoutPoints = ComputeIntervalTotals(track, At(70), At(100));
    EXPECT_EQ(withoutPoints.totalMovingTime, 30);
    EXPECT_FALSE(withoutPoints.totalDistance || withoutPoints.totalAscent || withoutPoints.maxHeartRate);
}

TEST(IntervalTotals, DeletedPointsNeitherCountNorEndTheInterval)
{
    Track_t track = MakeTrackOf({MakeTrackSegment({0, 10, 900}), MakeTrackSegment({20, 30})});
    // The points left are 10, 20 and 30, which gives 90 - 30 = 60 m. The deleted point at 900 lies
    // beyond the end of the interval, and the second segment must still be read after it.
    track.segments[0].points[0].deleted = track.segments[0].points[2].deleted = true;
    EXPECT_EQ(ComputeIntervalTotals(track, At(0), At(30)).totalDistance, 60);
}

TEST(SumTotals, AveragesAreWeightedOverThePartsThatHaveThem)
{
    // A part without a heart rate adds no weight; if its 600 s counted, the average would drop to
    // 75.
    EXPECT_EQ(Sum({{.totalTime = 600, .averageHeartRate = 150}, {.totalTime = 600}}).averageHeartRate, 150);
    EXPECT_EQ(Sum({{.totalTime = 1795, .averageHeartRate = 140}}).averageHeartRate, 140);
    // Even a weight of a fraction of a second has to give back the part's own average.
    EXPECT_EQ(Sum({{.totalTime = 0.1, .averageHeartRate = 43}}).averageHeartRate, 43);
    // Averages of parts are cut, not rounded: (1 * 142 + 9 * 143) / 10 = 142.9 gives 142.
    EXPECT_EQ(Sum({{.totalTime = 1, .averagePower = 142}, {.totalTime = 9, .averagePower = 143}}).averagePower, 142);
    // A time of zero and a missing time both weigh nothing, so no average results.
    EXPECT_FALSE(Sum({{.totalTime = 0, .averageHeartRate = 150}, {.averageHeartRate = 150}}).averageHeartRate);
}

TEST(SumTotals, SumsAndMaximaNeedOnePartThatHasThem)
{
    const Totals_t sum = Sum({{.totalDistance = 900, .totalTime = 200, .totalSteps = INT32_MAX, .maxSpeed = 5},
                              {.totalTime = 100, .totalSteps = 1, .maxSpeed = 4}});
    // The speed is the summed distance over the summed time, 900 / (200 + 100), though the second
    // part has no distance.
    EXPECT_EQ(sum.averageSpeed, 3);
    EXPECT_EQ(sum.maxSpeed, 5);
    // One step more than INT32_MAX stays at the limit instead of wrapping to a negative number.
    EXPECT_EQ(sum.totalSteps, INT32_MAX);
    EXPECT_FALSE(sum.totalCalories || sum.maxPower);
    EXPECT_EQ(Sum({}), Totals_t{});
}

TEST(TotalsRefresh, WhatTheDeviceReportedWinsOverTheTrack)
{
    Activity_t run = MakeRun();
    run.laps[0].deviceTotals = Totals_t{.totalTime = 295, .totalCalories = 40, .averagePowerZeroInc = 99};
    run.deviceTotals = Totals_t{.totalDistance = 1805};
    RefreshActivityTotals(run);

    // The reported total time of 295 does not touch the moving time, which still comes from the
    // track.
    EXPECT_EQ(run.laps[0].totals->totalMovingTime, 300);
    // The reported 99 is not taken over, and the sample points have no power to compute a value
    // from.
    EXPECT_FALSE(run.laps[0].totals->averagePowerZeroInc);
    // The first lap gives its reported 295 s and the second the 300 s of its track.
    EXPECT_EQ(run.totals->totalTime, 595);
    EXPECT_EQ(run.totals->totalCalories, 40);
    // The activity's own report takes precedence over the 1800 m of its track.
    EXPECT_EQ(run.totals->totalDistance, 1805);
}

TEST(TotalsRefresh, ASecondBetweenLapsCountsForTheActivityAndAPauseBetweenThemDoesNot)
{
    // Some units start each lap a second after the end of the one before, and the track goes on through it. The
    // points are 3 m apart, a second apart; those of a GPX file have positions but no recorded distance.
    const auto totalsOf = [](std::initializer_list<std::pair<int, int>> laps, bool recordedDistances) {
        Activity_t run{{.startTime = At(0), .sportId = Running}, MakeTrack(0, 3600, 1)};
        // Without recorded distances, the metres between two laps have to come from the positions.
        if (!recordedDistances)
            for (TrackPointData_t& point : run.track.segments[0].points)
                point.distanceFromStart.Reset();
        for (const auto& [from, to] : laps) {
            run.laps.push_back(MakeLap(from, to));
            run.laps.back().deviceTotals = Totals_t{.totalDistance = 3.0 * (to - from), .totalTime = to - from};
        }
        RefreshActivityTotals(run);
        return *run.totals;
    };
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded distances" : "positions only");
        // The laps report 1200 + 1199 + 1199 = 3598 s, and the two seconds between them come from
        // the track. The distance has a tolerance because those 6 m may be computed from
        // positions.
        const Totals_t seamless = totalsOf({{0, 1200}, {1201, 2400}, {2401, 3600}}, recorded);
        EXPECT_EQ(seamless.totalTime, 3600);
        EXPECT_NEAR(*seamless.totalDistance, 3600 * 3.0, 0.1);
        // The track has points all through the 300 s between these laps, yet only 1200 + 2100 s
        // count.
        const Totals_t paused = totalsOf({{0, 1200}, {1500, 3600}}, recorded);
        EXPECT_EQ(paused.totalTime, 3300);
        EXPECT_EQ(paused.totalDistance, 3300 * 3.0);
    }
}

TEST(TotalsRefresh, SegmentsSumTheirInnerLapsAndTheTrackBetweenThem)
{
    Activity_t duathlon = MakeDuathlon();
    for (ActivityLap_t& lap : duathlon.laps)
        lap.deviceTotals = Totals_t{.totalCalories = 10};
    RefreshActivityTotals(duathlon);

    // The first lap gives 600 m, and the track from 200 to 300, which no inner lap covers, gives
    // the other 300 m.
    EXPECT_EQ(duathlon.segments[0].totals->totalDistance, 900);
    EXPECT_EQ(duathlon.segments[0].totals->totalCalories, 10);
    // The lap from 400 to 600 gives 200 s, and the track from 360 to 400 gives 40 s.
    EXPECT_EQ(duathlon.segments[1].totals->totalTime, 240);
    // No lap lies within the transition, and the track knows no calories.
    EXPECT_FALSE(duathlon.segments[2].totals->totalCalories);
    EXPECT_EQ(duathlon.totals->totalTime, 600);
    EXPECT_EQ(duathlon.totals->totalCalories, 20) << "the lap across the transition counts for no segment";
}

TEST(TotalsRefresh, DeletedPartsKeepTheirTotalsAndAddNothing)
{
    Activity_t duathlon = MakeDuathlon();
    for (ActivitySegment_t& segment : duathlon.segments) {
        segment.row.deleted = true;
        // The values 42 and 7 differ from the real lengths of these parts, so a recomputation
        // would show.
        segment.totals = Totals_t{.totalTime = 42};
    }
    duathlon.laps[0].row.deleted = true;
    duathlon.laps[0].totals = Totals_t{.totalTime = 7};
    RefreshActivityTotals(duathlon);
    EXPECT_EQ(duathlon.segments[1].totals, (Totals_t{.totalTime = 42}));
    EXPECT_EQ(duathlon.laps[0].totals, (Totals_t{.totalTime = 7}));
    EXPECT_EQ(duathlon.laps[1].totals->totalTime, 200);
    // With its segments all deleted the activity has empty totals; the laps that are still live do
    // not take their place.
    EXPECT_EQ(duathlon.totals, Totals_t{});

    // What the device reported for the activity itself still counts when no part adds anything.
    duathlon.deviceTotals = Totals_t{.totalCalories = 5};
    RefreshActivityTotals(duathlon);
    EXPECT_EQ(duathlon.totals->totalCalories, 5);
    EXPECT_FALSE(duathlon.totals->totalTime);
}

} // namespace
} // namespace fdi
