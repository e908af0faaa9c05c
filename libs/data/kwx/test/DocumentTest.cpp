/*
 * Checks the KWX documents from file to model and back: opening with validation, the readers of
 * histories, courses, workouts and profiles, and the writers. Inputs are samples with a few
 * replacements or texts assembled by the helpers, whose runs and sessions lie whole hours apart so
 * that a reference can be given by its hour. Results are compared in the model, by reading a
 * written file again, or in the text of the file. Tests that count questions replace the message
 * box handler and put the previous one back, because it is set for the whole process.
 */
#include "kwx/document/KorrimoDatabaseDocument.h"

#include "ag1/ActivityGoals.h"
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/testing/SampleProfile.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdb_records/RunWorkout.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/testing/DebugLog.h"
#include "glo/win/DebugServer.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/Registry.h"
#include "glo/win/SmartTempFile.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/convert/Stylesheets.h"
#include "kwx/document/DeviceDocuments.h"
#include "kwx/testing/KwxText.h"
#include "kwx/workouts/WorkoutDatabase.h"
#include "kwx/workouts/WorkoutDocument.h"
#include "kwx/write/ActivityList.h"
#include "kwx/write/Courses.h"
#include "kwx/write/SingleItems.h"
#include "kwx/write/Writers.h"
#include "kwx_registry/testing/Samples.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "xml/Exception.h"
#include "xml/IStream.h"
#include "xml/OStream.h"
#include "xml/Reader.h"
#include "xml/testing/Texts.h"
#include "xsl/TransformXml.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <regex>

namespace kwx {
namespace {

using testing::ActivityText;
using testing::DatabaseText;
using ::testing::HasSubstr;
using testing::LapText;
using testing::MakeFile;
using testing::Sample;
using xml::testing::Replaced;

const glo::Time_t Start{2009, 3, 7, 10, 0, 0};

std::wstring OutputPath(const char* name)
{
    return win::FromFilesystemPath(support::MakeFolder() / name);
}

fdb::BinaryActivitiesFolder_t ReadHistoryOf(const std::wstring& path)
{
    const KorrimoDatabaseDocument_t document{path};
    // This expects and does not assert, since a fatal assertion of GoogleTest needs a function
    // that returns void. The note marks an invalid file as the cause of the failures that follow.
    EXPECT_TRUE(document.GetRoot()) << "not valid";
    fdb::BinaryActivitiesFolder_t root;
    document.ReadHistory(root);
    return root;
}

// Searches the direct subfolders and takes the first of that name. The result lies inside `tree`,
// which must outlive it. A missing folder throws, so a test ends there with a reason and does not
// go on without a folder.
const fdb::BinaryActivitiesFolder_t& Subfolder(const fdb::BinaryActivitiesFolder_t& tree, std::wstring_view name)
{
    for (const auto& subfolder : tree.GetSubfolders()) {
        if (subfolder->GetFolder().GetName() == name)
            return *subfolder;
    }
    throw std::runtime_error("no such folder");
}

// The run is found by its sport, but its laps by its start time, the key under which the history
// files them. A run of that sport with at least one lap must be there. The result refers into
// `history`.
const fdb::Lap_t& FirstLapOf(const fdb::History_t& history, ftx::Sport_t sport)
{
    const fdb::Run_t& run = *history.RunsBySport().at(sport).begin();
    return *history.GetRunLaps(*run.GetStartTime()).begin();
}

TEST(Documents, AHistoryIsWrittenValidAndReadsBackAsTheSameTree)
{
    // The week moves to the folder that holds the run of that week: a note is kept only beside an activity.
    const std::string week = "<Week StartDay=\"2009-03-02\"><Notes>Base week</Notes></Week>";
    const std::string sample = Replaced(Replaced(Sample("KorrimoDatabasev2"), week, ""), "</ActivityRef></Folder>",
                                        "</ActivityRef>" + week + "</Folder>");
    const fdb::BinaryActivitiesFolder_t first = ReadHistoryOf(MakeFile(sample));
    const std::wstring written = OutputPath("history.kwx");
    WriteHistoryFile(written, first);

    // Opening validates against the schema, keys and references included. The tree written is the one folder that
    // the file holds.
    const fdb::BinaryActivitiesFolder_t reread = ReadHistoryOf(written);
    ASSERT_EQ(reread.GetSubfolders().size(), 1u);
    const fdb::BinaryActivitiesFolder_t& again = *reread.GetSubfolders()[0];
    const std::wstring rewritten = OutputPath("again.kwx");
    WriteHistoryFile(rewritten, again);
    // Comparing the bytes of both files covers everything that is written, beyond the few values
    // checked below. A value that changed at each pass would show here even if each file were
    // valid.
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(rewritten)), support::ReadFile(win::ToFilesystemPath(written)));

    const auto& running = Subfolder(again, L"Running");
    EXPECT_EQ(running.GetFolder().GetNotes(), L"All runs");
    // The folders are found by name at every level, so this also shows that the nesting has
    // survived.
    const auto& march = Subfolder(Subfolder(running, L"2009"), L"March");
    ASSERT_EQ(march.GetWeeks().size(), 1u);
    EXPECT_EQ(march.GetWeeks()[0].GetNotes(), L"Base week");
    const fdb::Lap_t& lap = FirstLapOf(march.GetActivities(), ftx::Sport_t::Running);
    const fdb::TrackPoint_t& point = lap.GetTrack()->GetFirst().point;
    EXPECT_EQ(point.heartRate, 120);
    EXPECT_EQ(point.power, 210);

    const fdb::History_t& sessions = Subfolder(again, L"MultiSport").GetActivities();
    ASSERT_EQ(sessions.Sessions().size(), 1u);
    const glo::Time_t sessionStart = *sessions.Sessions().begin()->GetStartTime();
    EXPECT_EQ(sessions.GetLegs(sessionStart).size(), 2u);
    EXPECT_EQ(sessions.GetTransitions(sessionStart).size(), 1u);
}

TEST(Documents, TheQuestionsCountOnlyEntriesAndSubfoldersAndEveryReaderEmptiesItsTargetFirst)
{
    const std::string sample = Sample("KorrimoDatabasev2");
    // A match keeps iterators into the string that was searched, so `sample` must stay alive and
    // unchanged for as long as `session` is used.
    const std::smatch session = [&] {
        std::smatch found;
        // [^] matches any character including a line break, where a dot would stop at the end of
        // the line. The question mark ends the match at the first closing tag.
        std::regex_search(sample, found, std::regex{"<MultiSportSession>[^]*?</MultiSportSession>"});
        return found;
    }();
    const std::string ns = "<KorrimoDatabase xmlns=\"" GLO_SCHEMA_ROOT "KorrimoDatabase/v2\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    struct Case_t {
        const char* what;
        std::string text;
        // Activities, history folders, workouts, workout folders, courses, course folders.
        std::array<bool, 6> answers;
    };
    // A session alone counts as an activity, and empty lists count as nothing. In the third case
    // the pattern removes the folder "2009" with the folder inside it: it runs to the first
    // closing tag that is followed by another one, which leaves the top folders without
    // subfolders. An answer list of {} is six times false.
    const Case_t cases[] = {
        // The course folder names a course but holds no folder of its own.
        {"the sample", sample, {true, true, true, true, true, false}},
        {"only a multisport session",
         ns + "<Activities>" + session.str() + "</Activities></KorrimoDatabase>",
         {true, false, false, false, false, false}},
        {"history folders with references alone",
         std::regex_replace(sample, std::regex{"<Folder Name=\"2009\">[^]*?</Folder>\\s*</Folder>"}, ""),
         {true, false, true, true, true, false}},
        {"empty lists", ns + "<Activities/><Workouts/><Courses/></KorrimoDatabase>", {}},
        {"a course folder below the top one",
         Replaced(sample, "<CourseFolder Name=\"Courses\">", "<CourseFolder Name=\"Courses\"><Folder Name=\"Alps\"/>"),
         {true, true, true, true, true, true}},
        {"a profile", Sample("UserProfilev2"), {}},
    };
    for (const auto& [what, text, answers] : cases) {
        SCOPED_TRACE(what);
        const KorrimoDatabaseDocument_t document{MakeFile(text)};
        ASSERT_TRUE(document.GetRoot());
        // The outer parentheses are needed: the preprocessor does not treat braces as a group and
        // would split the macro's arguments at the commas of the list.
        EXPECT_EQ((std::array{document.HasActivities(), document.HasHistoryFolders(), document.HasWorkouts(),
                              document.HasWorkoutFolders(), document.HasCourses(), document.HasCourseFolders()}),
                  answers);
    }

    // Twice into one target gives what once gives; a root of another kind leaves every target empty.
    const KorrimoDatabaseDocument_t full{MakeFile(sample)};
    const KorrimoDatabaseDocument_t profile{MakeFile(Sample("UserProfilev2"))};
    fdb::History_t activities;
    fdb::BinaryActivitiesFolder_t history;
    fdb::CourseData_t courses;
    fdb::BinaryCoursesFolder_t courseLibrary;
    fdb::WorkoutData_t workouts;
    fdb::WorkoutFolder_t workoutLibrary;
    // The targets are captured and not emptied here, so a reader that merely added to its target
    // would give greater counts at the second call.
    const auto readAll = [&](const KorrimoDatabaseDocument_t& document) {
        document.ReadActivities(activities);
        document.ReadHistory(history);
        document.ReadCourses(courses);
        document.ReadCourseLibrary(courseLibrary);
        document.ReadWorkouts(workouts);
        document.ReadWorkoutLibrary(workoutLibrary);
        return std::array{activities.CountActivities(), history.CountItems(), courses.size(),
                          courseLibrary.CountItems(),   workouts.GetCount(),  workoutLibrary.CountItems()};
    };
    const auto once = readAll(full);
    // Without this the comparison below would also hold for readers that read nothing.
    EXPECT_THAT(once, ::testing::Each(::testing::Gt(0u)));
    EXPECT_EQ(readAll(full), once);
    // A folder's name stays when it is emptied, and would count: the root of another kind is read into new ones.
    activities = {};
    history = {};
    courses = {};
    courseLibrary = {};
    workouts = {};
    workoutLibrary = {};
    EXPECT_THAT(readAll(profile), ::testing::Each(0u));
}

