/*
 * Imports FIT, KWX and GPX files into the open account and checks the result, the folders made and
 * the rows stored. Most tests write their input to a folder of their own, call one of the static
 * import functions with its path, and follow the node it hands out back into the account. Failures
 * are checked from the other side: no node, no folder below the system folder for imports, and no
 * activity rows. The clock is held at SampleStart, so the names of import folders, which contain
 * the time, can be written out in full.
 */
#include "accounts/test/FrontTest.h"

#include "accounts/testing/FitFiles.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/Folder.h"
#include "fdb/testing/SampleCourses.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/Connection.h"
#include "fds/nodes/Nodes.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/Clock.h"
#include "glo/Encoding.h"
#include "glo/bin/memstream.h"
#include "glo/win/Path.h"
#include "ioa/UnitTime.h"
#include "kwx/testing/KwxText.h"
#include "kwx/write/Writers.h"
#include "sql/SqlException.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <iterator>

namespace ko::testing {
namespace {

namespace folder_id = fdi::folder_id;

/// What an import made in the open account.
class Import_t : public FrontTest_t {
protected:
    Import_t() : folder_(support::MakeFolder()) {}

    std::wstring Write(const std::string& name, const glo::Bytes_t& bytes) const
    {
        return WriteFitFile(folder_ / name, bytes);
    }

    std::wstring WriteText(const std::string& name, std::string_view text) const
    {
        return win::FromFilesystemPath(support::WriteFile(folder_ / name, text));
    }

    std::wstring PathOf(const std::string& name) const { return win::FromFilesystemPath(folder_ / name); }

    // Takes one of the folder_id constants and turns it into the id of that folder in this account
    // before listing the names directly below it.
    static Database_t::Names_t Imported(fds::Id_t systemFolder)
    {
        return NamesBelow(Front().GetSystemFolderId(systemFolder));
    }

    // Counts the rows of the whole table, so it also finds activities that were stored without
    // being reachable from an import folder.
    static int CountActivities() { return CountRows("Activities"); }

