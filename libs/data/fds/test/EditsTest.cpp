/*
 * Stores sample data through the database singleton, edits it through nodes, then checks the
 * outcome by the node tree and by rows read straight from the tables. Two tests work on records in
 * memory instead and call the numbering and flagging functions directly, where a deletion is a
 * flag on a row. Row counts are compared with fixed numbers, such as four laps left, so a test
 * relies on starting without activities from another one. A node fetched earlier is not relied on
 * to show an edit: the tests ask the store again after it.
 */
#include "ModelSamples.h"

#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/workout/Workout.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fdb_records/RunWorkout.h"
#include "fdi/Connection.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/convert/ConvertFdbToFdi.h"
#include "fds/impl/ActivityRecords.h"
#include "fds/nodes/Nodes.h"
#include "fds/views/DataView.h"
#include "thr/CancelRequested.h"

#include <gmock/gmock.h>

namespace fds {
namespace {

using testing::ElementsAre;
using EditsTest = fdi::DatabaseTest_t;
using namespace fdi::folder_id;

Database_t& Store()
{
    return Database_t::Instance();
}

// Copies the set into a vector in the set's own order, so that a test can use front, back and an
// index. For a multisport session that order puts the legs before the transitions, so it is not
// the order of time.
std::vector<NodePtr_t> Children(const Node_t& node)
{
    const NodeSet_t children = Store().GetChildren(node);
    return {children.begin(), children.end()};
}

// The pointer is empty when no folder has the id, as after a merge. Callers that dereference it at
// once rely on the folder being there.
NodePtr_t Folder(Id_t id)
{
    return Store().GetNode(id, NodeType_t::Folder);
}

// Gives one pair per segment in order of time. The first value is 1 for a transition, which has no
// sport, and 0 for a leg; the second is the stored number. The ride followed by the second
// transition reads {0, 0}, {1, 2}.
std::vector<std::pair<int, std::int32_t>> SegmentNumbers()
{
    return fdi::GetConnection()->SelectAll(
        "select SportId is null, SegmentNumber from ActivitySegments order by StartTime", {},
        [](const sql::Query_t& row) {
            return std::pair{row.GetInt(0), row.GetInt(1)};
        });
}

// The sample race alternates run, transition, ride, transition, run, with two laps in each leg.
// Legs share the number 0, the transitions count 1 and 2, and the lap count goes back to 1 at each
// leg.
TEST_F(EditsTest, LegsAreNumberedZeroTransitionsFromOneAndLapsAgainInEachLeg)
{
    const Id_t id = Store().AddActivities(sample::MakeTriathlon(), false);
    EXPECT_THAT(SegmentNumbers(),
                ElementsAre(std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 0}, std::pair{1, 2}, std::pair{0, 0}));
    EXPECT_THAT(fdi::GetConnection()->SelectValues<int>("select LapNumber from ActivityLaps order by StartTime"),
                ElementsAre(1, 2, 1, 2, 1, 2));

