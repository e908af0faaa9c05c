/*
 * Checks the table managers that turn a row struct into SQL: the statements they build, the values
 * they store and read back, and how a save chooses between insert, update, delete and nothing.
 * Saving many rows at once gets its own tests, which look at the ids handed out, at undo and at a
 * refusal halfway through. The last test checks the SQL that sums up several rows of totals. Rows
 * refer to each other by id, so a test first saves the parents, which receive their ids in Save,
 * and then the children.
 */
#include "fdi/Connection.h"
#include "fdi/database/Undo.h"
#include "fdi/tables/FolderTable.h"
#include "fdi/tables/ProfileTables.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "glo/Exception.h"
#include "sql/SqlException.h"

#include <gtest/gtest.h>

namespace fdi {
namespace {

using sample::At;

class TableManagerTest : public DatabaseTest_t {
protected:
    // Saves an otherwise empty track, for rows that need an existing track to refer to.
    static Id_t NewTrackId()
    {
        TrackData_t track;
        TrackDataManager_t::Save(track);
        return track.id;
    }

    /// Inserts `full`, then overwrites it with `bare`, checking each time what is read back. Returns the id.
    template <class Row>
    static Id_t RoundTrip(Row full, Row bare)
    {
        // The template runs for many tables, so a failure has to say which one; the delete
        // statement contains the table's name.
        SCOPED_TRACE(Row::Table().DeleteSql());
        const auto saveAndCompare = [](Row& row) {
            EXPECT_TRUE(Row::Table().Save(row));
            Row stored;
            EXPECT_TRUE(Row::Table().Select(row.id, stored));
            // A row that was just read still has `modified` set, while Save has cleared it on the
            // row written. The flag takes part in the comparison, so it is checked and cleared
            // first.
            EXPECT_TRUE(std::exchange(stored.modified, false));
            EXPECT_TRUE(stored == row);
        };
        saveAndCompare(full);
        // Taking over the id through Set also marks the row as modified, which turns the second
        // save into an update. It has to empty the columns that `full` had filled, and the row
        // stays in place for later children to refer to.
        bare.Set(&Row::id, full.id);
        saveAndCompare(bare);
        return full.id;
    }
};

TEST_F(TableManagerTest, StatementsAndColumnListsFollowTheDeclaredColumns)
{
    // The key column leads the select list, is missing from the insert because the database
    // assigns it, and appears in the update only in the where clause.
    EXPECT_EQ(WorkoutDataManager_t::SelectSql(),
              "select WorkoutId,Name,SportId,DataSourceId,Notes from Workouts where WorkoutId=@WorkoutId");
    EXPECT_EQ(WorkoutDataManager_t::InsertSql(),
              "insert into Workouts (Name,SportId,DataSourceId,Notes) values (@Name,@SportId,@DataSourceId,@Notes)");
    EXPECT_EQ(WorkoutDataManager_t::UpdateSql(), "update Workouts set Name=@Name,SportId=@SportId,"
                                                 "DataSourceId=@DataSourceId,Notes=@Notes where WorkoutId=@WorkoutId");
    EXPECT_EQ(WorkoutDataManager_t::DeleteSql(), "delete from Workouts where WorkoutId=@WorkoutId");
    EXPECT_EQ(UserDataManager_t::GetColumnList(), "UserId,Guid,Name");
    // With a prefix each column is renamed back to its bare name, so a join yields the same column
    // names as a plain select.
    EXPECT_EQ(UserDataManager_t::GetColumnList("u."), "u.UserId as UserId,u.Guid as Guid,u.Name as Name");
}

// The order of the calls matters: each returned id belongs to a row that still exists and that
// later rows refer to. The values are positional, so a column added to a struct shifts them here.
// Bare rows keep little more than the reference to their parent.
TEST_F(TableManagerTest, FullAndBareRowsOfEveryWritableTableReadBackEqual)
{
    // The apostrophes would end a quoted SQL literal if the text were pasted into a statement, and
    // the last character lies beyond 16 bits.
    const std::wstring text = L"O'Brien's Z\u00fcri \U0001F3C3";
    // Values such as 200, 255, 40000 and 65535 exceed the signed 8-bit or 16-bit range and would
    // come back negative if they passed through a signed type of that size.
    const Id_t totals = RoundTrip<Totals_t>({{},  1.5, 2.5,   3.5,   4.5,   5.5, 6.5,  7,   8,     65535, 9.5,
                                             200, 201, 40000, 40001, 40002, 255, 10.5, 202, 65535, At(1), At(2)},
                                            {});
    const Id_t source = RoundTrip<DataSourceData_t>(
        {{}, DataSourceType_t::Device, text, L"b", L"c", L"d", L"e", L"f", L"g", L"", 1}, {.manufacturerId = 0});
    RoundTrip<DeviceData_t>({{}, text, L"b", L"c", 1, L"d", L"e", L"f"}, {});

    const Id_t track = RoundTrip<TrackData_t>({{}, source, -1, 2, -3, INT32_MIN, At(3)}, {});
    // The segment is inserted under one track and then moved to another, so the update has to
    // write the parent id too.
    const Id_t stretch = RoundTrip<TrackSegmentData_t>({{}, NewTrackId()}, {{}, track});
    RoundTrip<TrackPointData_t>({{},
                                 stretch,
                                 At(4),
                                 -400'000'000,
                                 INT32_MAX,
                                 -1.5,
                                 0.0,
                                 40000,
                                 -2.5,
                                 200,
                                 201,
                                 3.5,
                                 false,
                                 LegacySensorType_t::Bike},
                                {.trackSegmentId = stretch});

    const Id_t course = RoundTrip<CourseData_t>({{}, track, text, source, totals, totals, L"n"}, {.trackId = track});
    RoundTrip<CourseLapData_t>(
        {{}, course, text, -1, TriggerType_t::ByTime, totals, totals, At(5), At(6), IntensityType_t::Rest, L"n"},
        {.courseId = course});
    RoundTrip<CoursePointData_t>({{}, course, 15, text, -400'000'000, 2, 3.5, At(7), totals, L"n"},
                                 {.courseId = course});

    const Id_t workout = RoundTrip<WorkoutData_t>({{}, text, 2, source, L"n"}, {.sportId = 1});
    // Saved beforehand because the full step below refers to it by id, and the bare one then drops
    // that reference.
    WorkoutStepData_t repeat{.workoutId = workout};
    WorkoutStepDataManager_t::Save(repeat);
    RoundTrip<WorkoutStepData_t>({{},
                                  workout,
                                  repeat.id,
                                  200,
                                  text,
                                  WorkoutStepType_t::RepeatUntil,
                                  true,
                                  255,
                                  DurationType_t::PowerBelow,
                                  -1,
                                  1,
                                  TargetType_t::Power,
                                  3,
                                  0.1F,
                                  0.2F,
                                  0},
                                 {.workoutId = workout});

    // UINT32_MAX does not fit a signed 32-bit integer, so it must travel in a wider one. 0.1F can
    // be compared exactly, because a float widened to double and narrowed again keeps its value.
    const Id_t activity = RoundTrip<ActivityData_t>({{},
                                                     At(8),
                                                     text,
                                                     track,
                                                     2,
                                                     source,
                                                     workout,
                                                     course,
                                                     totals,
                                                     totals,
                                                     L"n",
                                                     TrainingType_t::QuickWorkout,
                                                     UINT32_MAX,
                                                     0.1F,
                                                     false,
                                                     L"s"},
                                                    {.trackId = track, .sportId = 1});
    RoundTrip<ActivityLapData_t>({{},
                                  text,
                                  3,
                                  activity,
                                  TriggerType_t::AutoMultisport,
                                  totals,
                                  totals,
                                  At(9),
                                  At(10),
                                  IntensityType_t::Rest,
                                  L"n",
                                  LegacySensorType_t::Footpod},
                                 {.activityId = activity});
    RoundTrip<ActivitySegmentData_t>({{},
                                      activity,
                                      text,
                                      4,
                                      TriggerType_t::SessionEnd,
                                      totals,
                                      totals,
                                      At(11),
                                      At(12),
                                      2,
                                      IntensityType_t::Rest,
                                      L"n"},
                                     {.activityId = activity});

    const Id_t profile =
        RoundTrip<ProfileData_t>({{}, 72.3F, 1.8F, 48, glo::Date_t{1975, 3, 21}, Gender_t::Male, 200, At(13)}, {});
    const Id_t sport = RoundTrip<ProfileActivityData_t>({{},
                                                         profile,
                                                         1,
                                                         190,
                                                         40000,
                                                         9.1F,
                                                         HeartRateDisplayType_t::BeatsPerMinute,
                                                         SpeedDisplayType_t::Speed,
                                                         PowerDisplayType_t::Watts},
                                                        {.profileId = profile});
    RoundTrip<ProfileActivityZoneData_t>(
        {{}, sport, ZoneType_t::MetRate, 200, text, 0.1F, 0.2F, 40000, 65535, 255, 50000},
        {.profileActivityId = sport});
    RoundTrip<BikeData_t>({{}, text, 2096, true, false, true, false, 8.5, 1234.5, true}, {});
}

TEST_F(TableManagerTest, SaveDoesWhatTheIdAndTheFlagsAsk)
{
    const auto storedName = [](Id_t id) { return CourseDataManager_t::Select(id, MustExist)->name; };
    CourseData_t course{.trackId = NewTrackId(), .name = L"First"};

    // Marked as deleted before it was ever stored: there is nothing to insert or remove, so Save
    // reports false and the row gets no id.
    course.deleted = true;
    EXPECT_FALSE(CourseDataManager_t::Save(course));
    EXPECT_FALSE(course.IsStored());

    course.deleted = false;
    EXPECT_TRUE(CourseDataManager_t::Save(course));
    EXPECT_FALSE(course.modified);

    // A plain assignment does not set `modified`, so Save skips the row and the database keeps the
    // old name. Set, used below, assigns and marks in one step.
    course.name = L"Not marked";
    EXPECT_FALSE(CourseDataManager_t::Save(course));
    EXPECT_EQ(storedName(course.id), L"First");

    course.Set(&CourseData_t::name, L"Second");
    EXPECT_TRUE(CourseDataManager_t::Save(course));
    EXPECT_FALSE(course.modified);
    EXPECT_EQ(storedName(course.id), L"Second");

    // Deleting leaves the id and both flags on the object, so it still looks stored. A second Save
    // finds no row to remove and returns false.
    course.modified = course.deleted = true;
    EXPECT_TRUE(CourseDataManager_t::Save(course));
    EXPECT_TRUE(course.IsStored() && course.modified && course.deleted);
    EXPECT_FALSE(CourseDataManager_t::Save(course));
    EXPECT_FALSE(CourseDataManager_t::Select(course.id, AllowMissing));
    EXPECT_THROW(CourseDataManager_t::Select(course.id, MustExist), glo::Assert_t);
}

TEST_F(TableManagerTest, SaveAllInsertsUpdatesAndDeletesInOneCall)
{
    std::vector<BikeData_t> bikes{{.name = L"Road"}, {.name = L"Gravel"}, {.name = L"Old"}};
    BikeDataManager_t::SaveAll(bikes);
    bikes[1].Set(&BikeData_t::name, L"Cross");
    bikes[2].modified = bikes[2].deleted = true;
    bikes.push_back({.name = L"Track"});
    // The second call meets every case: Road is unchanged and skipped, Gravel is updated to Cross,
    // Old is deleted, Track is inserted, and this last one, new but already deleted, is never
    // written.
    bikes.emplace_back().deleted = true;
    BikeDataManager_t::SaveAll(bikes);

    EXPECT_EQ(GetConnection()->SelectValues<std::string>("select Name from Bikes order by BikeId"),
              (std::vector<std::string>{"Road", "Cross", "Track"}));
}

TEST_F(TableManagerTest, SaveAllStoresNothingWhenOneRowIsRefused)
{
    TrackSegmentData_t segment{.trackId = NewTrackId()};
    TrackSegmentDataManager_t::Save(segment);
    std::vector<TrackPointData_t> points(3, {.trackSegmentId = segment.id});
    // The first two points are valid and come before the refused one, so an empty table shows that
    // they were taken back.
    points[2].distanceFromStart = -0.5;

    EXPECT_THROW(TrackPointDataManager_t::SaveAll(points), sql::SqlException_t);
    EXPECT_EQ(CountRows("TrackPoints"), 0);
}

TEST_F(TableManagerTest, ManyNewRowsTakeTheIdsAndOrderOfSingleInsertsAndGoInOneUndo)
{
    TrackSegmentData_t segment{.trackId = NewTrackId()};
    TrackSegmentDataManager_t::Save(segment);
    std::vector<TrackPointData_t> before(1, {.trackSegmentId = segment.id, .pointTime = At(0)});
    TrackPointDataManager_t::SaveAll(before);
    // Two statements of many rows and three single ones.
    std::vector<TrackPointData_t> points;
    // At 64 rows a statement, 131 points make 2 * 64 + 3. The heart rates run through 100 to 106,
    // so neighbours differ and swapped rows would show.
    for (int second = 1; second <= 131; ++second)
        points.push_back({.trackSegmentId = segment.id,
                          .pointTime = At(second),
                          .heartRate = static_cast<std::uint8_t>(100 + second % 7)});
    // Both points fall into the second large statement, where one lacks a value that its
    // neighbours have and the other has one that they lack.
    points[100].heartRate = {};
    points[101].speed = 2.5;

    TrackPointDataManager_t::SaveAll(points);

    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].id, before[0].id + 1 + static_cast<Id_t>(i));
        EXPECT_FALSE(points[i].modified);
        TrackPointData_t stored;
        ASSERT_TRUE(TrackPointData_t::Table().Select(points[i].id, stored));
        stored.modified = false;
        EXPECT_TRUE(stored == points[i]) << i;
    }
    // One undo takes back all 131 points. The point in `before` was saved by a call of its own and
    // remains.
    Undo();
    EXPECT_EQ(CountRows("TrackPoints"), 1);
}