TEST(Documents, AnActivityIsFoundByItsIdAndKeepsTheLapsOfItsOwnStart)
{
    // The Id is an hour before the first lap. The folder refers to the activity by this Id, while
    // the model files it under the start of the lap.
    const glo::Time_t id = Start - glo::TimeSpan_t{3600};
    const std::string text = DatabaseText(
        "<Folders><History><Running Name='Running'><Folder Name='Early'><ActivityRef><Id>" + testing::TimeText(id) +
        "</Id></ActivityRef></Folder></Running><Biking Name='Biking'/><Other Name='Other'/>"
        "<MultiSport Name='MultiSport'/></History></Folders><Activities>" +
        ActivityText(id, LapText(Start, 3) + LapText(Start + glo::TimeSpan_t{60}, 2)) + "</Activities>");

    const fdb::BinaryActivitiesFolder_t root = ReadHistoryOf(MakeFile(text));
    const fdb::History_t& history = Subfolder(Subfolder(root, L"Running"), L"Early").GetActivities();
    ASSERT_EQ(history.CountActivities(), 1u);
    // The laps are asked for by the start of the first lap, although the file and its reference
    // give the earlier Id.
    const fdb::Laps_t& laps = history.GetRunLaps(Start);
    ASSERT_EQ(laps.size(), 2u);
    // The laps were given three points and two, so the count tells that the first one is in front.
    EXPECT_EQ(laps.begin()->GetTrack()->GetPointCount(), 3u);

    fdb::History_t list;
    KorrimoDatabaseDocument_t{MakeFile(text)}.ReadActivities(list);
    // Reading the flat list files the run under the same start as reading the folders does.
    EXPECT_EQ(list.GetRunLaps(Start).size(), 2u);
}

/// Written by hand from what the reader is to make of it: three runs, the third referenced by no folder, and a
/// session. `folders` is the content of the Folders element, which is left out when empty.
std::string HistoryText(const std::string& folders)
{
    // The runs start at hours 0, 1 and 2 and the session at hour 3. These are the numbers that
    // RunRef and SessionRef take.
    const auto hour = [](int hours) { return Start + glo::TimeSpan_t{3600.0 * hours}; };
    std::string activities;
    // Run 1 is the biking one, so that a test can recognise it by its sport in a folder of another
    // sport.
    for (int run = 0; run < 3; ++run)
        activities += ActivityText(hour(run), LapText(hour(run), 2), run == 1 ? "Biking" : "Running");
    activities += "<MultiSportSession><Id>" + testing::TimeText(hour(3)) + "</Id><FirstSport>" +
                  ActivityText(hour(3), LapText(hour(3), 2), "Biking") + "</FirstSport></MultiSportSession>";
    return DatabaseText((folders.empty() ? "" : "<Folders>" + folders + "</Folders>") + "<Activities>" + activities +
                        "</Activities>");
}

std::string RunRef(int hour)
{
    return "<ActivityRef><Id>" + testing::TimeText(Start + glo::TimeSpan_t{3600.0 * hour}) + "</Id></ActivityRef>";
}

std::string SessionRef(int hour)
{
    return "<MultisportActivityRef><Id>" + testing::TimeText(Start + glo::TimeSpan_t{3600.0 * hour}) +
           "</Id></MultisportActivityRef>";
}

std::vector<std::wstring> NamesOf(const auto& tree)
{
    std::vector<std::wstring> names;
    for (const auto& subfolder : tree.GetSubfolders())
        names.push_back(subfolder->GetFolder().GetName());
    return names;
}

