/*
 * Checks the tree of folders, weeks, activities and laps as Front() presents it: adding,
 * selecting, moving and deleting nodes, undoing a deletion, and asking for ancestors, calendar
 * entries and record ids. The tests store runs or folders, keep the node objects they get back,
 * and then compare them with what is read from the store after a change. A node object stays
 * usable after its item is deleted or moved, which lets a test ask for the old id again. A week
 * has no id of its own but carries that of its folder, so type and id together tell nodes apart.
 */
#include "accounts/test/FrontTest.h"

#include "accounts/testing/FitFiles.h"
#include "fdb/course/CourseData.h"
#include "fdb/testing/SampleCourses.h"
#include "fds/nodes/Nodes.h"
#include "glo/bin/memstream.h"

#include <gtest/gtest.h>

namespace ko::testing {
namespace {

namespace folder_id = fdi::folder_id;

class Nodes_t : public FrontTest_t {
protected:
    /// The only week, or the first, of a folder.
    static fds::NodePtr_t FirstWeek(fds::Id_t folderId)
    {
        for (const fds::NodePtr_t& child : Front().GetTreeChildNodes(*Folder(folderId)->GetNode())) {
            if (child->GetType() == fds::NodeType_t::Week)
                return child;
        }
        return {};
    }

    // Reads the node back by the id that AddActivities returns. Without a folder the run goes
    // below MyActivities, where the tests look for its week.
    static fds::NodePtr_t StoreRun(glo::Time_t start, const fds::NodePtr_t& folder = {})
    {
        const fds::Id_t id = Front().AddActivities(MakeRun(start), true, folder);
        return Front().MakeTreeNode(id, fds::NodeType_t::Activity)->GetNode();
    }