TEST_F(TableManagerTest, ARefusedRowAmongManyStoresNoneOfThem)
{
    TrackSegmentData_t segment{.trackId = NewTrackId()};
    TrackSegmentDataManager_t::Save(segment);
    std::vector<TrackPointData_t> points(200, {.trackSegmentId = segment.id});
    // Index 70 lies in the second statement of 64 rows, so the first one has already succeeded
    // when the refusal comes and must be rolled back with it.
    points[70].distanceFromStart = -0.5;

    EXPECT_THROW(TrackPointDataManager_t::SaveAll(points), sql::SqlException_t);
    EXPECT_EQ(CountRows("TrackPoints"), 0);
}

TEST_F(TableManagerTest, ManyNewRowsOfATableThatCountsItsIdsSkipTheIdsOfRowsGone)
{
    // Folders counts its ids (AUTOINCREMENT): the id of the newest folder, once deleted, never comes back.
    const auto connection = GetConnection();
    connection->Execute("insert into Folders (Name) values ('gone')");
    // With the newest folder deleted, the highest id left in the table is lower than `gone`. Ids
    // worked out from that maximum would be too low; the first new one must be gone + 1.
    const Id_t gone = *connection->SelectValue<Id_t>("select max(FolderId) from Folders");
    connection->Execute("delete from Folders where FolderId = @Id", {{"@Id", gone}});
    // 70 is more than one statement of 64 rows holds, so the ids must also run on from the large
    // insert into the single ones.
    std::vector<FolderData_t> folders(70, {.name = L"Run"});
    // These pointers lead into `folders`, which must not grow until SaveAll has written the ids
    // through them.
    std::vector<Row_t*> rows;
    rows.reserve(folders.size());
    for (FolderData_t& folder : folders)
        rows.push_back(&folder);

    FolderData_t::Table().SaveAll(rows);

    EXPECT_EQ(folders.front().id, gone + 1);
    EXPECT_EQ(folders.back().id, gone + 70);
    EXPECT_EQ(*connection->SelectValue<Id_t>("select min(FolderId) from Folders where Name = 'Run'"), gone + 1);
}

