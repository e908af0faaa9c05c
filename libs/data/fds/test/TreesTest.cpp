/*
 * Tests what the store gives for its tree of folders, weeks, activities, laps, sessions and
 * workouts, and for the view of a single node. A test fills the database with samples through
 * Store(), fetches a node by id and type or as a child of another node, and checks the children,
 * path, schedule, data view or fitness data read from it. No test adds a week: weeks appear among
 * the children of a folder once an activity is in it. Names() and Types() turn a node set into a
 * list, so that one assertion can check content and order together.
 */
#include "ModelSamples.h"

#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/Connection.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "fds/views/DataView.h"
#include "glo/Exception.h"
#include "support/Environment.h"

#include <gmock/gmock.h>

namespace fds {
namespace {

using testing::ElementsAre;
using TreesTest = fdi::DatabaseTest_t;
using namespace fdi::folder_id;

Database_t& Store()
{
    return Database_t::Instance();
}

// Keeps the order in which the set is iterated, which is what lets ElementsAre check the order of
// the nodes and not just their presence.
std::vector<std::wstring> Names(const NodeSet_t& nodes)
{
    std::vector<std::wstring> names;
    for (const NodePtr_t& node : nodes)
        names.push_back(node->GetName());
    return names;
}

std::vector<NodeType_t> Types(const NodeSet_t& nodes)
{
    std::vector<NodeType_t> types;
    for (const NodePtr_t& node : nodes)
        types.push_back(node->GetType());
    return types;
}

TEST_F(TreesTest, AFolderListsItsSubfoldersBeforeItsWeeksAndTheRootsStayHidden)
{
    const auto myActivities = Store().GetNode(MyActivities, NodeType_t::Folder);
    Store().AddActivities(sample::MakeRun(0), false);
    Store().AddFolder(L"Zebra", *myActivities);
    Store().AddFolder(L"Alpha", *myActivities);

    using enum NodeType_t;
    EXPECT_THAT(Types(Store().GetChildren(*myActivities)), ElementsAre(Folder, Folder, Week));
    // Zebra was added first and is listed first, so subfolders are not sorted by name. The week
    // comes last although its activity went in before either folder.
    EXPECT_THAT(Names(Store().GetChildren(*myActivities)), ElementsAre(L"Zebra", L"Alpha", L"5/30/2021 - 6/5/2021"));
    const NodeSet_t roots = Store().GetActivityRootNodes();
    // none_of is also true of an empty set, so the any_of after it is what shows that there were
    // roots to look through.
    EXPECT_TRUE(std::ranges::none_of(roots, [](const NodePtr_t& node) { return node->GetId() == ActivitiesRoot; }));
    EXPECT_TRUE(std::ranges::any_of(roots, [](const NodePtr_t& node) { return node->GetId() == MyActivities; }));
    EXPECT_FALSE(Store().GetWorkoutRootNodes().empty());
}

TEST_F(TreesTest, ThePathOfALapLeadsDownFromItsFolder)
{
    const Id_t folder = Store().AddFolder(L"Runs", *Store().GetNode(MyActivities, NodeType_t::Folder));
    const Id_t id = Store().AddActivities(sample::MakeRun(0), false, folder);
    // The set is a temporary that ends with this statement, so the lap's pointer is copied out of
    // it; a reference to the element would dangle.
    const auto lap = *Store().GetChildren(*Store().GetNode(id, NodeType_t::Activity)).begin();

    using enum NodeType_t;
    // The two folders are MyActivities and Runs below it. The node that was asked for is itself
    // the last entry of its path.
    EXPECT_THAT(Types(Store().GetNodePath(*lap)), ElementsAre(Folder, Folder, Week, Activity, Lap));
    EXPECT_EQ(Store().GetLatestActivityNode()->GetId(), id);
    EXPECT_EQ(Store().GetActivityNodesBetween(sample::At(-10), sample::At(10)).size(), 1U);
    EXPECT_TRUE(Store().GetActivityNodesBetween(sample::At(10), sample::At(100)).empty());
}

TEST_F(TreesTest, AScheduleIsKeptByTheLocalDate)
{
    // Set before anything is scheduled and kept until the test ends, because the day of a schedule
    // depends on the local time zone. Tokyo is nine hours ahead of UTC.
    const support::ScopedTimeZone_t tokyo{"Asia/Tokyo"};
    fdb::WorkoutData_t workouts;
    workouts.Insert(sample::MakeWorkout(L"Tempo"));
    const auto workout = Store().GetNode(Store().AddWorkouts(workouts), NodeType_t::Workout);
    // 20:00 UTC is the next morning in Tokyo.
    const glo::Time_t evening{2021, 7, 1, 20, 0, 0};

    Store().ScheduleWorkout(*workout, {evening});
    // A workout counts as scheduled for the whole local day, whatever the hour. The evening is
    // 05:00 on July 2 in Tokyo; 01:00 UTC on July 2 is 10:00 of that same day, while 10:00 UTC on
    // July 1 is 19:00 of the day before.
    EXPECT_TRUE(Store().IsWorkoutScheduled(*workout, glo::Time_t{2021, 7, 2, 1, 0, 0}));
    EXPECT_FALSE(Store().IsWorkoutScheduled(*workout, glo::Time_t{2021, 7, 1, 10, 0, 0}));
    const auto schedule = Store().GetWorkoutSchedule(glo::Date_t{2021, 7, 1}, glo::Date_t{2021, 7, 3});
    ASSERT_EQ(schedule.size(), 1U);
    EXPECT_EQ(schedule.begin()->second.times.size(), 1U);
    // The extra parentheses are for the preprocessor: braces do not protect commas, so without
    // them the macro would see too many arguments.
    EXPECT_EQ(glo::Date_t{schedule.begin()->second.times.front().ToLocalTm()}, (glo::Date_t{2021, 7, 2}));

    Store().UnscheduleWorkout(*workout, evening);
    EXPECT_FALSE(Store().IsWorkoutScheduled(*workout, evening));
}

TEST_F(TreesTest, AnActivityShowsItsTrackItsRowAndThoseOfItsLaps)
{
    const Id_t id = Store().AddActivities(sample::MakeRun(0), false);
    const DataView_t view = Store().GetDataView(*Store().GetNode(id, NodeType_t::Activity));

    // An ASSERT and not an EXPECT, since the next line follows the track. The check of the size
    // does the same for the indexes into the totals.
    ASSERT_TRUE(view.track);
    EXPECT_EQ(view.track->GetSegments().size(), 2U);
    EXPECT_EQ(view.notes, L"Easy run");
    ASSERT_EQ(view.totals.size(), 4U);
    EXPECT_EQ(view.totals[0].nodeType, NodeType_t::Activity);
    EXPECT_EQ(view.totals[0].sportCategory, ftx::Sport_t::Running);
    // Rows of laps come after that of the activity. A lap's name holds its number and its start
    // time, and its sport is left empty.
    EXPECT_EQ(view.totals[1].name, L"Lap 1 - 10:00:00 AM");
    EXPECT_EQ(view.totals[1].nodeType, NodeType_t::Lap);
    EXPECT_FALSE(view.totals[1].sportCategory);
    ASSERT_TRUE(view.totals[0].totals);
    EXPECT_GT(view.totals[0].totals->totalDistance, 0);
}

TEST_F(TreesTest, ASessionsRowHasNoSportAndItsLegsAndTransitionsTheirOwnRows)
{
    const Id_t id = Store().AddActivities(sample::MakeTriathlon(0), false);
    const DataView_t view = Store().GetDataView(*Store().GetNode(id, NodeType_t::MultisportSession));

    // The session's own row comes first and its parts follow in the order in which they were done:
    // the first transition is row 2, ahead of the biking leg in row 3.
    ASSERT_EQ(view.totals.size(), 6U);
    EXPECT_EQ(view.totals[0].nodeType, NodeType_t::MultisportSession);
    EXPECT_FALSE(view.totals[0].sportCategory);
    EXPECT_EQ(view.totals[2].nodeType, NodeType_t::MultisportTransition);
    EXPECT_EQ(view.totals[2].name, L"Transition 1");
    EXPECT_EQ(view.totals[3].sportCategory, ftx::Sport_t::Biking);
}

TEST_F(TreesTest, AWorkoutAndAnItemThatIsGoneShowNothing)
{
    fdb::WorkoutData_t workouts;
    workouts.Insert(sample::MakeWorkout(L"Tempo"));
    const auto workout = Store().GetNode(Store().AddWorkouts(workouts), NodeType_t::Workout);
    // Built by hand with an id that was not stored, so the store is given a node with nothing
    // behind it, as when a caller still holds the node of a deleted activity.
    const Activity_t gone{4711, {}, sample::At(0), ftx::Sport_t::Running};

    // The casts give both pointers the same type, without which the element type of the braced
    // list could not be deduced.
    for (const Node_t* node : {static_cast<const Node_t*>(workout.Get()), static_cast<const Node_t*>(&gone)}) {
        const DataView_t view = Store().GetDataView(*node);
        EXPECT_FALSE(view.track);
        EXPECT_TRUE(view.totals.empty());
        EXPECT_TRUE(view.notes.empty());
    }
    EXPECT_TRUE(Store().GetFitnessData(gone).IsEmpty());
}

TEST_F(TreesTest, ANodeOfNoKnownTypeHasNoDataView)
{
    // The type of a node comes from the virtual GetType(), so a local subclass is enough to hand
    // the store a value that it has no view for.
    struct Unknown_t : Node_t {
        Unknown_t() : Node_t(1, false) {}
        std::wstring GetName() const override { return L"?"; }
        NodeType_t GetType() const override { return static_cast<NodeType_t>(10); }
    };
    EXPECT_THROW(Store().GetDataView(Unknown_t{}), glo::Assert_t);
}

TEST_F(TreesTest, AWeekShowsItsDatesAndAFolderItsNotes)
{
    const auto myActivities = Store().GetNode(MyActivities, NodeType_t::Folder);
    Store().AddActivities(sample::MakeRun(0), false);
    // Weeks come after subfolders, so the last child is a week. The activity has to be added
    // first: stepping back from the end of an empty set is undefined.
    const auto week = *std::prev(Store().GetChildren(*myActivities).end());
    Store().SetNotes(*week, L"Taper");
    Store().SetNotes(*myActivities, L"All of them");

    const DataView_t weekView = Store().GetDataView(*week);
    EXPECT_EQ(weekView.notes, L"Taper");
    ASSERT_FALSE(weekView.totals.empty());
    EXPECT_EQ(weekView.totals[0].name, L"5/30/2021 - 6/5/2021");
    EXPECT_EQ(Store().GetDataView(*myActivities).notes, L"All of them");
    EXPECT_EQ(Store().GetFitnessData(*week).CountActivities(), 1U);
}

TEST_F(TreesTest, AFoldersFatCaloriesAddUpBeyondWhatOneActivityHolds)
{
    const Id_t folder = Store().AddFolder(L"Long", *Store().GetNode(MyActivities, NodeType_t::Folder));
    Store().AddActivities(sample::MakeRun(0), false, folder);
    Store().AddActivities(sample::MakeRun(86400), false, folder);
    // 65000 still fits the 16 bits whose largest value is 65535, but the two runs together make
    // 130000. The folder's sum therefore needs a wider type than the value of one activity, or it
    // would wrap.
    fdi::GetConnection()->Execute("update TotalsTable set TotalFatCalories = 65000");

    const DataView_t view = Store().GetDataView(*Store().GetNode(folder, NodeType_t::Folder));

    ASSERT_FALSE(view.totals.empty());
    ASSERT_TRUE(view.totals[0].totals);
    EXPECT_GT(view.totals[0].totals->totalFatCalories.GetOr(0), 65535);
}

TEST_F(TreesTest, TheStartOfTheWeekRegroupsTheActivities)
{
    const auto myActivities = Store().GetNode(MyActivities, NodeType_t::Folder);
    Store().AddActivities(sample::MakeRun(0), false);
    // A new database starts its weeks on Sunday.
    EXPECT_EQ(Store().GetStartOfWeekAdjustment(), 6);

    // The adjustment counts days from Monday, so 6 is Sunday and 1 is Tuesday. June 1, 2021 was a
    // Tuesday, which moves the run from the week of 5/30 to the one of 6/1.
    Store().SetStartOfWeekAdjustment(1);

    EXPECT_EQ(Store().GetStartOfWeekAdjustment(), 1);
    // The children are fetched anew, because the weeks are grouped by the setting in force when
    // they are read.
    EXPECT_EQ((*std::prev(Store().GetChildren(*myActivities).end()))->GetName(), L"6/1/2021 - 6/7/2021");
}

TEST_F(TreesTest, ALegIsReadAsOneRunAndWhatHoldsNoActivityIsToldInTheDebugLog)
{
    // An ASSERT inside this lambda returns from the lambda alone, not from the test.
    InProcessWithDebugLog([] {
        const Id_t id = Store().AddActivities(sample::MakeTriathlon(0), false);
        const NodeSet_t parts = Store().GetChildren(*Store().GetNode(id, NodeType_t::MultisportSession));
        // These references point into the set, so it has to stay alive as a named variable. The
        // first child is a leg and the last one a transition.
        const NodePtr_t& leg = *parts.begin();
        const NodePtr_t& transition = *parts.rbegin();
        ASSERT_EQ(leg->GetType(), NodeType_t::MultisportActivity);
        ASSERT_EQ(transition->GetType(), NodeType_t::MultisportTransition);
        const NodePtr_t lap = *Store().GetChildren(*leg).begin();

        const fdb::History_t legHistory = Store().GetFitnessData(*leg);
        EXPECT_EQ(legHistory.CountActivities(), 1U);
        EXPECT_TRUE(legHistory.Sessions().empty()) << "the leg alone, not its session";
        for (const Node_t* nothing : {transition.Get(), lap.Get()})
            EXPECT_TRUE(Store().GetFitnessData(*nothing).IsEmpty());
        const Activity_t gone{4711, {}, sample::At(0), ftx::Sport_t::Running};
        EXPECT_TRUE(Store().GetFitnessData(gone).IsEmpty());
        EXPECT_TRUE(Store().GetDataView(gone).totals.empty());
        EXPECT_TRUE(Store().GetWorkoutData(*leg).IsEmpty());
        // Has to stay the last call to the store before the log is read, because the last pattern
        // below is tied to the end of the log.
        EXPECT_TRUE(Store().GetAllWorkoutData().IsEmpty());

        const std::string log = ReadDebugLog();
        using testing::HasSubstr;
        EXPECT_THAT(log, HasSubstr("fds::Database_t::GetFitnessData(fds::Node_t) - No-op: Node is a Transition\n"));
        EXPECT_THAT(log, HasSubstr("fds::Database_t::GetFitnessData(fds::Node_t) - No-op: Node is a Lap\n"));
        EXPECT_THAT(log, HasSubstr("fds::Database_t::Start call to fdi::LoadActivity"));
        EXPECT_THAT(
            log, testing::ContainsRegex(
                     "fds::Database_t::End call to fdi::LoadActivity, No Activity Loaded: Elapsed Time: [0-9]+ ms\n"));
        EXPECT_THAT(log, testing::ContainsRegex("End Activity Data View, No View Found: Elapsed Time: [0-9]+ ms\n"));
        EXPECT_THAT(log, HasSubstr("fds::Database_t::GetWorkoutData(fds::Node_t) - Unhandled case: type: 4\n"));
        // The closing $ ties the match to the end of the log, so a line about loading a workout
        // after the list of ids would make it fail.
        EXPECT_THAT(log, testing::ContainsRegex("fds::Database_t: Start Get WorkoutIds from DB\n.*fds::Database_t: End "
                                                "Get WorkoutIds from DB: elapsed time: [0-9]+ ms\n$"))
            << "no workout: only the lines of the list of ids";
    });
}

} // namespace
} // namespace fds