TEST(Documents, OtherAndMultiSportBecomeOneFolderOnlyWhenTheirNamesAgreeWhateverTheirCase)
{
    const struct {
        const char* other;
        const char* multiSport;
        std::vector<std::wstring> folders;
    } cases[] = {
        {"Other", "MultiSport", {L"Other", L"MultiSport"}},
        {"Mine", "mINE", {L"Mine"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.multiSport);
        // Both top folders have a subfolder of one name, with a run in the first and a session in
        // the second. A merge that stopped at the top level would leave two folders "Week 10".
        const std::string text = HistoryText(
            std::string{"<History><Running Name='Running'/><Biking Name='Biking'/>"} + "<Other Name='" + each.other +
            "'><Folder Name='Week 10'>" + RunRef(0) + "</Folder></Other><MultiSport Name='" + each.multiSport +
            "'><Folder Name='Week 10'>" + SessionRef(3) + "</Folder></MultiSport></History>");
        const fdb::BinaryActivitiesFolder_t root = ReadHistoryOf(MakeFile(text));
        // Of two names that differ only in case, that of "Other" stays.
        ASSERT_EQ(NamesOf(root), each.folders);
        EXPECT_EQ(root.GetActivities().CountActivities(), 0U);
        // The lambda takes the position of a top folder and checks on the way that it has exactly
        // one subfolder before it returns that one's history.
        const auto& week = [&](std::size_t folder) -> const fdb::History_t& {
            const auto& top = *root.GetSubfolders().at(folder);
            EXPECT_EQ(NamesOf(top), std::vector<std::wstring>{L"Week 10"});
            return top.GetSubfolders().at(0)->GetActivities();
        };
        const fdb::History_t& runs = week(0);
        // With two folders this is position 1. With one it is position 0, so `runs` and `sessions`
        // are then the same history.
        const fdb::History_t& sessions = week(each.folders.size() - 1);
        EXPECT_EQ(runs.RunsBySport().at(ftx::Sport_t::Running).size(), 1U);
        EXPECT_EQ(sessions.Sessions().size(), 1U);
        // Apart, each history counts one activity. Merged, the one history already counts both,
        // and adding the second term would count them twice.
        EXPECT_EQ(runs.CountActivities() + (each.folders.size() == 2 ? sessions.CountActivities() : 0), 2U);
    }
}

TEST(Documents, AnActivityIsReadIntoEachFolderThatNamesItAndOnlyThere)
{
    // The third run is in no folder; a subfolder and a top folder that hold only notes or weeks are no folders.
    const fdb::BinaryActivitiesFolder_t root = ReadHistoryOf(MakeFile(
        HistoryText("<History><Running Name='Running'><Folder Name='One'>" + RunRef(1) +
                    "</Folder><Folder Name='Two'>" + RunRef(1) + RunRef(0) +
                    "</Folder><Folder Name='Notes only'><Week StartDay='2009-03-02'/><Notes>x</Notes>"
                    "</Folder></Running><Biking Name='Biking'><Notes>Bikes</Notes></Biking><Other Name='Other'/>"
                    "<MultiSport Name='MultiSport'/></History>")));
    // Biking has nothing but notes, and the other two are bare, so Running alone is left.
    ASSERT_EQ(NamesOf(root), std::vector<std::wstring>{L"Running"});
    const auto& running = *root.GetSubfolders()[0];
    // The folder that has a week and notes but no reference is gone as well.
    ASSERT_EQ(NamesOf(running), (std::vector<std::wstring>{L"One", L"Two"}));
    const fdb::History_t& one = running.GetSubfolders()[0]->GetActivities();
    const fdb::History_t& two = running.GetSubfolders()[1]->GetActivities();
    EXPECT_EQ(one.CountActivities(), 1U);
    // Run 1, which "One" holds already, is read a second time here and joined by run 0.
    EXPECT_EQ(two.CountActivities(), 2U);
    const glo::Time_t second = Start + glo::TimeSpan_t{3600};
    // The run keeps the sport of its own element, though it lies in a folder below Running.
    EXPECT_EQ(*one.RunsBySport().at(ftx::Sport_t::Biking).begin()->GetStartTime(), second);
    EXPECT_EQ(*two.RunsBySport().at(ftx::Sport_t::Biking).begin()->GetStartTime(), second);
    // Each folder has a history of its own, so reading the run twice does not double its laps.
    EXPECT_EQ(two.GetRunLaps(second).size(), 1U);
    // The third run and the session are named nowhere and must not be collected by a folder
    // further up.
    EXPECT_EQ(running.GetActivities().CountActivities() + root.GetActivities().CountActivities(), 0U);
}

TEST(Documents, AHistoryFolderKeepsItsNotesAndItsWeeksAtNoonOfTheirFirstDay)
{
    // Other and MultiSport of one name become one folder, whose notes are both folders' notes.
    const fdb::BinaryActivitiesFolder_t root = ReadHistoryOf(MakeFile(
        HistoryText("<History><Running Name='Running'><Folder Name='One'>" + RunRef(0) +
                    "<Week StartDay='2009-03-02'><Notes>Easy week</Notes></Week><Week StartDay='2009-03-09'/>"
                    "<Notes>first\nsecond</Notes></Folder></Running><Biking Name='Biking'/><Other Name='Mixed'>" +
                    RunRef(2) + "<Notes>Other</Notes></Other><MultiSport Name='Mixed'>" + SessionRef(3) +
                    "<Notes>Sessions</Notes></MultiSport></History>")));
    // Biking is left out between the two because it has no references. The merged folder appears
    // once.
    ASSERT_EQ(NamesOf(root), (std::vector<std::wstring>{L"Running", L"Mixed"}));
    const auto& one = *root.GetSubfolders()[0]->GetSubfolders().at(0);
    // A line feed alone in the file becomes a carriage return and a line feed in the model.
    EXPECT_EQ(one.GetFolder().GetNotes(), L"first\r\nsecond");
    // The reader keeps a week without notes too, with an empty text.
    ASSERT_EQ(one.GetWeeks().size(), 2U);
    // The file gives only the day. At noon the week's start is twelve hours away from either
    // neighbouring day.
    EXPECT_EQ(one.GetWeeks()[0].GetStartTime(), (glo::Time_t{2009, 3, 2, 12, 0, 0}));
    EXPECT_EQ(one.GetWeeks()[0].GetNotes(), L"Easy week");
    EXPECT_EQ(one.GetWeeks()[1].GetStartTime(), (glo::Time_t{2009, 3, 9, 12, 0, 0}));
    EXPECT_EQ(one.GetWeeks()[1].GetNotes(), L"");
    // The merge joins the notes with a line feed alone, "Other" first. This is not the line break
    // that the reader makes of one in the file.
    EXPECT_EQ(root.GetSubfolders()[1]->GetFolder().GetNotes(), L"Other\nSessions");
}

TEST(Documents, WithoutHistoryFoldersEveryActivityLiesInTheTopFolderItself)
{
    // The second text has a Folders element, but one with course folders only. It must be treated
    // like a file without any.
    for (const std::string& folders :
         {std::string{}, std::string{"<Courses><CourseFolder Name='Courses'/></Courses>"}}) {
        SCOPED_TRACE(folders);
        const fdb::BinaryActivitiesFolder_t root = ReadHistoryOf(MakeFile(HistoryText(folders)));
        EXPECT_TRUE(root.GetSubfolders().empty());
        const fdb::History_t& history = root.GetActivities();
        // These are runs 0 and 2. No reference is needed for them to be read here.
        EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Running).size(), 2U);
        EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Biking).size(), 1U);
        EXPECT_EQ(history.Sessions().size(), 1U);
    }
}

TEST(Documents, ACourseFolderTreeReadsTheCoursesThatItNamesIntoEachFolderThatNamesThem)
{
    // "Ridge" is in no folder; "lake" and "Lake" are two courses.
    std::string courses;
    for (const char* name : {"Lake", "Hill", "Ridge", "lake"})
        courses += std::string{"<Course><Name>"} + name + "</Name></Course>";
    const auto ref = [](const char* name) {
        return std::string{"<CourseNameRef><Id>"} + name + "</Id></CourseNameRef>";
    };
    // "Lake" is named by two folders, "Hill" by one that lies two levels down, and "Empty" names
    // nothing. "Steep" has both a subfolder and a reference of its own.
    const std::string text =
        DatabaseText("<Folders><Courses><CourseFolder Name='Library'><Folder Name='Flat'>" + ref("Lake") + ref("lake") +
                     "</Folder><Folder Name='Steep'><Folder Name='Alps'>" + ref("Hill") + "</Folder>" + ref("Lake") +
                     "</Folder><Folder Name='Empty'/><Notes>Mine</Notes></CourseFolder></Courses></Folders><Courses>" +
                     courses + "</Courses>");
    fdb::BinaryCoursesFolder_t root;
    const KorrimoDatabaseDocument_t document{MakeFile(text)};
    ASSERT_TRUE(document.GetRoot()) << "not valid";
    document.ReadCourseLibrary(root);

    EXPECT_EQ(root.GetFolder().GetName(), L"Library");
    EXPECT_EQ(root.GetFolder().GetNotes(), L"Mine");
    // The top folder names no course itself, and those of its subfolders do not count as its own.
    EXPECT_EQ(root.GetCourses().size(), 0U);
    // An empty course folder stays, where an empty history folder would be left out.
    ASSERT_EQ(NamesOf(root), (std::vector<std::wstring>{L"Flat", L"Steep", L"Empty"}));
    const auto names = [](const fdb::BinaryCoursesFolder_t& folder) {
        std::vector<std::wstring> found;
        for (const auto& entry : folder.GetCourses())
            found.push_back(entry.GetCourse().GetName());
        // Sorting makes the comparison independent of the order in which the collection holds its
        // courses. The capital L comes before the small one.
        std::ranges::sort(found);
        return found;
    };
    const auto& flat = *root.GetSubfolders()[0];
    const auto& steep = *root.GetSubfolders()[1];
    EXPECT_EQ(names(flat), (std::vector<std::wstring>{L"Lake", L"lake"}));
    // The course of the subfolder "Alps" must not appear in its parent.
    EXPECT_EQ(names(steep), std::vector<std::wstring>{L"Lake"});
    ASSERT_EQ(NamesOf(steep), std::vector<std::wstring>{L"Alps"});
    EXPECT_EQ(names(*steep.GetSubfolders()[0]), std::vector<std::wstring>{L"Hill"});
    EXPECT_TRUE(root.GetSubfolders()[2]->GetCourses().size() == 0 && root.GetSubfolders()[2]->GetSubfolders().empty());
}

TEST(Documents, ACourseThatCannotBeReadLeavesItsFolderWithTheCoursesNamedBeforeIt)
{
    // 5e9 seconds is a valid number for the schema, as the check of the root below shows. It is
    // refused only when the lap is turned into a model value, which is after the course before it
    // has been stored.
    const std::string lap = "<Lap><TotalTimeSeconds>5e9</TotalTimeSeconds><DistanceMeters>0</DistanceMeters>"
                            "<Intensity>Active</Intensity></Lap>";
    const std::string text =
        DatabaseText("<Folders><Courses><CourseFolder Name='Library'><CourseNameRef><Id>Lake</Id></CourseNameRef>"
                     "<CourseNameRef><Id>Hill</Id></CourseNameRef></CourseFolder></Courses></Folders><Courses>"
                     "<Course><Name>Lake</Name></Course><Course><Name>Hill</Name>" +
                     lap + "</Course></Courses>");
    const KorrimoDatabaseDocument_t document{MakeFile(text)};
    ASSERT_TRUE(document.GetRoot()) << "not valid";
    fdb::BinaryCoursesFolder_t root;
    EXPECT_THROW(document.ReadCourseLibrary(root), glo::OutOfRange_t);
    // "Lake" is named first and was in the folder by the time "Hill" threw. The caller's folder
    // keeps it although the call failed.
    ASSERT_EQ(root.GetCourses().size(), 1U);
    EXPECT_EQ(root.GetCourses().begin()->GetCourse().GetName(), L"Lake");
}

