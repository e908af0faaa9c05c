/*
 * Tests accounts as database files: backing up, restoring, cancelling, naming, selecting and
 * deleting them, and what a new account starts with. A test names the current account through
 * NameCurrentUser() and uses the guid it gets back for later calls. Most restore tests make a
 * backup, change the account and then count the activities, so the count tells whose data is in
 * place. CancelDuringCopy_t and OtherCopy_t bring about a cancel in mid-copy and a lock held by
 * another process. Two tests drive CopyStream directly, without an account.
 */
#include "ModelSamples.h"

#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/impl/CopyStream.h"
#include "fds/users/BuiltInWorkouts.h"
#include "fds/users/NewUser.h"
#include "glo/bin/memstream.h"
#include "glo/win/FileLock.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "support/FreshProcess.h"
#include "support/OwnMounts.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fds {
namespace {

using testing::ElementsAre;
using UsersTest = fdi::DatabaseTest_t;

Database_t& Store()
{
    return Database_t::Instance();
}

// Names the account that is open at the moment and makes no new one. The guid identifies it from
// then on, also after another account has been opened.
std::string NameCurrentUser(const std::wstring& name)
{
    Store().SetUserName(name);
    return Store().GetCurrentUser().guid;
}

/// Asks for a cancel once the copy has begun.
struct CancelDuringCopy_t : thr::CancelRequestedFunctor_t {
    // Keeps a reference, so the progress must outlive this object and be the one given to the
    // copy. With another one the count would stay at 0 and no cancel would come.
    explicit CancelDuringCopy_t(const thr::Progress_t& copyProgress) : progress(copyProgress) {}
    bool IsCancelRequested() const override { return progress.GetCurrent() > 0; }
    const thr::Progress_t& progress;
};

/// A child process that holds the lock of an account, as another running copy of the program does, until the end.
class OtherCopy_t {
public:
    // Returns once the child has tried to take the lock, so the caller need not wait or poll.
    // IsHolding() then tells whether it got it, and has to be checked before anything relies on
    // the lock.
    explicit OtherCopy_t(const std::wstring& databasePath)
    {
        // The pipe carries one byte from the child: 1 when it has the lock, 0 when it has not.
        int ready[2] = {-1, -1};
        EXPECT_EQ(::pipe(ready), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            // Taken after the fork, so that the lock belongs to the child and this process sees it
            // as someone else's. It lasts as long as the child sleeps in pause().
            const win::FileLock_t lock{fdi::GetAccountLockPath(databasePath), "another copy"};
            const char held = lock.IsHeld() ? 1 : 0;
            // A failed write means that nobody is listening, so the child leaves at once. It goes
            // through _exit, which runs none of the test program's own clean-up a second time.
            if (::write(ready[1], &held, 1) == 1)
                ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 0;
        // Blocks until the child has written or has ended. The parent closed its own writing end
        // first; otherwise a child that died early would leave this read waiting for ever instead
        // of returning 0 bytes.
        holding_ = ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
    }
    ~OtherCopy_t() { End(); }

    bool IsHolding() const { return holding_; }
    /// As when the copy is closed, or killed: the system lets go of its lock.
    void End()
    {
        // The check matters beyond a needless call: after a failed fork the id is -1, and kill()
        // with -1 signals every process that this one may signal.
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
            // Makes a second call do nothing, so the destructor can follow an explicit End(). The
            // id of a child that has been waited for may be given to another process.
            child_ = -1;
        }
    }

private:
    pid_t child_ = -1;
    bool holding_ = false;
};

TEST_F(UsersTest, AnAccountThatAnotherCopyOfTheProgramHasIsNeitherBackedUpNorReplacedUnderIt)
{
    const std::string ann = NameCurrentUser(L"Ann");
    Store().AddActivities(sample::MakeRun(0), false);
    const std::filesystem::path folder = support::MakeFolder();
    const std::wstring backup = win::FromFilesystemPath(folder / "Ann.bak");
    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t never;
    ASSERT_TRUE(Store().BackupUserDatabase(ann, backup, progress, never)) << "this process's own lock is no other's";
    // The account now has two activities and the backup one, so the count at the end tells a
    // restored file from an untouched one.
    Store().AddActivities(sample::MakeRun(5000), false);
    const std::wstring annPath = fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(ann)->path;
    // Opens another account, so that Ann's is no longer the one in use here and the child can take
    // its lock.
    fdi::DatabaseManager_t::Instance().NewDatabase();
    NameCurrentUser(L"Ben");
    // Counts the entries of the accounts' folder. A default-made iterator, written as {}, is the
    // end of the walk.
    const auto accountFiles = [] {
        return std::distance(std::filesystem::directory_iterator{win::ToFilesystemPath(fdi::GetUserDataFolder())}, {});
    };
    const auto filesBefore = accountFiles();

    OtherCopy_t other{annPath};
    ASSERT_TRUE(other.IsHolding());
    const std::wstring second = win::FromFilesystemPath(folder / "Ann again.bak");
    glo::Optional_t<CopyFailure_t> failure;
    EXPECT_FALSE(Store().BackupUserDatabase(ann, second, progress, never, &failure));
    EXPECT_FALSE(std::filesystem::exists(win::ToFilesystemPath(second)));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->path, annPath);
    // The flag tells the two failures on the same path apart: a backup fails to read the account's
    // file, a restore fails to write it.
    EXPECT_TRUE(failure->reading);

