/*
 * Builds tree nodes in memory and checks what they report, without touching a database. Some tests
 * pass folder items through MakeNode and look at the type, name, sport and children of the result;
 * others construct nodes directly to check their order in a NodeSet_t, their permissions and their
 * texts. The expected names are US English dates and times with no zone offset applied, so time
 * zero reads as midnight on 1/1/1970.
 */
#include "fds/nodes/Nodes.h"
#include "fds/nodes/NodeFactory.h"
#include "glo/Exception.h"
#include "glo/win/LocalizedTime.h"

#include <gtest/gtest.h>

namespace fds {
namespace {

const glo::Time_t Start{2021, 6, 1, 10, 0, 0};

TEST(NodesTest, TheFactoryTellsSessionsLegsAndTransitionsApart)
{
    fdi::FolderItemActivity_t session;
    session.activityId = 7;
    session.startTime = Start;
    session.hasSegments = true;
    session.hasLaps = true;
    const auto sessionNode = MakeNode(session);
    EXPECT_EQ(sessionNode->GetType(), NodeType_t::MultisportSession);
    EXPECT_TRUE(sessionNode->HasChildren());

    // Without a sportId the segment becomes a transition. It is named by its segmentNumber, and it
    // has no children even though hasLaps is set.
    fdi::FolderItemActivitySegment_t segment;
    segment.activitySegmentId = 8;
    segment.startTime = Start;
    segment.hasLaps = true;
    segment.segmentNumber = 2;
    const auto transition = MakeNode(segment);
    EXPECT_EQ(transition->GetType(), NodeType_t::MultisportTransition);
    EXPECT_FALSE(transition->HasChildren());
    EXPECT_EQ(transition->GetName(), L"Transition 2");

    // The same item with a sport becomes a leg: hasLaps now counts, and the start time replaces
    // the number as its name. The sportId of 1 gives the category Other.
    segment.sportId = 1;
    const auto leg = MakeNode(segment);
    EXPECT_EQ(leg->GetType(), NodeType_t::MultisportActivity);
    EXPECT_TRUE(leg->HasChildren());
    EXPECT_EQ(GetSportCategory(*leg), ftx::Sport_t::Other);
    EXPECT_EQ(leg->GetName(), L"10:00:00 AM");

    fdi::FolderItemCoursePoint_t point;
    point.coursePointType = 16;
    EXPECT_EQ(MakeNode(point)->As<CoursePoint_t>().GetPointType(), PointType_t::Generic);
}

TEST(NodesTest, AnUnnamedLapShowsItsNumberAndStartAndAnEmptyNameCountsAsNone)
{
    // A missing name and an empty one must give the same text, so both go through the same checks.
    for (const OptionalName_t& name : {OptionalName_t{}, OptionalName_t{L""}}) {
        fdi::FolderItemActivityLap_t lap;
        lap.activityLapId = 3;
        lap.lapName = name;
        lap.lapNumber = 3;
        lap.startTime = Start;
        const auto node = MakeNode(lap);
        EXPECT_EQ(node->GetName(), L"Lap 3 - 10:00:00 AM");
        EXPECT_EQ(GetSportCategory(*node), ftx::Sport_t::Other);
    }
    EXPECT_EQ(LapNameOrNumber(L"Hill", Start, 3), L"Hill");
}

TEST(NodesTest, AStartTimeOfZeroIsNamedLikeAnyOther)
{
    // Zero is a real moment here, not a mark for "no time", so an unnamed node still gets a date
    // from it.
    const Activity_t activity{1, {}, glo::Time_t{std::int64_t{0}}, ftx::Sport_t::Running};
    EXPECT_EQ(activity.GetName(), L"1/1/1970 12:00:00 AM");
    EXPECT_EQ(NameOrStartTimeOfDay({}, glo::Time_t{std::int64_t{0}}), L"12:00:00 AM");
    // The second argument is itself the last day shown: June 1 plus 6 times 86400 s is June 7.
    EXPECT_EQ(WeekName(Start, Start + glo::TimeSpan_t{6 * 86400}), L"6/1/2021 - 6/7/2021");
}

TEST(NodesTest, NodesAreOrderedByTypeThenIdAndWeeksOfAFolderByDate)
{
    // Seven insertions leave six entries. The second activity with id 4 is dropped, because type
    // and id alone decide, whatever the name and sport. The two weeks with id 5 both stay, since
    // their dates tell them apart.
    NodeSet_t nodes;
    nodes.insert(new Week_t{5, Start + glo::TimeSpan_t{86400 * 7}, Start + glo::TimeSpan_t{86400 * 14}});
    nodes.insert(new Week_t{5, Start, Start + glo::TimeSpan_t{86400 * 7}});
    nodes.insert(new Week_t{2, Start + glo::TimeSpan_t{86400 * 21}, Start + glo::TimeSpan_t{86400 * 28}});
    nodes.insert(new Folder_t{900, L"Z", false});
    nodes.insert(new Activity_t{4, {}, Start, ftx::Sport_t::Running});
    nodes.insert(new Activity_t{4, L"Again", Start, ftx::Sport_t::Biking});
    nodes.insert(NodePtr_t{});

    std::vector<std::pair<NodeType_t, Id_t>> order;
    for (const NodePtr_t& node : nodes) {
        if (node)
            order.emplace_back(node->GetType(), node->GetId());
    }
    EXPECT_EQ(nodes.size(), 6U);
    // An empty pointer is allowed in the set and sorts before all nodes, so code that walks a set
    // must test for it.
    EXPECT_FALSE(*nodes.begin());
    using enum NodeType_t;
    EXPECT_EQ(order, (std::vector<std::pair<NodeType_t, Id_t>>{
                         {Folder, 900}, {Week, 2}, {Week, 5}, {Week, 5}, {Activity, 4}}));
    // Position 3 follows the empty pointer, the folder and week 2. It holds the earlier of the two
    // weeks with id 5, although that one was inserted second.
    EXPECT_EQ((*std::next(nodes.begin(), 3))->As<Week_t>().GetFromDate(), Start);
}

TEST(NodesTest, SystemFoldersCannotBeMovedOrRenamedAndTheFirstOnesNotDeleted)
{
    // The last argument marks a system folder. That alone blocks moving and renaming, while
    // deletion also depends on the id: 2 may be deleted, but 1, 4 and 6 may not.
    const Folder_t myActivities{1, L"My Activities", true};
    const Folder_t imported{2, L"Imported Activities", true};
    const Folder_t own{12, L"Runs", false};
    EXPECT_FALSE(myActivities.IsDeletable());
    EXPECT_TRUE(imported.IsDeletable());
    EXPECT_FALSE(imported.IsMovable());
    EXPECT_FALSE(imported.IsRenamable());
    EXPECT_TRUE(own.IsMovable() && own.IsRenamable() && own.IsDeletable());
    EXPECT_FALSE(Folder_t(4, L"My Courses", true).IsDeletable());
    EXPECT_FALSE(Folder_t(6, L"My Workouts", true).IsDeletable());

    const Lap_t lap{3, {}, Start, 1, ftx::Sport_t::Running};
    EXPECT_FALSE(lap.IsMovable());
    EXPECT_FALSE(lap.HasSport());
    EXPECT_TRUE(Workout_t(1, L"Tempo", ftx::Sport_t::Running).HasSport());
    EXPECT_TRUE(Course_t(1, L"Ridge").IsComparable());
    EXPECT_EQ(lap.GetTypeText(), L"Lap");
    EXPECT_EQ(MultisportSession_t(1, {}, Start).GetTypeText(), L"MultiSport Session");
}

TEST(NodesTest, ZoneTextsNameTheOffsetInHours)
{
    // The offset is divided by 3600 and keeps its fraction: -19800 s gives -5.5 and 45900 s gives
    // +12.75. At zero the number is left out.
    const struct {
        int seconds;
        const wchar_t* text;
    } cases[] = {{7200, L"(UTC+2)"}, {-19800, L"(UTC-5.5)"}, {45900, L"(UTC+12.75)"}, {0, L"(UTC)"}};
    for (const auto& each : cases) {
        const win::LocalizedTime_t time{Start, glo::TimeSpan_t{static_cast<double>(each.seconds)}};
        EXPECT_EQ(time.GetZoneText(), each.text) << each.seconds;
    }
}

} // namespace
} // namespace fds
