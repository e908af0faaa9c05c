/*
 * Stores tracks and activities in a test database, loads them back and compares, so that the rules
 * of saving show in what returns. A save fills the row ids into the object passed to it, and the
 * later loads, undo steps and raw SQL rely on those ids. Track tests call the track functions
 * directly, while activity tests reach the points through an activity, its laps and its segments.
 * Times are seconds after At(0). The sample run has a point every 10 s from 0 to 600 and two laps
 * that meet at 300, which explains most expected numbers.
 */
#include "fdi/Connection.h"
#include "fdi/account/ApplicationDataSource.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/database/Undo.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "fdi/track/TrackQueries.h"
#include "fdi/views/DataViews.h"
#include "glo/Exception.h"
#include "sql/SqlException.h"

#include <gmock/gmock.h>

namespace fdi {
namespace {

using namespace sample;
using Times_t = std::vector<std::vector<int>>;

// Gives one inner list per segment, in the order of the track. A segment without points still adds
// an empty list, so a test can see whether such a segment was kept.
Times_t GetTimes(const Track_t& track)
{
    Times_t times;
    for (const TrackSegment_t& segment : track.segments) {
        times.emplace_back();
        for (const TrackPointData_t& point : segment.points)
            times.back().push_back(static_cast<int>((point.pointTime - At(0)).GetSeconds()));
    }
    return times;
}

// Works on its own copy and returns it with the ids that the save filled in. A record passed by
// name stays unsaved, so a test that needs ids must go on with the returned value.
Activity_t Saved(Activity_t activity)
{
    SaveActivity(activity);
    return activity;
}

using TrackStorageTest = DatabaseTest_t;
using ActivityStorageTest = DatabaseTest_t;

// The segment without points is gone after the load, and the one saved last comes first, since it
// starts at 0 and the other at 120. Points are sorted too: {300, 0} comes back as {0, 300}.
TEST_F(TrackStorageTest, InterleavedSegmentsKeepTheirPointsAndLoadByFirstPoint)
{
    Track_t track;
    track.segments = {MakeTrackSegment({120}), {}, MakeTrackSegment({300, 0})};
    SaveTrack(track);

    EXPECT_EQ(GetTimes(LoadTrack(track.row.id)), (Times_t{{0, 300}, {120}}));
    // Both ends belong to the range: 0 and 120 are kept, 300 is cut. The segments are not sorted
    // by first point here, so {120} stays ahead of {0}.
    const Track_t range = LoadTrackRange(track.row.id, At(0), At(120));
    EXPECT_EQ(GetTimes(range), (Times_t{{120}, {0}}));
    EXPECT_FALSE(range.row.IsStored() || range.segments[0].row.IsStored() || range.segments[0].points[0].IsStored());
}

TEST_F(TrackStorageTest, NegativeDistanceIsStoredAsNone)
{
    Track_t track = MakeTrack(-1, 0, 1);
    SaveTrack(track);
    const auto points = LoadTrack(track.row.id).segments.at(0).points;
    EXPECT_FALSE(points.at(0).distanceFromStart);
    EXPECT_EQ(points.at(1).distanceFromStart, 0);
}

TEST_F(TrackStorageTest, NewPointIsAcceptedOnlyStrictlyInsideASegment)
{
    Track_t track;
    track.segments = {MakeTrackSegment({0, 10}), MakeTrackSegment({20, 30})};
    SaveTrack(track);
    // Before the track, on the last point of the first segment, in the gap, inside the second
    // segment, and after the track. The gap at 15 is refused although it lies within the track as
    // a whole.
    for (const int time : {-1, 10, 15, 25, 31}) {
        TrackPointData_t point = MakePoint(time);
        EXPECT_EQ(InsertTrackPointAtTime(track.row.id, point), time == 25) << time;
    }
    EXPECT_EQ(GetTimes(LoadTrack(track.row.id)), (Times_t{{0, 10}, {20, 25, 30}}));
}

TEST_F(TrackStorageTest, ALoadOfPointsLogsItsEndOnlyWhenItEnded)
{
    InProcessWithDebugLog([] {
        Track_t track = MakeTrack(0, 10, 10);
        SaveTrack(track);
        LoadTrack(track.row.id);
        GetConnection()->Execute("alter table TrackPoints rename to TrackPointsGone");
        EXPECT_THROW(LoadTrack(track.row.id), std::exception);

        const std::string log = ReadDebugLog();
        const std::string end = "fdi::LoadTrackPoints: End Process Trackpoints: Elapsed Time ";
        const auto first = log.find(end);
        ASSERT_NE(first, std::string::npos);
        // MatchesRegex has to match the whole string, so the pattern ends by taking all the text
        // after the line.
        EXPECT_THAT(log.substr(first), testing::MatchesRegex("[^\n]*Elapsed Time [0-9]+ ms\n(.|\n)*"));
        EXPECT_EQ(log.find(end, first + 1), std::string::npos);
    });
}

TEST_F(ActivityStorageTest, LoadsBackAsSavedAndUnchanged)
{
    Activity_t run = MakeRun();
    run.row.sportId = Biking;
    run.dataSource =
        DataSourceData_t{.productId = L"P", .version = L"1.2", .dataSourceLanguage = L"en", .manufacturerId = 1};
    SaveActivity(run);

    const Activity_t loaded = *LoadActivityOfLap(run.laps[1].row.id);
    EXPECT_EQ(loaded.row, run.row);
    EXPECT_EQ(loaded.totals, run.totals);
    EXPECT_EQ(loaded.deviceTotals, Totals_t{});
    EXPECT_EQ(loaded.dataSource, run.dataSource);
    EXPECT_EQ(loaded.track.row.dataSourceId, run.dataSource->id);
    EXPECT_EQ(loaded.track.segments.at(0).points, run.track.segments[0].points);
    EXPECT_EQ(loaded.laps.at(1).row, run.laps[1].row);
    EXPECT_EQ(loaded.laps.at(1).totals->totalDistance, 900);
    EXPECT_EQ(loaded.sportCategoryId, 1);
    EXPECT_FALSE(LoadActivity(run.row.id + 1));

    const auto findBuild = [](const glo::Optional_t<std::wstring>& builder) {
        return FindApplicationDataSource(DataSourceType_t::Application, 1, L"P", L"1.2", L"en", {}, builder, {});
    };
    EXPECT_EQ(findBuild({})->id, run.dataSource->id);
    EXPECT_FALSE(findBuild(L""));
}

TEST_F(ActivityStorageTest, ALoadThatFindsNothingOrFailsLogsOnlyItsStart)
{
    InProcessWithDebugLog([] {
        Activity_t run = Saved(MakeRun());
        LoadActivity(run.row.id);
        LoadActivity(run.row.id + 1);
        // A load that fails on the way has not ended either.
        const auto connection = GetConnection();
        // With foreign keys on, SQLite would refuse a DataSourceId that no row has. They are off
        // for this one update, and the load then fails at the missing source.
        connection->SetForeignKeys(false);
        connection->Execute("update Activities set DataSourceId = 777");
        connection->SetForeignKeys(true);
        EXPECT_THROW(LoadActivity(run.row.id), glo::Assert_t);

        const std::string log = ReadDebugLog();
        const auto count = [&](std::string_view text) {
            std::size_t found = 0;
            for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
                ++found;
            return found;
        };
        // Three loads started: the one that found its activity, the one that found nothing and the
        // one that failed. Only the first of them ended.
        EXPECT_EQ(count("fdi::LoadActivity Start LoadActivity\n"), 3u);
        EXPECT_EQ(count("fdi::LoadActivity End : Elapsed Time: "), 1u);
    });
}

TEST_F(ActivityStorageTest, SavingAgainRemovesDeletedPartsAndReusesTheTotalsRows)
{
    Activity_t run = *LoadActivity(Saved(MakeRun()).row.id);
    const Id_t totalsId = run.totals->id;
    run.laps[1].row.deleted = true;
    // The comparison is strict, so the point at 300 stays. From 0 to 300 in steps of 10 makes 31
    // points.
    for (TrackPointData_t& point : run.track.segments[0].points)
        point.deleted = At(300) < point.pointTime;
    SaveActivity(run);

    const Activity_t loaded = *LoadActivity(run.row.id);
    EXPECT_EQ(loaded.laps.size(), 1U);
    EXPECT_EQ(loaded.track.segments.at(0).points.size(), 31U);
    EXPECT_EQ(loaded.totals->id, totalsId);
    EXPECT_EQ(loaded.totals->totalTime, 300);
}

TEST_F(ActivityStorageTest, FailureInTheLastLapLeavesNoRow)
{
    Activity_t run = MakeRun();
    // The invalid type sits in the second of two laps, so other rows of the activity may already
    // be written when the database refuses it. The save must take them all back, or the counts
    // below would not be 0.
    run.laps[1].row.triggerType = static_cast<TriggerType_t>(99);
    EXPECT_THROW(SaveActivity(run), sql::SqlException_t);
    for (const std::string table : {"Activities", "ActivityLaps", "Tracks", "TrackPoints", "TotalsTable"})
        EXPECT_EQ(CountRows(table), 0) << table;
}

TEST_F(ActivityStorageTest, OneUndoTakesBackTheWholeSave)
{
    const Activity_t run = Saved(MakeRun());
    Undo();
    for (const std::string table : {"Activities", "ActivityLaps", "Tracks", "TrackSegments", "TrackPoints"})
        EXPECT_EQ(CountRows(table), 0) << table;
    Redo();
    // These points carry the ids of the first save, so equality after Redo() also shows that the
    // rows return under their old ids.
    const auto points = run.track.segments[0].points;
    EXPECT_EQ(LoadActivity(run.row.id)->track.segments.at(0).points, points);

    // New points in a segment stored before are undone on their own, and redone.
    Activity_t extended = *LoadActivity(run.row.id);
    extended.track.segments.at(0).points.push_back(MakePoint(100'000));
    SaveActivity(extended);
    const auto extendedPoints = LoadActivity(run.row.id)->track.segments.at(0).points;
    ASSERT_EQ(extendedPoints.size(), points.size() + 1);
    Undo();
    EXPECT_EQ(LoadActivity(run.row.id)->track.segments.at(0).points, points);
    Redo();
    EXPECT_EQ(LoadActivity(run.row.id)->track.segments.at(0).points, extendedPoints);
}

TEST_F(ActivityStorageTest, CountsTooLargeForTheTableAreDroppedAndTheActivityKept)
{
    Activity_t ultra = MakeRun();
    // A count of 65535 fits and 70000 does not. Steps of 40000 fit in a lap, but their sum for the
    // activity, 80000, is too large and is stored there as no value.
    ultra.laps[0].deviceTotals = Totals_t{.totalCalories = 65535, .totalFatCalories = 70000, .totalSteps = 40000};
    ultra.laps[1].deviceTotals = Totals_t{.totalSteps = 40000};

    const Activity_t loaded = *LoadActivity(Saved(ultra).row.id);
    EXPECT_EQ(loaded.totals->totalCalories, 65535);
    EXPECT_FALSE(loaded.totals->totalSteps || loaded.totals->totalFatCalories);
    EXPECT_FALSE(loaded.laps.at(0).deviceTotals->totalFatCalories);
    EXPECT_EQ(loaded.laps.at(0).totals->totalSteps, 40000);
}

TEST_F(ActivityStorageTest, TheActivityStoresItsTotalsFirstAndALapItsDeviceTotalsFirst)
{
    Activity_t run = MakeRun();
    run.deviceTotals = Totals_t{.totalSteps = 10};
    run.laps[0].deviceTotals = Totals_t{.totalSteps = 5};
    SaveActivity(run);

    // Ids grow with each insert, so the smaller id belongs to the row stored first. An activity
    // and its laps do this in opposite orders.
    EXPECT_LT(*run.row.totalsTableId, *run.row.deviceTotalsId);
    EXPECT_LT(*run.laps[0].row.deviceTotalsId, *run.laps[0].row.totalsTableId);
}

TEST_F(ActivityStorageTest, LapTakesTheCommonestSensorTypeOfItsPoints)
{
    Activity_t run = MakeRun();
    // The 13 points from 0 to 120 s are all in the first lap: 3 Footpod against 10 Bike. The
    // second lap has no typed point and gets no type.
    for (std::size_t i = 0; i < 13; ++i)
        run.track.segments[0].points[i].legacySensorType =
            i < 3 ? LegacySensorType_t::Footpod : LegacySensorType_t::Bike;

    const auto laps = LoadActivityLaps(Saved(run).row.id);
    EXPECT_EQ(laps.at(0).row.legacySensorType, LegacySensorType_t::Bike);
    EXPECT_FALSE(laps.at(1).row.legacySensorType);

    // Saved again without its points in memory, a lap takes the type from those that the file holds.
    Activity_t loaded = *LoadActivity(laps.at(0).row.activityId);
    // Leaving segments out of the object does not delete them, so the points in the file remain to
    // be counted.
    loaded.track.segments.clear();
    loaded.laps.at(0).row.Set(&ActivityLapData_t::legacySensorType, glo::Optional_t<LegacySensorType_t>{});
    SaveActivity(loaded);
    EXPECT_EQ(LoadActivityLaps(loaded.row.id).at(0).row.legacySensorType, LegacySensorType_t::Bike);

    // A new track without types leaves a lap the type it has.
    Activity_t untyped = MakeRun();
    untyped.laps[1].row.legacySensorType = LegacySensorType_t::Footpod;
    EXPECT_EQ(LoadActivityLaps(Saved(untyped).row.id).at(1).row.legacySensorType, LegacySensorType_t::Footpod);
}

TEST_F(ActivityStorageTest, NewLapsTakeTheSensorTypesThatTheStoredPointsGive)
{
    // A new activity counts its types in memory; saved again without its points, it counts them in the file. Both
    // must agree. The points lie 10 s apart, laps from 0 to 300 and from 300 to 600: the point at 300 is in both.
    constexpr auto Foot = LegacySensorType_t::Footpod;
    constexpr auto Bike = LegacySensorType_t::Bike;
    using Types_t = std::vector<glo::Optional_t<LegacySensorType_t>>;
    // Each case lists typed points by time and the types expected of the two laps. In the tie, the
    // first lap has one Bike and one Foot and gets Foot. In the third case the Bike at 300 wins
    // the first lap alone but loses the second to two Foot. A point at 600 still belongs to the
    // second lap.
    const struct {
        const char* name;
        std::vector<std::pair<int, LegacySensorType_t>> typedPoints;
        Types_t laps;
    } cases[] = {
        {"the commonest type", {{0, Foot}, {10, Bike}, {20, Bike}, {400, Foot}}, {Bike, Foot}},
        {"a tie goes to the lower type", {{0, Bike}, {10, Foot}, {310, Foot}, {320, Bike}}, {Foot, Foot}},
        {"the shared point counts in both laps", {{300, Bike}, {310, Foot}, {320, Foot}}, {Bike, Foot}},
        {"a lap without types keeps its own", {{600, Bike}}, {Foot, Bike}},
    };
    for (const auto& each : cases) {
        Activity_t run = MakeRun();
        run.laps[0].row.legacySensorType = Foot;
        for (TrackPointData_t& point : run.track.segments[0].points) {
            for (const auto& [time, type] : each.typedPoints)
                if (point.pointTime == At(time))
                    point.legacySensorType = type;
        }
        // A point marked deleted is never stored, and does not count.
        TrackPointData_t& deleted = run.track.segments[0].points[25];
        // This is the point at 250 s, in the first lap. If it counted, the tie would become two
        // Bike against one Foot, and the last case would give the first lap Bike.
        deleted.legacySensorType = Bike;
        deleted.deleted = true;

        const Id_t id = Saved(run).row.id;
        Types_t inMemory;
        for (const ActivityLap_t& lap : LoadActivityLaps(id))
            inMemory.push_back(lap.row.legacySensorType);
        EXPECT_EQ(inMemory, each.laps) << each.name;

        Activity_t loaded = *LoadActivity(id);
        loaded.track.segments.clear();
        // Neither lap may keep the answer of the first save. The second is emptied and the first
        // set to Foot, so the Bike that two of the cases expect there has to come from the stored
        // points.
        loaded.laps.at(1).row.Set(&ActivityLapData_t::legacySensorType, glo::Optional_t<LegacySensorType_t>{});
        loaded.laps.at(0).row.Set(&ActivityLapData_t::legacySensorType, glo::Optional_t<LegacySensorType_t>{Foot});
        SaveActivity(loaded);
        Types_t fromFile;
        for (const ActivityLap_t& lap : LoadActivityLaps(id))
            fromFile.push_back(lap.row.legacySensorType);
        EXPECT_EQ(fromFile, each.laps) << each.name;
    }
}

TEST_F(ActivityStorageTest, SegmentsHoldOnlyTheLapsWhollyInsideThem)
{
    const Activity_t duathlon = *LoadActivityOfSegment(Saved(MakeDuathlon()).segments[0].row.id);
    ASSERT_EQ(duathlon.segments.size(), 3U);
    EXPECT_EQ(duathlon.segments[0].laps.size(), 1U);
    // The middle lap lies wholly inside no segment, so the middle segment has no lap and that lap,
    // further down, has no sport.
    EXPECT_TRUE(duathlon.segments[1].laps.empty());
    EXPECT_FALSE(duathlon.segments[1].sportCategoryId);
    EXPECT_EQ(duathlon.segments[2].laps.at(0).row.id, duathlon.laps[2].row.id);
    EXPECT_TRUE(ActivityHasSegments(duathlon.row.id));

    EXPECT_EQ(GetLapSport(duathlon.laps[0].row.id).sportId, Running);
    EXPECT_FALSE(GetLapSport(duathlon.laps[1].row.id).sportId);
    EXPECT_EQ(GetLapSport(duathlon.laps[2].row.id).sportCategoryId, 1);
    // A lap's sport is read through its segment: clearing the sport of the third segment also
    // clears that of the lap inside it.
    SetActivitySegmentSport(duathlon.segments[2].row.id, {});
    EXPECT_FALSE(GetLapSport(duathlon.laps[2].row.id).sportId);
}

TEST_F(ActivityStorageTest, DataViewsShowTheirOwnPartOfTheTrack)
{
    const Activity_t run = Saved(MakeRun());
    SetActivitySport(run.row.id, Biking);
    EXPECT_EQ(GetActivityDataView(run.row.id)->totalViews.size(), 3U);

    const auto lap = GetActivityLapDataView(run.laps[1].row.id);
    EXPECT_EQ(lap->track.segments.at(0).points.size(), 31U);
    EXPECT_EQ(lap->sport.sportId, Biking);

    const auto transition = GetActivitySegmentDataView(Saved(MakeDuathlon()).segments[2].row.id);
    EXPECT_EQ(GetTimes(transition->track), (Times_t{{300, 310, 320, 330, 340, 350, 360}}));

    EXPECT_TRUE(ActivityHasTrackPoints(run.row.id));
    DeleteActivity(run.row.id);
    // The lap's view has to go with its activity, although only the activity was deleted by id.
    EXPECT_FALSE(GetActivityDataView(run.row.id) || GetActivityLapDataView(run.laps[1].row.id));
}

TEST_F(ActivityStorageTest, LookupsInAFolderTreeSeeOnlyWhatIsFiledThere)
{
    using folder_id::ActivitiesRoot, folder_id::MyActivities;
    EXPECT_FALSE(GetLatestActivityId());
    const Id_t filed = Saved(MakeRun(0)).row.id;
    const Id_t unfiled = Saved(MakeRun(1000)).row.id;
    MoveActivityToFolder(filed, MyActivities);

    EXPECT_EQ(GetLatestActivityId(), unfiled);
    // The run is filed in a folder below ActivitiesRoot, so the search has to go down the tree,
    // and it must pass over the later run that is filed nowhere.
    EXPECT_EQ(GetLatestActivityIdInFolderTree(ActivitiesRoot), filed);
    EXPECT_EQ(FindActivityByStartTime(At(0), ActivitiesRoot), filed);
    EXPECT_FALSE(FindActivityByStartTime(At(1000), ActivitiesRoot));
    EXPECT_EQ(GetActivityWeekDataView(MyActivities, At(0), At(2000))->totalViews.size(), 2U);
}

} // namespace
} // namespace fdi