    const RestoreResult_t refused = Store().RestoreUserDatabase(ann, L"Ann", backup, progress, never, false);
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.guid, ann) << "the user whose file could not be replaced";
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->path, annPath);
    EXPECT_FALSE(refused.failure->reading);
    EXPECT_EQ(accountFiles(), filesBefore) << "nothing is left of a copy";
    // A new account beside the one that is open elsewhere takes nothing from it.
    EXPECT_TRUE(Store().RestoreUserDatabase(ann, L"Ann's copy", backup, progress, never, true).succeeded);

    // The lock has to be gone before the two calls that were refused are tried again.
    other.End();
    EXPECT_TRUE(Store().BackupUserDatabase(ann, second, progress, never));
    ASSERT_TRUE(Store().RestoreUserDatabase(ann, L"Ann", backup, progress, never, false).succeeded);
    // Ben's account is the open one, and the rows are counted in the open database, so Ann's has
    // to be selected first.
    ASSERT_TRUE(Store().SelectUserDatabase(ann));
    EXPECT_EQ(CountRows("Activities"), 1);
}

TEST_F(UsersTest, ARestoreOverTheUserBringsBackTheDataOfTheBackup)
{
    const std::string guid = NameCurrentUser(L"Ann");
    Store().AddActivities(sample::MakeRun(0), false);
    const std::wstring backup = win::FromFilesystemPath(support::MakeFolder() / "Ann.bak");
    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t never;
    ASSERT_TRUE(Store().BackupUserDatabase(guid, backup, progress, never));
    // Progress is counted in bytes for a file of this size, and ends at exactly the size of the
    // file written.
    EXPECT_EQ(progress.GetCurrent(), std::filesystem::file_size(win::ToFilesystemPath(backup)));

    Store().AddActivities(sample::MakeRun(5000), false);
    // Makes sure that the second run was stored; otherwise the count of 1 after the restore would
    // prove nothing.
    ASSERT_EQ(CountRows("Activities"), 2);
    const RestoreResult_t result = Store().RestoreUserDatabase(guid, L"Ann", backup, progress, never, false);

    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.guid, guid);
    ASSERT_TRUE(Store().SelectUserDatabase(guid));
    EXPECT_EQ(CountRows("Activities"), 1);
}