TEST_F(TableManagerTest, AggregateWeightsAveragesByTheTimeOfTheRowsThatHaveThem)
{
    const auto aggregate = [](std::vector<Totals_t> rows) {
        GetConnection()->Execute("delete from TotalsTable");
        for (Totals_t& row : rows)
            TotalsManager_t::Save(row);
        return *GetConnection()->SelectFirst("select " + GetTotalsAggregateList() + " from TotalsTable t", {},
                                             TotalsManager_t::ReadRow);
    };

    // Heart rate: (600 * 100 + 1800 * 160) / 2400 = 145. The rows with no value or with 0 add
    // neither beats nor time; counting their 600 seconds would give 116. Speed is different and
    // divides the whole distance by the whole time, 9000 / 3000 = 3. A cadence that is 0 wherever
    // it is given leaves no average at all.
    const Totals_t mixed =
        aggregate({{.totalDistance = 2000, .totalTime = 600, .averageHeartRate = 100, .maxPower = 300},
                   {.totalDistance = 7000, .totalTime = 1800, .averageHeartRate = 160},
                   {.totalTime = 300, .maxPower = 400},
                   {.totalTime = 300, .averageHeartRate = 0, .averageCadence = 0}});
    EXPECT_EQ(mixed.averageHeartRate, 145);
    EXPECT_EQ(mixed.averageSpeed, 3);
    EXPECT_EQ(mixed.maxPower, 400);
    EXPECT_FALSE(mixed.averageCadence);
    EXPECT_EQ(aggregate({{.totalTime = 1000, .averageHeartRate = 124}}).averageHeartRate, 124);
    // 0.1 has no exact binary form, so multiplying and dividing by it may land a hair beside 43;
    // the result must still read 43.
    EXPECT_EQ(aggregate({{.totalTime = 0.1, .averageHeartRate = 43}}).averageHeartRate, 43);
    // No time means no speed, not a division by zero.
    EXPECT_FALSE(aggregate({{.totalDistance = 5, .totalTime = 0}}).averageSpeed);
}

} // namespace
} // namespace fdi