    const std::filesystem::path folder_;
    // Must live as long as the test, since the time in an import folder's name is taken during the
    // import.
    const glo::FixedClock_t clock_{SampleStart};
    // Receives the import folder. It keeps its value from one import to the next within a test, so
    // a check that it is empty means something only if no earlier import filled it.
    TreeNodePtr_t node_;
};

TEST_F(Import_t, AFitActivityLandsInAFolderNamedAfterTheFileAndTheTime)
{
    const std::wstring path = Write("Morning Run.fit", MakeFitRun(SampleStart, 900, 300));
    ASSERT_EQ(Database_t::ImportFitActivities(path, node_), ImportResult_t::Stored);
    ASSERT_TRUE(node_);
    // The name is the file's without its extension, a hyphen, and the time followed by a space.
    // That last space is part of the name.
    EXPECT_EQ(node_->GetNode()->GetName(), L"Morning Run-3/5/2011 2:07:09 PM ");
    const fdb::History_t stored = Front().GetFitnessData(*node_->GetNode());
    ASSERT_EQ(stored.CountActivities(), 1U);
    EXPECT_EQ(stored.GetRunLaps(SampleStart).size(), 3U);

    // The same file at the same fixed time would give the same name, so the second folder gets "
    // (2)" added. With the space that already ends the name, two spaces stand before the bracket.
    TreeNodePtr_t again;
    ASSERT_EQ(Database_t::ImportFitActivities(path, again), ImportResult_t::Stored);
    EXPECT_EQ(again->GetNode()->GetName(), L"Morning Run-3/5/2011 2:07:09 PM  (2)");
    EXPECT_EQ(CountActivities(), 2) << "imports keep duplicates";
    EXPECT_EQ(Imported(folder_id::ImportedActivities).size(), 2U);
}

TEST_F(Import_t, FilesOfOneUnitOfAnUnlistedMakerShareOneDataSource)
{
    for (const std::uint16_t maker : {123, 255}) {
        for (int file = 0; file < 20; ++file) {
            // The start differs for each file: maker 123 takes the hours 12300 to 12319 after
            // SampleStart and maker 255 the hours 25500 to 25519. The 40 runs therefore differ,
            // and only the device data repeats.
            const glo::Time_t start = SampleStart + glo::TimeSpan_t{3600.0 * (maker * 100 + file)};
            const std::wstring path =
                Write("Run " + std::to_string(maker) + "-" + std::to_string(file) + ".fit",
                      MakeFitRun(start, 60, 60, fit::testing::Sport_t::Running, true,
                                 {.manufacturer = maker, .product = 2130, .serialNumber = 3'900'000U + maker}));
            ASSERT_EQ(Database_t::ImportFitActivities(path, node_), ImportResult_t::Stored);
        }
    }
    EXPECT_EQ(CountActivities(), 40);
    // Two rows stand for the two units, each with its own maker and serial number. A row for each
    // file would give 40.
    EXPECT_EQ(fdi::GetConnection()->SelectValue<int>("select count(*) from DataSources where DataSourceType = 1"), 2);
}

TEST_F(Import_t, AFileThatFailsLeavesNoFolderAndNothingStored)
{
    fit::testing::FileBuilder_t laterProtocol;
    laterProtocol.SetProtocolVersion(0x20).Add(fit::testing::Message_t::FileId,
                                               {{fit::testing::file_id::Type, fit::FileType_t::Activity}});
    // A file of no bytes is Empty, while a path with no file is Unreadable. The broken run and the
    // workout can be read but yield no activity, so they are Empty as well.
    const struct {
        std::wstring path;
        ImportResult_t result;
    } cases[] = {
        {Write("Empty.fit", {}), ImportResult_t::Empty},
        {PathOf("Missing.fit"), ImportResult_t::Unreadable},
        {Write("Later.fit", laterProtocol.Build()), ImportResult_t::Unreadable},
        {Write("Broken.fit", MakeBrokenFitRun(SampleStart)), ImportResult_t::Empty},
        {Write("Workout.fit", MakeFitWorkout("Tempo")), ImportResult_t::Empty},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Database_t::ImportFitActivities(each.path, node_), each.result);
        // No case sets node_, so one variable serves the whole loop, and a node left by any of
        // them would show here.
        EXPECT_FALSE(node_);
    }
    EXPECT_TRUE(Imported(folder_id::ImportedActivities).empty());
    EXPECT_EQ(CountActivities(), 0);
}

TEST_F(Import_t, AStoreThatFailsTakesItsImportFolderAwayAndPassesTheFailureOn)
{
    const std::wstring path = Write("Morning Run.fit", MakeFitRun(SampleStart, 900, 300));
    const auto connection = fdi::GetConnection();
    // A temporary trigger exists only on the connection that created it, so this works because the
    // import writes through the same one. The abort undoes just the failing insert; whatever was
    // written before it has to be taken back by the import itself.
    connection->Execute(
        "create temp trigger Full before insert on ActivityLaps begin select raise(abort, 'disk full'); end");

    // The failure comes out as the exception and not as an ImportResult_t, and the node must stay
    // empty even though the import did not return.
    EXPECT_THROW(Database_t::ImportFitActivities(path, node_), sql::SqlException_t);
    EXPECT_FALSE(node_);
    EXPECT_TRUE(Imported(folder_id::ImportedActivities).empty());
    EXPECT_EQ(CountActivities(), 0);

    // With the trigger gone the same file must go in, which shows that the failed attempt left
    // nothing behind that blocks a new one. The single folder counted afterwards is the one from
    // this second attempt.
    connection->Execute("drop trigger Full");
    EXPECT_EQ(Database_t::ImportFitActivities(path, node_), ImportResult_t::Stored);
    EXPECT_EQ(Imported(folder_id::ImportedActivities).size(), 1U);
}

TEST_F(Import_t, TheFolderAndItsItemsAreWrittenTogetherAndUndoneAsOneStep)
{
    ASSERT_EQ(Database_t::ImportFitActivities(Write("Run.fit", MakeFitRun(SampleStart, 900, 300)), node_),
              ImportResult_t::Stored);
    ASSERT_TRUE(Front().CanUndo());
    // One undo has to remove both the folder and the activity. Were they written as two steps, one
    // of the two checks below would fail.
    Front().Undo();
    EXPECT_TRUE(Imported(folder_id::ImportedActivities).empty());
    EXPECT_EQ(CountActivities(), 0);
}

TEST_F(Import_t, WorkoutsAndCoursesGoToTheirOwnImportFolders)
{
    ASSERT_EQ(Database_t::ImportFitWorkouts(Write("Tempo.fit", MakeFitWorkout("Tempo")), node_),
              ImportResult_t::Stored);
    EXPECT_EQ(Front().GetWorkoutData(node_).GetCount(), 1U);
    EXPECT_EQ(Imported(folder_id::ImportedWorkouts), (Database_t::Names_t{L"Tempo-3/5/2011 2:07:09 PM "}));

    // The node of the workout just imported is still in here, and would be mistaken for one from
    // the nameless file.
    node_.Reset();
    EXPECT_EQ(Database_t::ImportFitWorkouts(Write("Nameless.fit", MakeFitWorkout("")), node_), ImportResult_t::Empty);
    EXPECT_FALSE(node_);

    ASSERT_EQ(Database_t::ImportFitCourses(Write("Loop.fit", MakeFitCourse("Hill Loop")), node_),
              ImportResult_t::Stored);
    EXPECT_NE(Front().GetCourseData(node_).Find(L"Hill Loop"), nullptr);
    EXPECT_EQ(Imported(folder_id::ImportedCourses).size(), 1U);
    // Still one: the nameless workout left no folder, and the course did not land among the
    // workouts.
    EXPECT_EQ(Imported(folder_id::ImportedWorkouts).size(), 1U);
}

TEST_F(Import_t, ABadKwxFileIsUnreadableAndLeavesNoFolder)
{
    // The last file begins as proper KWX and breaks off inside an Id, so a good beginning is not
    // enough: a file that cannot be read to its end must store nothing.
    const struct {
        std::wstring path;
        ImportResult_t result;
    } cases[] = {
        {PathOf("Missing.kwx"), ImportResult_t::Unreadable},
        {WriteText("Plain.kwx", "just some words"), ImportResult_t::Unreadable},
        {WriteText("Cut.kwx", "<?xml version=\"1.0\"?><KorrimoDatabase xmlns=\"http://velmor.example/xmlschemas/"
                              "KorrimoDatabase/v2\"><Activities><Activity Sport=\"Running\"><Id>2011"),
         ImportResult_t::Unreadable},
    };
    // Each file goes through all three imports, because each has its own system folder that must
    // stay without a new entry.
    for (const auto& each : cases) {
        EXPECT_EQ(Database_t::ImportKwxActivities(each.path, node_), each.result);
        EXPECT_EQ(Database_t::ImportKwxWorkouts(each.path, node_), each.result);
        EXPECT_EQ(Database_t::ImportKwxCourses(each.path, node_), each.result);
        EXPECT_FALSE(node_);
    }
    for (const fds::Id_t system :
         {folder_id::ImportedActivities, folder_id::ImportedWorkouts, folder_id::ImportedCourses})
        EXPECT_TRUE(Imported(system).empty());
}

TEST_F(Import_t, AKwxHistoryWithFoldersKeepsThemBelowTheImportFolder)
{
    // The tree written is "History" with one run of its own and two folders: "Hills" with one run,
    // and "Someday" with none. The runs start a day apart, so they can be told apart once they are
    // gathered.
    fdb::BinaryActivitiesFolder_t root;
    root.SetFolder(fdb::Folder_t{true, L"History"});
    fdb::BinaryActivitiesFolder_t hills;
    hills.SetFolder(fdb::Folder_t{false, L"Hills"});
    hills.AddActivities(MakeRun(SampleStart));
    // A folder must be filled before it is moved into its parent; the local is not to be used
    // afterwards.
    root.AddSubfolder(std::move(hills));
    fdb::BinaryActivitiesFolder_t empty;
    empty.SetFolder(fdb::Folder_t{false, L"Someday"});
    root.AddSubfolder(std::move(empty));
    root.AddActivities(MakeRun(SampleStart + glo::TimeSpan_t{86400}));
    const std::wstring path = PathOf("Spring.kwx");
    kwx::WriteHistoryFile(path, root);

    ASSERT_EQ(Database_t::ImportKwxActivities(path, node_), ImportResult_t::Stored);
    const fds::NodeSet_t below = Front().GetTreeChildNodes(*node_->GetNode());
    // The file's top folder becomes a single child of the import folder, and the begin below
    // relies on there being one.
    ASSERT_EQ(below.size(), 1U);
    const fds::NodePtr_t history = *below.begin();
    EXPECT_EQ(history->GetName(), L"History");
    // A folder that is empty in the file is not read.
    EXPECT_EQ(NamesBelow(history->GetId()), (Database_t::Names_t{L"Hills"}));
    // Asking for the import folder's data gathers all levels below it: one run from "Hills" and
    // one from "History" itself.
    EXPECT_EQ(Front().GetFitnessData(*node_->GetNode()).CountActivities(), 2U) << "the top folder's own as well";
}

TEST_F(Import_t, AKwxFileThatReportsActivitiesButReadsNoneLeavesAnEmptyImportFolderNamedByTheNode)
{
    // The one run is referred to by no folder, and the one folder below the history's holds nothing: both are left
    // out, so the tree reads empty.
    using namespace kwx::testing;
    const std::wstring path =
        WriteText("Nothing kept.kwx",
                  DatabaseText("<Folders><History><Running Name='Running'/><Biking Name='Biking'/><Other Name='Other'>"
                               "<Folder Name='Someday'/></Other><MultiSport Name='MultiSport'/></History></Folders>"
                               "<Activities>" +
                               ActivityText(SampleStart, LapText(SampleStart, 2)) + "</Activities>"));

    // Here Empty comes with a node, unlike the failed FIT imports above. A caller therefore cannot
    // conclude from the result alone that no folder was made.
    ASSERT_EQ(Database_t::ImportKwxActivities(path, node_), ImportResult_t::Empty);
    ASSERT_TRUE(node_);
    EXPECT_EQ(node_->GetNode()->GetName(), L"Nothing kept-3/5/2011 2:07:09 PM ");
    // The folder stays in the account under the name that the node reports, with no folders below
    // it and no activity stored.
    EXPECT_EQ(Imported(folder_id::ImportedActivities), (Database_t::Names_t{node_->GetNode()->GetName()}));
    EXPECT_TRUE(NamesBelow(node_->GetNode()->GetId()).empty());
    EXPECT_EQ(CountActivities(), 0);
}

TEST_F(Import_t, AKwxListOfActivitiesAndCoursesIsImportedWhole)
{
    const std::wstring activities = PathOf("Week.kwx");
    fdb::History_t history = MakeRun(SampleStart);
    // The second run starts 7200 seconds after the first, which lasts 600, so they neither overlap
    // nor share a start.
    history.Append(MakeRun(SampleStart + glo::TimeSpan_t{7200}));
    kwx::WriteActivitiesFile(activities, history);
    ASSERT_EQ(Database_t::ImportKwxActivities(activities, node_), ImportResult_t::Stored);
    EXPECT_EQ(Front().GetFitnessData(*node_->GetNode()).CountActivities(), 2U);
    // The file is readable but holds no courses. The node is not checked, since it still holds the
    // folder of the activities; the check is on the system folder instead.
    EXPECT_EQ(Database_t::ImportKwxCourses(activities, node_), ImportResult_t::Empty);
    EXPECT_TRUE(Imported(folder_id::ImportedCourses).empty());

    const std::wstring courses = PathOf("Loops.kwx");
    kwx::WriteCoursesFile(courses, fdb::testing::MakeSampleCourses({L"Hill Loop", L"River"}));
    ASSERT_EQ(Database_t::ImportKwxCourses(courses, node_), ImportResult_t::Stored);
    EXPECT_EQ(Front().GetCourseData(node_).size(), 2U);
    EXPECT_EQ(Database_t::ImportKwxActivities(courses, node_), ImportResult_t::Empty);
}

TEST_F(Import_t, KwxWorkoutsComeAsAListOrAsALibraryOfFolders)
{
    // The workout is taken from a FIT file and then written out as KWX twice, first in a plain
    // list and then inside a folder.
    const glo::Bytes_t bytes = MakeFitWorkout("Tempo");
    bin::imemstream stream{bytes};
    fdb::WorkoutData_t tempo;
    ASSERT_EQ(Database_t::BuildFdbWorkoutsFromFit(tempo, stream), ImportResult_t::Stored);

    const std::wstring list = PathOf("Tempo.kwx");
    kwx::WriteWorkoutFile(list, tempo);
    ASSERT_EQ(Database_t::ImportKwxWorkouts(list, node_), ImportResult_t::Stored);
    EXPECT_EQ(Front().GetWorkoutData(node_).GetCount(), 1U);

    fdb::WorkoutFolder_t intervals{L"Intervals", tempo};
    // The library gets the three sport folders at its top, and "Intervals" goes below Running.
    // Each child is moved in, so "Intervals" must be in Running before Running goes into the
    // library.
    fdb::WorkoutFolder_t running = fdb::RunningWorkoutFolder();
    running.AddChild(std::move(intervals));
    fdb::WorkoutFolder_t library;
    library.AddChild(std::move(running));
    library.AddChild(fdb::BikingWorkoutFolder());
    library.AddChild(fdb::OtherWorkoutFolder());
    const std::wstring tree = PathOf("Library.kwx");
    kwx::WriteWorkoutLibraryFile(tree, library);

    TreeNodePtr_t folders;
    ASSERT_EQ(Database_t::ImportKwxWorkouts(tree, folders), ImportResult_t::Stored);
    // The one workout lies two levels below the import folder and is counted all the same.
    EXPECT_EQ(Front().GetWorkoutData(folders).GetCount(), 1U);
    EXPECT_EQ(NamesBelow(folders->GetNode()->GetId()), (Database_t::Names_t{L"Biking", L"Other", L"Running"}));
    // The names were checked just above, so a folder called "Running" is among these and the inner
    // check does run.
    for (const fds::NodePtr_t& sport : Front().GetTreeChildNodes(*folders->GetNode())) {
        if (sport->GetName() == L"Running")
            EXPECT_EQ(NamesBelow(sport->GetId()), (Database_t::Names_t{L"Intervals"}));
    }
    EXPECT_EQ(Database_t::ImportKwxActivities(tree, node_), ImportResult_t::Empty);
}

/// The time and the distance that the activities tree shows for the one activity imported.
std::pair<double, double> ActivityTimeAndDistance()
{
    // The totals are read from the row that the activity refers to, not summed from its laps or
    // track points, so this tests what was stored as the total.
    const auto totals = fdi::GetConnection()->SelectFirst(
        "select t.TotalTime, t.TotalDistance from Activities a join TotalsTable t on t.TotalsTableId = a.TotalsTableId",
        {}, [](sql::Query_t& query) {
            return std::pair{query.GetDouble(0), query.GetDouble(1)};
        });
    EXPECT_TRUE(totals);
    // Without a row the failure is already recorded, and the pair falls back to zeros so that the
    // caller can go on.
    return totals.GetOr({});
}

TEST_F(Import_t, TheSecondBetweenTwoGpxSegmentsCountsWithItsMetres)
{
    // Two segments of 200 m in 40 s, the second a second after the first and 5 m further; GPX records no distance.
    constexpr double DegreesPerFiveMetres = 5 / 111'195.0;
    std::string segments;
    // The first segment has the seconds 0 to 40 and the second 41 to 81, so 41 points and 40 steps
    // of 5 m each. All points share one longitude, and a degree of latitude is taken as 111,195 m.
    for (int from : {0, 41}) {
        segments += "<trkseg>";
        for (int second = from; second <= from + 40; ++second)
            segments += "<trkpt lat='" + std::to_string(46 + second * DegreesPerFiveMetres) + "' lon='7'><time>" +
                        glo::ToUtf8((SampleStart + glo::TimeSpan_t(second)).ToIso8601()) + "</time></trkpt>";
        segments += "</trkseg>";
    }
    // GPX goes through the same import function as KWX.
    const std::wstring path = WriteText("Two segments.gpx", "<?xml version='1.0'?><gpx version='1.1' creator='phone' "
                                                            "xmlns='http://www.topografix.com/GPX/1/1'><trk>" +
                                                                segments + "</trk></gpx>");
    ASSERT_EQ(Database_t::ImportKwxActivities(path, node_), ImportResult_t::Stored);
    const auto [seconds, metres] = ActivityTimeAndDistance();
    // Two segments of 40 s and the second between them make 81 s, and 81 steps of 5 m make 405 m.
    // Leaving the gap out would give 80 and 400. The tolerance is for the coordinates, which
    // std::to_string rounds to six decimals, about 0.1 m.
    EXPECT_EQ(seconds, 81);
    EXPECT_NEAR(metres, 405, 0.5);
}

TEST_F(Import_t, AFitActivityWhoseLapBeginsAfterItsSessionIsListedWholeAndLapsTheStretchBefore)
{
    // Ten minutes of records, 3 m a second, and one lap over the second five of them.
    using namespace fit::testing;
    const std::uint32_t start = ioa::ToUnitTime(SampleStart);
    FileBuilder_t file;
    file.Add(Message_t::FileId, {{file_id::Type, FileType_t::Activity}, {file_id::Manufacturer, 1}});
    // Both ends are included, which makes 601 records. Distances are in centimetres: 300 a second
    // is 3 m, and the last record stands at 180,000, or 1800 m.
    for (std::uint32_t second = 0; second <= 600; ++second)
        file.Add(Message_t::Record, {{record::Timestamp, start + second}, {record::Distance, second * 300}});
    // Times are in milliseconds here, so the lap runs from second 300 to second 600 and covers 900
    // m. Nothing in the file laps the first 300 seconds.
    file.Add(Message_t::Lap, {{lap::MessageIndex, 0},
                              {lap::StartTime, start + 300},
                              {lap::TotalElapsedTime, 300'000},
                              {lap::TotalTimerTime, 300'000},
                              {lap::TotalDistance, 90'000}});
    file.Add(Message_t::Session, {{session::StartTime, start},
                                  {session::TotalElapsedTime, 600'000},
                                  {session::TotalTimerTime, 600'000},
                                  {session::TotalDistance, 180'000},
                                  {session::Sport, Sport_t::Running}});
    ASSERT_EQ(Database_t::ImportFitActivities(Write("Late lap.fit", file.Build()), node_), ImportResult_t::Stored);

    // The text is put after "from" in the count, so a join and a condition can be passed along
    // with the table. The distance is compared with a tolerance because it is a floating-point
    // value.
    EXPECT_EQ(CountRows("Activities a join TotalsTable t on t.TotalsTableId = a.TotalsTableId "
                        "where t.TotalTime = 600 and abs(t.TotalDistance - 1800) < 0.01"),
              1)
        << "the list shows the session's time and distance";
    const fdb::History_t stored = Front().GetFitnessData(*node_->GetNode());
    const auto& laps = stored.GetRunLaps(SampleStart);
    // The file has one lap, yet two are stored. The first is made for the stretch from the
    // session's start to the lap: 300 s at 3 m a second, so 900 m. The file's own lap follows it
    // with its times unchanged.
    ASSERT_EQ(laps.size(), 2U);
    EXPECT_EQ(laps.begin()->GetStartTime(), SampleStart);
    EXPECT_EQ(laps.begin()->GetTotalTime(), glo::TimeSpan_t{300});
    EXPECT_EQ(laps.begin()->GetDistance(), 900);
    const fdb::Lap_t& own = *std::next(laps.begin());
    EXPECT_EQ(own.GetStartTime(), SampleStart + glo::TimeSpan_t{300});
    EXPECT_EQ(own.GetEndTime(), SampleStart + glo::TimeSpan_t{600});
    EXPECT_EQ(own.GetTotalTime(), glo::TimeSpan_t{300});
    // One row for each record: the one at second 300, where the two laps meet, is not stored
    // twice.
    EXPECT_EQ(CountRows("TrackPoints"), 601) << "the records before the lap are kept";
}

} // namespace
} // namespace ko::testing