TEST_F(UsersTest, ARestoreAsANewUserOrOfADeletedOneMakesAnAccountThatCanBeSelected)
{
    const std::string guid = NameCurrentUser(L"Ann");
    Store().AddActivities(sample::MakeRun(0), false);
    const std::wstring backup = win::FromFilesystemPath(support::MakeFolder() / "Ann.bak");
    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t never;
    ASSERT_TRUE(Store().BackupUserDatabase(guid, backup, progress, never));

    // With true as the last argument the guid does not choose the file to replace: the data goes
    // into a new account with a guid of its own.
    const RestoreResult_t copy = Store().RestoreUserDatabase(guid, L"Ann's copy", backup, progress, never, true);
    ASSERT_TRUE(copy.succeeded);
    EXPECT_NE(copy.guid, guid);
    EXPECT_EQ(Store().GetUserCount(), 2U);

    ASSERT_TRUE(Store().SelectUserDatabase(copy.guid));
    EXPECT_EQ(Store().GetCurrentUser().name, L"Ann's copy");
    EXPECT_EQ(CountRows("Activities"), 1);

    // The copy is open by now, so the account deleted is not the one in use. The guid then belongs
    // to no account, and a restore that is not asked for a new user still has to make one.
    ASSERT_TRUE(Store().DeleteUserDatabase(guid));
    const RestoreResult_t revived = Store().RestoreUserDatabase(guid, L"Ann again", backup, progress, never, false);
    ASSERT_TRUE(revived.succeeded);
    ASSERT_TRUE(Store().SelectUserDatabase(revived.guid));
    EXPECT_EQ(Store().GetCurrentUser().name, L"Ann again");
    // The two are the copy and the revived account.
    EXPECT_EQ(Store().GetUserCount(), 2U);
}

TEST_F(UsersTest, ARestoreAsANewUserOntoADiskWithRoomForTheCopyButNotItsJournalSaysThatTheDiskIsFull)
{
    const std::string guid = NameCurrentUser(L"Ann");
    Store().AddActivities(sample::MakeRun(0), false);
    const std::wstring backup = win::FromFilesystemPath(support::MakeFolder() / "Ann.bak");
    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t never;
    ASSERT_TRUE(Store().BackupUserDatabase(guid, backup, progress, never));
    // The small disk is mounted in a process of its own, so the tests after this one still find
    // the real accounts' folder.
    support::InFreshProcess([&] {
        ASSERT_TRUE(support::EnterOwnMounts()) << "the system gives a process no mounts of its own";
        // The accounts' folder on a disk that holds the copy to its last block, leaving none for the journal that
        // naming the new account writes.
        constexpr std::uint64_t Block = 4096;
        // Rounds up to whole blocks: 10000 bytes give (10000 + 4095) / 4096 = 3 blocks, a disk of
        // 12288 bytes. Rounding down would make the copy itself fail, before the naming that this
        // test is about.
        const std::uint64_t blocks = (std::filesystem::file_size(win::ToFilesystemPath(backup)) + Block - 1) / Block;
        ASSERT_TRUE(support::MountSmallDisk(win::ToFilesystemPath(fdi::GetUserDataFolder()), blocks * Block));

        const RestoreResult_t result = Store().RestoreUserDatabase(guid, L"Ann's copy", backup, progress, never, true);
        EXPECT_FALSE(result.succeeded);
        ASSERT_TRUE(result.failure);
        EXPECT_FALSE(result.failure->reading);
        EXPECT_TRUE(result.failure->path.starts_with(fdi::GetUserDataFolder())) << "the account's file";
        // These are SQLite's words for a full disk, which shows that the failure came from the
        // database and not from copying the bytes.
        EXPECT_EQ(result.failure->reason, L"database or disk is full");
        // The mount covers the folder's earlier contents, Ann's file among them, so an empty
        // folder is what is expected here.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator{win::ToFilesystemPath(fdi::GetUserDataFolder())}, {}), 0)
            << "nothing is left of the copy";
    });
}

TEST_F(UsersTest, ACancelledOrFailedBackupLeavesTheEarlierFileAsItWas)
{
    const std::string guid = NameCurrentUser(L"Ann");
    const std::filesystem::path backup = support::WriteFile(support::MakeFolder() / "Ann.bak", "the earlier backup");
    thr::Progress_t progress;
    // Lets the copy begin before it is stopped, so that there is a partly written file to clear
    // away.
    const CancelDuringCopy_t cancel{progress};

    EXPECT_FALSE(Store().BackupUserDatabase(guid, win::FromFilesystemPath(backup), progress, cancel));
    EXPECT_EQ(support::ReadFile(backup), "the earlier backup");
    EXPECT_FALSE(Store().BackupUserDatabase("no such guid", win::FromFilesystemPath(backup), progress, cancel));
    EXPECT_EQ(support::ReadFile(backup), "the earlier backup");
    // Looks for leftovers: the earlier backup is the one entry in its folder, with no partial copy
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{backup.parent_path()}, {}), 1);
}

