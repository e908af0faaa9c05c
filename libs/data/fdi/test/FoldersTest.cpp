/*
 * Checks how folders are created, moved, merged, renamed and deleted, how items are filed in them,
 * and what the database holds after an operation fails. The tests build small trees under the
 * system folders, run an operation and read the result back by SQL or through the query functions.
 * Tables such as FolderActivities link folders to items, so an activity can be in several folders
 * at once. Comparing DumpDatabase before and after shows that an undo or a refused change leaves
 * the data as it was.
 */
#include "fdi/Connection.h"
#include "fdi/database/Undo.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderContents.h"
#include "fdi/folders/FolderDataView.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/folders/InvalidFolderException.h"
#include "fdi/folders/Notes.h"
#include "fdi/items/FolderItemLookup.h"
#include "fdi/items/TransferItems.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "sql/SqlException.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace fdi {
namespace {

using namespace folder_id;
using namespace sample;
using testing::ElementsAre;
using testing::Field;

using FoldersTest = DatabaseTest_t;

constexpr Id_t MissingFolder = 555;

std::vector<Id_t> GetFoldersOfActivity(Id_t activityId)
{
    return GetConnection()->SelectValues<Id_t>("select FolderId from FolderActivities where ActivityId = @Id",
                                               {{"@Id", activityId}});
}

TEST_F(FoldersTest, OneUndoRestoresADeletedTreeWithEveryRowAndId)
{
    // The apostrophes in the name and the note would break SQL text that is put together without
    // quoting.
    const Id_t races = CreateFolder(L"Ada's races", MyActivities, L"it's a note");
    const Id_t season = CreateFolder(L"2021", races);
    FileActivity(MakeDuathlon(), season);
    SetFolderWeekNotesAt(season, At(0), L"Race week");
    Course_t course = MakeCourse(L"Loop");
    SaveCourseInFolder(course, races);
    Workout_t workout = MakeWorkout(L"Intervals");
    SaveWorkoutInFolder(workout, season);
    Activity_t kept = MakeRun(9000);
    // The kept run lies outside the tree but refers to a course within it. The deletion removes
    // that course, and undo has to leave the run's link as it was for the dumps to match.
    kept.row.sourceCourseId = course.row.id;
    SaveActivityInDefaultFolder(kept);
    const auto whole = DumpDatabase();

    DeleteFolderTree(races);
    const auto deleted = DumpDatabase();
    EXPECT_EQ(CountRows("Activities") + CountRows("Courses") + CountRows("Workouts"), 1);
    EXPECT_FALSE(FolderExists(season));

    Undo();
    EXPECT_EQ(DumpDatabase(), whole);
    Redo();
    EXPECT_EQ(DumpDatabase(), deleted);
    Undo();
    // Redo is available after the undo. A read must leave it so, while the rename below is a new
    // change and drops it.
    GetFolderDataView(races);
    EXPECT_TRUE(CanRedo()) << "looking at a folder is no change";
    RenameFolder(races, L"Races");
    EXPECT_FALSE(CanRedo());
}

TEST_F(FoldersTest, MergeMovesItemsAndSubFoldersAndUnfilesThemElsewhere)
{
    const Id_t source = CreateFolder(L"Source", MyActivities);
    const Id_t target = CreateFolder(L"Target", MyActivities);
    const Id_t child = CreateFolder(L"Child", source);
    const Id_t run = FileActivity(MakeRun(), source);
    const Id_t nestedRun = FileActivity(MakeRun(9000), child);
    // The run is now filed twice, in Source and in folder 1. The merge must leave a single entry,
    // in Target.
    GetConnection()->Execute("insert into FolderActivities values (1, @Id)", {{"@Id", run}});
    EXPECT_THAT(GetSiblingFolders(source), ElementsAre(Field(&FolderData_t::id, target)));

    MergeFolderInto(source, target, true);

    EXPECT_FALSE(FolderExists(source));
    EXPECT_THAT(GetFoldersOfActivity(run), ElementsAre(target));
    EXPECT_THAT(GetFolderContents(SectionType_t::Activities, target).GetAllItems(),
                ElementsAre(Field(&FolderContents_t::Item_t::itemId, run),
                            Field(&FolderContents_t::Item_t::itemId, nestedRun)));
}

TEST_F(FoldersTest, FolderCannotGoIntoItselfOrBelowItself)
{
    const Id_t top = CreateFolder(L"Top", MyActivities);
    const Id_t bottom = CreateFolder(L"Bottom", CreateFolder(L"Middle", top));
    const auto before = DumpDatabase();

    // Besides the folder itself, one two levels down is tried, because a check of the direct
    // children alone would let Bottom through and form a loop.
    for (const Id_t target : {top, bottom}) {
        EXPECT_THROW(SetFolderParent(top, target), InvalidFolderException_t);
        EXPECT_THROW(MergeFolderInto(top, target, true), InvalidFolderException_t);
    }
    EXPECT_EQ(DumpDatabase(), before);

    SetFolderParent(bottom, top);
    EXPECT_EQ(FindChildFolderByName(top, L"Bottom"), bottom);
}

TEST_F(FoldersTest, EveryWalkEndsInAFileWhoseFoldersFormALoop)
{
    const Id_t first = CreateFolder(L"First", MyActivities);
    const Id_t second = CreateFolder(L"Second", first);
    FileActivity(MakeRun(), second);
    // SetFolderParent refuses such a loop, so it is written by SQL: First is now below Second and
    // Second below First. The walks must take each folder once, so that the path has two levels
    // and the one run, with its total time of 600, is not counted again.
    GetConnection()->Execute("update Folders set ParentId = @Second where FolderId = @First",
                             {{"@Second", second}, {"@First", first}});

    EXPECT_EQ(GetFolderItemPath(FolderItemType_t::Folder, second).size(), 2u);
    EXPECT_EQ(GetFolderContents(SectionType_t::Activities, first).GetAllItems().size(), 1u);
    EXPECT_EQ(GetTransferItems(SectionType_t::Activities, first).size(), 1u);
    EXPECT_EQ(GetFolderDataView(first)->totalViews.at(0)->totals.totalTime, 600);
    DeleteFolderTree(first);
    EXPECT_FALSE(FolderExists(second));
}

TEST_F(FoldersTest, MissingSystemFolderIsMadeAndAPresentOneKeepsItsContents)
{
    EXPECT_EQ(EnsureFolderExists(ActivityTrash), ActivityTrash);
    EXPECT_EQ(FindChildFolderByName(ActivitiesRoot, L"Activity Trash"), ActivityTrash);
    const Id_t run = FileActivity(MakeRun(), ActivityTrash);

    // Creating a system folder that is already there must not replace its row, or the run filed in
    // it could lose its entry.
    CreateSystemFolder(ActivityTrash);
    EXPECT_THAT(GetFoldersOfActivity(run), ElementsAre(ActivityTrash));
    EXPECT_THROW(CreateSystemFolder(50), glo::Assert_t);
}

TEST_F(FoldersTest, SystemFoldersFollowTheLanguageInUseAndTheUsersFoldersKeepTheirNames)
{
    const Id_t runs = CreateFolder(L"Runs", MyActivities);
    const auto nameOf = [](Id_t folder) {
        return GetConnection()
            ->SelectValue<std::wstring>("select Name from Folders where FolderId = @Id", {{"@Id", folder}})
            .GetOr(L"");
    };
    const std::string version = glo::ToUtf8(win::VersionInfo_t::Get().GetFileVersion().ToString());
    // The file has a text for My Activities but none for Activities, which therefore falls back to
    // English.
    const auto russian = support::WriteFile(support::MakeFolder() / "russian",
                                            "FileVersion=" + version + "\r\nLanguage=1049\r\n26609=Мои занятия\r\n");
    ASSERT_TRUE(win::SetResourceModule(win::FromFilesystemPath(russian)));
    RenameSystemFolders(*GetConnection());
    // The module is switched back before the checks, so the Russian name must come from the
    // Folders table and not from a text looked up on reading.
    win::SetResourceModule();
    EXPECT_EQ(nameOf(MyActivities), L"Мои занятия");
    EXPECT_EQ(nameOf(ActivitiesRoot), L"Activities") << "a text that the language lacks stays English";
    EXPECT_EQ(nameOf(runs), L"Runs");

    RenameSystemFolders(*GetConnection());
    EXPECT_EQ(nameOf(MyActivities), L"My Activities");
    EXPECT_EQ(nameOf(runs), L"Runs");
}

TEST_F(FoldersTest, DefaultFolderIsTheSportsElseTheSectionsElseTheRoot)
{
    const Id_t runs = CreateFolder(L"Runs", MyActivities);
    // Maps sport 1 to Runs in section type 2. Filing into the missing folder then falls back to
    // the folder of the run's sport; biking has no mapping of its own and gets the one for the
    // section, MyActivities.
    GetConnection()->Execute("insert into SportToFolderMapping values (null, 1, @Id, 2)", {{"@Id", runs}});

    EXPECT_THAT(GetFoldersOfActivity(FileActivity(MakeRun(), MissingFolder)), ElementsAre(runs));
    EXPECT_EQ(GetDefaultFolder(SectionType_t::Activities, Biking), MyActivities);
    GetConnection()->Execute("delete from SportToFolderMapping");
    EXPECT_EQ(GetDefaultFolder(SectionType_t::Courses, {}), CoursesRoot);
}

TEST_F(FoldersTest, SavingIntoAMissingFolderFallsBackButMovingThereIsRefused)
{
    Workout_t workout = MakeWorkout(L"Intervals");
    SaveWorkoutInFolder(workout, MissingFolder);
    // A move has no fallback: it throws, and the workout stays in MyWorkouts, where saving had put
    // it.
    EXPECT_THROW(MoveWorkoutToFolder(workout.row.id, MissingFolder), InvalidFolderException_t);
    EXPECT_THAT(GetConnection()->SelectValues<Id_t>("select FolderId from FolderWorkouts"), ElementsAre(MyWorkouts));

    MoveWorkoutToFolder(workout.row.id, ExampleWorkouts);
    EXPECT_THAT(GetConnection()->SelectValues<Id_t>("select FolderId from FolderWorkouts"),
                ElementsAre(ExampleWorkouts));
}

TEST_F(FoldersTest, ItemThatCannotBeFiledIsNotSaved)
{
    DeleteFolderTree(CoursesRoot);
    Course_t course = MakeCourse(L"Loop");

    // With the whole section deleted, even the last fallback, the root, is missing. The failure
    // must leave no row for the course or its track, or a course would remain that is in no
    // folder.
    EXPECT_THROW(SaveCourseInDefaultFolder(course), InvalidFolderException_t);
    EXPECT_EQ(CountRows("Courses") + CountRows("Tracks"), 0);
}

TEST_F(FoldersTest, DeletingASectionRootTakesItsTreeWithItsEntriesNotesAndMappingsButNotTheItems)
{
    const Id_t sub = CreateFolder(L"Sub", MyActivities);
    const Id_t below = CreateFolder(L"Below", sub);
    const Id_t inRoot = FileActivity(MakeRun(0), ActivitiesRoot);
    const Id_t inBelow = FileActivity(MakeRun(1000), below);
    const auto connection = GetConnection();
    const sql::Bindings_t filed{{"@FolderId", below}, {"@ActivityId", inBelow}};
    // An activity can be in several folders, but only once in each: this entry exists already,
    // while the one for Sub below is accepted.
    EXPECT_THROW(connection->Execute("insert into FolderActivities values (@FolderId, @ActivityId)", filed),
                 sql::SqlException_t);
    connection->Execute("insert into FolderActivities values (@FolderId, @ActivityId)",
                        {{"@FolderId", sub}, {"@ActivityId", inBelow}});
    EXPECT_THAT(GetConnection()->SelectValues<std::string>("select FolderName from FolderActivities_vw order by 1"),
                ElementsAre("Below", "Sub"))
        << "an entry of a root has no parent to show";
    const sql::Bindings_t folder{{"@FolderId", below}};
    connection->Execute("insert into FolderWeekNotes values (@FolderId, 7, 'Windy')", folder);
    connection->Execute("insert into SportToFolderMapping (SportId, FolderId, SectionType) values (1, @FolderId, 2)",
                        folder);
    connection->Execute("insert into FolderWeeks (FromDate, ToDate) values (1, 2)");
    EXPECT_THROW(connection->Execute("insert into FolderWeeks (FromDate, ToDate) values (1, 2)"), sql::SqlException_t);

    // Id 98 is the root of the activities. The deletion is plain SQL, so the database itself must
    // carry it down to sub folders, entries, notes and mappings. The activities stay, whereas
    // DeleteFolderTree deletes them along with their folders.
    connection->Execute("delete from Folders where FolderId = 98");
    EXPECT_EQ(CountRows("Folders where FolderId in (1, 98) or ParentId in (1, 98)"), 0);
    EXPECT_EQ(CountRows("FolderActivities") + CountRows("FolderWeekNotes"), 0);
    EXPECT_EQ(CountRows("SportToFolderMapping where SectionType = 2"), 0);
    // The two rows left without a sport belong to the other sections, whose folders are untouched.
    EXPECT_EQ(CountRows("SportToFolderMapping where SportId is null"), 2);
    EXPECT_THAT(connection->SelectValues<Id_t>("select ActivityId from Activities order by 1"),
                ElementsAre(inRoot, inBelow));
}

TEST_F(FoldersTest, WeekOperationsTakeBothEndsAndOnlyTheirOwnFolder)
{
    const Id_t target = CreateFolder(L"Target", MyActivities);
    const Id_t other = CreateFolder(L"Other", MyActivities);
    // The runs at 0 and 5000 lie on the ends of the range and the one at 5001 just past it, which
    // shows that both ends count. The run at 100 is within the range but in another folder.
    const Id_t first = FileActivity(MakeRun(0), MyActivities);
    const Id_t last = FileActivity(MakeRun(5000), MyActivities);
    const Id_t later = FileActivity(MakeRun(5001), MyActivities);
    const Id_t elsewhere = FileActivity(MakeRun(100), other);

    // The error names the statement that failed, as the debug log shows it.
    try {
        MoveWeekActivities(MyActivities, At(0), At(5000), MissingFolder);
        ADD_FAILURE() << "a missing target was taken";
    } catch (const sql::SqlException_t& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("SQL:Insert into FolderActivities (FolderId, ActivityId) "
                                                     "select @NewFolderId, Id from TempIdsTable\n"));
    }
    // The insert takes each id in TempIdsTable, so ids left over from the failed move could be
    // picked up by the next one.
    EXPECT_EQ(CountRows("TempIdsTable"), 0);
    MoveWeekActivities(MyActivities, At(0), At(5000), target);
    EXPECT_THAT(GetFoldersOfActivity(first), ElementsAre(target));
    EXPECT_THAT(GetFoldersOfActivity(last), ElementsAre(target));