/// The lap of a walk up a hill, a point each second and ten metres, with what `damage` gives in place of the altitude
/// and the distance of some points; an empty text leaves the element out.
fdb::Lap_t ReadHillLap(const std::function<std::pair<std::string, std::string>(int)>& damage)
{
    // The points are at seconds 0 to 59, which is why the lap below has a total time of 59.
    constexpr int Points = 60;
    std::string points;
    for (int i = 0; i < Points; ++i) {
        auto [altitude, distance] = damage(i);
        // An equals sign asks for the regular value. The altitude climbs from 100 to 119 and drops
        // back every twenty points: point 25 is at 105 metres and at a distance of 250.
        if (altitude == "=")
            altitude = std::to_string(100 + i % 20);
        if (distance == "=")
            distance = std::to_string(10 * i);
        points += "<Trackpoint><Time>" + testing::TimeText(Start + glo::TimeSpan_t(i)) + "</Time>" +
                  (altitude.empty() ? "" : "<AltitudeMeters>" + altitude + "</AltitudeMeters>") +
                  (distance.empty() ? "" : "<DistanceMeters>" + distance + "</DistanceMeters>") +
                  "<HeartRateBpm><Value>130</Value></HeartRateBpm></Trackpoint>";
    }
    // The index -1 asks for the distance of the lap itself. The first value of that pair is not
    // used.
    const std::string lap = "<Lap StartTime='" + testing::TimeText(Start) +
                            "'><TotalTimeSeconds>59</TotalTimeSeconds>"
                            "<DistanceMeters>" +
                            damage(-1).second +
                            "</DistanceMeters><Calories>1</Calories>"
                            "<Intensity>Active</Intensity><TriggerMethod>Manual</TriggerMethod><Track>" +
                            points + "</Track></Lap>";
    fdb::History_t history;
    KorrimoDatabaseDocument_t{MakeFile(DatabaseText("<Activities>" + ActivityText(Start, lap) + "</Activities>"))}
        .ReadActivities(history);
    // The lap is returned as a copy, since the history that holds it ends with this function.
    return *history.GetRunLaps(Start).begin();
}

TEST(Documents, AMeasureThatIsNoNumberOrBeyondAnyActivityIsMissingAtItsPointAndTheRestKeepsItsTotals)
{
    // The damaged points lie apart from each other, so each has regular neighbours, and each of
    // the five values is tried for the altitude and the distance at once.
    const std::map<int, std::string> bad{{5, "1e300"}, {12, "NaN"}, {23, "INF"}, {37, "-INF"}, {44, "-1e300"}};
    const fdb::Lap_t damaged = ReadHillLap([&](int i) -> std::pair<std::string, std::string> {
        if (i < 0)
            return {"", "INF"};
        const auto found = bad.find(i);
        return found == bad.end() ? std::pair{"=", "="} : std::pair{found->second, found->second};
    });
    // The lap to compare with has no elements at the same points. If both laps agree, a damaged
    // value has the same effect as a missing one.
    const fdb::Lap_t without = ReadHillLap([&](int i) -> std::pair<std::string, std::string> {
        if (i < 0)
            return {"", "0"};
        return bad.contains(i) ? std::pair{"", ""} : std::pair{"=", "="};
    });
    // The damaged lap gives its own distance as INF, which must come out as 0 and not as a sum
    // over the points.
    EXPECT_EQ(damaged.GetDistance(), 0);
    // Two ascents that are both missing would be equal as well, so there has to be one for the
    // comparison to mean something.
    ASSERT_TRUE(without.GetTotalAscent());
    EXPECT_EQ(damaged.GetTotalAscent(), without.GetTotalAscent());
    EXPECT_EQ(damaged.GetTotalDescent(), without.GetTotalDescent());
    // The tracks are compared whole, so the undamaged values of a damaged point, such as its time
    // and heart rate, must be there too.
    EXPECT_EQ(damaged.GetTrack(), without.GetTrack());
}

TEST(Documents, ALapTimeThatTheClockCannotCountIsRefusedByItsElementAndValueAndANegativeOneIsTaken)
{
    // Each call uses a history of its own, so a value that was refused cannot affect the next one.
    const auto read = [](const std::string& seconds) {
        const std::string lap = "<Lap StartTime='" + testing::TimeText(Start) + "'><TotalTimeSeconds>" + seconds +
                                "</TotalTimeSeconds><DistanceMeters>0</DistanceMeters><Calories>1</Calories>"
                                "<Intensity>Active</Intensity><TriggerMethod>Manual</TriggerMethod></Lap>";
        fdb::History_t history;
        KorrimoDatabaseDocument_t{MakeFile(DatabaseText("<Activities>" + ActivityText(Start, lap) + "</Activities>"))}
            .ReadActivities(history);
        return history.GetRunLaps(Start).begin()->GetTotalTime().GetSeconds();
    };
    // All four are valid numbers in XML Schema, where NaN and INF are legal spellings of a double.
    // So the document opens, and the refusal comes from the reader.
    for (const char* seconds : {"5e9", "-5e9", "NaN", "INF"}) {
        try {
            read(seconds);
            ADD_FAILURE() << seconds << " was taken";
        } catch (const glo::OutOfRange_t& refusal) {
            EXPECT_THAT(glo::ToUtf8(refusal.GetMessage()), HasSubstr("TotalTimeSeconds"));
        }
    }
    // What matters is the range and not the sign: a small negative time comes through unchanged,
    // with its fraction.
    EXPECT_EQ(read("-1.5"), -1.5);
}

TEST(Documents, AFolderNameOfAnyLengthIsCutToWhatATreeShows)
{
    const glo::Time_t id = Start - glo::TimeSpan_t{3600};
    // The name is three million characters long. It has to pass the parser and the validation
    // first, since it is cut only when the folder is read.
    const std::string text =
        DatabaseText("<Folders><History><Running Name='Running'><Folder Name='" + std::string(3'000'000, 'x') +
                     "'><ActivityRef><Id>" + testing::TimeText(id) +
                     "</Id></ActivityRef></Folder></Running><Biking Name='Biking'/><Other Name='Other'/>"
                     "<MultiSport Name='MultiSport'/></History></Folders><Activities>" +
                     ActivityText(id, LapText(Start, 3)) + "</Activities>");
    const fdb::BinaryActivitiesFolder_t root = ReadHistoryOf(MakeFile(text));
    const auto& running = Subfolder(root, L"Running");
    ASSERT_EQ(running.GetSubfolders().size(), 1u);
    // Exactly 1024 characters are left, and the folder still holds its place in the tree.
    EXPECT_EQ(running.GetSubfolders().front()->GetFolder().GetName(), std::wstring(1024, L'x'));
}

TEST(Documents, AGpxTrackImportsUnderItsOwnFileNameAndLeavesNoTemporaryFile)
{
    // The first track has points without times and gives no activity, so the single activity
    // expected below is the second track.
    const std::string gpx =
        "\xEF\xBB\xBF<?xml version='1.0'?><gpx version='1.1' creator='phone' xmlns='http://www.topografix.com/GPX/1/1' "
        "xmlns:t='http://elsewhere.example/xmlschemas/TrackPointExtension/v1'>"
        "<trk><trkseg><trkpt lat='1' lon='1'/><trkpt lat='1' lon='2'/></trkseg></trk>"
        "<trk><trkseg>"
        "<trkpt lat='45' lon='6'><time>2009-03-07T10:00:00Z</time><extensions><t:TrackPointExtension><t:hr>0</t:hr>"
        "</t:TrackPointExtension></extensions></trkpt>"
        "<trkpt lat='45.001' lon='6'><time>2009-03-07T10:01:40Z</time></trkpt></trkseg></trk></gpx>";
    const std::wstring path = MakeFile(gpx);
    const std::filesystem::path temporary = win::ToFilesystemPath(win::SmartTempFile_t::GetFolder());
    // A folder that does not exist counts as empty, because the directory iterator would throw for
    // it. The second argument of distance is a default iterator, which is the end of any
    // directory.
    const auto countTemporary = [&] {
        return std::filesystem::exists(temporary) ? std::distance(std::filesystem::directory_iterator{temporary}, {})
                                                  : 0;
    };
    // The count is compared with this one and not with zero, as the folder may hold files of
    // others.
    const auto before = countTemporary();

    const auto document = OpenKorrimoDatabaseDocument(path);
    ASSERT_TRUE(document);
    // The document has to show the path of the GPX file and not that of some converted result.
    EXPECT_EQ(document->GetFileName(), path);
    // The document is still open here, so no temporary file may be left even before it is closed.
    EXPECT_EQ(countTemporary(), before);

    fdb::History_t history;
    document->ReadActivities(history);
    ASSERT_EQ(history.CountActivities(), 1u);
    ASSERT_EQ(history.RunsBySport().at(ftx::Sport_t::Other).size(), 1u);
    const fdb::Lap_t& lap = FirstLapOf(history, ftx::Sport_t::Other);
    // The two points are at 10:00:00 and 10:01:40.
    EXPECT_EQ(lap.GetTotalTime(), glo::TimeSpan_t{100});
    // GPX gives no distance, so it comes from the positions. A thousandth of a degree of latitude
    // is about 111 metres.
    EXPECT_NEAR(lap.GetDistance(), 111.2, 0.5);
    // A heart rate of 0 in the GPX file is read as none.
    EXPECT_FALSE(lap.GetTrack()->GetFirst().point.heartRate);
}