TEST(CopyStream, AnInputThatEndsBeforeItsSizeIsAFailureAndNotTheEnd)
{
    const std::string bytes = "0123456789";
    const std::filesystem::path target = support::WriteFile(support::MakeFolder() / "copy", "before");
    const thr::CancelRequestedFunctor_t never;
    // The second case announces 11 bytes where the input has 10. In chunks of 3 the copy reads 3,
    // 3, 3 and 1 and then meets the end one byte short.
    const struct {
        std::uint64_t size;
        bool copied;
    } cases[] = {{bytes.size(), true}, {bytes.size() + 1, false}};
    for (const auto& each : cases) {
        bin::imemstream in{bytes.data(), bytes.size()};
        win::SafeFile_t out{win::FromFilesystemPath(target)};
        thr::Progress_t progress;
        progress.SetTotal(static_cast<std::uint32_t>(each.size));
        EXPECT_EQ(CopyStream(in, each.size, out, progress, never, 3), each.copied) << each.size;
        EXPECT_EQ(progress.GetCurrent(), bytes.size());
        // The bytes are in the file that SafeFile_t writes to, even in the failed case. Commit()
        // is not called, which is why the target still reads "before" after the loop.
        EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(out.GetPath())), bytes);
    }
    EXPECT_EQ(support::ReadFile(target), "before");
}

TEST(CopyStream, KeepsTheHolesOfASparseFileAndCountsPastFourGiBInTheProgress)
{
    constexpr std::size_t Block = 4096;
    // Zeros in whole blocks become holes; those in a block with data, or in a last part block, are written.
    std::string bytes = "head" + std::string(3 * Block - 4, '\0') + "tail" + std::string(Block, '\0');
    // The length is now 12288 + 4 + 4096 + 10 = 16398 bytes: four whole blocks and a last part of
    // 14 bytes. Blocks 1 and 2 are all zeros, block 0 holds "head" and block 3 holds "tail".
    bytes.append(10, '\0');
    const std::filesystem::path target = support::MakeFolder() / "copy";
    const thr::CancelRequestedFunctor_t never;
    bin::imemstream in{bytes.data(), bytes.size()};
    win::SafeFile_t out{win::FromFilesystemPath(target)};
    thr::Progress_t progress;
    // Chunks of two blocks split the zeros between the first and the second chunk, so holes have
    // to be found block by block and not chunk by chunk.
    ASSERT_TRUE(CopyStream(in, bytes.size(), out, progress, never, 2 * Block));
    // The target does not exist until this call, so it has to come before the file is read and
    // measured.
    out.Commit();
    EXPECT_EQ(support::ReadFile(target), bytes);
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    // st_blocks counts units of 512 bytes. Blocks 0, 3 and the last part take 3 * 4096 = 12288
    // bytes, below 16398; with the zeros written out it would be five blocks, 20480 bytes.
    EXPECT_LT(static_cast<std::size_t>(status.st_blocks) * 512, bytes.size()) << "the holes take no room";

    // The shift is the smallest that brings a size into 32 bits. 2^32 needs 1; 5 * 2^32 is still 5
    // * 2^30 after a shift of 2, which is too large, and 5 * 2^29 after 3, which fits.
    EXPECT_EQ(thr::GetProgressShift(UINT32_MAX), 0);
    EXPECT_EQ(thr::GetProgressShift(std::uint64_t{1} << 32), 1);
    EXPECT_EQ(thr::GetProgressShift(std::uint64_t{5} << 32), 3);
}