    const auto session = Store().GetNode(id, NodeType_t::MultisportSession);
    const auto parts = Children(*session);
    ASSERT_EQ(parts.size(), 5U);
    // By time the last segment is the run from 960 s, yet the last child is a transition, because
    // the children list the legs first.
    EXPECT_EQ(parts.front()->GetType(), NodeType_t::MultisportActivity);
    EXPECT_EQ(parts.back()->GetType(), NodeType_t::MultisportTransition);
    EXPECT_EQ(parts.back()->GetName(), L"Transition 2");
}

// Feeds NumberLapsAndSegments a record built by hand. The 7 and the 9 given to the rows beforehand
// are values that the numbering does not hand out here, so a row that still has one was left
// alone.
TEST_F(EditsTest, ADeletedTransitionKeepsItsNumberAndTheNextOneTakesTheFirst)
{
    const auto segment = [](int from, int to, bool isLeg, bool deleted) {
        fdi::ActivitySegmentData_t row;
        row.startTime = sample::At(from);
        row.endTime = sample::At(to);
        // The sport is what makes a segment a leg; a row without one is numbered as a transition.
        if (isLeg)
            row.sportId = Id_t{1};
        row.segmentNumber = 7;
        row.deleted = deleted;
        return fdi::ActivitySegment_t{row};
    };
    const auto lap = [](int from, int to, bool deleted) {
        fdi::ActivityLapData_t row;
        row.startTime = sample::At(from);
        row.endTime = sample::At(to);
        row.lapNumber = 9;
        row.deleted = deleted;
        return fdi::ActivityLap_t{row};
    };
    fdi::Activity_t record{fdi::ActivityData_t{}, fdi::Track_t{}};
    record.segments = {segment(0, 300, true, false), segment(310, 350, false, true), segment(360, 900, true, false),
                       segment(910, 950, false, false), segment(960, 1500, true, false)};
    // The second lap of the ride is deleted, and the last lies outside every leg.
    record.laps = {lap(20, 300, false),  lap(360, 600, false),  lap(600, 700, true),
                   lap(700, 900, false), lap(960, 1500, false), lap(1600, 1700, false)};

    NumberLapsAndSegments(record);

    std::vector<std::int32_t> segments;
    segments.reserve(record.segments.size());
    for (const fdi::ActivitySegment_t& each : record.segments)
        segments.push_back(each.row.segmentNumber);
    // Legs get 0. The deleted transition at 310 s keeps its 7 and uses up no number, so the one at
    // 910 s becomes 1, not 2.
    EXPECT_THAT(segments, ElementsAre(0, 7, 0, 1, 0));
    std::vector<std::int32_t> laps;
    laps.reserve(record.laps.size());
    for (const fdi::ActivityLap_t& each : record.laps)
        laps.push_back(each.row.lapNumber);
    // The laps at 360 s and 700 s become 1 and 2 of the ride, since the deleted one between them
    // is passed over and keeps its 9. The lap at 1600 s starts after the last leg has ended at
    // 1500 s, so it keeps 9 too.
    EXPECT_THAT(laps, ElementsAre(1, 1, 9, 2, 1, 9));
    // Numbering also moves a time: the first leg was given the start 0, but its first lap begins
    // at 20 s, and the leg takes over that start.
    EXPECT_EQ(record.segments[0].row.startTime, sample::At(20));
}

// Works on a record in memory, so a plain TEST without the database fixture is enough. The span is
// half open: with 0 to 30, the points at 0, 10 and 20 are flagged and the one at 30 belongs to
// what follows.
TEST(ActivitySpan, PointsFromTheStartUpToTheEndAndTheSegmentsTheyEmptyAreFlagged)
{
    const auto segment = [](std::initializer_list<int> times) {
        fdi::TrackSegment_t each;
        for (const int time : times)
            each.points.push_back(fdi::TrackPointData_t{.pointTime = sample::At(time)});
        return each;
    };
    const auto lap = [](int from, int to) {
        fdi::ActivityLapData_t row;
        row.startTime = sample::At(from);
        row.endTime = sample::At(to);
        return fdi::ActivityLap_t{row};
    };
    fdi::Activity_t record{fdi::ActivityData_t{}, fdi::Track_t{}};
    // An empty segment holds no point outside the span; the walk ends at the segment that starts at its end.
    record.track.segments = {segment({0, 10}), segment({}), segment({20, 30, 40}), segment({}), segment({50})};
    record.laps = {lap(0, 30), lap(20, 40), lap(30, 30)};

    FlagActivitySpanDeleted(record, sample::At(0), sample::At(30));

    std::vector<std::string> flags;
    for (const fdi::TrackSegment_t& each : record.track.segments) {
        // Builds one text per segment: S or a dash for the segment's own flag, then a 1 or 0 per
        // point. For an empty segment nothing follows the colon.
        std::string text{each.row.deleted ? "S:" : "-:"};
        for (const fdi::TrackPointData_t& point : each.points)
            text += point.deleted ? '1' : '0';
        flags.push_back(text);
    }
    // The third segment loses its point at 20 s but keeps those at 30 s and 40 s, so it stays
    // unflagged, while the first loses both of its points and goes as a whole.
    EXPECT_THAT(flags, ElementsAre("S:11", "S:", "-:100", "S:", "-:0"));
    // A lap is flagged when it lies wholly in the span. The second runs on to 40 s, past the end,
    // and the third, which has no length, starts at the end itself and so counts as outside.
    EXPECT_TRUE(record.laps[0].row.deleted);
    EXPECT_FALSE(record.laps[1].row.deleted);
    EXPECT_FALSE(record.laps[2].row.deleted);
}

// A leg between two others takes the transition on either side with it. What remains are the two
// runs, both numbered 0, with two laps each.
TEST_F(EditsTest, DeletingTheMiddleLegTakesBothTransitionsAndTheirPoints)
{
    const Id_t id = Store().AddActivities(sample::MakeTriathlon(), false);
    const auto ride =
        fdi::GetConnection()->SelectValue<Id_t>("select ActivitySegmentId from ActivitySegments where SportId = 2");
    const int points = CountRows("TrackPoints");

    EXPECT_TRUE(Store().DeleteNode(*Store().GetNode(*ride, NodeType_t::MultisportActivity)));

    EXPECT_THAT(SegmentNumbers(), ElementsAre(std::pair{0, 0}, std::pair{0, 0}));
    EXPECT_EQ(CountRows("ActivityLaps"), 4);
    // The points from the first transition at 310 s up to the end of the second at 950 s, one every 10 s.
    EXPECT_EQ(CountRows("TrackPoints"), points - 64);
    EXPECT_EQ(Children(*Store().GetNode(id, NodeType_t::MultisportSession)).size(), 2U);
}

// Empties the session from the front: the first run takes the first transition with it, the ride
// takes the second, and the final run stands alone. DeleteNode then returns false and leaves the
// row.
TEST_F(EditsTest, TheOnlySegmentLeftOfALegAndItsTransitionsIsNotDeleted)
{
    fdb::History_t history = sample::MakeTriathlon();
    const Id_t id = Store().AddActivities(history, false);
    // The node pointer is copied out of the vector, which is gone at the end of this statement; a
    // reference to the element would dangle.
    const auto first = *Children(*Store().GetNode(id, NodeType_t::MultisportSession)).begin();
    ASSERT_TRUE(Store().DeleteNode(*first));
    // The ride, the second transition and the last run.
    const auto legs = Children(*Store().GetNode(id, NodeType_t::MultisportSession));
    ASSERT_EQ(legs.size(), 3U);
    ASSERT_TRUE(Store().DeleteNode(*legs.front()));
    const auto last = Children(*Store().GetNode(id, NodeType_t::MultisportSession));
    ASSERT_EQ(last.size(), 1U);

    EXPECT_FALSE(Store().DeleteNode(*last.front()));
    EXPECT_EQ(CountRows("ActivitySegments"), 1);
}

// The laps run from 0 to 300 s, 310 to 590 s and 700 to 1190 s. Deleting the first moves the
// activity's start to 310 s, where the next lap begins, and Undo restores both the start and the
// lap row.
TEST_F(EditsTest, DeletingTheFirstLapMovesTheStartAndUndoBringsItBack)
{
    const Id_t id = Store().AddActivities(sample::MakeRun(), false);
    const auto laps = Children(*Store().GetNode(id, NodeType_t::Activity));
    ASSERT_EQ(laps.size(), 3U);
    // Reads the column afresh at each call, so it serves after the delete and again after the
    // undo. It takes for granted that the table holds an activity, as the result is dereferenced
    // unchecked.
    const auto startOf = [&] {
        return *fdi::GetConnection()->SelectValue<glo::Time_t>("select StartTime from Activities");
    };

    EXPECT_TRUE(Store().DeleteNode(*laps.front()));
    EXPECT_EQ(startOf(), sample::At(310));
    EXPECT_EQ(CountRows("ActivityLaps"), 2);
    // The point at its end second begins what follows.
    EXPECT_EQ(CountRows("TrackPoints where PointTime < " + std::to_string(sample::At(300).GetSeconds())), 0);
    // This point now lies ten seconds before the activity's start: points are cut by the span of
    // the deleted lap, while the start comes from the next lap.
    EXPECT_EQ(CountRows("TrackPoints where PointTime = " + std::to_string(sample::At(300).GetSeconds())), 1);

    ASSERT_TRUE(Store().CanUndo());
    Store().Undo();
    EXPECT_EQ(startOf(), sample::At(0));
    EXPECT_EQ(CountRows("ActivityLaps"), 3);
}

TEST_F(EditsTest, TheOnlyLapIsKept)
{
    fdb::History_t history;
    // The run goes in with neither track nor laps, yet the stored activity shows one lap as its
    // child. Deleting it would leave an activity without laps, so DeleteNode returns false.
    history.AddRun(ftx::Sport_t::Running, fdb::Run_t{sample::At(0), {}, fdb::RunWorkout_t{}, {}});
    const Id_t id = Store().AddActivities(history, false);
    const auto laps = Children(*Store().GetNode(id, NodeType_t::Activity));
    ASSERT_EQ(laps.size(), 1U);

    EXPECT_FALSE(Store().DeleteNode(*laps.front()));
    EXPECT_EQ(CountRows("ActivityLaps"), 1);
}

// The activity is looked up by the same id before the delete and after the undo, so it must come
// back under the id it had. The point count taken beforehand shows that the whole track returns
// with it.
TEST_F(EditsTest, DeletingAnActivityCanBeUndoneWithItsTrack)
{
    const Id_t id = Store().AddActivities(sample::MakeRun(), false);
    const int points = CountRows("TrackPoints");
    EXPECT_TRUE(Store().DeleteNode(*Store().GetNode(id, NodeType_t::Activity)));
    EXPECT_FALSE(Store().GetNode(id, NodeType_t::Activity));

    Store().Undo();
    const auto node = Store().GetNode(id, NodeType_t::Activity);
    ASSERT_TRUE(node);
    EXPECT_TRUE(Store().HasTrackPoints(*node));
    EXPECT_EQ(Store().GetDataView(*node).track->GetPointCount(), static_cast<std::size_t>(points));
}

TEST_F(EditsTest, TheFirstFoldersOfTheTreesCannotBeDeleted)
{
    for (const Id_t id : {MyActivities, MyCourses, MyWorkouts}) {
        EXPECT_FALSE(Store().DeleteNode(*Folder(id)));
        EXPECT_TRUE(Folder(id));
    }
}

// MoveNode returns the id under which the content ends up. Target already holds a Runs, so the
// result is that folder's id, the moved folder disappears and its activity is linked to the
// existing one.
TEST_F(EditsTest, AFolderMovedBesideANamesakeIsMergedIntoIt)
{
    const Id_t target = Store().AddFolder(L"Target", *Folder(MyActivities));
    const Id_t existing = Store().AddFolder(L"Runs", *Folder(target));
    const Id_t moved = Store().AddFolder(L"Runs", *Folder(MyActivities));
    Store().AddActivities(sample::MakeRun(), false, moved);

    EXPECT_EQ(Store().MoveNode(*Folder(moved), *Folder(target)), existing);

    EXPECT_FALSE(Folder(moved));
    EXPECT_EQ(CountRows("FolderActivities where FolderId = " + std::to_string(existing)), 1);
}

// MoveNode returns the folder's own id when nothing changes. The targets are its parent, where the
// namesake it meets is the folder itself; the folder; and its child, which would close a loop in
// the tree. Folder rows, parent and activity links must be the same after each try.
TEST_F(EditsTest, AFolderMovedOntoItsParentOrIntoItsOwnSubtreeStaysWhereItIs)
{
    const Id_t folder = Store().AddFolder(L"Runs", *Folder(MyActivities));
    const Id_t child = Store().AddFolder(L"Hills", *Folder(folder));
    Store().AddActivities(sample::MakeRun(), false, child);
    const int folders = CountRows("Folders");

    for (const Id_t target : {MyActivities, folder, child}) {
        EXPECT_EQ(Store().MoveNode(*Folder(folder), *Folder(target)), folder);
        EXPECT_EQ(CountRows("Folders"), folders);
        EXPECT_EQ(CountRows("Folders where FolderId = " + std::to_string(folder) + " and ParentId = 1"), 1);
        EXPECT_EQ(CountRows("FolderActivities"), 1);
    }
}

// A week is looked up by a folder's id together with its first and last date. After the move the
// same dates must lead to a week under the target, and the run's folder link must name the target.
TEST_F(EditsTest, AMovedWeekIsFoundUnderItsNewFolder)
{
    Store().AddActivities(sample::MakeRun(), false);
    const Id_t target = Store().AddFolder(L"Old", *Folder(MyActivities));
    const auto weeks = Children(*Folder(MyActivities));
    const auto week = std::ranges::find(weeks, NodeType_t::Week, [](const NodePtr_t& node) { return node->GetType(); });
    ASSERT_NE(week, weeks.end());

    EXPECT_EQ(Store().MoveNode(**week, *Folder(target)), target);
    // The node fetched before the move still gives the right dates, since the move changes the
    // folder and not the days of the week.
    const auto& moved = (*week)->As<Week_t>();
    EXPECT_TRUE(Store().GetNode(target, NodeType_t::Week, moved.GetFromDate(), moved.GetToDate()));
    EXPECT_EQ(CountRows("FolderActivities where FolderId = " + std::to_string(target)), 1);
}

// Sends a text of 3,000,000 characters down several ways of storing notes: SetNotes, a new folder,
// a week in a folder tree, and the conversion of a workout. The limit is 1,048,576 characters,
// which is 1024 times 1024. The stored text keeps the beginning and gains a line that names both
// the limit and the full length.
TEST_F(EditsTest, ANoteLongerThanAnyPersonsIsStoredCutWithALineThatSaysSo)
{
    // As an entity of a KWX file, used a few times, expands to.
    fdb::History_t history = sample::MakeRun();
    const std::wstring huge(3'000'000, L'x');
    const Id_t id = Store().AddActivities(history, false);
    const auto node = Store().GetNode(id, NodeType_t::Activity);
    Store().SetNotes(*node, huge);
    const std::wstring stored = Store().GetDataView(*node).notes;
    EXPECT_LT(stored.size(), huge.size());
    EXPECT_EQ(stored.substr(0, 1000), huge.substr(0, 1000));
    EXPECT_NE(stored.find(L"cut to its first 1048576 characters"), std::wstring::npos);
    EXPECT_NE(stored.find(L"3000000"), std::wstring::npos);

    // The notes of a folder, of a week and of a workout, as a file's folder tree or workouts bring them.
    const auto cut = [&](const std::wstring& notes) {
        return notes.size() < huge.size() && notes.find(L"cut to its first 1048576 characters") != std::wstring::npos;
    };
    const auto folder = Store().GetNode(Store().AddFolder(L"Huge", *Folder(MyActivities), huge), NodeType_t::Folder);
    EXPECT_TRUE(cut(Store().GetDataView(*folder).notes));
    fdb::BinaryActivitiesFolder_t tree;
    tree.AddActivities(sample::MakeRun());
    // The week is given the date on which the sample run starts, so its notes belong to the week
    // that the run falls in.
    fdb::Week_t week{sample::At(0)};
    week.SetNotes(huge);
    tree.AddWeek(std::move(week));
    Store().AddActivityFolderTree(tree, thr::CancelRequestedFunctor_t{}, folder->GetId(), true, nullptr);
    const auto weeks = Children(*folder);
    const auto found =
        std::ranges::find(weeks, NodeType_t::Week, [](const NodePtr_t& node) { return node->GetType(); });
    ASSERT_NE(found, weeks.end());
    EXPECT_TRUE(cut(Store().GetDataView(**found).notes));

    fdb::Workout_t workout = sample::MakeWorkout(L"Tempo").GetWorkout();
    workout.SetNotes(huge);
    EXPECT_TRUE(cut(
        ConvertFdbToFdi_t::ConvertWorkout(fdb::FitWorkoutData_t{workout, ftx::Sport_t::Running}).row.notes.GetOr({})));
}

TEST_F(EditsTest, NotesAndSportsChangeOnlyWhereTheNodeHasThem)
{
    const Id_t id = Store().AddActivities(sample::MakeRun(), false);
    const auto node = Store().GetNode(id, NodeType_t::Activity);

    Store().SetNotes(*node, L"Windy");
    EXPECT_EQ(Store().GetDataView(*node).notes, L"Windy");
    // An empty text is stored as null, not as an empty string.
    Store().SetNotes(*node, L"");
    EXPECT_EQ(CountRows("Activities where Notes is null"), 1);

    Store().ChangeSport(*node, ftx::Sport_t::Biking);
    EXPECT_EQ(GetSportCategory(*Store().GetNode(id, NodeType_t::Activity)), ftx::Sport_t::Biking);
    const auto lap = Children(*node).front();
    // Changing the sport through a lap leaves the activity's sport alone: it stays at the Biking
    // set just before.
    Store().ChangeSport(*lap, ftx::Sport_t::Other);
    EXPECT_EQ(GetSportCategory(*Store().GetNode(id, NodeType_t::Activity)), ftx::Sport_t::Biking);
}

// The sample course has a track point every ten seconds, so one exists at 200 s already. Passing a
// track point along with the course point must replace it: the number of rows stays the same and
// exactly one has the altitude 999.
TEST_F(EditsTest, ACoursePointWithATrackPointReplacesThePointOfItsSecond)
{
    fdb::CourseData_t courses;
    courses.Insert(sample::MakeCourse(L"Ridge"));
    const auto course = Store().GetNode(Store().AddCourses(courses), NodeType_t::Course);
    const int points = CountRows("TrackPoints");
    fdb::TrackPoint_t moved = sample::MakePoint(200);
    moved.altitude = 999.0;
    const fdb::CoursePoint_t point{sample::At(200), moved.position.Get(), 999.0, L"Bridge",
                                   fdb::CoursePoint_t::PointType_t::Generic};

    Store().UpdateCoursePoint(*course, point, &moved);

    EXPECT_EQ(CountRows("TrackPoints"), points);
    EXPECT_EQ(CountRows("TrackPoints where Altitude = 999"), 1);
    const auto stored = Store().GetCoursePoints(*course);
    ASSERT_EQ(stored.size(), 3U);
    // The sample's own course points are at 120 s and 400 s, so the new one at 200 s comes second.
    EXPECT_EQ(stored[1].GetName(), L"Bridge");
    ASSERT_TRUE(Store().GetCoursePointAt(*course, sample::At(200)));

    const fdb::CoursePoint_t renamed{sample::At(200), moved.position.Get(), 999.0, L"Old bridge",
                                     fdb::CoursePoint_t::PointType_t::Generic};
    const int withTotals = CountRows("CoursePoints where TotalsTableId in (select TotalsTableId from TotalsTable)");
    ASSERT_EQ(withTotals, 3);
    // The point to overwrite is found by its time, so the renamed point must carry the same
    // second, 200 s.
    Store().OverwriteCoursePoint(*course, renamed);
    EXPECT_EQ(Store().GetCoursePointAt(*course, sample::At(200))->GetName(), L"Old bridge");
    // A new name leaves the point's figures on the course as they were.
    EXPECT_EQ(CountRows("CoursePoints where TotalsTableId in (select TotalsTableId from TotalsTable)"), withTotals);
    Store().RenameCourse(L"Crest", *course);
    EXPECT_TRUE(Store().CourseNameExists(L"Crest"));
}

} // namespace
} // namespace fds