    // The range up to 9000 also covers the run at 5001, which survives because it is still in
    // MyActivities.
    DeleteWeekActivities(target, At(0), At(9000));
    EXPECT_THAT(GetConnection()->SelectValues<Id_t>("select ActivityId from Activities order by 1"),
                ElementsAre(later, elsewhere));
}

TEST_F(FoldersTest, NotesReachTheTableOfTheirOwner)
{
    // The notes go to the row with id 1 in each table, so the duathlon and the course are there to
    // supply segments, laps and a course point.
    FileActivity(MakeDuathlon(), MyActivities);
    Course_t course = MakeCourse(L"Loop");
    SaveCourseInDefaultFolder(course);
    using enum NoteOwner_t;
    const std::pair<NoteOwner_t, std::string> owners[]{
        {Folder, "Folders"},           {Activity, "Activities"}, {ActivitySegment, "ActivitySegments"},
        {ActivityLap, "ActivityLaps"}, {Course, "Courses"},      {CourseLap, "CourseLaps"},
        {CoursePoint, "CoursePoints"}};

    for (const auto& [owner, table] : owners) {
        SetNotes(owner, 1, L"Windy");
        EXPECT_EQ(CountRows(table + " where Notes = 'Windy'"), 1) << table;
    }
    // No owner has the value 7, so there is no table to choose and the call asserts.
    EXPECT_THROW(SetNotes(static_cast<NoteOwner_t>(7), 1, L"Windy"), glo::Assert_t);
}

} // namespace
} // namespace fdi