TEST_F(UsersTest, ACancelledRestoreChangesNothing)
{
    const std::string guid = NameCurrentUser(L"Ann");
    Store().AddActivities(sample::MakeRun(0), false);
    const std::wstring backup = win::FromFilesystemPath(support::MakeFolder() / "Ann.bak");
    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t never;
    ASSERT_TRUE(Store().BackupUserDatabase(guid, backup, progress, never));
    Store().AddActivities(sample::MakeRun(5000), false);

    // Separate from the progress of the backup, which has already counted past 0 and would ask for
    // the cancel before the restore had begun.
    thr::Progress_t restoreProgress;
    const CancelDuringCopy_t cancel{restoreProgress};
    for (const bool asNewUser : {false, true}) {
        const RestoreResult_t result =
            Store().RestoreUserDatabase(guid, L"Ann", backup, restoreProgress, cancel, asNewUser);
        EXPECT_FALSE(result.succeeded);
        EXPECT_EQ(result.guid, "") << "no user holds data of a copy that was not made";
    }
    // A whole copy that cannot take the place of the user's file names the user whose file stays.
    const std::wstring notADatabase = win::FromFilesystemPath(support::MakeFolder() / "Other.bak");
    support::WriteFile(win::ToFilesystemPath(notADatabase), std::string(5000, 'x'));
    // Uses the functor that does not cancel, so the copy runs to its end and the failure comes
    // from the content: 5000 times the letter x is no database.
    const RestoreResult_t kept = Store().RestoreUserDatabase(guid, L"Ann", notADatabase, restoreProgress, never, false);
    EXPECT_FALSE(kept.succeeded);
    EXPECT_EQ(kept.guid, guid);

    EXPECT_EQ(Store().GetUserCount(), 1U);
    // Both runs are still there, while the backup held one, so neither the cancelled restores nor
    // the failed one touched the account.
    EXPECT_EQ(CountRows("Activities"), 2);
}

TEST_F(UsersTest, ATakenUserNameGetsANumberThatIsNeverUsedTwice)
{
    NameCurrentUser(L"Ann");
    EXPECT_EQ(Store().MakeUniqueUserName(L"Bob"), L"Bob");
    const std::wstring first = Store().MakeUniqueUserName(L"Ann");
    // No account took the first name, and yet the second call gives another one: the number moves
    // on with the call, not with the use of the name.
    const std::wstring second = Store().MakeUniqueUserName(L"Ann");
    EXPECT_THAT(first, testing::StartsWith(L"Ann "));
    EXPECT_NE(first, second);
}

TEST_F(UsersTest, DevicesAreKnownByTheirUnitIdsAndShownByTheirFriendlyNames)
{
    const std::string guid = NameCurrentUser(L"Ann");
    const Id_t runner = Store().AddDevice(1234, L"", L"Runner 305", {}, 1, {}, {});
    const Id_t named = Store().AddDevice(99, L"My watch", L"", {}, {}, {}, {});
    ASSERT_NE(runner, 0);
    ASSERT_NE(named, 0);

    const DeviceMap_t devices = Store().GetDevices();
    // The map is ordered by device id, so the device added first comes first. Its name is the
    // second argument of AddDevice, which was empty; the third one does not stand in for it.
    EXPECT_THAT(devices, ElementsAre(std::pair{runner, DeviceInfo_t{runner, 1234, L""}},
                                     std::pair{named, DeviceInfo_t{named, 99, L"My watch"}}));
    EXPECT_EQ(CountRows("Devices where DeviceName = 'My watch'"), 1);
    EXPECT_TRUE(Store().HasDevice(named));
    EXPECT_EQ(Store().FindUserGuidByUnitId(99), guid);
    EXPECT_FALSE(Store().FindUserGuidByUnitId(100));
    EXPECT_EQ(Store().GetUserDevices(guid).size(), 2U);

    // A device without a serial number still gets its entry, under its id, with 0 as the unit id.
    fdi::DeviceData_t noSerial;
    noSerial.id = 5;
    noSerial.deviceName = L"Old";
    EXPECT_EQ(MakeDeviceMap({noSerial}).at(5).unitId, 0U);
}