TEST(Documents, AnInvalidFileToImportSaysWhatWasWrongWithItsValue)
{
    // Builds a file with one trackpoint in which the heart rate and the latitude can be chosen.
    // The rest is valid, so a refusal is due to one of the two.
    const auto track = [](std::string_view heartRate, std::string_view latitude) {
        const std::string point = "<Trackpoint><Time>" + testing::TimeText(Start) +
                                  "</Time><Position><LatitudeDegrees>" + std::string{latitude} +
                                  "</LatitudeDegrees><LongitudeDegrees>6</LongitudeDegrees></Position>"
                                  "<HeartRateBpm><Value>" +
                                  std::string{heartRate} + "</Value></HeartRateBpm></Trackpoint>";
        return MakeFile(DatabaseText(
            "<Activities>" +
            ActivityText(Start, "<Lap StartTime='" + testing::TimeText(Start) +
                                    "'><TotalTimeSeconds>59</TotalTimeSeconds><DistanceMeters>0</DistanceMeters>"
                                    "<Calories>1</Calories><Intensity>Active</Intensity><TriggerMethod>Manual"
                                    "</TriggerMethod><Track>" +
                                    point + "</Track></Lap>") +
            "</Activities>"));
    };
    // This text breaks off inside an attribute and is not well formed. It has no value that the
    // reason could name.
    const std::string gpx = "<?xml version='1.0'?><gpx version='1.1' creator='phone' "
                            "xmlns='http://www.topografix.com/GPX/1/1'><trk><trkseg><trkpt lat='45' lon='6'><time>"
                            "2009-03-07T10:00:00Z</time></trkpt><trkpt lat='45.0";
    const std::pair<std::wstring, std::string> files[] = {
        {track("1e300", "45"), "1e300"},
        {track("NaN", "45"), "NaN"},
        {track("INF", "45"), "INF"},
        {track("-INF", "45"), "-INF"},
        {track("999", "45"), "999"},
        {track("130", "200"), "200"},
        {MakeFile(gpx), ""},
    };
    for (const auto& [path, value] : files) {
        std::wstring reason;
        // Here a failure is reported by an empty result and a reason and not by an exception that
        // reaches the caller.
        EXPECT_FALSE(OpenKorrimoDatabaseDocument(path, {}, &reason)) << value;
        EXPECT_FALSE(reason.empty()) << value;
        // An empty text is found in any other, so for the broken GPX file only the line above
        // checks something.
        EXPECT_THAT(glo::ToUtf8(reason), HasSubstr(value));
    }
}

TEST(Documents, CoursesWhoseNamesShareTheirFirst15CharactersStayTwo)
{
    const KorrimoDatabaseDocument_t sample{MakeFile(Sample("KorrimoDatabasev2"))};
    fdb::CourseData_t read;
    sample.ReadCourses(read);
    ASSERT_EQ(read.size(), 1u);
    // This refers into `read`, which therefore has to live as long as the loop below uses it.
    const fdb::CourseEntry_t& hill = *read.begin();

    fdb::CourseData_t courses;
    // "Lakeside circuit" has 16 characters, so both names would be cut to the same "Lakeside
    // circui". A writer that did no more than cut them would give two courses of one name.
    for (const wchar_t* name : {L"Lakeside circuit east", L"Lakeside circuit west"}) {
        fdb::Course_t course = hill.GetCourse();
        course.SetName(name);
        courses.Add(std::move(course), hill.GetPoints());
    }
    const std::wstring written = OutputPath("courses.kwx");
    WriteCoursesFile(written, courses);

    const KorrimoDatabaseDocument_t document{written};
    ASSERT_TRUE(document.GetRoot());
    fdb::CourseData_t again;
    document.ReadCourses(again);
    // Counting after a second reading shows that neither course has replaced the other.
    EXPECT_EQ(again.size(), 2u);

    const std::wstring gpxPath = OutputPath("courses.gpx");
    xsl::TransformXml(written, gpxPath, stylesheets::ToGpx);
    const std::string gpx = support::ReadFile(win::ToFilesystemPath(gpxPath));
    EXPECT_LT(gpx.find("<wpt "), gpx.find("<trk>"));
    EXPECT_THAT(gpx, HasSubstr("<name>Top</name>"));
}

TEST(Documents, CourseLapsAndNotesReadAsTheModelKeepsThem)
{
    // The cadence is removed to see what the model holds for a lap without one.
    std::string text = Replaced(Sample("KorrimoDatabasev2"), "<Cadence>70</Cadence>", "");
    text = Replaced(text, "<Notes>Steep</Notes>", "<Notes>a\nb</Notes>");
    // A second element of the same kind is added behind the first, with another value so that the
    // result tells which one was taken.
    text = Replaced(text, "<Value>40</Value></FatCalories>",
                    "<Value>40</Value></FatCalories><FatCalories xmlns='" GLO_SCHEMA_ROOT
                    "FatCalories/v1'><Value>50</Value></FatCalories>");
    const KorrimoDatabaseDocument_t document{MakeFile(text)};
    ASSERT_TRUE(document.GetRoot());

    fdb::CourseData_t courses;
    document.ReadCourses(courses);
    const fdb::Course_t& course = courses.begin()->GetCourse();
    // 255 is the byte for a cadence that is not there.
    EXPECT_EQ(course.GetLaps().at(0).GetValues().cadence.GetByte(), 255);
    EXPECT_EQ(course.GetNotes(), L"a\r\nb");

    fdb::History_t history;
    document.ReadActivities(history);
    // The first of the two elements counts, neither the second nor their sum of 90.
    EXPECT_EQ(FirstLapOf(history, ftx::Sport_t::Running).GetFatCalories(), 40);
}

/// Whether a week of 2009-03-02 keeps its notes in a file beside a run at this time, with the clocks of this zone.
bool WeekNoteIsWritten(const char* zone, glo::Time_t run)
{
    // The zone holds until the end of the function, so the week, the run and the writing of the
    // file all see the same clocks.
    const support::ScopedTimeZone_t scoped{zone};
    fdb::History_t history;
    history.AddRun(ftx::Sport_t::Running, fdb::Run_t{run, {}, fdb::RunWorkout_t{}, fdb::Creator_t{}});
    ftx::Lap_t lap;
    lap.startTime = run;
    lap.totalTime = glo::TimeSpan_t{60};
    // The run needs a lap, since a run without laps is not written as an activity and the week
    // would then have none beside it.
    history.AddRunLap(run, fdb::Lap_t{lap, 1});
    // A week starts at noon of its first day, as the reader makes it too.
    fdb::Week_t week{glo::Time_t{2009, 3, 2, 12, 0, 0}};
    week.SetNotes(L"Monday note");
    fdb::BinaryActivitiesFolder_t root;
    root.AddActivities(std::move(history));
    root.AddWeek(std::move(week));

    const std::wstring path = OutputPath("week.kwx");
    WriteHistoryFile(path, root);
    // The text occurs nowhere else in this history, so finding it means that the week was written.
    return support::ReadFile(win::ToFilesystemPath(path)).find("Monday note") != std::string::npos;
}

TEST(Documents, AWeekNoteStaysWithAnActivityOfItsDaysInUtcOrInTheLocalZone)
{
    // A run counts when its time falls into the week by UTC or by the local clock, and the cases
    // lie on either side of the edges. In New York summer time began on 8 March 2009, so 04:00 UTC
    // on the 9th is midnight there and ends the local Sunday.
    const struct {
        const char* zone;
        glo::Time_t run;
        bool written;
    } cases[] = {
        // Monday 00:30 in Berlin, while UTC still has the Sunday.
        {"Europe/Berlin", {2009, 3, 1, 23, 30, 0}, true},
        // The first and the last second of the week's days in UTC, the last one being the next week's first.
        {"UTC", {2009, 3, 2, 0, 0, 0}, true},
        {"UTC", {2009, 3, 9, 0, 0, 0}, true},
        {"UTC", {2009, 3, 1, 23, 59, 59}, false},
        // Seven days after noon of the first day is the last moment that counts.
        {"UTC", {2009, 3, 9, 12, 0, 0}, true},
        {"UTC", {2009, 3, 9, 12, 0, 1}, false},
        // West of UTC the week's first day in UTC begins on the local Sunday evening; the last local Sunday ends on
        // the UTC Monday.
        {"America/New_York", {2009, 3, 2, 0, 0, 1}, true},
        {"America/New_York", {2009, 3, 9, 4, 0, 0}, true},
        {"America/New_York", {2009, 2, 28, 12, 0, 0}, false},
    };
    // The run's time is part of the message because several cases have the same zone.
    for (const auto& [zone, run, written] : cases)
        EXPECT_EQ(WeekNoteIsWritten(zone, run), written) << zone << " " << run.GetSeconds();
}

