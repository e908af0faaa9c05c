/*
 * Checks the conversion between the fitness model and the database records in both directions.
 * Most tests build a small model, convert it and compare fields of the resulting record without
 * storing it; others go through the store and then count rows or read the data back. Times are
 * written as sample::At(n), so the expected values can be worked out in seconds from one base
 * time. The row counts are exact and rely on each test starting without the rows of another.
 */
#include "ModelSamples.h"

#include "fdb/course/CourseData.h"
#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/workout/WorkoutType.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb_records/RunWorkout.h"
#include "fdi/Connection.h"
#include "fdi/account/DeviceQueries.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/convert/ConvertFdbToFdi.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/nodes/Nodes.h"
#include "glo/Encoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace fds {
namespace {

using ConversionTest = fdi::DatabaseTest_t;

// The one database object of the process, shared by the tests that store something.
Database_t& Store()
{
    return Database_t::Instance();
}

// Quick results outrank a training plan: the first run has both, and is stored as a quick workout
// without the plan's name.
TEST_F(ConversionTest, TheTrainingOfARunGoesIntoItsRow)
{
    // The plan has the same name in each case, so a difference in the stored source name comes
    // from the type of training alone.
    const auto withPlan = [](fdb::ProgramType_t type) {
        fdb::Run_t run{sample::At(0), {}, fdb::RunWorkout_t{}, {}};
        fdb::Workout_t plan;
        plan.SetName(L"Hills");
        run.SetTrainingPlan(fdb::WorkoutType_t{type, plan});
        return run;
    };
    fdb::Run_t quick = withPlan(fdb::ProgramType_t::Workout);
    quick.SetQuickWorkoutResults(fdb::QuickWorkoutResults_t{1800, 5000});
    // Marking the run as an interval workout as well must not change its training type.
    quick.SetIntervalWorkout(true);
    const struct {
        fdb::Run_t run;
        glo::Optional_t<fdi::TrainingType_t> type;
        glo::Optional_t<std::wstring> source;
        // Only the time of the quick results is compared; the distance of 5000 is not.
        glo::Optional_t<std::uint32_t> quickTime;
    } cases[] = {
        {quick, fdi::TrainingType_t::QuickWorkout, {}, 1800U},
        {withPlan(fdb::ProgramType_t::Course), fdi::TrainingType_t::Course, L"Hills", {}},
        {withPlan(fdb::ProgramType_t::Workout), fdi::TrainingType_t::RegularWorkout, L"Hills", {}},
    };
    for (const auto& each : cases) {
        const fdi::Activity_t record = ConvertFdbToFdi_t::ConvertRun(ftx::Sport_t::Running, each.run, {}, {});
        EXPECT_EQ(record.row.trainingType, each.type);
        EXPECT_EQ(record.row.trainingSourceName, each.source);
        EXPECT_EQ(record.row.quickWorkoutTime, each.quickTime);
        EXPECT_EQ(record.row.isPacePartner, false);
        // The run was converted without a track, so its record must have no track segments.
        EXPECT_TRUE(record.track.segments.empty());
    }
}

// The end of a lap is its start plus its total time, and a lap whose end cannot be held as a time
// gets no record.
TEST_F(ConversionTest, LapsWithoutAnEndAreLeftOutAndTheirTotalsAreTheDevices)
{
    fdb::Laps_t laps;
    // The laps run from 0 to 300 and from 600 to 900, with a gap, so an end taken from the next
    // lap's start would show.
    for (const int start : {0, 600}) {
        ftx::Lap_t values;
        values.startTime = sample::At(start);
        values.totalTime = glo::TimeSpan_t{300};
        laps.insert(fdb::Lap_t{values, 0});
    }
    ftx::Lap_t endless;
    // Adding 300 seconds to the largest time has no valid result, which is what makes this lap
    // endless.
    endless.startTime = glo::Time_t{glo::Time_t::MaxSeconds};
    endless.totalTime = glo::TimeSpan_t{300};
    laps.insert(fdb::Lap_t{endless, 0});

    const auto records = ConvertFdbToFdi_t::ConvertLaps(laps);
    // Must stop the test on failure, since the lines below index both records.
    ASSERT_EQ(records.size(), 2U);
    // Laps are numbered from 1 in order of their start.
    EXPECT_EQ(records[1].row.lapNumber, 2);
    EXPECT_EQ(records[1].row.endTime, sample::At(900));
    // The values came with the lap and were not computed from a track, so they are stored as the
    // device's totals and the other totals stay unset.
    EXPECT_FALSE(records[0].totals);
    ASSERT_TRUE(records[0].deviceTotals);
    EXPECT_EQ(records[0].deviceTotals->totalTime, 300);
}

// A session becomes one activity whose segments list the legs first and then the transitions, not
// all of them in order of time.
TEST_F(ConversionTest, LegsComeBeforeTransitionsAndALegWithoutLapsEndsWithItsTrack)
{
    const fdb::History_t history = sample::MakeTriathlon();
    const fdb::MultisportSession_t& session = *history.Sessions().begin();
    const fdb::Legs_t& legs = history.GetLegs(sample::At(0));
    ConvertFdbToFdi_t::LegLaps_t legLaps;
    for (const fdb::MultisportRun_t& leg : legs) {
        // The bike leg is given no laps, so its end has to come from the session's track. Laps are
        // keyed by the start time of their leg.
        if (leg.GetSport() != ftx::Sport_t::Biking)
            legLaps.emplace(*leg.GetStartTime(), history.GetLegLaps(*leg.GetStartTime()));
    }

    const fdi::Activity_t record = ConvertFdbToFdi_t::ConvertMultisportSession(
        session, legs, history.GetTransitions(sample::At(0)), legLaps, session.GetTrack());

    // Each row gives start, end, whether it is a leg, and the segment number. The transition from
    // 310 to 350 lies between the first two legs in time but comes fourth in the list. Legs have
    // number 0, and transitions count from 1.
    const struct {
        int start;
        int end;
        bool isLeg;
        std::int32_t number;
    } expected[] = {
        {0, 300, true, 0}, {360, 900, true, 0}, {960, 1500, true, 0}, {310, 350, false, 1}, {910, 950, false, 2}};
    ASSERT_EQ(record.segments.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const fdi::ActivitySegment_t& segment = record.segments[i];
        EXPECT_EQ(segment.row.startTime, sample::At(expected[i].start)) << i;
        EXPECT_EQ(segment.row.endTime, sample::At(expected[i].end)) << i;
        // The sport is what MakeNode later goes by to tell a leg from a transition.
        EXPECT_EQ(segment.row.sportId.IsPresent(), expected[i].isLeg) << i;
        EXPECT_EQ(segment.row.segmentNumber, expected[i].number) << i;
        // Only transitions carry device totals on the segment.
        EXPECT_EQ(segment.deviceTotals.IsPresent(), !expected[i].isLeg) << i;
    }
    std::vector<std::int32_t> lapNumbers;
    lapNumbers.reserve(record.laps.size());
    for (const fdi::ActivityLap_t& lap : record.laps)
        lapNumbers.push_back(lap.row.lapNumber);
    // Two legs with two laps each: the numbering starts again at 1 for each leg, and the bike leg
    // adds none.
    EXPECT_EQ(lapNumbers, (std::vector<std::int32_t>{1, 2, 1, 2}));
}

// Covers an empty track and one whose points have a heart rate but no position.
TEST_F(ConversionTest, ATrackWithoutPositionsHasNoBoxAndEachSensorStateItsOwnColumnValue)
{
    const fdi::Track_t none = ConvertFdbToFdi_t::ConvertTrack({});
    EXPECT_TRUE(none.segments.empty());
    // An empty track is not marked as modified, while the track with points below is.
    EXPECT_FALSE(none.row.modified);

    using Sensor_t = fdb::TrackPoint_t::Sensor_t;
    // Absent and Unknown must stay apart in the row: a sensor known to be absent is stored as
    // false and keeps its type, while an unknown one leaves both columns unset.
    const struct {
        Sensor_t state;
        glo::Optional_t<fdb::SourceSensorType_t> type;
        glo::Optional_t<bool> stored;
        glo::Optional_t<fdi::LegacySensorType_t> storedType;
    } cases[] = {
        {Sensor_t::Absent, fdb::SourceSensorType_t::Bike, false, fdi::LegacySensorType_t::Bike},
        {Sensor_t::Present, fdb::SourceSensorType_t::Footpod, true, fdi::LegacySensorType_t::Footpod},
        {Sensor_t::Unknown, {}, {}, {}},
    };
    fdb::TimedPoints_t points;
    for (const auto& each : cases) {
        fdb::TrackPoint_t point;
        point.heartRate = std::uint8_t{100};
        point.sensorState = each.state;
        point.cadenceSensor = each.type;
        // The size is read before the point is added, so the three points lie at 5, 6 and 7
        // seconds.
        points.push_back({sample::At(5 + static_cast<int>(points.size())), point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{points});

    const fdi::Track_t record = ConvertFdbToFdi_t::ConvertTrack(track);
    // One check for all four corners: it fails as soon as any of them is set.
    EXPECT_FALSE(record.row.neLatitude || record.row.neLongitude || record.row.swLatitude || record.row.swLongitude);
    // The track takes its date from its first point.
    EXPECT_EQ(record.row.dateCreated, sample::At(5));
    EXPECT_TRUE(record.row.modified);
    ASSERT_EQ(record.segments.size(), 1U);
    ASSERT_EQ(record.segments[0].points.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const fdi::TrackPointData_t& row = record.segments[0].points[i];
        EXPECT_EQ(row.hasSensorLegacy, cases[i].stored) << i;
        EXPECT_EQ(row.legacySensorType, cases[i].storedType) << i;
        EXPECT_FALSE(row.latitude || row.longitude) << i;
    }
}

// Looks at the row made for a creator before and after it is stored.
TEST_F(ConversionTest, ACreatorBecomesOneDataSourceRowAndAVelmorDeviceItsManufacturer)
{
    // No maker is given here, and the row still gets manufacturer 1; the application below gets 0.
    const fdb::Creator_t device{fdb::DeviceSource_t{L"Runner", 42, 1018, fdb::Version_t{3, 5, 0, 0}}};
    const auto row = ConvertFdbToFdi_t::MakeDataSource(device);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->manufacturerId, 1);
    // The unit number is a number in the model but text in the row.
    EXPECT_EQ(row->serialNumber, L"42");
    EXPECT_EQ(row->version, L"3.5.0.0");

    fdb::History_t history;
    // Two runs from the same device, 900 seconds apart, must share one data source.
    history.AddRun(ftx::Sport_t::Running, fdb::Run_t{sample::At(0), {}, fdb::RunWorkout_t{}, device});
    history.AddRun(ftx::Sport_t::Running, fdb::Run_t{sample::At(900), {}, fdb::RunWorkout_t{}, device});
    Store().AddActivities(history, false);
    EXPECT_EQ(CountRows("DataSources"), 1);
    // The same call now finds the stored row and returns its id, which is how later imports can
    // refer to it.
    const auto stored = ConvertFdbToFdi_t::MakeDataSource(device);
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->id, 0);

    const fdb::Creator_t other{fdb::ApplicationSource_t{L"Other", L"ABC-123", {1, 0, 0, 0}, L"en"}};
    EXPECT_EQ(ConvertFdbToFdi_t::MakeDataSource(other)->manufacturerId, 0);
    // An unknown creator has no source to describe, so there is no row at all.
    EXPECT_FALSE(ConvertFdbToFdi_t::MakeDataSource(fdb::Creator_t::Unknown()));
}

TEST_F(ConversionTest, EachImportFromAUnitOfAnUnlistedMakerFindsItsOneDataSource)
{
    // Makers above the last listed one are stored as "Unknown"; the unit must still be found again by its number.
    for (const std::uint16_t maker : {123, 255}) {
        // The unit numbers are 3900123 and 3900255, so the two units differ although both makers
        // are stored as 0.
        const fdb::Creator_t unit{fdb::DeviceSource_t{L"Trail 5", 3900000U + maker, 2130, {2, 1, 0, 0}, maker}};
        for (int import = 0; import < 20; ++import) {
            fdb::History_t history;
            history.AddRun(ftx::Sport_t::Running,
                           fdb::Run_t{sample::At(maker * 100000 + import * 3600), {}, fdb::RunWorkout_t{}, unit});
            Store().AddActivities(history, false);
        }
    }
    // One row for each unit after 20 imports each; a failed lookup would add a row with every
    // import.
    EXPECT_EQ(CountRows("DataSources"), 2);
    EXPECT_EQ(fdi::GetConnection()->SelectValues<fdi::Id_t>("select distinct ManufacturerId from DataSources"),
              std::vector<fdi::Id_t>{0});
    // All 2 * 20 runs were stored, so the low count of data sources does not come from skipped
    // imports.
    EXPECT_EQ(CountRows("Activities"), 40);
}

// The way back from a row to a device, with serial numbers that are not plain digits.
TEST_F(ConversionTest, ADeviceRowsUnitIdIsTheLeadingAsciiDigitsOfItsSerialNumber)
{
    fdi::DataSourceData_t row;
    row.dataSourceType = fdi::DataSourceType_t::Device;
    row.name = L"Runner";
    // Characters past ASCII must not wrap round into digits.
    const struct {
        std::wstring serial;
        std::uint32_t unitId;
    } cases[] = {{L"42", 42}, {L"\u0134\u0132", 0}, {L"7\u0131", 7}, {L"", 0}};
    for (const auto& [serial, unitId] : cases) {
        row.serialNumber = serial;
        const fdb::Creator_t creator = ConvertFdiToFdb_t::GetFdbCreator(row);
        ASSERT_TRUE(creator.HasSource());
        const auto* device = dynamic_cast<const fdb::DeviceSource_t*>(&creator.GetSource());
        // The pointer is used on the next line, so a source of another class has to end the test
        // here.
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetUnitId(), unitId) << glo::ToUtf8(serial);
    }
}