    static TreeNodePtr_t AddFolder(fds::Id_t parentId, const std::wstring& name)
    {
        return Front().AddFolder(Folder(parentId), name);
    }
};

TEST_F(Nodes_t, ANewFolderTakesTheFirstFreeNumberFromTwo)
{
    EXPECT_EQ(AddFolder(folder_id::MyActivities, L"Runs")->GetNode()->GetName(), L"Runs");
    EXPECT_EQ(AddFolder(folder_id::MyActivities, L"Runs")->GetNode()->GetName(), L"Runs (2)");
    EXPECT_EQ(AddFolder(folder_id::MyActivities, L"Runs")->GetNode()->GetName(), L"Runs (3)");
    // Names are compared with regard to case, so "runs" is still free beside "Runs" and gets no
    // number.
    EXPECT_EQ(AddFolder(folder_id::MyActivities, L"runs")->GetNode()->GetName(), L"runs");

    const fds::Id_t imported = Front().GetSystemFolderId(folder_id::ImportedActivities);
    // The numbered name is stored first, to show that "Runs" stays free when only "Runs (2)"
    // exists.
    AddFolder(imported, L"Runs (2)");
    EXPECT_EQ(AddFolder(imported, L"Runs")->GetNode()->GetName(), L"Runs");
    EXPECT_EQ(NamesBelow(imported), (Database_t::Names_t{L"Runs", L"Runs (2)"}));

    const fds::NodePtr_t run = StoreRun(SampleStart);
    // An activity cannot hold folders; the result is empty, as it is for a missing parent.
    EXPECT_FALSE(Front().AddFolder(glo::MakeSmart<TreeNode_t>(run), L"Inside a run"));
    EXPECT_FALSE(Front().AddFolder({}, L"Nowhere"));
}

TEST_F(Nodes_t, TheSelectionIsKeptForTheSameNodeAndReadAnewForAnother)
{
    StoreRun(SampleStart);
    const fds::NodePtr_t week = FirstWeek(folder_id::MyActivities);
    ASSERT_TRUE(week);
    Front().SetSelectedNode(week);
    // The address of the selection's data shows whether the selection was kept or read anew.
    const NodeData_t* selected = Front().GetSelectedNode().Get();
    ASSERT_NE(selected, nullptr);

    const auto& asWeek = week->As<fds::Week_t>();
    // Same id and same first day as the selected week, but an end one hour later. Such a week
    // still counts as the same node, so selecting it must not replace the data already read.
    const fds::NodePtr_t sameStart =
        glo::MakeSmart<fds::Week_t>(week->GetId(), asWeek.GetFromDate(), asWeek.GetToDate() + glo::TimeSpan_t{3600});
    Front().SetSelectedNode(sameStart);
    EXPECT_EQ(Front().GetSelectedNode().Get(), selected);

    Front().SetSelectedNode(Folder(folder_id::MyActivities)->GetNode());
    EXPECT_NE(Front().GetSelectedNode().Get(), selected);
    EXPECT_TRUE(Front().GetSelectedNode()->GetNode()->IsFolder());

    // An empty node clears the selection.
    Front().SetSelectedNode({});
    EXPECT_FALSE(Front().GetSelectedNode());
}

TEST_F(Nodes_t, DeletingTheSelectedItemClearsTheSelectionFirst)
{
    const fds::NodePtr_t run = StoreRun(SampleStart);
    Front().SetSelectedNode(run);
    ASSERT_TRUE(Front().DeleteNode(*run));
    EXPECT_FALSE(Front().GetSelectedNode());
    // The run's node object outlives the deletion, so its id can still be asked for; the store no
    // longer has an activity for it.
    EXPECT_FALSE(Front().MakeTreeNode(run->GetId(), fds::NodeType_t::Activity));
}

TEST_F(Nodes_t, OnlyTheUsersOwnSystemFoldersAreKept)
{
    const fds::NodePtr_t myWorkouts = Folder(folder_id::MyWorkouts)->GetNode();
    // Selecting the folder first makes the refusal cover a selected node as well.
    Front().SetSelectedNode(myWorkouts);
    EXPECT_FALSE(Front().DeleteNode(*myWorkouts));
    EXPECT_TRUE(Folder(folder_id::MyWorkouts));

    const fds::Id_t imported = Front().GetSystemFolderId(folder_id::ImportedWorkouts);
    const TreeNodePtr_t below = AddFolder(imported, L"From a friend");
    // An import folder can be deleted although it is a system folder, and the folders below it go
    // with it.
    ASSERT_TRUE(Front().DeleteNode(*Folder(imported)->GetNode()));
    EXPECT_FALSE(Folder(imported));
    EXPECT_FALSE(Folder(below->GetNode()->GetId()));
}

TEST_F(Nodes_t, AMovedWeekIsFoundInItsTargetWithTheSameDates)
{
    StoreRun(SampleStart);
    const fds::NodePtr_t week = FirstWeek(folder_id::MyActivities);
    const TreeNodePtr_t target = AddFolder(folder_id::MyActivities, L"Spring");

    // The week taken before the move is kept as the reference for its dates, since afterwards it
    // can no longer be found in the old folder.
    const TreeNodePtr_t moved = Front().MoveNode(*week, *target->GetNode());
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->GetNode()->GetType(), fds::NodeType_t::Week);
    // A week carries the id of the folder it lies in, so after the move it has the target's id.
    EXPECT_EQ(moved->GetNode()->GetId(), target->GetNode()->GetId());
    EXPECT_EQ(moved->GetNode()->As<fds::Week_t>().GetFromDate(), week->As<fds::Week_t>().GetFromDate());
    EXPECT_EQ(moved->GetNode()->As<fds::Week_t>().GetToDate(), week->As<fds::Week_t>().GetToDate());
    EXPECT_FALSE(FirstWeek(folder_id::MyActivities));
}

TEST_F(Nodes_t, AFolderMovedNextToANamesakeIsMergedAndNeverIntoItself)
{
    const TreeNodePtr_t runs = AddFolder(folder_id::MyActivities, L"Runs");
    const TreeNodePtr_t hills = Front().AddFolder(runs, L"Hills");
    const fds::Id_t imported = Front().GetSystemFolderId(folder_id::ImportedActivities);
    const TreeNodePtr_t otherRuns = AddFolder(imported, L"Runs");
    Front().AddFolder(otherRuns, L"Track");

    // MyActivities already has a "Runs". The folder there survives with its id and takes over
    // "Track" beside its own "Hills", while the moved folder disappears from the import folder.
    const TreeNodePtr_t merged = Front().MoveNode(*otherRuns->GetNode(), *Folder(folder_id::MyActivities)->GetNode());
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->GetNode()->GetId(), runs->GetNode()->GetId());
    EXPECT_EQ(NamesBelow(runs->GetNode()->GetId()), (Database_t::Names_t{L"Hills", L"Track"}));
    EXPECT_TRUE(NamesBelow(imported).empty());