TEST(Documents, WorkoutFilesOfEachFormatAreSavedAsKwxV2WithOneQuestionEach)
{
    int questions = 0;
    // Each message box is counted and answered with Yes, so the questions about the schedule let
    // the dates through.
    const auto previous = win::SetMessageBoxHandler([&](const win::MessageBox_t&) {
        ++questions;
        return win::Answer_t::Yes;
    });
    for (const char* kind : {"KorrimoDatabasev2", "KorrimoDatabasev1", "WorkoutDatabasev1"}) {
        SCOPED_TRACE(kind);
        questions = 0;
        WorkoutDocument_t document{MakeFile(Sample(kind))};
        ASSERT_TRUE(document.HasDatabase());
        fdb::WorkoutFolder_t read;
        // The answer is left open, which allows the document to ask. The question must come once
        // at most, however many folders there are.
        fdb::IncludeSchedule_t importing;
        document.ReadWorkoutLibrary(read, importing);
        ASSERT_TRUE(read.HasWorkouts());
        EXPECT_LE(questions, 1);

        // A file leaves out the sport folders that it has nothing in; a library to be saved has all three.
        fdb::WorkoutFolder_t library;
        // The loop variable is a copy of the default folder. A folder of the same name from the
        // file takes its place, and otherwise the empty default goes into the library.
        for (fdb::WorkoutFolder_t sport :
             {fdb::RunningWorkoutFolder(), fdb::BikingWorkoutFolder(), fdb::OtherWorkoutFolder()}) {
            for (const fdb::WorkoutFolder_t& child : read.GetChildren()) {
                if (child.GetName() == sport.GetName())
                    sport = child;
            }
            library.AddChild(std::move(sport));
        }
        const std::wstring path = OutputPath("workouts.kwx");
        fdb::IncludeSchedule_t exporting;
        // The count starts anew, so that a question asked while reading is not taken for one about
        // the export.
        questions = 0;
        document.Save(library, path, exporting);
        EXPECT_EQ(questions, 1);

        WorkoutDocument_t again{path};
        fdb::WorkoutFolder_t back;
        // With the answer given in advance, the dates are read without a question.
        fdb::IncludeSchedule_t yes{true};
        again.ReadWorkoutLibrary(back, yes);
        // The counts compare what was saved with what the file gives back. The library and not
        // `read` is the measure, since that is what was passed to Save.
        EXPECT_EQ(back.CountWorkouts(), library.CountWorkouts());
        // Running, with its folders; the empty sport folders are not read back.
        EXPECT_EQ(back.GetChildren().at(0).GetName(), L"Running");
        EXPECT_EQ(back.GetChildren()[0].CountItems(), library.GetChildren()[0].CountItems());
    }

    // A folder at the path is there, but reads as no file of workouts; a path with nothing at it is not there.
    const WorkoutDocument_t folder{OutputPath("")};
    EXPECT_TRUE(folder.Exists() && !folder.ReadOk() && !folder.HasDatabase());
    const WorkoutDocument_t missing{OutputPath("none.kwx")};
    EXPECT_FALSE(missing.Exists() || missing.ReadOk());

    // A save that fails shows its text when it is given one, and reaches the caller when it is not.
    fdb::WorkoutFolder_t empty;
    for (fdb::WorkoutFolder_t sport :
         {fdb::RunningWorkoutFolder(), fdb::BikingWorkoutFolder(), fdb::OtherWorkoutFolder()})
        empty.AddChild(std::move(sport));
    // The file is to go into a folder that does not exist, so writing it must fail.
    const std::wstring nowhere = OutputPath("missing") + L"/workouts.kwx";
    fdb::IncludeSchedule_t unasked;
    questions = 0;
    WorkoutDocument_t{}.Save(empty, nowhere, unasked, L"Cannot save the workouts.");
    // The library has no workouts whose dates could be asked about, so the one box is the message
    // about the failure.
    EXPECT_EQ(questions, 1);
    // The same call without a text must not swallow the error: it has to arrive as an exception.
    EXPECT_THROW(WorkoutDocument_t{}.Save(empty, nowhere, unasked), xml::Exception_t);
    win::SetMessageBoxHandler(previous);
}

TEST(Documents, AWorkoutLibraryExportAsksAboutTheScheduleOnceForEachFolderThatHoldsScheduledWorkouts)
{
    // The sample's folder of its one scheduled workout, twice: the first answer leaves its dates out,
    // the second keeps them.
    fdb::WorkoutFolder_t read;
    fdb::IncludeSchedule_t importing{true};
    WorkoutDocument_t{MakeFile(Sample("KorrimoDatabasev2"))}.ReadWorkoutLibrary(read, importing);
    ASSERT_EQ(read.GetChildren().size(), 1u);
    ASSERT_EQ(read.CountWorkouts(), 1u);
    fdb::WorkoutFolder_t library;
    for (const wchar_t* name : {L"First", L"Second"}) {
        // Both folders are copies of one folder with one scheduled workout, so they differ only in
        // name and in the answer they get.
        fdb::WorkoutFolder_t copy = read.GetChildren()[0];
        copy.SetName(name);
        library.AddChild(std::move(copy));
    }

    // The answers are given in the order of the questions, and `asked` is both the count and the
    // position in this list.
    std::vector<win::Answer_t> answers{win::Answer_t::No, win::Answer_t::Yes};
    std::size_t asked = 0;
    const auto previous = win::SetMessageBoxHandler(
        [&](const win::MessageBox_t&) { return asked < answers.size() ? answers[asked++] : win::Answer_t::Yes; });
    xml::OStringStream_t stream;
    WriteWorkoutLibrary(stream, library);
    // The previous handler is back before the checks start, so an assertion that ends the test
    // early cannot leave a handler behind that refers to local variables.
    win::SetMessageBoxHandler(previous);
    EXPECT_EQ(asked, 2u);
    const std::string text = stream.GetText();
    // The second search starts one character after the first hit, or it would find the same
    // workout again.
    const std::size_t second = text.find("<Workout ", text.find("<Workout ") + 1);
    ASSERT_NE(second, std::string::npos);
    // Everything before the second workout belongs to the first folder, which was answered with
    // No.
    EXPECT_EQ(text.substr(0, second).find("<ScheduledOn>"), std::string::npos);
    // The search starts at the second workout, so a date found here belongs to the folder answered
    // with Yes.
    EXPECT_NE(text.find("<ScheduledOn>", second), std::string::npos);
}

TEST(Documents, WorkoutsFiledBySportTakeTheirDatesOnlyWhenTheCallerSaysSo)
{
    // Without its folder tree the file's workouts are filed by their sport.
    const std::string text = Sample("KorrimoDatabasev2");
    // The first Workouts element is the one below Folders. The list of the workouts themselves has
    // the same tag further down and must stay.
    const auto begin = text.find("    <Workouts>");
    // The cut takes in the line break after the closing tag, so that no empty line remains.
    const auto end = text.find("</Workouts>", begin) + std::string_view{"</Workouts>\n"}.size();
    const WorkoutDocument_t document{MakeFile(text.substr(0, begin) + text.substr(end))};
    for (const bool include : {false, true}) {
        // An answer that was never given is tried beside the given ones. It has to be treated as a
        // no.
        for (const fdb::IncludeSchedule_t& flag : {fdb::IncludeSchedule_t{}, fdb::IncludeSchedule_t{include}}) {
            fdb::WorkoutFolder_t library;
            // The reader gets a copy, so `flag` still has the original answer for the check at the
            // end.
            fdb::IncludeSchedule_t asked = flag;
            document.ReadWorkoutLibrary(library, asked);
            // Without folders in the file all three sports are there, even those without a
            // workout.
            ASSERT_EQ(library.GetChildren().size(), 3U);
            EXPECT_EQ(library.GetChildren()[0].GetName(), L"Running");
            EXPECT_EQ(library.GetChildren()[2].GetName(), L"Other");
            const auto& running = library.GetChildren()[0].GetWorkouts();
            ASSERT_EQ(running.GetCount(), 1U);
            // The sample's workout has two dates, so it is both or none.
            EXPECT_EQ(running.begin()->GetWorkout().GetSchedule().size(), flag.GetOr(false) ? 2U : 0U);
        }
    }
}

