/*
 * Drives the backup, restore, merge and migration dialogs as a user would, against real account
 * files, and checks what they show and what they store. The steps for the dialogs are queued in a
 * ModalScript_t before the call that opens them, since that call returns only when they have
 * ended. The work itself is done by workers, so a step waits for the end before it reads a result.
 * The fixture provides an account named Ann and two folder settings, and the tests lay the files
 * they need into those folders.
 */
#include "backup/AccountCommands.h"
#include "backup/BackupRestoreDialog.h"
#include "backup/BackupUserDialog.h"
#include "backup/ImportLegacyUsersDialog.h"
#include "backup/MergeDialogs.h"
#include "backup/RestoreUserDialog.h"
#include "backup/Strings.h"

#include "accounts/Database.h"
#include "accounts/testing/LegacyFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/legacy/Input.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseSummary.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Clock.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/RegValue.h"
#include "sql/Database.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace ko {
namespace {

using afx::testing::Click;
using afx::testing::Find;
using afx::testing::ModalScript_t;
using afx::testing::SavePicture;
using afx::testing::TextOf;
using afx::testing::WaitUntil;
using ::testing::ElementsAre;

/// A dialog whose user presses Abort the moment the operation has been asked for.
class AbortedAtOnce_t : public BackupRestoreDialog_t {
public:
    using BackupRestoreDialog_t::BackupRestoreDialog_t;

    /// The Abort travels to the worker as a message, and a small copy could end before it came: the reporter that the
    /// worker is handed has been told to stop already, so the worker stops at its first report, as after an Abort.
    ProgressReporterPtr_t GetProgressReporter() override
    {
        // The base class makes the reporter, so that it reports to this dialog as usual and
        // differs only in the exit already requested.
        ProgressReporterPtr_t reporter = BackupRestoreDialog_t::GetProgressReporter();
        reporter->RequestExit();
        return reporter;
    }

    // The base call comes first, so that the press meets a dialog that already has its worker, as
    // a real one would.
    void SetWorker(const BackupRestoreWorkerPtr_t& worker) override
    {
        BackupRestoreDialog_t::SetWorker(worker);
        OnCancel();
    }
};

/// Waits for the progress dialog's result, pictures it and closes it with its one button, which must read OK.
void CloseWhenFinished(BackupRestoreDialog_t& dialog, const std::string& picture, const std::wstring& heading)
{
    // The texts change when the worker ends, so reading them sooner would find those of the
    // running operation.
    WaitUntil([&] { return dialog.IsFinished(); });
    EXPECT_EQ(TextOf(dialog, "heading"), heading);
    // The button keeps the object name "cancel" throughout; only its text turns to OK at the end.
    EXPECT_EQ(TextOf(dialog, "cancel"), L"OK");
    SavePicture(dialog, picture);
    Click(dialog, "cancel");
}

/// Stands in for the main window's trees, and notes what the front asks of them.
class RecordingViews_t : public ViewsIntf_t {
public:
    // Calls of every noted kind go into one list as text, so that a test can check their order
    // across kinds. The number is the value of the TreeKind_t, as in "close 0".
    void CloseTree(TreeKind_t tree) override { calls.push_back("close " + std::to_string(static_cast<int>(tree))); }
    void OpenTree(TreeKind_t tree) override { calls.push_back("open " + std::to_string(static_cast<int>(tree))); }
    void RefreshTree(TreeKind_t tree, const fds::NodeSet_t&) override
    {
        calls.push_back("refresh " + std::to_string(static_cast<int>(tree)));
    }
    // The requests from here to UpdateNodeSelect are accepted but not noted, so they cannot
    // disturb the lists that the tests compare.
    void RefreshNode(TreeKind_t, const fds::Node_t&, const fds::NodeSet_t&) override {}
    void SelectNode(TreeKind_t, const TreeNodePtr_t&, const TreeNodePtr_t&, bool) override {}
    void SelectCoursePoint(const fds::Node_t&, glo::Time_t) override {}
    void ShowImportedNode(TreeKind_t, const TreeNodePtr_t&) override {}
    void UpdateNodeSelect() override {}
    // The account is really opened, besides being noted, so that a test can go on to look at the
    // open account and its rows.
    void SelectUser(const std::string& guid) override
    {
        calls.push_back("user");
        Database_t::Instance().OpenUser(guid);
    }

    std::vector<std::string> calls;
};

// Gives each test the account Ann, already open, and folders of its own for backups and for legacy
// data. Both folders are announced through the settings that the dialogs read.
class BackupDialogsTest : public fdi::DatabaseTest_t {
protected:
    BackupDialogsTest()
    {
        // Ann is stored before the front is initialized, and the tests then use her as the open
        // account without opening her themselves.
        guid_ = fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Front().Initialize();
        win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(
            win::FromFilesystemPath(backups_));
        fdb::LegacyDBPathValue().Set(win::FromFilesystemPath(legacy_));
    }
    // This runs before the base class is destroyed, so the account is closed while what the base
    // set up still stands.
    ~BackupDialogsTest() override { Front().CloseUser(); }

    static Database_t& Front() { return Database_t::Instance(); }

    // The result of the search is used without a check, so the GUID must belong to an account that
    // still exists: a test that deletes one has to ask for its path first.
    std::wstring DatabasePath(const std::string& guid) const
    {
        return fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid)->path;
    }

    std::string guid_;
    // Only the parent folder is made. "Backups" itself is missing until a test or a backup creates
    // it, and one test checks that it stays missing.
    const std::filesystem::path backups_ = support::MakeFolder() / "Backups";
    const std::filesystem::path legacy_ = support::MakeFolder() / "Legacy";
};