// A device can have its own sport for a category, which then replaces the general one for items it
// recorded.
TEST_F(ConversionTest, AKnownDeviceFilesItemsUnderItsOwnSports)
{
    const fdb::Creator_t device{fdb::DeviceSource_t{L"Runner", 42, 1018, fdb::Version_t{}, 1}};
    // Asked before the device is in the database, so this is the general answer for biking.
    EXPECT_EQ(ConvertFdbToFdi_t::GetSportId(ftx::Sport_t::Biking, device), 2);
    Store().AddDevice(42, {}, L"Runner", std::wstring{L"100-B1018-00"}, 1, {}, {});
    // The device was added with the number 42 and is found by the text "42", along with its
    // manufacturer and part number.
    const auto deviceId = fdi::FindDeviceId(1, L"42", L"100-B1018-00");
    ASSERT_TRUE(deviceId);
    // Maps category 1 to sport 3 for this device only.
    fdi::GetConnection()->Execute(
        "insert into DeviceCategorySports (DeviceId, SportCategoryId, SportId) values (@DeviceId, 1, 3)",
        {{"@DeviceId", *deviceId}});

    EXPECT_EQ(ConvertFdbToFdi_t::GetSportId(ftx::Sport_t::Biking, device), 3);
    // Running has no row for the device and keeps the general sport, so one mapping does not
    // affect other categories.
    EXPECT_EQ(ConvertFdbToFdi_t::GetSportId(ftx::Sport_t::Running, device), 1);
}

