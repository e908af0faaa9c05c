/*
 * Tests how the laps of a history turn into merged tracks and courses. Times are given as seconds
 * from the start of the sample course, so that a lap, its cut of the sample track and the expected
 * segment starts share one scale. Laps go straight to MergeLapTracks, or are first added to a
 * History_t and then joined by CombineMultisportTrack or MakeCourse. SegmentStarts reduces a
 * merged track to the seconds at which its segments begin.
 */
#include "fdb/course/Course.h"
#include "fdb/history/History.h"
#include "fdb/testing/SampleCourses.h"
#include "fdb_records/RunWorkout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fdb {
namespace {

using ::testing::ElementsAre;

glo::Time_t At(double second)
{
    return testing::SampleCourseStart + glo::TimeSpan_t{second};
}

/// Has a point at each multiple of 10 seconds.
FitnessTrack_t TrackBetween(double start, double end)
{
    return testing::MakeSampleCourseTrack().Extract(At(start), At(end));
}

Lap_t MakeLap(double start, double end)
{
    return {{.startTime = At(start), .totalTime = glo::TimeSpan_t{end - start}, .distance = 100},
            1,
            TrackBetween(start, end)};
}

std::vector<double> SegmentStarts(const glo::Optional_t<FitnessTrack_t>& track)
{
    std::vector<double> starts;
    for (const TrackSegment_t& segment : track->GetSegments())
        starts.push_back((segment.GetFirst().time - At(0)).GetSeconds());
    return starts;
}

glo::Optional_t<FitnessTrack_t> Merge(const Laps_t& laps)
{
    glo::Optional_t<glo::Time_t> previousLapEnd;
    return History_t::MergeLapTracks(laps, previousLapEnd);
}

TEST(HistoryTracks, JoinLapsThatFollowWithinTwoSeconds)
{
    // The lap's total time decides, not its last point: with a point every 10 seconds, laps that
    // end at 28 and at 27 both have their last point at 20. From 28 to 30 is two seconds and
    // joins; from 27 it is three and splits. A lap that overlaps the next one joins as well.
    EXPECT_THAT(SegmentStarts(Merge({MakeLap(0, 28), MakeLap(30, 50)})), ElementsAre(0));
    EXPECT_THAT(SegmentStarts(Merge({MakeLap(0, 27), MakeLap(30, 50)})), ElementsAre(0, 30));
    EXPECT_THAT(SegmentStarts(Merge({MakeLap(0, 45), MakeLap(30, 50)})), ElementsAre(0));

    Lap_t trackless = MakeLap(20, 40);
    trackless.SetTrack({});
    // The lap without a track still moves the end on from 20 to 40, so the third lap follows
    // without a gap.
    EXPECT_THAT(SegmentStarts(Merge({MakeLap(0, 20), trackless, MakeLap(40, 50)})), ElementsAre(0));
    EXPECT_FALSE(Merge({trackless}));
}

TEST(HistoryTracks, BeginASegmentAtEachLegAndTransition)
{
    const MultisportSession_t session{At(0)};
    History_t history;
    history.AddLeg(At(0), {At(0), {}, {}, {}});
    history.AddLegLap(At(0), MakeLap(0, 20));
    // Ends one second before the transition, near enough for laps to join, so the segment at 40
    // comes from the transition itself.
    history.AddLegLap(At(0), MakeLap(20, 39));
    history.AddTransition(At(0), {{.startTime = At(40)}, 1, TrackBetween(40, 50)});
    history.AddLeg(At(0), {At(60), TrackBetween(60, 80), {}, {}});
    // The legs are there, but nothing is combined until their session has been added.
    EXPECT_FALSE(history.CombineMultisportTrack(session));

    history.AddSession(session);
    EXPECT_THAT(SegmentStarts(history.CombineMultisportTrack(session)), ElementsAre(0, 40, 60));
}

TEST(HistoryTracks, MakeACourseLapForLap)
{
    Run_t run{At(0), {}, {}, {}};
    run.SetNotes(L"Windy");
    History_t history;
    history.AddRun(ftx::Sport_t::Biking, run);
    history.AddRunLap(At(0), MakeLap(0, 20));
    history.AddRunLap(At(0), MakeLap(20, 50));
    EXPECT_FALSE(history.MakeCourse(At(0), ftx::Sport_t::Running, L"Loop"));
    // A database may hold a sport beyond those of the collection.
    EXPECT_FALSE(history.MakeCourse(At(0), static_cast<ftx::Sport_t>(ftx::SportCount), L"Loop"));

    const auto course = history.MakeCourse(At(0), ftx::Sport_t::Biking, L"Loop");
    EXPECT_EQ(course->GetNotes(), L"Windy");
    EXPECT_EQ(course->GetCreator(), Creator_t::ThisApplication());
    EXPECT_EQ(*course->GetTrack(), TrackBetween(0, 50));
    EXPECT_EQ(course->GetDistance(), 200);
    const CourseLap_t& second = course->GetLaps().at(1);
    EXPECT_EQ(second.GetText(), L"Course Lap - 2");
    EXPECT_EQ(second.GetValues().beginPosition, TrackBetween(20, 50).GetFirst().point.position);
    EXPECT_EQ(second.GetValues().endPosition, TrackBetween(20, 50).GetLast().point.position);
}

} // namespace
} // namespace fdb