TEST_F(BackupDialogsTest, ABackupIsNamedByTheTimeAndEqualsTheDatabase)
{
    // The zone is one hour ahead of UTC with no summer time, so local time differs from the
    // clock's and a name built from the wrong one would show.
    const support::ScopedTimeZone_t zone{"CET-1"};
    const glo::FixedClock_t clock{glo::Time_t{2011, 3, 5, 13, 7, 9}};
    ModalScript_t script;
    script
        .Then<BackupUserDialog_t>([&](BackupUserDialog_t& dialog) {
            EXPECT_EQ(TextOf(dialog, "label"), L"Backup \"Ann\" to this folder:");
            // The setting was stored without a trailing slash; the dialog shows the folder with
            // one.
            EXPECT_EQ(TextOf(dialog, "folder"), win::FromFilesystemPath(backups_) + L"/");
            EXPECT_TRUE(Find<QCheckBox>(dialog, "prependDate").isChecked());
            SavePicture(dialog, "backup-choice");
            Click(dialog, "ok");
        })
        .Then<BackupRestoreDialog_t>(
            [](BackupRestoreDialog_t& dialog) { CloseWhenFinished(dialog, "backup-completed", L"Backup Completed"); });
    BackupOpenUser();

    // The clock stands at 13:07:09 UTC, which is 14:07:09 in this zone, hence 140709 in the name.
    // The account's name follows the date and time.
    const auto file = backups_ / "20110305-140709_Ann_kodatabasebackup.krd";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The backup is compared byte for byte with the account's own file, so it must be a plain copy
    // and not an export.
    EXPECT_EQ(support::ReadFile(file), support::ReadFile(win::ToFilesystemPath(DatabasePath(guid_))));
    EXPECT_TRUE(Front().IsUserOpen());
}

TEST_F(BackupDialogsTest, AbortShowsTheBackupNotCompletedAndKeepsTheEarlierOne)
{
    const auto earlier = backups_ / "Ann_kodatabasebackup.krd";
    // The earlier backup lies at the very path that the aborted one writes to. Its content is no
    // database, which does not matter here, as it is only compared afterwards.
    support::WriteFile(earlier, "earlier");
    ModalScript_t script;
    script.Then<BackupRestoreDialog_t>(
        [](BackupRestoreDialog_t& dialog) { CloseWhenFinished(dialog, "backup-aborted", L"Backup Not Completed"); });
    AbortedAtOnce_t dialog{Front().GetCurrentUser(), BackupRestoreDialog_t::Mode_t::Backup,
                           win::FromFilesystemPath(earlier)};
    // The abort does not show in the result of DoModal: the user still closes the finished dialog
    // with its OK button. The heading tells the outcome.
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    // An aborted backup must leave the file that it would have replaced as it was.
    EXPECT_EQ(support::ReadFile(earlier), "earlier");
}

/// Refuses, while it lives, to let this process make any file longer than the limit, as a full disk refuses more.
class ScopedFileSizeLimit_t {
public:
    explicit ScopedFileSizeLimit_t(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Only the soft limit is lowered. The hard limit stays, because an ordinary process could
        // not raise that again afterwards.
        const rlimit lower{limit, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lower);
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // instead, which the code under test can report.
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~ScopedFileSizeLimit_t()
    {
        // The limit is lifted before the signal's handler comes back, so that no write in between
        // can meet the limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    // A copy would put the limit and the handler back a second time, and too early.
    ScopedFileSizeLimit_t(const ScopedFileSizeLimit_t&) = delete;
    ScopedFileSizeLimit_t& operator=(const ScopedFileSizeLimit_t&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int) = nullptr;
};

// Both directions copy a file, and both meet a limit one byte short of it. The message has to name
// the file being written: the new backup in the first case, the account's own file in the second.
TEST_F(BackupDialogsTest, ABackupOrRestoreThatCannotWriteItsFileNamesItAndSaysWhy)
{
    const std::wstring account = DatabasePath(guid_);
    const auto backup = backups_ / "Ann_kodatabasebackup.krd";
    std::filesystem::create_directories(backups_);
    // The backup for the second half is copied by hand before the limit applies, since it could
    // not be written afterwards.
    std::filesystem::copy_file(win::ToFilesystemPath(account), backup);
    const auto size = std::filesystem::file_size(win::ToFilesystemPath(account));
    const std::wstring tooLarge = L"could not be written: File too large.";

    ModalScript_t script;
    script
        .Then<BackupRestoreDialog_t>([&](BackupRestoreDialog_t& dialog) {
            // The detail is read before CloseWhenFinished, which closes the dialog; that is why
            // this step waits on its own first.
            WaitUntil([&] { return dialog.IsFinished(); });
            EXPECT_EQ(TextOf(dialog, "detail"),
                      L"\"" + win::FromFilesystemPath(backups_ / "new.krd") + L"\" " + tooLarge);
            CloseWhenFinished(dialog, "backup-not-written", L"Backup Not Completed");
        })
        .Then<BackupRestoreDialog_t>([&](BackupRestoreDialog_t& dialog) {
            WaitUntil([&] { return dialog.IsFinished(); });
            EXPECT_EQ(TextOf(dialog, "detail"), L"\"" + account + L"\" " + tooLarge);
            CloseWhenFinished(dialog, "restore-not-written", L"Restore Not Completed");
        });
    // A file of 100,000 bytes would get a limit of 99,999, so that all but its last byte could be
    // written. The limit holds until the end of the test, over both operations.
    const ScopedFileSizeLimit_t limit{static_cast<rlim_t>(size - 1)};
    BackupRestoreDialog_t{Front().GetCurrentUser(), BackupRestoreDialog_t::Mode_t::Backup,
                          win::FromFilesystemPath(backups_ / "new.krd")}
        .DoModal();
    // The part that could be written must not be left behind under the backup's name.
    EXPECT_FALSE(std::filesystem::exists(backups_ / "new.krd"));
    BackupRestoreDialog_t{Front().GetCurrentUser(), BackupRestoreDialog_t::Mode_t::Restore,
                          win::FromFilesystemPath(backup), RestoreMode_t::Replace}
        .DoModal();
    // A replacement that fails must leave the account's file at its full length, not cut short.
    EXPECT_EQ(std::filesystem::file_size(win::ToFilesystemPath(account)), size);
}

TEST_F(BackupDialogsTest, AFolderThatCannotBeMadeIsToldAndTheDialogStays)
{
    // "blocked" is an ordinary file, so no folder can be made below it, whatever rights the test
    // runs with.
    support::WriteFile(backups_ / "blocked", "x");
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(
        win::FromFilesystemPath(backups_ / "blocked" / "inner"));
    ModalScript_t script;
    // The dialog appears twice in the script: OK leads to the message, and after that the dialog
    // is still there and has to be cancelled.
    script.Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { Click(dialog, "ok"); })
        .Answer(QMessageBox::Ok)
        .Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { Click(dialog, "cancel"); });
    BackupOpenUser();
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages()[0], ::testing::HasSubstr(L"cannot be created"));
}

