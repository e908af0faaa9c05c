/*
 * Checks the rules by which Database_t stores activities, workouts and courses: which duplicates
 * are kept, how names are made unique, where folders go, and what undo restores. The Unjournaled
 * methods take received data and leave out what is already there, while the plain Add methods
 * store a copy each time. Most tests store samples and then count rows or list names by SQL. The
 * undo tests at the end compare a text dump of the whole database before and after each step.
 */
#include "ModelSamples.h"

#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdb_records/RunWorkout.h"
#include "fdi/Connection.h"
#include "fdi/database/Undo.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "fdi/track/TrackQueries.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <gmock/gmock.h>

namespace fds {
namespace {

using testing::ElementsAre;
using StoringTest = fdi::DatabaseTest_t;

Database_t& Store()
{
    return Database_t::Instance();
}

fdb::WorkoutData_t One(fdb::FitWorkoutData_t workout)
{
    fdb::WorkoutData_t workouts;
    workouts.Insert(std::move(workout));
    return workouts;
}

// Ordered by id, so the names come in the order in which the workouts were added.
std::vector<std::wstring> WorkoutNames()
{
    return fdi::GetConnection()->SelectValues<std::wstring>("select Name from Workouts order by WorkoutId");
}

TEST_F(StoringTest, AReceivedHistoryIsStoredOnceAndAnImportedOneEachTime)
{
    fdb::History_t history = sample::MakeRun(0);
    // The offset of 5000 s keeps the start times of the two activities apart.
    history.Append(sample::MakeTriathlon(5000));
    const thr::CancelRequestedFunctor_t never;

    // The first receipt stores the run and the session. The second finds both present, adds
    // nothing and returns 0, so callers can tell from the id whether anything was new.
    EXPECT_NE(Store().AddActivitiesUnjournaled(history, never), 0);
    EXPECT_EQ(Store().AddActivitiesUnjournaled(history, never), 0);
    EXPECT_EQ(CountRows("Activities"), 2);

    Store().AddActivities(history, true);
    Store().AddActivities(history, true);
    // Two received activities, and two more from each import, make six. A multisport session
    // counts as one row, whatever its number of legs.
    EXPECT_EQ(CountRows("Activities"), 6);
}

TEST_F(StoringTest, AnActivityWithoutLapsGetsOneAtItsStart)
{
    fdb::History_t history;
    // The run gets a track but no laps. The store has to supply one, since laps are the children
    // that the activity shows in the tree.
    history.AddRun(ftx::Sport_t::Biking,
                   fdb::Run_t{sample::At(0), sample::MakeTrack({{0, 100}}), fdb::RunWorkout_t{}, {}});
    const Id_t id = Store().AddActivities(history, false);

    EXPECT_EQ(CountRows("ActivityLaps"), 1);
    const auto node = Store().GetNode(id, NodeType_t::Activity);
    EXPECT_EQ(GetSportCategory(*node), ftx::Sport_t::Biking);
    const auto laps = Store().GetChildren(*node);
    ASSERT_EQ(laps.size(), 1U);
    EXPECT_EQ((*laps.begin())->As<Lap_t>().GetStartTime(), sample::At(0));
}

TEST_F(StoringTest, ACancelledReceiveKeepsWhatWasStoredBefore)
{
    fdb::History_t history = sample::MakeRun(0);
    history.Append(sample::MakeRun(5000));
    struct CancelAfterFirst_t : thr::CancelRequestedFunctor_t {
        // The first question is always answered with no. After that the answer turns to yes once
        // an activity is in the table, so the run at 0 is stored and the one at 5000 is not.
        bool IsCancelRequested() const override { return ++asked > 1 && CountRows("Activities") > 0; }
        mutable int asked = 0;
    } cancel;

    EXPECT_NE(Store().AddActivitiesUnjournaled(history, cancel), 0);
    EXPECT_EQ(CountRows("Activities"), 1);
}

TEST_F(StoringTest, WorkoutsOfATakenNameGetUniqueNamesWithoutBlanks)
{
    for (int copy = 0; copy < 3; ++copy)
        Store().AddWorkouts(One(sample::MakeWorkout(L"Tempo Run")));
    Store().AddWorkouts(One(sample::MakeWorkout(L"Intervals")));
    Store().AddWorkouts(One(sample::MakeWorkout(L"Intervals")));

    // A free name is stored as it is, blanks included. When it is taken, the blanks are dropped
    // first, and only if that form is taken too does a number follow. "Intervals" has no blanks to
    // drop, so it goes straight to the number.
    EXPECT_THAT(WorkoutNames(), ElementsAre(L"Tempo Run", L"TempoRun", L"TempoRun 1", L"Intervals", L"Intervals 1"));
}

TEST_F(StoringTest, AUniqueNameKeepsNumbersApartWhereItDropsTheBlanksBetweenThem)
{
    // Blanks between two digits become one underscore, however many there are, and all others are
    // dropped. Without it, "Run 5  10" would turn into "Run510". Tabs and no-break spaces count as
    // blanks too.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"12/12/2026 9:00", L"12/12/2026_9:00"},
        {L"Run 5  10", L"Run5_10"},
        {L" 5 km 10 ", L"5km10"},
        {L"5\t\u00A010", L"5_10"},
        {L"Tempo Run 2", L"TempoRun2"},
    };
    for (const auto& [name, unique] : cases) {
        EXPECT_EQ(Store().MakeUniqueWorkoutName(name), unique);
        EXPECT_EQ(Store().MakeUniqueCourseName(name), unique);
    }
    // This name already has 15 characters. The suffix " 1" needs two of them, so the name is cut
    // to the 13 of "12/12/2026_9:" before it is added.
    Store().AddWorkouts(One(sample::MakeWorkout(L"12/12/2026_9:00")));
    EXPECT_EQ(Store().MakeUniqueWorkoutName(L"12/12/2026 9:00"), L"12/12/2026_9: 1");
}

TEST_F(StoringTest, AUniqueNameFitsFifteenUnitsOfUtf16)
{
    // The limit is 15 units with the suffix included: 20 letters are cut to 15, or to 13 before "
    // 1". A character of two units is never split, so seven of them give 14 units, and six with
    // the suffix give 14 as well.
    const struct {
        std::wstring name;
        std::wstring first;
        std::wstring second;
    } cases[] = {
        {L"ABCDEFGHIJKLMNOPQRST", L"ABCDEFGHIJKLMNO", L"ABCDEFGHIJKLM 1"},
        // Each of these takes two units: seven fit, and six beside the suffix.
        {L"\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3",
         L"\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3",
         L"\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3 1"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Store().MakeUniqueWorkoutName(each.name), each.first);
        // Takes the first name, so that the next call has to fall back on a suffix.
        Store().AddWorkouts(One(sample::MakeWorkout(each.first)));
        EXPECT_EQ(Store().MakeUniqueWorkoutName(each.name), each.second);
    }
}

TEST_F(StoringTest, AnEqualReceivedWorkoutOnlyFillsAMissingScheduleAndNotes)
{
    // This workout differs from the sample only in its missing schedule and notes. The two still
    // count as equal, so the received one adds no second workout but fills both gaps.
    fdb::Workout_t bare = sample::MakeWorkout(L"Tempo").GetWorkout();
    bare.SetSchedule({});
    bare.SetNotes({});
    Store().AddWorkouts(One(fdb::FitWorkoutData_t{bare, ftx::Sport_t::Running}));
    const thr::CancelRequestedFunctor_t never;

    Store().AddWorkoutsUnjournaled(One(sample::MakeWorkout(L"Tempo")), never);

    EXPECT_THAT(WorkoutNames(), ElementsAre(L"Tempo"));
    EXPECT_EQ(CountRows("WorkoutSchedule"), 2);
    EXPECT_EQ(CountRows("Workouts where Notes = 'Hard'"), 1);
}

TEST_F(StoringTest, AnEqualCourseIsCopiedWhenImportedAndLeftOutWhenReceived)
{
    fdb::CourseData_t courses;
    courses.Insert(sample::MakeCourse(L"Ridge"));
    const thr::CancelRequestedFunctor_t never;

    Store().AddCourses(courses);
    // Returns 0 because an equal course is already stored. The import after it makes a copy, which
    // needs a new name.
    EXPECT_EQ(Store().AddCoursesUnjournaled(courses, never), 0);
    Store().AddCourses(courses);

    EXPECT_THAT(fdi::GetConnection()->SelectValues<std::wstring>("select Name from Courses order by CourseId"),
                ElementsAre(L"Ridge", L"Ridge 1"));
}

TEST_F(StoringTest, AFolderTreeImportPutsTheTopItemsIntoTheParentAndMakesTheSubfolders)
{
    fdb::BinaryActivitiesFolder_t tree;
    tree.SetFolder(fdb::Folder_t{false, L"Import "});
    tree.AddActivities(sample::MakeRun(0));
    fdb::BinaryActivitiesFolder_t child;
    child.SetFolder(fdb::Folder_t{false, L"Races"});
    child.AddActivities(sample::MakeTriathlon(5000));
    // The week starts with the session's start time and belongs to the subfolder, so its notes
    // must end up with "Races" and not with the parent.
    fdb::Week_t week{sample::At(5000)};
    week.SetNotes(L"Race week");
    child.AddWeek(week);
    // The subfolder is moved into the tree, so it has to be filled before this call.
    tree.AddSubfolder(std::move(child));
    const thr::CancelRequestedFunctor_t never;
    thr::Progress_t progress{100};

    const Id_t parent = fdi::folder_id::MyActivities;
    // The top folder of the tree stands for the parent given here. Its own name is ignored and its
    // activities go straight into the parent, whose id is returned.
    EXPECT_EQ(Store().AddActivityFolderTree(tree, never, parent, false, &progress), parent);

    EXPECT_EQ(CountRows("Folders where Name = 'Import '"), 0);
    EXPECT_EQ(CountRows("FolderActivities where FolderId = 1"), 1);
    const auto races = fdi::GetConnection()->SelectValue<Id_t>("select FolderId from Folders where Name = 'Races'");
    ASSERT_TRUE(races);
    EXPECT_EQ(CountRows("FolderActivities where FolderId = " + std::to_string(*races)), 1);
    EXPECT_EQ(CountRows("FolderWeekNotes where Notes = 'Race week'"), 1);
    EXPECT_EQ(progress.GetCurrent(), 3U);
}

TEST_F(StoringTest, AnEmptyNamelessWorkoutFolderIsNotMade)
{
    fdb::WorkoutFolder_t library;
    fdb::WorkoutFolder_t running{L"Running"};
    running.AddWorkout(sample::MakeWorkout(L"Tempo").GetWorkout());
    library.AddChild(std::move(running));
    library.AddChild(fdb::WorkoutFolder_t{});
    const thr::CancelRequestedFunctor_t never;
    // Counted beforehand because the database already has its system folders. Only "Running" may
    // be added to them.
    const int folders = CountRows("Folders");

    Store().AddWorkoutFolderTree(library, never, fdi::folder_id::MyWorkouts);

    EXPECT_EQ(CountRows("Folders"), folders + 1);
    // The import has stored the one workout of the library, so nothing in it is new any more.
    EXPECT_EQ(Store().GetNewWorkouts(library, never).GetCount(), 0U);

    // What lies below such a folder is kept, in its parent.
    fdb::WorkoutFolder_t tree;
    fdb::WorkoutFolder_t nameless;
    fdb::WorkoutFolder_t hills{L"Hills"};
    hills.AddWorkout(sample::MakeWorkout(L"Repeats").GetWorkout());
    nameless.AddChild(std::move(hills));
    tree.AddChild(std::move(nameless));
    Store().AddWorkoutFolderTree(tree, never, fdi::folder_id::MyWorkouts);
    EXPECT_EQ(CountRows("Folders where Name = 'Hills' and ParentId = " + std::to_string(fdi::folder_id::MyWorkouts)),
              1);
    EXPECT_EQ(CountRows("Workouts where Name = 'Repeats'"), 1);
}

TEST_F(StoringTest, AnUpdatedWorkoutKeepsItsFolderAndItsDates)
{
    const Id_t id = Store().AddWorkouts(One(sample::MakeWorkout(L"Tempo")), fdi::folder_id::MyWorkouts);
    // The edited workout has no schedule, yet the two stored dates must survive. An update takes
    // an empty schedule as "leave it alone", so it can't be used to clear the dates.
    fdb::Workout_t edited = sample::MakeWorkout(L"Tempo").GetWorkout();
    edited.SetSchedule({});
    edited.SetName(L"Tempo 2");

    Store().UpdateWorkout(id, fdb::FitWorkoutData_t{edited, ftx::Sport_t::Biking});

    EXPECT_THAT(WorkoutNames(), ElementsAre(L"Tempo 2"));
    EXPECT_EQ(CountRows("WorkoutSchedule"), 2);
    EXPECT_EQ(CountRows("FolderWorkouts where FolderId = 6"), 1);
}

} // namespace
} // namespace fds