TEST(Documents, AWorkoutOfASportThatTheModelLacksIsReadAsOther)
{
    // Read without the schema, which would refuse the sport: the element's sport is taken as the file has it.
    const xml::IStringStream_t stream{
        Replaced(Sample("KorrimoDatabasev2"), "<Workout Sport=\"Running\">", "<Workout Sport=\"Swimming\">")};
    // The reader gets an empty set of schemas and the element is built directly from the
    // document's root, which skips the validation that a document would do.
    const xml::WildcardPtr_t root{
        ko2::KorrimoDatabase_t::Create(xml::Reader_t{stream, {}}.GetDocumentElement(), stream)};
    const auto database = MakeWorkoutDatabase(root);
    ASSERT_TRUE(database);

    // Its dates go as the caller says, where a workout of a known sport keeps those of its element.
    for (const bool include : {false, true}) {
        fdb::WorkoutData_t workouts;
        fdb::IncludeSchedule_t answer{include};
        database->ReadWorkouts(workouts, answer);
        ASSERT_EQ(workouts.GetCount(), 1U);
        // The workout is kept under Other and not dropped, although its sport has no counterpart
        // in the model.
        EXPECT_EQ(workouts.begin()->GetSport(), ftx::Sport_t::Other);
        EXPECT_EQ(workouts.begin()->GetSchedule().size(), include ? 2U : 0U);
    }
}

TEST(Documents, TheProfileAndTheGoalsTravelAsExtensionsOfAnEmptyDatabase)
{
    const fdb::UserProfileData_t sample = fdb::testing::MakeSampleProfile();
    const std::wstring profilePath = OutputPath("profile.kwx");
    // A document made without a path serves for saving. The path is given to Save.
    UserProfileDocument_t{}.Save(sample, profilePath);
    fdb::UserProfileData_t profile;
    UserProfileDocument_t{profilePath}.ReadProfile(profile);
    // Bikes may come back a rounding away; everything else comes back as it was.
    EXPECT_TRUE(profile.Matches(sample));
    // Equality is checked apart for the values that have to be exact, as the match above allows
    // for rounding.
    EXPECT_TRUE(profile.GetWeight() == sample.GetWeight());
    EXPECT_EQ(profile.GetActivities().Get(ftx::Sport_t::Running), sample.GetActivities().Get(ftx::Sport_t::Running));
    // The bikes are replaced by those of the sample before the comparison, because they may differ
    // by a rounding. Everything else in the biking profile must then be equal.
    fdb::UserProfileActivity_t biking = profile.GetActivities().Get(ftx::Sport_t::Biking);
    biking.bikes = sample.GetActivities().Get(ftx::Sport_t::Biking).bikes;
    EXPECT_EQ(biking, sample.GetActivities().Get(ftx::Sport_t::Biking));

    // A bare profile, not inside a database, gives the default one.
    UserProfileDocument_t{MakeFile(Sample("UserProfilev2"))}.ReadProfile(profile);
    // `profile` still held the values read before, so this shows that the reader resets its target
    // and does not leave the old ones.
    EXPECT_EQ(profile, fdb::UserProfileData_t{});

    const std::wstring goalsPath = OutputPath("goals.kwx");
    ActivityGoalsDocument_t{}.Save(fdb::testing::MakeSampleGoals(), goalsPath);
    const KorrimoDatabaseDocument_t goals{goalsPath};
    ASSERT_TRUE(goals.GetRoot());
    const auto& database = goals.GetRoot().Get<ko2::KorrimoDatabase_t>();
    // Folders is written, but with neither a history nor workouts in it.
    EXPECT_TRUE(database.folders && !database.folders->history && !database.folders->workouts);
    EXPECT_FALSE(database.activities || database.workouts || database.courses);
    ASSERT_EQ(database.extensions->elements.size(), 1u);
    // The extension is checked by its type, so it has been read as goals and not just kept as
    // unknown content.
    EXPECT_TRUE(database.extensions->elements[0].Is<ag1::ActivityGoals_t>());
    // Only the goal of a custom period says how many days it has.
    const std::string text = support::ReadFile(win::ToFilesystemPath(goalsPath));
    // The first and the last occurrence are at the same place, so the name is written once at
    // most.
    EXPECT_EQ(text.find("DaysPerPeriod"), text.rfind("DaysPerPeriod"));
}

TEST(Documents, TheModelWritesEachWorkoutAndCourseAsAFileOfItsOwn)
{
    // This has to come before the calls of GetKwxFile and GetKwxFilePath, through which the model
    // gets its files written.
    InstallFileWriters();
    const KorrimoDatabaseDocument_t sample{MakeFile(Sample("KorrimoDatabasev2"))};
    fdb::WorkoutData_t workouts;
    sample.ReadWorkouts(workouts);
    fdb::CourseData_t courses;
    sample.ReadCourses(courses);
    // The first element of each collection is used below, which needs both to have one.
    ASSERT_FALSE(workouts.IsEmpty());
    ASSERT_FALSE(courses.IsEmpty());

    // The workout's file keeps its dates, without asking.
    const fdb::FitWorkoutData_t& workout = *workouts.begin();
    // The check for dates in the written file would be pointless if the workout had none.
    ASSERT_FALSE(workout.GetSchedule().empty());
    WorkoutDocument_t file{workout.GetKwxFile()};
    fdb::WorkoutFolder_t library;
    fdb::IncludeSchedule_t include{true};
    file.ReadWorkoutLibrary(library, include);
    ASSERT_EQ(library.CountWorkouts(), 1u);
    EXPECT_THAT(support::ReadFile(win::ToFilesystemPath(workout.GetKwxFile())), HasSubstr("<ScheduledOn>"));

    const KorrimoDatabaseDocument_t course{courses.begin()->GetKwxFilePath()};
    fdb::CourseData_t again;
    course.ReadCourses(again);
    // The course file is read back as an ordinary document, and the names are compared as a whole
    // collection.
    EXPECT_EQ(again.GetNames(), courses.GetNames());
}

TEST(Documents, AFileThatDoesNotReadLeavesFourLinesInTheDebugLogAndAMissingOneNone)
{
    // The log reads its switch once, at its first use, so the reading runs in a process of its own.
    glo::testing::InProcessWithDebugLog([] {
        const std::wstring log = win::DebugServer_t::MakeFilePath({});
        // A log that does not exist yet is read as an empty text, so the checks can look for a
        // text without asking whether there is a file.
        const auto logged = [&] {
            const std::filesystem::path file = win::ToFilesystemPath(log);
            return std::filesystem::exists(file) ? support::ReadFile(file) : std::string{};
        };
        // With the log switched off, the next check would pass without proving anything.
        ASSERT_TRUE(win::DebugServer_t::Instance().IsEnabled());

        EXPECT_FALSE(CourseDocument_t{OutputPath("none.kwx")}.Exists());
        // A missing file is an ordinary case and must not leave an entry.
        EXPECT_EQ(logged().find("KWX"), std::string::npos);

        const std::wstring profile = MakeFile(Sample("UserProfilev2"));
        // The sample is a valid profile, but a course document does not read its schema, so it is
        // refused at the root.
        EXPECT_FALSE(CourseDocument_t{profile}.ReadOk());
        const std::string text = logged();
        const auto heading = text.find("\nException opening KWX document\n");
        ASSERT_NE(heading, std::string::npos) << text;
        // Each line holds its text alone, with no time stamped into it.
        const std::regex lines{"\\nFilename: [^\\n]+\\nLine: [0-9]+\\nReason: "};
        // The heading has 32 characters with its two line breaks, so position 31 is the closing
        // one, with which the pattern begins. The first line thus has to follow the heading
        // without a gap.
        EXPECT_TRUE(std::regex_search(text.substr(heading + 31), lines)) << text.substr(heading);
        // The reason has to name the namespace that was not expected.
        EXPECT_THAT(text.substr(heading), HasSubstr("UserProfile/v2"));
    });
}