TEST_F(BackupDialogsTest, AFolderTooDeepForAPathIsRefusedAtOnceWithTheReason)
{
    // Made a level at a time, each looked up from the root, it held the window for minutes.
    std::wstring deep = win::FromFilesystemPath(backups_) + L"/";
    // Each level adds two characters, so the path grows by 20,000, far beyond the 4,096 bytes that
    // Linux allows for one.
    for (int level = 0; level < 10'000; ++level)
        deep += L"a/";
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(deep);
    ModalScript_t script;
    script.Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { Click(dialog, "ok"); })
        .Answer(QMessageBox::Ok)
        .Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { Click(dialog, "cancel"); });
    BackupOpenUser();
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages()[0], ::testing::HasSubstr(L"longer than this system allows"));
    // Not even the first levels may have been made: the path is refused as a whole before any
    // folder is created.
    EXPECT_FALSE(std::filesystem::exists(backups_));

    // The restore finds no backup there, and stays open.
    ModalScript_t restore;
    // The same setting is the restore dialog's starting folder, so it meets the overlong path as
    // well and must show an empty list.
    restore.Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
        EXPECT_EQ(Find<QTreeWidget>(dialog, "backups").topLevelItemCount(), 0);
        Click(dialog, "cancel");
    });
    RestoreFromBackup();
}

TEST_F(BackupDialogsTest, TheRestoreListOffersWhatEachBackupAllows)
{
    // A backup of Ann, one of Ben, who still has an account, and one of Cleo, who has none.
    fds::Database_t& store = fds::Database_t::Instance();
    const std::string ben = store.CreateUser({.name = L"Ben", .profile = {}});
    std::filesystem::create_directories(backups_ / "old");
    // Copying the account's own database serves as a backup, since a backup equals its database.
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(ben)), backups_ / "b.krd");
    const std::string cleo = store.CreateUser({.name = L"Cleo", .profile = {}});
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(cleo)), backups_ / "old" / "c.krd");
    // Cleo's account goes only after her file has been copied, because DatabasePath needs the
    // account to exist.
    store.DeleteUserDatabase(cleo);
    // Ann has to be the open account, for her backup to come first and to be marked Yes.
    Front().OpenUser(guid_);
    // A name as long as those that a backup is given, beside the longest column title.
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(guid_)),
                               backups_ / "z-20261229-211455_kodatabasebackup.krd");
    // The second copy has the same name and content, in the subfolder. Four .krd files thus lie in
    // the tree, and the count of 3 expected below holds only if Ann's two copies make one row.
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(guid_)),
                               backups_ / "old" / "z-20261229-211455_kodatabasebackup.krd");
    // A file of another kind in the folder must not be listed, not even as a damaged backup.
    support::WriteFile(backups_ / "notes.txt", "no database");

    ModalScript_t script;
    script.Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
        auto& list = Find<QTreeWidget>(dialog, "backups");
        ASSERT_EQ(list.topLevelItemCount(), 3);
        const auto row = [&](int index) {
            const QTreeWidgetItem* item = list.topLevelItem(index);
            return item->text(0).toStdWString() + L"|" + item->text(1).toStdWString() + L"|" +
                   item->text(2).toStdWString();
        };
        // Ann's file name starts with z and still comes first: the open account's backups go
        // before the others, whatever their names.
        EXPECT_EQ(row(0), L"Ann|z-20261229-211455_kodatabasebackup.krd|Yes");
        int columns = 0;
        for (int column = 0; column < list.columnCount(); ++column)
            columns += list.columnWidth(column);
        // The dialog widens its list to fit the columns, so the long file name must show whole
        // without scrolling.
        EXPECT_LE(columns, list.viewport()->width()) << "the columns would be cut";
        EXPECT_EQ(row(1), L"Ben|b.krd|");
        EXPECT_EQ(row(2), L"Cleo|c.krd|");
        // With three rows nothing is selected in advance, so the ways to restore are not offered
        // yet.
        EXPECT_FALSE(Find<QRadioButton>(dialog, "replace").isEnabled());

        // Selects a row, which refreshes the dialog, and returns four digits: Replace enabled,
        // Replace checked, Create enabled, Create checked.
        const auto choose = [&](int index) {
            list.setCurrentItem(list.topLevelItem(index));
            auto& replace = Find<QRadioButton>(dialog, "replace");
            auto& create = Find<QRadioButton>(dialog, "createNew");
            return std::to_string(replace.isEnabled()) + std::to_string(replace.isChecked()) +
                   std::to_string(create.isEnabled()) + std::to_string(create.isChecked());
        };
        // Ann is the open account, so both ways are offered and Replace is the one checked.
        EXPECT_EQ(choose(0), "1110");
        EXPECT_EQ(TextOf(dialog, "replace"), L"Replace existing user account \"Ann\" with selected backup file");
        SavePicture(dialog, "restore-choice");
        // Ben has an account that is not open: replacing it is allowed, but creating a new one is
        // the default.
        EXPECT_EQ(choose(1), "1011");
        // Cleo's account is gone, so there is nothing to replace and only a new account is
        // offered.
        EXPECT_EQ(choose(2), "0011");
        // The label must fall back to the wording without a name, or it would still name the
        // account of the row selected before.
        EXPECT_EQ(TextOf(dialog, "replace"), L"Replace existing user account with backup file");
        Click(dialog, "cancel");
    });
    RestoreFromBackup();
}