namespace fds {
namespace {

/// Every row of every table, each column quoted, in the order of the rows' ids.
std::vector<std::string> AllRows()
{
    const auto connection = fdi::GetConnection();
    std::vector<std::string> rows;
    // Table names come from SQLite's own catalogue, so a new table is covered without a change
    // here. SQLite's internal tables, whose names start with "sqlite", are left out.
    for (const std::string& table : connection->SelectValues<std::string>(
             "select name from sqlite_master where type = 'table' and name not like 'sqlite%' order by name")) {
        const std::vector<std::string> columns =
            connection->SelectValues<std::string>("select name from pragma_table_info(@Table)", {{"@Table", table}});
        // Each row becomes one string that starts with its table name, such as Folders,12,'Runs'.
        // quote() keeps null apart from text, and without it a single null column would make the
        // whole joined string null.
        std::string quoted = "'" + table + "'";
        for (const std::string& column : columns)
            quoted += "||','||quote(\"" + column + "\")";
        for (std::string& row :
             connection->SelectValues<std::string>("select " + quoted + " from \"" + table + "\" order by rowid"))
            rows.push_back(std::move(row));
    }
    return rows;
}

using UndoStoringTest = fdi::DatabaseTest_t;

TEST_F(UndoStoringTest, UndoGivesBackEveryRowAndRedoTheStoredOnes)
{
    fdb::History_t history = sample::MakeRun(0);
    history.Append(sample::MakeTriathlon(5000));
    const std::vector<std::string> before = AllRows();

    // The tracks come with their activities in one step, which undo removes through the cascade.
    Store().AddActivities(history, true);
    const std::vector<std::string> stored = AllRows();
    // Makes sure there are track rows to remove, as the comparison after undo would otherwise
    // prove nothing about them.
    ASSERT_GT(CountRows("TrackPoints"), 0);
    // A single undo must take back the whole import, both activities included. The dumps contain
    // the ids, so redo has to bring the rows back under the same ids as before.
    fdi::Undo();
    EXPECT_EQ(AllRows(), before);
    fdi::Redo();
    EXPECT_EQ(AllRows(), stored);
    fdi::Undo();
    EXPECT_EQ(AllRows(), before);
}

TEST_F(UndoStoringTest, PointsAddedToAnOlderTrackAreUndoneOneByOne)
{
    fdi::Track_t track = fdi::sample::MakeTrack(0, 600, 10);
    // Saving gives the track its id, which the segment and the point below need. The dump is taken
    // afterwards, so the track itself belongs to the state that undo must return to.
    fdi::SaveTrack(track);
    const std::vector<std::string> before = AllRows();

    fdi::TrackSegment_t segment = fdi::sample::MakeTrackSegment({700, 710, 720});
    segment.row.trackId = track.row.id;
    fdi::SaveTrackSegment(segment);
    // Time 305 falls between the points at 300 and 310, so the new point goes inside the existing
    // segment. The new segment, from 700 on, lies past the track's end at 600.
    fdi::TrackPointData_t point = fdi::sample::MakePoint(300 + 5);
    ASSERT_TRUE(fdi::InsertTrackPointAtTime(track.row.id, point));
    const std::vector<std::string> grown = AllRows();

    // The segment and the point are two separate steps. Undo removes the point first and then the
    // segment, and redo brings them back in the opposite order.
    fdi::Undo();
    fdi::Undo();
    EXPECT_EQ(AllRows(), before);
    fdi::Redo();
    fdi::Redo();
    EXPECT_EQ(AllRows(), grown);
}

} // namespace
} // namespace fds