// A course stores lap durations, and their times are laid out from the start of its track.
TEST_F(ConversionTest, ACourseWithoutTrackHasNoTimesAndItsLapsFollowEachOtherByASecond)
{
    const fdb::CourseEntry_t timed = sample::MakeCourse(L"Ridge");
    const fdi::Course_t record = ConvertFdbToFdi_t::ConvertCourse(timed);
    ASSERT_EQ(record.laps.size(), 2U);
    EXPECT_EQ(record.laps[0].row.startTime, sample::At(0));
    EXPECT_EQ(record.laps[0].row.endTime, sample::At(300));
    // The first lap ends at 300 and the next starts at 301, so the two do not share a second.
    EXPECT_EQ(record.laps[1].row.startTime, sample::At(301));
    EXPECT_EQ(record.deviceTotals->startTime, sample::At(0));

    fdb::Course_t bare = timed.GetCourse();
    // The laps are the same as before; only the track that gave them a start is gone. The records
    // must then leave the times unset rather than count from 0.
    bare.SetTrack({});
    const fdi::Course_t untimed = ConvertFdbToFdi_t::ConvertCourse(fdb::CourseEntry_t{bare, {}});
    EXPECT_FALSE(untimed.laps[0].row.startTime);
    EXPECT_FALSE(untimed.laps[1].row.endTime);
    EXPECT_FALSE(untimed.deviceTotals->startTime);
}