TEST_F(BackupDialogsTest, ABackupThatLacksATableIsListedAsDamagedAndCannotBeChosen)
{
    std::filesystem::create_directories(backups_);
    const auto damaged = backups_ / "Ann_kodatabasebackup.krd";
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(guid_)), damaged);
    // The file stays a readable database and only lacks a table, so it takes a look at its
    // structure, not just at its header, to find the damage.
    sql::Database_t{win::FromFilesystemPath(damaged)}.ExecuteScript("drop table Folders;");

    ModalScript_t script;
    script.Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
        auto& list = Find<QTreeWidget>(dialog, "backups");
        ASSERT_EQ(list.topLevelItemCount(), 1);
        QTreeWidgetItem* item = list.topLevelItem(0);
        EXPECT_EQ(item->text(0).toStdWString(),
                  L"Cannot be restored: It is damaged: these parts are missing or changed: folders");
        EXPECT_EQ(item->text(1).toStdWString(), L"Ann_kodatabasebackup.krd");
        // Making the row current would select an ordinary one. This row lacks the selectable flag,
        // so the selection stays empty. As the only row it is also the one that the dialog tries
        // to select by itself.
        list.setCurrentItem(item);
        EXPECT_TRUE(list.selectedItems().isEmpty());
        EXPECT_FALSE(Find<QRadioButton>(dialog, "createNew").isEnabled());
        SavePicture(dialog, "restore-damaged");
        Click(dialog, "cancel");
    });
    RestoreFromBackup();
}

TEST_F(BackupDialogsTest, RestoringAsNewOpensTheRestoredAccount)
{
    std::filesystem::create_directories(backups_);
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(guid_)), backups_ / "Ann_kodatabasebackup.krd");
    ModalScript_t script;
    script
        .Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
            auto& list = Find<QTreeWidget>(dialog, "backups");
            list.setCurrentItem(list.topLevelItem(0));
            // The click is needed: this is a backup of the open account, for which the dialog
            // starts with Replace.
            Click(dialog, "createNew");
            Click(dialog, "ok");
        })
        .Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
            CloseWhenFinished(dialog, "restore-completed", L"Restore Completed");
        });
    RestoreFromBackup();
    ASSERT_TRUE(Front().IsUserOpen());
    // The new account gets a name and a GUID of its own, so that it can stand beside the original,
    // and it becomes the open one.
    EXPECT_EQ(Front().GetCurrentUser().name, L"Restore of \"Ann\"");
    EXPECT_NE(Front().GetCurrentUser().guid, guid_);
    EXPECT_EQ(Front().GetAllUsers().size(), 2u);
}

TEST_F(BackupDialogsTest, RestoringOverTheOpenAccountAsksFirst)
{
    std::filesystem::create_directories(backups_);
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(guid_)), backups_ / "Ann_kodatabasebackup.krd");
    // The folder is added after the backup was made, so its presence tells which data the account
    // holds: there if the account was kept, gone if it was replaced.
    Front().AddFolder(Front().MakeTreeNode(fdi::folder_id::MyActivities, fds::NodeType_t::Folder), L"Later");
    ModalScript_t script;
    script
        .Then<RestoreUserDialog_t>([](RestoreUserDialog_t& dialog) {
            auto& list = Find<QTreeWidget>(dialog, "backups");
            list.setCurrentItem(list.topLevelItem(0));
            Click(dialog, "replace");
            Click(dialog, "ok");
        })
        .Answer(QMessageBox::No);
    RestoreFromBackup();
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages().front(), ::testing::HasSubstr(L"The open user account \"Ann\" will be replaced"));
    EXPECT_EQ(CountRows("Folders where Name = 'Later'"), 1) << "kept on No";
}

// Replaces the open account's file and checks the order of what the views are asked to do, and
// that the account is open again under its old GUID.
TEST_F(BackupDialogsTest, ReplacingTheOpenAccountReadsItsTreesAfresh)
{
    std::filesystem::create_directories(backups_);
    const auto backup = backups_ / "Ann_kodatabasebackup.krd";
    std::filesystem::copy_file(win::ToFilesystemPath(DatabasePath(guid_)), backup);
    Front().AddFolder(Front().MakeTreeNode(fdi::folder_id::MyActivities, fds::NodeType_t::Folder), L"Later");
    RecordingViews_t views;
    Front().SetViews(&views);

    ModalScript_t script;
    // The calls are checked as soon as the dialog has finished and before it is closed, so the
    // trees must be filled again by then and not only after DoModal returns.
    script.Then<BackupRestoreDialog_t>([&](BackupRestoreDialog_t& dialog) {
        WaitUntil([&] { return dialog.IsFinished(); });
        // The trees were emptied before the file was replaced, and filled from the new one after.
        EXPECT_THAT(views.calls, ElementsAre("close 0", "close 1", "close 2", "open 0", "open 1", "open 2", "user"));
        CloseWhenFinished(dialog, "restore-replaced", L"Restore Completed");
    });
    // The dialog is used directly, without the chooser and its question, and no restore mode is
    // given. The checks below expect the account to have been replaced.
    BackupRestoreDialog_t dialog{
        {.name = L"Ann", .guid = guid_}, BackupRestoreDialog_t::Mode_t::Restore, win::FromFilesystemPath(backup)};
    dialog.DoModal();
    // The views are a local object, so the front must let go of them before they are destroyed;
    // the fixture closes the account only later.
    Front().SetViews(nullptr);
    ASSERT_TRUE(Front().IsUserOpen());
    EXPECT_EQ(Front().GetCurrentUser().guid, guid_);
    // The folder was added after the backup was made, so none is left once the backup's data is in
    // place.
    EXPECT_EQ(CountRows("Folders where Name = 'Later'"), 0);
}

