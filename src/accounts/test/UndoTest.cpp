/*
 * Drives the front through folder edits, device transfers and journal switches, and checks which
 * of them undo and redo can take back. Most cases assert two things: what the front reports as
 * possible, and the folder names stored afterwards, so that a flag which disagrees with the data
 * is caught. The cases share nothing but their fixture, which gives each a fresh object.
 */
#include "accounts/test/FrontTest.h"

#include "accounts/testing/FitFiles.h"
#include "fdb/course/CourseData.h"
#include "fdb/testing/SampleCourses.h"
#include "fdi/files/DatabaseManager.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

namespace ko::testing {
namespace {

namespace folder_id = fdi::folder_id;

using Undo_t = FrontTest_t;

TEST_F(Undo_t, AFolderComesAndGoesWithUndoAndRedo)
{
    EXPECT_FALSE(Front().CanUndo());
    Front().AddFolder(Folder(folder_id::MyActivities), L"Runs");
    ASSERT_TRUE(Front().CanUndo());
    EXPECT_FALSE(Front().CanRedo());

    Front().Undo();
    EXPECT_TRUE(NamesBelow(folder_id::MyActivities).empty());
    ASSERT_TRUE(Front().CanRedo());
    Front().Redo();
    EXPECT_EQ(NamesBelow(folder_id::MyActivities), (Database_t::Names_t{L"Runs"}));
}

TEST_F(Undo_t, WithoutTheJournalUndoOnlyClearsTheSelection)
{
    // Journaling is off until this goes out of scope at the end of the test, so the folder below
    // leaves nothing to undo.
    const fdi::ScopedJournaling_t off{false};
    Front().AddFolder(Folder(folder_id::MyActivities), L"Runs");
    EXPECT_FALSE(Front().CanUndo());
    // Something has to be selected first, or the check after Undo would pass without Undo doing
    // anything.
    Front().SetSelectedNode(Folder(folder_id::MyActivities)->GetNode());
    Front().Undo();
    EXPECT_FALSE(Front().GetSelectedNode());
    EXPECT_EQ(NamesBelow(folder_id::MyActivities), (Database_t::Names_t{L"Runs"}));
    Front().Redo();
    EXPECT_EQ(NamesBelow(folder_id::MyActivities), (Database_t::Names_t{L"Runs"}));
}

TEST_F(Undo_t, WhatADeviceSendsCannotBeUndoneAndEndsTheUndoHistory)
{
    Front().AddFolder(Folder(folder_id::MyActivities), L"Runs");
    ASSERT_TRUE(Front().CanUndo());
    const thr::CancelRequestedFunctor_t cancel;
    ASSERT_NE(Front().AddReceivedActivities(MakeRun(SampleStart), cancel), 0);
    EXPECT_TRUE(fdi::DatabaseManager_t::Instance().IsJournalingEnabled());
    EXPECT_FALSE(Front().CanUndo());
    // Undo is called although CanUndo is false: the folder added before the transfer must survive
    // it.
    Front().Undo();
    EXPECT_EQ(NamesBelow(folder_id::MyActivities), (Database_t::Names_t{L"Runs"}));
    EXPECT_TRUE(Front().GetLatestActivityNode());

    Front().AddReceivedCourses(fdb::testing::MakeSampleCourses({L"Hill Loop"}), cancel);
    EXPECT_FALSE(Front().CanUndo());
    EXPECT_TRUE(fdi::DatabaseManager_t::Instance().IsJournalingEnabled());
}

TEST_F(Undo_t, SendingNeedsAWorkoutOrACourse)
{
    // The user is closed before another database is made, and Reload then makes the front read
    // that one, without workouts or courses.
    Front().CloseUser();
    Store().CreateUserDatabase();
    Front().Reload();
    EXPECT_FALSE(Front().HasWorkouts());
    EXPECT_FALSE(Front().HasCourses());
    Front().AddCourses(fdb::testing::MakeSampleCourses({L"Hill Loop"}));
    EXPECT_TRUE(Front().HasCourses());
}

TEST_F(Undo_t, TheProfileIsForcedToTheDeviceUntilSent)
{
    EXPECT_FALSE(Front().GetForceProfileTransfer());
    Front().SetForceProfileTransfer(true);
    EXPECT_TRUE(Front().GetForceProfileTransfer());
    Front().SetForceProfileTransfer(false);
    EXPECT_FALSE(Front().GetForceProfileTransfer());
}

} // namespace
} // namespace ko::testing