// Goes through the store both ways, and makes a course out of a stored activity.
TEST_F(ConversionTest, TheWholeDatabaseAndCoursesFromActivitiesReadBack)
{
    fdb::WorkoutData_t workouts;
    workouts.Insert(sample::MakeWorkout(L"Tempo"));
    workouts.Insert(sample::MakeWorkout(L"Long"));
    Store().AddWorkouts(workouts);
    fdb::CourseData_t courses;
    courses.Insert(sample::MakeCourse(L"Ridge"));
    Store().AddCourses(courses);
    EXPECT_EQ(Store().GetAllWorkoutData().GetNames(), (fdb::WorkoutNames_t{L"Long", L"Tempo"}));
    EXPECT_EQ(Store().GetAllCourseData().size(), 1U);

    // The id alone does not name an item, as each type has its own numbers, so the type is passed
    // with it.
    const auto run = Store().GetNode(Store().AddActivities(sample::MakeRun(), false), NodeType_t::Activity);
    const auto course = Store().MakeCourseFromActivity(*run, L"A name of twenty ch");
    ASSERT_TRUE(course);
    // The four spaces are dropped, which takes the name from 19 characters to 15.
    EXPECT_EQ(course->GetName(), L"Anameoftwentych");
    EXPECT_EQ(course->GetLaps().size(), 3U);
    // A folder has nothing to make a course from, and the result is unset rather than an error.
    EXPECT_FALSE(Store().MakeCourseFromActivity(*Store().GetNode(1, NodeType_t::Folder), L"Folder"));
}

} // namespace
} // namespace fds