TEST_F(BackupDialogsTest, AFileThatIsNoBackupIsRefusedWithAMessage)
{
    const auto fake = backups_ / "fake.krd";
    // The name has the right extension, so only the content can give the file away.
    support::WriteFile(fake, "not a database");
    ModalScript_t script;
    script.Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
        WaitUntil([&] { return dialog.IsFinished(); });
        EXPECT_EQ(TextOf(dialog, "detail"), L"The file is not a backup of a Korrimo user account, or it is damaged.");
        CloseWhenFinished(dialog, "restore-refused", L"Restore Not Completed");
    });
    BackupRestoreDialog_t dialog{{.name = L"Ann", .guid = guid_},
                                 BackupRestoreDialog_t::Mode_t::Restore,
                                 win::FromFilesystemPath(fake),
                                 RestoreMode_t::Replace};
    dialog.DoModal();
    // Replace was asked for, yet a refused file must leave the account open and unchanged in
    // identity.
    ASSERT_TRUE(Front().IsUserOpen());
    EXPECT_EQ(Front().GetCurrentUser().guid, guid_);
}

/// The ticks of the accounts on show, in list order.
std::vector<bool> Ticks(ImportLegacyUsersDialog_t& dialog)
{
    // The ticks are the check states of the first column, which the tests set there as well.
    auto& list = Find<QTreeWidget>(dialog, "accounts");
    std::vector<bool> ticks;
    ticks.reserve(static_cast<std::size_t>(list.topLevelItemCount()));
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        ticks.push_back(list.topLevelItem(row)->checkState(0) == Qt::Checked);
    return ticks;
}

/// Presses Browse and picks `folder`, typed as a person would.
void BrowseTo(ImportLegacyUsersDialog_t& dialog, const std::filesystem::path& folder)
{
    // This script is queued while a step of the outer script is still running, and it serves only
    // the picker that the click below opens.
    ModalScript_t picker;
    picker.Then<QFileDialog>([folder](QFileDialog& window) {
        // The name is that of the line edit in Qt's own file dialog, so this works with that
        // dialog and not with one of the platform.
        Find<QLineEdit>(window, "fileNameEdit").setText(QString::fromStdString(folder.string()));
        // QFileDialog makes accept protected, while it is public in QDialog. The call through the
        // base is virtual and still runs the file dialog's own version.
        static_cast<QDialog&>(window).accept();
    });
    Click(dialog, "browse");
}

TEST_F(BackupDialogsTest, BrowsingToTheFolderOnShowKeepsTheTicksAndAnotherFolderTicksNothing)
{
    testing::WriteLegacyUserData(legacy_ / "1" / "UserData.bin", L"Anna", {});
    testing::WriteLegacyUserData(legacy_ / "2" / "UserData.bin", L"Ben", {});
    const auto other = support::MakeFolder() / "Other";
    // The other folder holds an Anna too, so the test can tell that ticks are not carried over by
    // name.
    testing::WriteLegacyUserData(other / "1" / "UserData.bin", L"Anna", {});
    ModalScript_t script;
    script.Then<ImportLegacyUsersDialog_t>([&](ImportLegacyUsersDialog_t& dialog) {
        // Ben is ticked by hand. Anna is ticked already, because the dialog is given her name
        // below, which makes both ticks true.
        Find<QTreeWidget>(dialog, "accounts").topLevelItem(1)->setCheckState(0, Qt::Checked);
        BrowseTo(dialog, legacy_);
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, true})) << "the folder already on show";
        BrowseTo(dialog, other);
        // Neither the earlier ticks nor the name given at the start may tick anyone in a folder
        // that was browsed to.
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{false}));
        BrowseTo(dialog, legacy_);
        // Going back counts as a new folder as well: the ticks that were there before are not
        // remembered.
        EXPECT_EQ(Ticks(dialog), (std::vector<bool>{false, false})) << "back again";
        Click(dialog, "ok");
    });
    ImportLegacyUsersDialog_t dialog{L"Choose", backup::strings::MergeLegacyTitle, L"Anna"};
    ASSERT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    // OK is accepted with nothing ticked, and the caller then gets an empty selection.
    EXPECT_TRUE(dialog.GetSelectedAccounts().empty());
}

TEST_F(BackupDialogsTest, MergingTicksTheAccountUsedLastAndFilesItsData)
{
    testing::WriteLegacyUserData(legacy_ / "1" / "UserData.bin", L"Anna", {});
    // Only the first account has a course, so the single row counted at the end shows that her
    // data came in.
    testing::WriteLegacyCourses(legacy_ / "1" / "CourseTree.bin", {L"Hill"});
    testing::WriteLegacyUserData(legacy_ / "2" / "UserData.bin", L"Ben", {});
    ModalScript_t script;
    script
        .Then<ImportLegacyUsersDialog_t>([](ImportLegacyUsersDialog_t& dialog) {
            auto& list = Find<QTreeWidget>(dialog, "accounts");
            ASSERT_EQ(list.topLevelItemCount(), 2);
            // Anna is ticked because her name is passed to MergeLegacyUserData below; Ben has to
            // be ticked by the user.
            EXPECT_EQ(list.topLevelItem(0)->checkState(0), Qt::Checked);
            EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Unchecked);
            EXPECT_EQ(TextOf(dialog, "message"),
                      L"Select the legacy user accounts containing the data you want to merge into Ann.");
            SavePicture(dialog, "legacy-chooser");
            Click(dialog, "ok");
        })
        .Then<MergeAccountDialog_t>([](MergeAccountDialog_t& dialog) {
            // The button reads Close only when the merge is over, which makes its text the sign to
            // wait for.
            WaitUntil([&] { return TextOf(dialog, "cancel") == L"Close"; });
            EXPECT_EQ(TextOf(dialog, "statusText"), L"The data from the selected user accounts has been merged.");
            EXPECT_EQ(TextOf(dialog, "heading"), L"Merge Completed");
            SavePicture(dialog, "merge-completed");
            Click(dialog, "cancel");
        });
    MergeLegacyUserData(L"Anna");
    EXPECT_EQ(CountRows("Courses"), 1);
    EXPECT_EQ(CountRows("Folders where ParentId = 5"), 1);
}

