/*
 * Checks how trees of activity folders are counted, merged, filled and cleared. NamedTree and
 * Activities build the small trees and histories that the tests put together, with activities told
 * apart by their start times. Merging and adding follow one rule: what the folder already has
 * stays, and the other side fills in what is missing. Subfolders are held through pointers, which
 * a copy of a tree shares with its source.
 */
#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/Run.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/history/Folder.h"
#include "fdb/history/Week.h"
#include "fdb_records/RunWorkout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fdb {
namespace {

BinaryActivitiesFolder_t NamedTree(const std::wstring& name, const std::wstring& notes = {})
{
    Folder_t folder{false, name};
    folder.SetNotes(notes);
    BinaryActivitiesFolder_t tree;
    tree.SetFolder(folder);
    return tree;
}

History_t Activities(std::initializer_list<int> runs, std::initializer_list<int> sessions = {})
{
    History_t history;
    for (int start : runs)
        history.AddRun(ftx::Sport_t::Running, Run_t{glo::Time_t{start}, {}, RunWorkout_t{}, Creator_t::Unknown()});
    for (int start : sessions)
        history.AddSession(MultisportSession_t{glo::Time_t{start}});
    return history;
}

TEST(ActivitiesFolder, CountsNamedFoldersActivitiesAndSessions)
{
    BinaryActivitiesFolder_t root;
    root.AddActivities(Activities({10, 20, 30}, {40, 50}));
    root.AddSubfolder(NamedTree(L"Races"));
    // Three runs, two sessions and the folder L"Races" make 6; the root itself does not count.
    EXPECT_EQ(root.CountItems(), 6U);

    BinaryActivitiesFolder_t weeksOnly;
    weeksOnly.AddWeek(Week_t{glo::Time_t{1'000'000}});
    // Weeks do not count as activities, so a tree with nothing else is empty.
    EXPECT_FALSE(weeksOnly.HasActivities());
    EXPECT_TRUE(weeksOnly.IsEmpty());
}

TEST(ActivitiesFolder, MergesFoldersOfOneNameAndKeepsTheActivityItHas)
{
    BinaryActivitiesFolder_t mine = NamedTree(L"", L"Base");
    BinaryActivitiesFolder_t races = NamedTree(L"Races");
    races.AddActivities(Activities({10}));
    mine.AddSubfolder(races);

    // Names and notes are matched without regard to case: L"RACES" goes into L"Races", and L"base"
    // adds nothing to L"Base". The subfolder had no notes and takes L"Spring"; it has the run at
    // 10 already, so just the one at 20 is new.
    BinaryActivitiesFolder_t theirs = NamedTree(L"", L"base");
    BinaryActivitiesFolder_t other = NamedTree(L"RACES", L"Spring");
    other.AddActivities(Activities({10, 20}));
    theirs.AddSubfolder(other);

    mine.Merge(theirs);
    EXPECT_EQ(mine.GetFolder().GetNotes(), L"Base");
    ASSERT_EQ(mine.GetSubfolders().size(), 1U);
    EXPECT_EQ(mine.GetSubfolders()[0]->GetFolder().GetNotes(), L"Spring");
    EXPECT_EQ(mine.GetSubfolders()[0]->GetActivities().RunsBySport().at(ftx::Sport_t::Running).size(), 2U);
}

TEST(ActivitiesFolder, AddsActivitiesKeepingItsOwnOfAStartTimeAndTakingOnlyTheirNewLaps)
{
    const glo::Time_t start{1'000'000};
    // The notes go on the run and on its laps alike, so they show later which side each came from.
    const auto activity = [&](const std::wstring& notes, std::initializer_list<int> laps) {
        History_t history;
        Run_t run{start, {}, RunWorkout_t{}, Creator_t::Unknown()};
        run.SetNotes(notes);
        history.AddRun(ftx::Sport_t::Running, std::move(run));
        for (const int lapStart : laps) {
            Lap_t lap{ftx::Lap_t{.startTime = start + glo::TimeSpan_t{static_cast<double>(lapStart)}}, 1};
            lap.SetNotes(notes);
            history.AddRunLap(start, std::move(lap));
        }
        return history;
    };
    BinaryActivitiesFolder_t folder;
    folder.AddActivities(activity(L"Own", {0}));
    History_t other = activity(L"Other", {0, 70});
    other.AddRun(ftx::Sport_t::Biking, Run_t{start + glo::TimeSpan_t{3600}, {}, RunWorkout_t{}, Creator_t::Unknown()});
    folder.AddActivities(std::move(other));

    const auto& runs = folder.GetActivities().RunsBySport();
    ASSERT_EQ(runs.at(ftx::Sport_t::Running).size(), 1U);
    EXPECT_EQ(runs.at(ftx::Sport_t::Running).begin()->GetNotes(), L"Own");
    EXPECT_EQ(runs.at(ftx::Sport_t::Biking).size(), 1U);
    // The lap at 0 is in both histories and stays the folder's own; the one at 70 joins the run
    // that was kept.
    std::vector<std::wstring> laps;
    for (const Lap_t& lap : folder.GetActivities().GetRunLaps(start))
        laps.push_back(lap.GetNotes());
    EXPECT_EQ(laps, (std::vector<std::wstring>{L"Own", L"Other"}));
}

TEST(ActivitiesFolder, JoinsNotesOnLinesOfTheirOwn)
{
    EXPECT_EQ(JoinNotes(L"", L"b"), L"b");
    EXPECT_EQ(JoinNotes(L"a", L""), L"a");
    EXPECT_EQ(JoinNotes(L"Hill", L"hill"), L"Hill");
    EXPECT_EQ(JoinNotes(L"a", L"b"), L"a\nb");
}

TEST(ActivitiesFolder, ClearsTheSubfoldersThatACopySharesButNotTheSourcesOwn)
{
    BinaryActivitiesFolder_t source;
    source.AddActivities(Activities({10}));
    BinaryActivitiesFolder_t sub = NamedTree(L"Sub");
    sub.AddActivities(Activities({20}));
    source.AddSubfolder(sub);

    BinaryActivitiesFolder_t copy = source;
    // Clearing reaches the subfolder through the shared pointer, so the source's L"Sub" loses its
    // run at 20 too, while the run at 10 lies in the source itself and stays.
    copy.ClearActivities();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(source.GetActivities().CountActivities() == 1);
    ASSERT_EQ(source.GetSubfolders().size(), 1U);
    EXPECT_FALSE(source.GetSubfolders()[0]->HasActivities());
}

} // namespace
} // namespace fdb
