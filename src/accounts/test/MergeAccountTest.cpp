#include "accounts/MergeAccount.h"

#include "accounts/test/FrontTest.h"
#include "accounts/test/PhaseRecorder.h"
#include "accounts/testing/LegacyFiles.h"
#include "fdb/legacy/Input.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/MessageLoop.h"

#include <gmock/gmock.h>

#include <future>
#include <vector>

namespace ko {
namespace {

using ko::testing::FrontTest_t;
using ::testing::ElementsAre;
using ::testing::Pair;
using Phase_t = fdb::MergeAccountPhase_t;

/// The user-interface side of merges, which notes the phases and the results that reach it.
class RecordingClient_t : public MergeAccountClient_t {
public:
    std::vector<fdb::LegacyUser_t> accounts;
    /// A cancel that comes while the worker reads, whatever the threads' timing.
    bool cancelDuringMerge = false;

    std::vector<std::string> results;
    std::vector<MergeAccountResults_t> folders;
    std::vector<Phase_t> phases;

    void SetWorker(const MergeAccountWorkerPtr_t& worker) override
    {
        MergeAccountClient_t::SetWorker(worker);
        MergeNext();
    }
    ~RecordingClient_t() override { SetBeforeMergePhase({}); }
    void MergeCompleted(const MergeAccountResults_t& made) override { End("completed", made); }
    void MergeFailed(const MergeAccountResults_t& made) override { End("failed", made); }
    void MergeCanceled() override { End("canceled", {}); }
    ProgressReporterPtr_t GetProgressReporter() override
    {
        if (!reporter_)
            reporter_ = glo::MakeSmart<thr::ProgressReporterAdapterRef_t<Phase_t>>(progress_);
        return reporter_;
    }

    void Run()
    {
        StartWorker();
        while (results.size() < accounts.size() && (results.empty() || results.back() == "completed"))
            thr::WaitForMessage();
        ReleaseWorker();
    }

private:
    void MergeNext()
    {
        if (!cancelDuringMerge) {
            GetWorker()->MergeUserAccount(accounts[results.size()], GetProgressReporter(), L"Merged");
            return;
        }
        // The worker may take up the merge while this thread is still here, and could be done with it before a
        // cancel asked for behind it arrives. So the merge waits as it enters its first phase until the cancel has
        // been asked for, and sees it as it reads.
        std::promise<void> asked;
        SetBeforeMergePhase([asked = asked.get_future().share()](Phase_t) { asked.wait(); });
        GetWorker()->MergeUserAccount(accounts[results.size()], GetProgressReporter(), L"Merged");
        GetWorker()->RequestExit();
        asked.set_value();
    }
    void End(std::string result, const MergeAccountResults_t& made)
    {
        results.push_back(std::move(result));
        folders.push_back(made);
        if (results.back() == "completed" && results.size() < accounts.size())
            MergeNext();
    }

    ko::testing::PhaseRecorder_t<Phase_t> progress_{phases};
    ProgressReporterPtr_t reporter_;
};

class MergeAccountTest : public FrontTest_t {
protected:
    /// The accounts found in the legacy folder.
    std::vector<fdb::LegacyUser_t> Accounts() const
    {
        return fdb::FindLegacyUsers(win::FromFilesystemPath(legacy_))->GetUsers();
    }

    /// Merges every account found.
    void Merge(RecordingClient_t& client, bool cancel = false)
    {
        client.accounts = Accounts();
        client.cancelDuringMerge = cancel;
        client.Run();
    }