TEST_F(BackupDialogsTest, AFailedMergeSaysSoAndKeepsWhatWasStored)
{
    // With true as its last argument the written history gives one activity and then a failure,
    // which the counts below rely on.
    testing::WriteLegacyHistory(legacy_ / "1" / "HistoryTree.bin", {0}, true);
    ModalScript_t script;
    script.Then<MergeAccountDialog_t>([](MergeAccountDialog_t& dialog) {
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"Close"; });
        EXPECT_EQ(TextOf(dialog, "statusText"), L"The file merge encountered a problem and was terminated.");
        EXPECT_EQ(TextOf(dialog, "heading"), L"Merge Failed");
        SavePicture(dialog, "merge-failed");
        Click(dialog, "cancel");
    });
    MergeAccountDialog_t dialog{fdb::FindLegacyUsers(win::FromFilesystemPath(legacy_))->GetUsers()};
    // As with the backup, a failure does not show in the dialog's result, only in its texts.
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_EQ(CountRows("Activities"), 1);
    // The folder made before the failure is still reported, so that the caller can learn of it.
    EXPECT_EQ(dialog.GetAllFolders().count(TreeKind_t::History), 1u);

    // Through the command, the folder stored before the failure is shown: every tree is read again.
    RecordingViews_t views;
    Front().SetViews(&views);
    // The same script is used again: its first step has been played, so these steps wait for the
    // dialogs opened next.
    script
        .Then<ImportLegacyUsersDialog_t>([](ImportLegacyUsersDialog_t& chooser) {
            // No name is passed to the command here, so no account is ticked in advance and the
            // step has to do it.
            Find<QTreeWidget>(chooser, "accounts").topLevelItem(0)->setCheckState(0, Qt::Checked);
            Click(chooser, "ok");
        })
        .Then<MergeAccountDialog_t>([](MergeAccountDialog_t& merge) {
            WaitUntil([&] { return TextOf(merge, "cancel") == L"Close"; });
            EXPECT_EQ(TextOf(merge, "heading"), L"Merge Failed");
            Click(merge, "cancel");
        });
    MergeLegacyUserData({});
    Front().SetViews(nullptr);
    // The same legacy data is merged a second time and again fails after one activity, so there
    // are now 1 + 1 rows.
    EXPECT_EQ(CountRows("Activities"), 2);
    EXPECT_THAT(views.calls, ElementsAre("refresh 0", "refresh 1", "refresh 2"));
}

// Runs the command three times and checks what the views and the folder viewer are told: the
// folders made, nothing, or a refresh of all three trees.
TEST_F(BackupDialogsTest, AMergeShowsTheFoldersThatItMadeOrNothingAndRereadsEveryTreeWhenItEndsOtherwise)
{
    testing::WriteLegacyUserData(legacy_ / "1" / "UserData.bin", L"Anna", {});
    // withCourse decides whether there is data that needs a folder, and endsWithOk how the
    // progress dialog is left once the merge is over.
    const struct {
        const char* what;
        bool withCourse;
        bool endsWithOk;
        std::vector<std::string> expected;
    } cases[] = {
        {"folders made", true, true, {"show 2"}},
        {"nothing made", false, true, {}},
        {"not ended with OK", true, false, {"refresh 0", "refresh 1", "refresh 2"}},
    };
    for (const auto& [what, withCourse, endsWithOk, expected] : cases) {
        // The cases share one legacy folder, so the file must be written or removed each time; the
        // second case would otherwise still find the course of the first.
        if (withCourse)
            testing::WriteLegacyCourses(legacy_ / "1" / "CourseTree.bin", {L"Hill"});
        else
            std::filesystem::remove(legacy_ / "1" / "CourseTree.bin");
        RecordingViews_t views;
        Front().SetViews(&views);
        // The viewer notes into the same list as the views, so one comparison shows both what was
        // called and what was not. It holds a reference to the local views and is therefore
        // emptied at the end of the round.
        MergedFoldersViewer().Set([&](const MergedFolders_t& folders) {
            for (const auto& [kind, folder] : folders)
                views.calls.push_back("show " + std::to_string(static_cast<int>(kind)));
        });
        ModalScript_t script;
        script
            .Then<ImportLegacyUsersDialog_t>([](ImportLegacyUsersDialog_t& chooser) {
                Find<QTreeWidget>(chooser, "accounts").topLevelItem(0)->setCheckState(0, Qt::Checked);
                Click(chooser, "ok");
            })
            .Then<MergeAccountDialog_t>([&](MergeAccountDialog_t& merge) {
                WaitUntil([&] { return TextOf(merge, "cancel") == L"Close"; });
                // The merge has completed in both branches. Ending with Cancel only changes the
                // result that the command sees, and the command must then reread the trees rather
                // than rely on the folders.
                if (endsWithOk)
                    Click(merge, "cancel");
                else
                    merge.EndDialog(afx::DialogResult_t::Cancel);
            });
        MergeLegacyUserData({});
        MergedFoldersViewer().Set({});
        Front().SetViews(nullptr);
        // The whole list is compared, so in the case with nothing made even a single call fails
        // the test.
        EXPECT_EQ(views.calls, expected) << what;
    }
}