    // The targets are the folder's present parent, the folder itself and a folder inside it. In
    // each case the move returns the folder unchanged; carrying out the last two would cut it off
    // from the tree.
    for (const TreeNodePtr_t& target : {Folder(folder_id::MyActivities), runs, hills}) {
        const TreeNodePtr_t same = Front().MoveNode(*runs->GetNode(), *target->GetNode());
        ASSERT_TRUE(same) << target->GetNode()->GetName();
        EXPECT_EQ(same->GetNode()->GetId(), runs->GetNode()->GetId());
        EXPECT_EQ(NamesBelow(folder_id::MyActivities), (Database_t::Names_t{L"Runs"}));
        EXPECT_EQ(NamesBelow(runs->GetNode()->GetId()), (Database_t::Names_t{L"Hills", L"Track"}));
    }
}

TEST_F(Nodes_t, TheAncestorsOfAnActivityAreItsWeekAndFoldersBelowTheRoot)
{
    const TreeNodePtr_t runs = AddFolder(folder_id::MyActivities, L"Runs");
    const fds::NodePtr_t run = StoreRun(SampleStart, runs->GetNode());
    const fds::NodeSet_t ancestors = Front().GetAncestorNodes(*run);

    // Type and id are kept as a pair because the week and the folder "Runs" share an id and would
    // fall together in a set of ids alone.
    std::set<std::pair<fds::NodeType_t, fds::Id_t>> found;
    for (const fds::NodePtr_t& node : ancestors)
        found.emplace(node->GetType(), node->GetId());
    // Neither the run itself nor the root is among its ancestors.
    EXPECT_EQ(found,
              (std::set<std::pair<fds::NodeType_t, fds::Id_t>>{{fds::NodeType_t::Folder, folder_id::MyActivities},
                                                               {fds::NodeType_t::Folder, runs->GetNode()->GetId()},
                                                               {fds::NodeType_t::Week, runs->GetNode()->GetId()}}));
}

TEST_F(Nodes_t, TheCalendarMarksSingleSportActivitiesOnly)
{
    // A multisport session is stored alone first, so that the calendar's answer for it can be seen
    // before a single-sport run joins it.
    const glo::Bytes_t bytes = MakeFitMultisport(SampleStart);
    bin::imemstream stream{bytes};
    fdb::History_t session;
    ASSERT_EQ(Database_t::BuildFdbActivitiesFromFit(session, stream), ImportResult_t::Stored);
    Front().AddActivities(session, true);

    const glo::Time_t dayStart = SampleStart - glo::TimeSpan_t{3600};
    const glo::Time_t dayEnd = SampleStart + glo::TimeSpan_t{3600};
    // The session is found as one node in the range, yet gives no start time to mark.
    EXPECT_EQ(Front().GetActivityNodesInRange(dayStart, dayEnd).size(), 1U);
    EXPECT_TRUE(Front().GetActivityStartTimes(dayStart, dayEnd).empty());

    // Half an hour after the session and still inside the range of one hour either way, so only
    // the kind of activity explains why this start is marked.
    const glo::Time_t later = SampleStart + glo::TimeSpan_t{1800};
    StoreRun(later);
    EXPECT_EQ(Front().GetActivityStartTimes(dayStart, dayEnd), (Database_t::Times_t{later}));
    EXPECT_EQ(Front().GetLatestActivityNode()->As<fds::Activity_t>().GetStartTime(), later);
}