TEST_F(UsersTest, ANewUserTakesTheCurrentDatabaseOnlyWhileItHasNoName)
{
    // The database of a fresh test has no name yet, so the new user takes it over and the count
    // stays at 1. The next user finds it named and gets a database of its own, which becomes the
    // current one.
    const std::string first = Store().CreateUser({L"Ann", sample::MakeProfile()});
    EXPECT_EQ(Store().GetUserCount(), 1U);
    EXPECT_EQ(Store().GetCurrentUser().name, L"Ann");
    EXPECT_EQ(Store().GetUserProfile(), sample::MakeProfile());

    const std::string second = Store().CreateUser({L"Bob", {}});
    EXPECT_NE(second, first);
    EXPECT_EQ(Store().GetUserCount(), 2U);
    EXPECT_EQ(Store().GetCurrentUser().guid, second);
    EXPECT_TRUE(Store().HasUserWithGuid(first));
    const UserDatabase_t found = Store().FindUserDatabase();
    EXPECT_TRUE(found.isGood);
    ASSERT_TRUE(found.database);
    EXPECT_EQ(found.database->guid, second);
}

TEST_F(UsersTest, ANewUserGetsTheBuiltInWorkoutsUnlessItHasWorkouts)
{
    // The hook is shared by the whole process, so the function that was set before is kept, to be
    // put back at the end.
    const auto previous = BuiltInWorkouts().Set([] {
        fdb::WorkoutFolder_t library;
        fdb::WorkoutFolder_t running{L"Running"};
        running.AddWorkout(sample::MakeWorkout(L"Tempo").GetWorkout(), ftx::Sport_t::Running);
        library.AddChild(std::move(running));
        return glo::Optional_t<fdb::WorkoutFolder_t>{std::move(library)};
    });

    fdb::WorkoutData_t own;
    own.Insert(sample::MakeWorkout(L"Own"));
    // Goes into the database that has no name yet, the one that the first new user takes over.
    // That user therefore has a workout already and gets no built-in ones.
    Store().AddWorkouts(own);
    const auto examples = std::to_string(fdi::folder_id::ExampleWorkouts);
    const std::string running = "Folders where Name = 'Running' and ParentId = " + examples;

    Store().CreateUser({L"Ann", {}});
    EXPECT_EQ(CountRows(running), 0);
    EXPECT_EQ(CountRows("Workouts"), 1);

    Store().CreateUser({L"Bob", {}});
    // The second user gets an empty database, and the same query, now run on that one, finds the
    // library's folder.
    EXPECT_EQ(CountRows(running), 1);
    EXPECT_EQ(CountRows("Workouts where Name = 'Tempo'"), 1);
    // Without this the tests that follow would get the one-folder library instead of the program's
    // own. The checks above are EXPECTs, so one that fails does not skip this line.
    BuiltInWorkouts().Set(previous);
}

TEST_F(UsersTest, ANewUserStartsWithTheProgramsExampleWorkoutsForEverySport)
{
    Store().CreateUser({L"Ann", {}});
    const auto examples = std::to_string(fdi::folder_id::ExampleWorkouts);
    for (const char* sport : {"Running", "Biking", "Other"}) {
        const std::string folder = std::string{"Folders where Name = '"} + sport + "' and ParentId = " + examples;
        EXPECT_EQ(CountRows(folder), 1) << sport;
        // Workouts and folders are linked through a table of pairs, so the count takes a join over
        // both. The parent id leaves out folders of the same name elsewhere in the tree.
        const std::string workouts = "Workouts join FolderWorkouts using (WorkoutId) join Folders using (FolderId) "
                                     "where Folders.Name = '" +
                                     std::string{sport} + "' and Folders.ParentId = " + examples;
        EXPECT_GT(CountRows(workouts), 0) << sport;
    }
}

TEST_F(UsersTest, TheDefaultProfileIsStoredTheFirstTimeItIsAskedFor)
{
    EXPECT_FALSE(Store().HasUserProfile());
    // Reading has a side effect here: when no profile is stored, the default one is written before
    // it is returned.
    const fdb::UserProfileData_t profile = Store().GetUserProfile();
    EXPECT_TRUE(Store().HasUserProfile());
    EXPECT_EQ(CountRows("Profiles"), 1);
    EXPECT_TRUE(Store().GetUserProfile().Matches(profile));
    Store().SaveUserProfile(profile);
    // Rows that have been replaced carry a date, so the filter counts the profile in force, of
    // which there is one after saving again.
    EXPECT_EQ(CountRows("Profiles where DateReplaced is null"), 1);
}

} // namespace
} // namespace fds