// Migrates two accounts with different data, so that a mix-up would show: Anna has a course and
// device 11, Ben has two activities and device 22.
TEST_F(BackupDialogsTest, MigratingTwoAccountsMakesTwoUsersAndOpensTheSecond)
{
    testing::WriteLegacyUserData(legacy_ / "1" / "UserData.bin", L"Anna", {{11, L"Trail"}});
    testing::WriteLegacyCourses(legacy_ / "1" / "CourseTree.bin", {L"Hill"});
    testing::WriteLegacyUserData(legacy_ / "2" / "UserData.bin", L"Ben", {{22, L"Road"}});
    // The two numbers are the starts of two activities, an hour apart.
    testing::WriteLegacyHistory(legacy_ / "2" / "HistoryTree.bin", {0, 3600});
    MergedFolders_t shown;
    // Each call overwrites what was shown before, so the checks below see the last folders that
    // were passed.
    MergedFoldersViewer().Set([&](const MergedFolders_t& folders) { shown = folders; });
    ModalScript_t script;
    script
        .Then<ImportLegacyUsersDialog_t>([](ImportLegacyUsersDialog_t& dialog) {
            auto& list = Find<QTreeWidget>(dialog, "accounts");
            for (int row = 0; row < list.topLevelItemCount(); ++row)
                list.topLevelItem(row)->setCheckState(0, Qt::Checked);
            Click(dialog, "ok");
        })
        .Then<MigrateAccountsDialog_t>([&](MigrateAccountsDialog_t& dialog) {
            WaitUntil([&] { return TextOf(dialog, "cancel") == L"Close"; });
            EXPECT_EQ(TextOf(dialog, "heading"), L"User Account Conversion Completed");
            SavePicture(dialog, "migrate-completed");
            Click(dialog, "cancel");
        });
    EXPECT_TRUE(MigrateLegacyUsers(L"Choose"));
    MergedFoldersViewer().Set({});

    ASSERT_TRUE(Front().IsUserOpen());
    EXPECT_EQ(Front().GetCurrentUser().name, L"Ben");
    // The trees show Ben's new folder only: Anna's folders are rows of her own database, not of the one on show.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.begin()->first, TreeKind_t::History);
    // The folder is looked up in the open account's database, so finding it with Ben's name shows
    // that it belongs to the account on show.
    const TreeNodePtr_t folder = Front().MakeTreeNode(shown.begin()->second, fds::NodeType_t::Folder);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->GetNode()->GetName().starts_with(L"Ben-"));
    ASSERT_EQ(Front().GetCurrentUser().devices.size(), 1u);
    EXPECT_EQ(Front().GetCurrentUser().devices.begin()->second.unitId, 22u);
    EXPECT_EQ(CountRows("Activities"), 2);
    // Anna's course must not have come into Ben's database.
    EXPECT_EQ(CountRows("Courses"), 0);

    std::vector<std::wstring> names;
    for (const auto& user : Front().GetAllUsers())
        names.push_back(user.name);
    EXPECT_THAT(names, ElementsAre(L"Ann", L"Anna", L"Ben"));
    // CountRows reads the account that is open, so Anna's has to be opened before her course can
    // be counted.
    for (const auto& user : Front().GetAllUsers()) {
        if (user.name == L"Anna") {
            Front().OpenUser(user.guid);
            EXPECT_EQ(CountRows("Courses"), 1);
            ASSERT_EQ(Front().GetCurrentUser().devices.size(), 1u);
            EXPECT_EQ(Front().GetCurrentUser().devices.begin()->second.unitId, 11u);
        }
    }
}

TEST_F(BackupDialogsTest, CancellingAMergeEndsTheDialogWithCancelAndStoresNothing)
{
    /// Its user presses Cancel the moment the first merge has been asked for.
    class CancelledAtOnce_t : public MergeAccountDialog_t {
    public:
        using MergeAccountDialog_t::MergeAccountDialog_t;
        void SetWorker(const MergeAccountWorkerPtr_t& worker) override
        {
            // The worker is handed over first, so that there is a merge to cancel when the press
            // comes.
            MergeAccountDialog_t::SetWorker(worker);
            OnCancel();
        }
    };
    // Enough activities that the merge cannot be over before the press reaches it, even on a loaded machine: a
    // merge that ends first is completed, and rightly says so.
    std::vector<int> starts(1000);
    // The starts lie one day of 86,400 seconds apart. The last is 999 times that, 86,313,600,
    // which an int holds easily.
    for (std::size_t run = 0; run < starts.size(); ++run)
        starts[run] = static_cast<int>(run) * 86'400;
    testing::WriteLegacyHistory(legacy_ / "1" / "HistoryTree.bin", starts);
    CancelledAtOnce_t dialog{fdb::FindLegacyUsers(win::FromFilesystemPath(legacy_))->GetUsers()};
    // Unlike a failed merge, a cancelled one ends the dialog with Cancel, without a result for the
    // user to close.
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_TRUE(dialog.GetAllFolders().empty());
    // Nothing of a cancelled merge may stay, whereas a failed one keeps what it stored before the
    // failure.
    EXPECT_EQ(CountRows("Activities"), 0);
}