TEST_F(Nodes_t, AnItemsRecordIdIsItsRowForActivitiesLegsLapsAndWorkoutsOnly)
{
    const fds::NodePtr_t run = StoreRun(SampleStart);
    EXPECT_EQ(GetNodeRecordId(*run), run->GetId());
    EXPECT_EQ(fds::GetSportCategory(*run), ftx::Sport_t::Running);
    const fds::NodeSet_t laps = Front().GetTreeChildNodes(*run);
    ASSERT_FALSE(laps.empty());
    EXPECT_EQ(GetNodeRecordId(**laps.begin()), (*laps.begin())->GetId());
    EXPECT_TRUE(Front().HasTrack(*run));
    // The track belongs to the activity; its lap reports none of its own.
    EXPECT_FALSE(Front().HasTrack(**laps.begin()));

    // Ids far from any sport number, so that a sport given for an id shows.
    constexpr fds::Id_t Row = 3'000'000'007;
    const glo::Time_t at = SampleStart;
    // Each node is paired with whether a record id is expected. Of the multisport nodes only the
    // activity, a single leg, has one; the session and the transition between legs do not.
    const std::pair<fds::NodePtr_t, bool> cases[] = {
        {glo::MakeSmart<fds::Folder_t>(Row, L"Runs", false), false},
        {glo::MakeSmart<fds::Week_t>(Row, at, at), false},
        {glo::MakeSmart<fds::Activity_t>(Row, fds::OptionalName_t{}, at, ftx::Sport_t::Biking), true},
        {glo::MakeSmart<fds::MultisportSession_t>(Row, fds::OptionalName_t{}, at), false},
        {glo::MakeSmart<fds::MultisportActivity_t>(Row, fds::OptionalName_t{}, at, ftx::Sport_t::Other), true},
        {glo::MakeSmart<fds::MultisportTransition_t>(Row, fds::OptionalName_t{}, 2, at), false},
        {glo::MakeSmart<fds::Lap_t>(Row, fds::OptionalName_t{}, at, 1, ftx::Sport_t::Running), true},
        {glo::MakeSmart<fds::Course_t>(Row, L"Hill Loop"), false},
        {glo::MakeSmart<fds::CoursePoint_t>(Row, L"Top", at, fds::PointType_t{}), false},
        {glo::MakeSmart<fds::Workout_t>(Row, L"Intervals", ftx::Sport_t::Running), true},
    };
    for (const auto& [node, present] : cases) {
        // Adds the node's type to a failure message, since the cases share one row id and could
        // not be told apart by it.
        SCOPED_TRACE(static_cast<int>(node->GetType()));
        EXPECT_EQ(GetNodeRecordId(*node), present ? glo::Optional_t<fds::Id_t>{Row} : glo::Optional_t<fds::Id_t>{});
    }
}

TEST_F(Nodes_t, ADeletedActivityComesBackWithItsTrackOnUndo)
{
    const fds::NodePtr_t run = StoreRun(SampleStart);
    ASSERT_TRUE(Front().DeleteNode(*run));
    ASSERT_TRUE(Front().CanUndo());
    // Something is selected before the undo to show that undoing clears the selection.
    Front().SetSelectedNode(Folder(folder_id::MyActivities)->GetNode());
    Front().Undo();
    EXPECT_FALSE(Front().GetSelectedNode());
    // The activity comes back under its former id, so the id kept from before the deletion finds
    // it again.
    const TreeNodePtr_t back = Front().MakeTreeNode(run->GetId(), fds::NodeType_t::Activity);
    ASSERT_TRUE(back);
    EXPECT_TRUE(Front().HasTrack(*back->GetNode()));
    // The children come back too, not just the activity's own row.
    EXPECT_EQ(Front().GetTreeChildNodes(*back->GetNode()).size(), 3U);

    ASSERT_TRUE(Front().CanRedo());
    // Redo repeats the deletion, so the same id finds nothing once more.
    Front().Redo();
    EXPECT_FALSE(Front().MakeTreeNode(run->GetId(), fds::NodeType_t::Activity));
}

} // namespace
} // namespace ko::testing