    const std::filesystem::path legacy_ = support::MakeFolder() / "Legacy";
};

TEST_F(MergeAccountTest, AnAccountWithOnlyCoursesMakesOneCoursesFolder)
{
    testing::WriteLegacyCourses(legacy_ / "1" / "CourseTree.bin", {L"Hill", L"Lake"});
    RecordingClient_t client;
    Merge(client);
    ASSERT_THAT(client.results, ElementsAre("completed"));
    EXPECT_THAT(client.phases, ElementsAre(Phase_t::ReadingCourses, Phase_t::WritingCourses));
    ASSERT_EQ(client.folders[0].size(), 1u);
    EXPECT_EQ(client.folders[0].begin()->first, TreeKind_t::Courses);
    EXPECT_THAT(NamesBelow(fdi::folder_id::ImportedCourses), ElementsAre(L"Merged"));
    EXPECT_EQ(CountRows("Courses"), 2);
}

TEST_F(MergeAccountTest, AllThreeKindsGoBelowTheirImportFoldersAndDuplicatesAreStoredAgain)
{
    const auto account = legacy_ / "1";
    testing::WriteLegacyHistory(account / "historytree.BIN", {0, 3600});
    testing::WriteLegacyCourses(account / "CourseTree.bin", {L"Hill"});
    testing::WriteLegacyWorkouts(account / "WorkoutTree.bin", {L"Tempo"});

    RecordingClient_t first;
    Merge(first);
    ASSERT_THAT(first.results, ElementsAre("completed"));
    EXPECT_THAT(first.phases,
                ElementsAre(Phase_t::ReadingActivities, Phase_t::ReadingCourses, Phase_t::ReadingWorkouts,
                            Phase_t::WritingActivities, Phase_t::WritingCourses, Phase_t::WritingWorkouts));
    EXPECT_EQ(first.folders[0].size(), 3u);
    EXPECT_EQ(CountRows("Activities"), 2);
    // A merged workout keeps the creator that its file gave it, none here: it was not made by this program.
    const fdb::WorkoutData_t workouts = Front().GetWorkoutData(Folder(first.folders[0].at(TreeKind_t::Workouts)));
    ASSERT_NE(workouts.Find(L"Tempo"), nullptr);
    EXPECT_FALSE(workouts.Find(L"Tempo")->GetWorkout().GetCreator().HasSource());

    // A second merge of the same account stores it again, in folders of other names.
    RecordingClient_t second;
    Merge(second);
    ASSERT_THAT(second.results, ElementsAre("completed"));
    EXPECT_EQ(CountRows("Activities"), 4);
    EXPECT_THAT(NamesBelow(fdi::folder_id::ImportedActivities), ElementsAre(L"Merged", L"Merged (2)"));
    EXPECT_NE(first.folders[0].at(TreeKind_t::History), second.folders[0].at(TreeKind_t::History));
}

TEST_F(MergeAccountTest, ADamagedOrRefusedFileKeepsWhatWasReadButFails)
{
    testing::WriteLegacyHistory(legacy_ / "1" / "HistoryTree.bin", {0}, true);
    testing::WriteLegacyCourses(legacy_ / "2" / "CourseTree.bin", {L"Hill"});

    RecordingClient_t damaged;
    Merge(damaged);
    // The first account fails with the run that could be read stored; the second is not asked for.
    ASSERT_THAT(damaged.results, ElementsAre("failed"));
    EXPECT_EQ(CountRows("Activities"), 1);
    EXPECT_TRUE(damaged.folders[0].contains(TreeKind_t::History));
    EXPECT_EQ(CountRows("Courses"), 0);

    // A file that became too new since the account was found is refused; the others are still merged.
    const auto tooNew = legacy_ / "3" / "CourseTree.bin";
    testing::WriteLegacyTooNew(tooNew, fdb::CourseTreeId);
    fdb::LegacyUser_t account{.folderPath = win::FromFilesystemPath(legacy_ / "3"), .folderName = L"3"};
    account.courseTree = fdb::LegacyUser_t::File_t{win::FromFilesystemPath(tooNew), L"CourseTree.bin"};
    testing::WriteLegacyWorkouts(legacy_ / "3" / "WorkoutTree.bin", {L"Tempo"});
    account.workoutTree =
        fdb::LegacyUser_t::File_t{win::FromFilesystemPath(legacy_ / "3" / "WorkoutTree.bin"), L"WorkoutTree.bin"};
    RecordingClient_t refused;
    refused.accounts = {account};
    refused.Run();
    EXPECT_THAT(refused.results, ElementsAre("failed"));
    EXPECT_THAT(refused.phases, ElementsAre(Phase_t::ReadingWorkouts, Phase_t::WritingWorkouts));
}

TEST_F(MergeAccountTest, SeveralAccountsAreMergedOneAfterAnother)
{
    testing::WriteLegacyCourses(legacy_ / "1" / "CourseTree.bin", {L"Hill"});
    testing::WriteLegacyCourses(legacy_ / "2" / "CourseTree.bin", {L"Lake"});
    RecordingClient_t client;
    Merge(client);
    EXPECT_THAT(client.results, ElementsAre("completed", "completed"));
    EXPECT_THAT(NamesBelow(fdi::folder_id::ImportedCourses), ElementsAre(L"Merged", L"Merged (2)"));
}

TEST_F(MergeAccountTest, ACancelStoresNothingMore)
{
    // The cancel arrives while the activities are being read.
    std::vector<int> starts;
    starts.reserve(400);
    for (int hour = 0; hour < 400; ++hour)
        starts.push_back(hour * 3600);
    testing::WriteLegacyHistory(legacy_ / "1" / "HistoryTree.bin", starts);
    RecordingClient_t client;
    Merge(client, true);
    EXPECT_THAT(client.results, ElementsAre("canceled"));
    EXPECT_EQ(CountRows("Activities"), 0);
    EXPECT_EQ(CountRows("Folders where ParentId = 2"), 0);
}

TEST_F(MergeAccountTest, AMigratedAccountHasItsNameAndDevicesNoneOfThemCurrent)
{
    testing::WriteLegacyUserData(legacy_ / "1" / "UserData.bin", L"Anna", {{3, L"Trail"}, {1, L"Road"}});
    support::WriteFile(legacy_ / "1" / "UserProfile.bin", "damaged");
    const auto accounts = Accounts();
    ASSERT_EQ(accounts.size(), 1u);

    const auto guid = CreateUserFromLegacyAccount(accounts[0]);
    ASSERT_TRUE(guid);
    Front().OpenUser(*guid);
    EXPECT_EQ(Front().GetCurrentUser().name, L"Anna");
    std::vector<std::pair<std::uint32_t, std::wstring>> devices;
    for (const auto& [id, device] : Front().GetCurrentUser().devices)
        devices.emplace_back(device.unitId, device.name);
    EXPECT_THAT(devices, ElementsAre(Pair(1u, L"Road"), Pair(3u, L"Trail")));
    EXPECT_TRUE(Front().HasUserProfile());
    EXPECT_EQ(MakeMergeFolderName(accounts[0]).rfind(L"Anna-", 0), 0u);
}

} // namespace
} // namespace ko