TEST_F(BackupDialogsTest, CancellingAMigrationDuringItsSecondAccountKeepsBothUsersAndEndsWithCancel)
{
    /// Its user presses Cancel the moment the second account's merge has been asked for.
    class CancelledAtSecond_t : public MigrateAccountsDialog_t {
    public:
        using MigrateAccountsDialog_t::MigrateAccountsDialog_t;
        // This is called when the first account's merge ends. The base class goes on to the second
        // account, so the press that follows meets the second merge and not the first.
        void MergeCompleted(const MergeAccountResults_t& results) override
        {
            MigrateAccountsDialog_t::MergeCompleted(results);
            OnCancel();
        }
    };
    testing::WriteLegacyUserData(legacy_ / "1" / "UserData.bin", L"Anna", {});
    testing::WriteLegacyCourses(legacy_ / "1" / "CourseTree.bin", {L"Hill"});
    testing::WriteLegacyUserData(legacy_ / "2" / "UserData.bin", L"Ben", {});
    // Enough that the second merge cannot be over before the press reaches it.
    std::vector<int> starts(1000);
    for (std::size_t run = 0; run < starts.size(); ++run)
        starts[run] = static_cast<int>(run) * 86'400;
    // Only the second account gets the long history, as only its merge has to last until the
    // press.
    testing::WriteLegacyHistory(legacy_ / "2" / "HistoryTree.bin", starts);
    InProcessWithDebugLog([&] {
        CancelledAtSecond_t dialog{fdb::FindLegacyUsers(win::FromFilesystemPath(legacy_))->GetUsers()};
        EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
        // The user for the second account was made before its merge began, so there is a last user
        // even though that merge was cancelled.
        ASSERT_TRUE(dialog.GetLastUser());
        std::vector<std::wstring> names;
        for (const auto& user : Front().GetAllUsers())
            names.push_back(user.name);
        // Cancelling takes back neither the finished account nor the user made for the second one.
        EXPECT_THAT(names, ElementsAre(L"Ann", L"Anna", L"Ben"));
        EXPECT_EQ(Front().GetAllUsers().back().guid, *dialog.GetLastUser());

        // The dialog's own lines: those of the press, and none when the worker's answer ends the dialog.
        std::vector<std::string> traces;
        // The log holds lines of other writers too, so only those with the dialog's prefix are
        // kept, and the prefix is cut off.
        std::istringstream log{ReadDebugLog()};
        for (std::string line; std::getline(log, line);) {
            if (const auto at = line.find("MigrateAccountsDialog_t: "); at != std::string::npos)
                traces.push_back(line.substr(at + std::strlen("MigrateAccountsDialog_t: ")));
        }
        EXPECT_THAT(traces,
                    ElementsAre("OnCancel", "Need to Cancel MergeAccountWorker", "Done Cancel MergeAccountWorker",
                                "Need to Cancel ProgressReporter", "Done OnCancel"));
    });
}

// Lets a second thread write to the log without pause during a cancelled merge, and then checks
// that no line was broken up or mixed with another.
TEST_F(BackupDialogsTest, EachLineOfAMergeComesWholeToTheDebugLogWhileOtherThreadsWriteToIt)
{
    /// Its user presses Cancel twice the moment the merge has been asked for.
    class CancelledTwice_t : public MergeAccountDialog_t {
    public:
        using MergeAccountDialog_t::MergeAccountDialog_t;
        void SetWorker(const MergeAccountWorkerPtr_t& worker) override
        {
            MergeAccountDialog_t::SetWorker(worker);
            // A second press before the worker has answered must go through the same steps again
            // without harm, and so it writes its five lines once more.
            OnCancel();
            OnCancel();
        }
    };
    std::vector<int> starts(1000);
    for (std::size_t run = 0; run < starts.size(); ++run)
        starts[run] = static_cast<int>(run) * 86'400;
    testing::WriteLegacyHistory(legacy_ / "1" / "HistoryTree.bin", starts);
    InProcessWithDebugLog([&] {
        // The flag is read by one thread and set by the other, so it has to be atomic.
        std::atomic<bool> done = false;
        std::thread other{[&] {
            while (!done)
                win::DebugServer_t::Instance() << "Other_t: a line of another thread\n";
        }};
        {
            // The dialog has a scope of its own, so that it is destroyed while the other thread
            // still writes; whatever it logs on its way out is tested as well.
            CancelledTwice_t dialog{fdb::FindLegacyUsers(win::FromFilesystemPath(legacy_))->GetUsers()};
            EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
        }
        done = true;
        // The thread must be joined before its object goes, as destroying a joinable thread ends
        // the program. It also means that the log is complete when it is read.
        other.join();

        // Each line of the merge, and of the other thread, ends its line whole, with nothing of another of them.
        const std::regex whole{"(Other_t: a line of another thread|MergeAccountWorker_t: [A-Za-z ]+(: Elapsed Time: "
                               "[0-9]+ ms)?|MergeAccountDialog_t: [A-Za-z ]+)$"};
        const std::regex writer{"Other_t|MergeAccountWorker_t|MergeAccountDialog_t"};
        std::vector<std::string> dialogLines;
        std::istringstream log{ReadDebugLog()};
        for (std::string line; std::getline(log, line);) {
            // Counts the writers' names in the line. Two messages run together would give 2, and a
            // line of neither the merge nor the other thread gives 0 and is passed over.
            const auto writers = std::distance(std::sregex_iterator{line.begin(), line.end(), writer}, {});
            if (writers == 0)
                continue;
            EXPECT_EQ(writers, 1) << line;
            EXPECT_TRUE(std::regex_search(line, whole)) << line;
            if (const auto at = line.find("MergeAccountDialog_t: "); at != std::string::npos)
                dialogLines.push_back(line.substr(at + std::strlen("MergeAccountDialog_t: ")));
        }
        // Two presses give five lines each, and the worker's single answer adds the last two,
        // which makes twelve. The answer comes after both presses and is handled once.
        EXPECT_THAT(dialogLines, ElementsAre("OnCancel", "Need to Cancel MergeAccountWorker",
                                             "Done Cancel MergeAccountWorker", "Need to Cancel ProgressReporter",
                                             "Done OnCancel", "OnCancel", "Need to Cancel MergeAccountWorker",
                                             "Done Cancel MergeAccountWorker", "Need to Cancel ProgressReporter",
                                             "Done OnCancel", "MergeCanceled", "Done MergeCanceled"));
    });
}

} // namespace
} // namespace ko