TEST(Documents, ASummaryListHasTheLatestActivityAndTheGreatestNameFirstWithOnlyWhatTheSchemaRequires)
{
    // A run of each sport, Running the earliest with a lap that has everything a lap can hold, Biking the latest.
    const std::string lap = Replaced(
        Replaced(LapText(Start, 2, "<Notes>Windy</Notes>"), "<Calories>", "<MaximumSpeed>4</MaximumSpeed><Calories>"),
        "<Intensity>",
        "<AverageHeartRateBpm><Value>120</Value></AverageHeartRateBpm><MaximumHeartRateBpm>"
        "<Value>150</Value></MaximumHeartRateBpm><Intensity>");
    // Starts are given in hours after the common one. Biking at hour 2 is the latest, although it
    // is neither the first in the file nor the last.
    const auto later = [](int hours) { return Start + glo::TimeSpan_t{3600.0 * hours}; };
    fdb::History_t history;
    KorrimoDatabaseDocument_t{
        MakeFile(
            DatabaseText("<Activities>" +
                         ActivityText(Start, Replaced(lap, "<TriggerMethod>", "<Cadence>80</Cadence><TriggerMethod>")) +
                         ActivityText(later(2), LapText(later(2)), "Biking") +
                         ActivityText(later(1), LapText(later(1)), "Other") + "</Activities>"))}
        .ReadActivities(history);

    const auto idsOf = [](const ko2::ActivityList_t& list) {
        std::vector<glo::Time_t> ids;
        for (const ko2::Activity_t& activity : list.activities)
            ids.push_back(activity.id);
        return ids;
    };
    // The full list goes by sport, Running, Biking and Other, whatever the times.
    EXPECT_EQ(idsOf(MakeActivityList(history)), (std::vector<glo::Time_t>{Start, later(2), later(1)})) << "by sport";
    const ko2::ActivityList_t summary = MakeActivityList(history, Detail_t::Summary);
    // The summary goes by time with the latest first, which puts the run with the full lap at the
    // end.
    EXPECT_EQ(idsOf(summary), (std::vector<glo::Time_t>{later(2), later(1), Start}));
    // This is the lap that was given notes, speeds, heart rates and a cadence, so each of them
    // would be seen if it were still there.
    const ko2::ActivityLap_t& trimmed = summary.activities.at(2).laps.at(0);
    EXPECT_EQ(trimmed.totalTimeSeconds, 60);
    EXPECT_EQ(trimmed.distanceMeters, 200);
    EXPECT_EQ(trimmed.calories, 12);
    // The elements left out are missing altogether and not written with a value of zero.
    EXPECT_FALSE(trimmed.maximumSpeed || trimmed.averageHeartRateBpm || trimmed.maximumHeartRateBpm ||
                 trimmed.cadence || trimmed.notes || trimmed.extensions);
    EXPECT_TRUE(trimmed.tracks.empty());

    // Names are ordered by their UTF-16 code units, in which a character beyond U+FFFF comes before U+FF21.
    fdb::CourseData_t courses;
    for (const wchar_t* name : {L"Zulu", L"alpha", L"Alpha", L"\U0001F6B2 Ride", L"\uFF21 Wide"}) {
        fdb::Course_t course;
        course.SetName(name);
        courses.Add(std::move(course));
    }
    std::vector<std::wstring> names;
    for (const ko2::Course_t& course : MakeCourseList(courses, Detail_t::Summary).courses)
        names.push_back(course.name.Get());
    // The order is descending by code unit. U+1F6B2 begins with the unit D83D, which is less than
    // FF21. Among the plain letters a small a is greater than a capital Z, and that is greater
    // than a capital A.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"\uFF21 Wide", L"\U0001F6B2 Ride", L"alpha", L"Zulu", L"Alpha"}));
}

TEST(Documents, AnActivityCarriesItsTrainingOnlyWithLapsAndAnIntervalWorkoutPlansAWorkoutWithoutAName)
{
    const auto later = [](int hours) { return Start + glo::TimeSpan_t{3600.0 * hours}; };
    fdb::History_t history;
    fdb::Run_t intervals{Start, {}, fdb::RunWorkout_t{}, fdb::Creator_t{}};
    // The run gets no workout of its own, so the plan expected below comes from this flag alone.
    intervals.SetIntervalWorkout(true);
    history.AddRun(ftx::Sport_t::Running, std::move(intervals));
    ftx::Lap_t lap;
    lap.startTime = Start;
    lap.totalTime = glo::TimeSpan_t{60};
    history.AddRunLap(Start, fdb::Lap_t{lap, 1});
    // Notes and training do not make an activity of a run without laps.
    fdb::Run_t lapless{later(1), {}, fdb::RunWorkout_t{}, fdb::Creator_t{}};
    lapless.SetNotes(L"Forgot to start");
    lapless.SetPacePartner(true);
    history.AddRun(ftx::Sport_t::Running, std::move(lapless));

    const ko2::ActivityList_t list = MakeActivityList(history);
    // Two runs went in and one comes out: the one without laps is left out, in spite of its notes.
    ASSERT_EQ(list.activities.size(), 1u);
    const ko2::Activity_t& activity = list.activities[0];
    EXPECT_EQ(activity.id, Start);
    ASSERT_TRUE(activity.training && activity.training->plan);
    // The pace partner was set for the run without laps only and must not turn up at the other
    // one.
    EXPECT_FALSE(activity.training->pacePartner);
    EXPECT_FALSE(activity.training->quickWorkoutResults);
    // A plan needs a type, so "Workout" is filled in, while the name that nobody gave is left out
    // and not written as an empty text.
    EXPECT_EQ(activity.training->plan->type.Get(), L"Workout");
    EXPECT_FALSE(activity.training->plan->name);
    EXPECT_TRUE(activity.training->plan->intervalWorkout);
}

TEST(Documents, AFailedExportLeavesTheOldFile)
{
    const KorrimoDatabaseDocument_t sample{MakeFile(Sample("KorrimoDatabasev2"))};
    fdb::CourseData_t read;
    sample.ReadCourses(read);
    // The course is copied from the sample and loses only its name, so the empty name is what
    // makes the export fail.
    fdb::Course_t nameless = read.begin()->GetCourse();
    nameless.SetName(L"");
    fdb::CourseData_t courses;
    courses.Add(std::move(nameless));

    const std::wstring path = OutputPath("courses.kwx");
    // There is a file at the path already, so the failure has something that it could damage.
    support::WriteFile(win::ToFilesystemPath(path), "old");
    EXPECT_THROW(WriteCoursesFile(path, courses), glo::Exception_t);
    // The old content must still be there in full, neither cut off nor mixed with the start of the
    // new one.
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(path)), "old");
}

TEST(Documents, EachKindOfFileReadsOnlyTheSchemasThatMayOccurInIt)
{
    // The four answers stand for the four kinds of document, in the order in which they are
    // checked in the loop below.
    struct Case_t {
        const char* sample;
        bool history, course, profile, database;
    };
    // The history database comes as KWX v2 from a history file; goals and accounts only in a whole database.
    const Case_t cases[] = {
        {"KorrimoDatabasev2", true, true, true, true},   {"KorrimoDatabasev1", true, true, false, true},
        {"HistoryDatabasev1", true, false, false, true}, {"UserProfilev2", false, false, true, true},
        {"ActivityGoalsv1", false, false, false, true},  {"UserAccountsv1", false, false, false, true},
    };
    // Checks what holds for each document with something at its path, whether it was read or
    // refused: it exists, and it has a root exactly when reading succeeded.
    const auto outcome = [](const Document_t& document) {
        EXPECT_TRUE(document.Exists());
        EXPECT_EQ(static_cast<bool>(document.GetRoot()), document.ReadOk()) << "a root only from a read file";
        return document.ReadOk();
    };
    // The same file is opened as each of the four kinds, so a difference in the answers comes from
    // the kind of document alone.
    for (const Case_t& each : cases) {
        SCOPED_TRACE(each.sample);
        const std::wstring path = MakeFile(Sample(each.sample));
        EXPECT_EQ(outcome(HistoryDocument_t{path}), each.history);
        EXPECT_EQ(outcome(CourseDocument_t{path}), each.course);
        EXPECT_EQ(outcome(UserProfileDocument_t{path}), each.profile);
        EXPECT_EQ(outcome(KorrimoDatabaseDocument_t{path}), each.database);
    }

    // Well formed, and against its schema: a weight is a number.
    const std::wstring invalid =
        MakeFile(Replaced(Sample("UserProfilev2"), "<WeightKilograms>72.5", "<WeightKilograms>heavy"));
    EXPECT_FALSE(outcome(UserProfileDocument_t{invalid}));

    const std::wstring none = OutputPath("none.kwx");
    const CourseDocument_t missing{none};
    // A missing file and a refused one both give no root. Exists is what tells them apart.
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.ReadOk());
    EXPECT_FALSE(missing.GetRoot());
    // The path is kept although nothing is there.
    EXPECT_EQ(missing.GetFileName(), none);

    // Something is there, though no file that reads.
    const std::filesystem::path folder = support::MakeFolder() / "folder.kwx";
    std::filesystem::create_directory(folder);
    // A folder in the place of the file counts as existing but unreadable, and opening it must not
    // throw.
    const CourseDocument_t notAFile{win::FromFilesystemPath(folder)};
    EXPECT_TRUE(notAFile.Exists());
    EXPECT_FALSE(notAFile.ReadOk());
    EXPECT_FALSE(notAFile.GetRoot());

    // A document without a path is meant for saving. It reports that it exists and was read, yet
    // has no root, so ReadOk alone does not promise one.
    const CourseDocument_t toSave;
    EXPECT_TRUE(toSave.Exists());
    EXPECT_TRUE(toSave.ReadOk());
    EXPECT_FALSE(toSave.GetRoot());
}

} // namespace
} // namespace kwx
