/*
 * Runs the backup and restore worker on real database files in a temporary folder and checks the
 * reported result, the files and their schema. RecordingClient_t turns each callback into a text,
 * and its Run handles messages until the first one arrives; the fixture's Backup and Restore wrap
 * one such run each. Before a restore the tests close the account, and afterwards they reload the
 * front or look into the restored file directly. The last tests need no account: they check the
 * progress filter, the names of backup files and the order of the backup list.
 */
#include "accounts/BackupRestore.h"
#include "accounts/ReportedProgress.h"

#include "accounts/test/FrontTest.h"
#include "accounts/test/PhaseRecorder.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseSummary.h"
#include "fds/users/BeforeCopyChunk.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "sql/Database.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "thr/MessageLoop.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <future>
#include <optional>
#include <vector>

namespace ko {
namespace {

using ko::testing::FrontTest_t;
using ::testing::ElementsAre;

/// The user-interface side of a run, which notes what reaches it.
class RecordingClient_t : public BackupRestoreClient_t {
public:
    /// Asked for as soon as the worker is there, as the dialog does.
    std::function<void(BackupRestoreWorkerIntf_t&)> start;
    /// An Abort that comes while the worker copies, whatever the threads' timing.
    bool abortDuringCopy = false;

    // Run waits until this holds an entry, and the fixture's helpers return the first one.
    std::vector<std::string> results;
    // Declared before progress_, which is constructed from it and records into it.
    std::vector<BackupUserPhase_t> phases;

    void SetWorker(const BackupRestoreWorkerPtr_t& worker) override
    {
        // The base class gets the worker before anything is asked of it, so that a run is started
        // only with the worker in place.
        BackupRestoreClient_t::SetWorker(worker);
        if (!abortDuringCopy) {
            start(*worker);
            return;
        }
        // The worker may take up the operation while this thread is still here, and a small copy would be done
        // before an Abort that is asked for behind it arrives. So the copy waits before its first chunk until the
        // Abort has been asked for, and sees it at its first look.
        std::promise<void> asked;
        // The shared future keeps the promise's state alive after SetWorker has returned and its
        // promise is gone.
        fds::SetBeforeCopyChunk([asked = asked.get_future().share()](std::uint64_t copied) {
            // Zero bytes copied marks the first chunk; the later ones go on without waiting.
            if (copied == 0)
                asked.wait();
        });
        // The order of these three steps matters. Were the promise fulfilled before the exit is
        // requested, a small copy could be finished before it sees the request.
        start(*worker);
        worker->RequestExit();
        asked.set_value();
    }
    // The hook is not part of this object and would outlive it, so it is taken out here; otherwise
    // a later test's copy would still call it.
    ~RecordingClient_t() override { fds::SetBeforeCopyChunk({}); }
    void BackupSucceeded() override { results.push_back("backed up"); }
    // The reason goes into the result as its number and the message is left out, so the tests
    // compare texts such as "backup failed 0".
    void BackupFailed(BackupFailure_t reason, const std::wstring&) override
    {
        results.push_back("backup failed " + std::to_string(static_cast<int>(reason)));
    }
    void RestoreSucceeded(const std::string& guid) override { results.push_back("restored " + guid); }
    void RestoreFailed(BackupFailure_t reason, const std::wstring&) override
    {
        results.push_back("restore failed " + std::to_string(static_cast<int>(reason)));
    }
    ProgressReporterPtr_t GetProgressReporter() override
    {
        // Made at the first request and handed out again after that, so a run has one reporter.
        if (!reporter_)
            reporter_ = glo::MakeSmart<thr::ProgressReporterAdapterRef_t<BackupUserPhase_t>>(progress_);
        return reporter_;
    }

    /// Runs one operation to its result, and lets the worker go.
    void Run()
    {
        StartWorker();
        // Results are delivered through this thread's messages, so it has to keep handling them;
        // merely blocking would keep the result from arriving. There is no time limit: a worker
        // that reports nothing keeps the test here.
        while (results.empty())
            thr::WaitForMessage();
        ReleaseWorker();
    }

private:
    ko::testing::PhaseRecorder_t<BackupUserPhase_t> progress_{phases};
    ProgressReporterPtr_t reporter_;
};

class BackupRestoreTest : public FrontTest_t {
protected:
    std::wstring DatabasePath() const
    {
        // Looked up at each call, as the tests replace the account's file in between. The account
        // must exist, since the result is used without a test.
        return fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(guid_)->path;
    }

    std::string Backup(const std::wstring& path, bool abort = false)
    {
        RecordingClient_t client;
        client.abortDuringCopy = abort;
        // Must be set before Run, because SetWorker calls it. The references it captures hold, as
        // Run returns only after the result has come.
        client.start = [&](BackupRestoreWorkerIntf_t& worker) {
            worker.Backup(guid_, path, client.GetProgressReporter());
        };
        client.Run();
        // Expected of the aborted and the failed runs too: the phase is announced before the copy
        // can stop.
        EXPECT_THAT(client.phases, ::testing::Contains(BackupUserPhase_t::BackingUp));
        return client.results.at(0);
    }

    std::string Restore(const std::string& guid, const std::wstring& name, const std::wstring& path, RestoreMode_t mode)
    {
        RecordingClient_t client;
        client.start = [&](BackupRestoreWorkerIntf_t& worker) {
            worker.Restore(guid, name, path, client.GetProgressReporter(), mode);
        };
        client.Run();
        return client.results.at(0);
    }

    // Declared before the path below, which is built from it.
    const std::filesystem::path folder_ = support::MakeFolder();
    const std::wstring backupPath_ = win::FromFilesystemPath(folder_ / "Ann_kodatabasebackup.krd");
};

TEST_F(BackupRestoreTest, TheWorkerCopiesTheOpenAccountByteForByte)
{
    // Written just before the backup, so the copy has to include a change made while the account
    // is open.
    Front().AddFolder(Folder(fdi::folder_id::MyActivities), L"Hills");
    EXPECT_EQ(Backup(backupPath_), "backed up");
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(backupPath_)),
              support::ReadFile(win::ToFilesystemPath(DatabasePath())));
    // The account stays open, and usable.
    EXPECT_TRUE(Front().IsUserOpen());
    EXPECT_THAT(NamesBelow(fdi::folder_id::MyActivities), ::testing::Contains(L"Hills"));
}

TEST_F(BackupRestoreTest, AnAbortedOrFailedBackupLeavesTheEarlierOneWhole)
{
    support::WriteFile(win::ToFilesystemPath(backupPath_), "the earlier backup");
    // An Abort is reported as a failure with reason 0. The earlier text must survive, so the
    // worker may not empty the target before the new copy is complete.
    EXPECT_EQ(Backup(backupPath_, true), "backup failed 0");
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(backupPath_)), "the earlier backup");

    // A folder that is a file cannot take it.
    const auto blocked = folder_ / "file";
    support::WriteFile(blocked, "x");
    EXPECT_EQ(Backup(win::FromFilesystemPath(blocked / "backup.krd")), "backup failed 0");
    EXPECT_EQ(support::ReadFile(blocked), "x");
}

TEST_F(BackupRestoreTest, RestoringOverTheAccountBringsItsDataBack)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    // Added after the backup was made, so its absence at the end shows that the backup's data
    // replaced the later state.
    Front().AddFolder(Folder(fdi::folder_id::MyActivities), L"Later");

    // The account's file is about to be replaced, so the front lets go of it first. Reload opens
    // it again afterwards.
    Front().CloseUser();
    EXPECT_EQ(Restore(guid_, L"Ann", backupPath_, RestoreMode_t::Replace), "restored " + guid_);
    Front().Reload();
    EXPECT_EQ(Front().GetCurrentUser().guid, guid_);
    EXPECT_THAT(NamesBelow(fdi::folder_id::MyActivities), ::testing::Not(::testing::Contains(L"Later")));
}

TEST_F(BackupRestoreTest, RestoringAsNewMakesAnAccountOfItsOwnThatOpens)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    Front().CloseUser();
    const std::string result = Restore(guid_, L"Ann", backupPath_, RestoreMode_t::CreateNew);
    ASSERT_THAT(result, ::testing::StartsWith("restored "));
    // Drops "restored ", which is nine characters long, and leaves the guid.
    const std::string guid = result.substr(9);
    EXPECT_NE(guid, guid_);
    // The worker made the account without the front, which has to read the list of accounts again
    // before it can open the new one.
    Front().Reload();
    Front().OpenUser(guid);
    EXPECT_EQ(Front().GetCurrentUser().name, L"Restore of \"Ann\"");

    // Again: the name is taken, so it gets a number.
    Front().CloseUser();
    const std::string second = Restore(guid_, L"Ann", backupPath_, RestoreMode_t::CreateNew);
    Front().Reload();
    Front().OpenUser(second.substr(9));
    // The space at the end of the expected text matters: without it, the bare name of the first
    // restore would pass as well.
    EXPECT_THAT(Front().GetCurrentUser().name, ::testing::StartsWith(L"Restore of \"Ann\" "));
    // The original account and the two restored ones.
    EXPECT_EQ(Front().GetAllUsers().size(), 3u);
}

TEST_F(BackupRestoreTest, AFileThatIsNoBackupIsRefusedAndChangesNothing)
{
    const auto notABackup = folder_ / "notes.krd";
    // Starts with the same words as a SQLite file, but has a space where the real header has a
    // zero byte. The opening words alone must not be enough.
    support::WriteFile(notABackup, "SQLite format 3 but not really");
    // Read before the restores, so that the comparison at the end covers both modes.
    const std::string before = support::ReadFile(win::ToFilesystemPath(DatabasePath()));
    Front().CloseUser();
    EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(notABackup), RestoreMode_t::Replace), "restore failed 1");
    EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(notABackup), RestoreMode_t::CreateNew),
              "restore failed 1");
    Front().Reload();
    EXPECT_EQ(Front().GetAllUsers().size(), 1u);
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(DatabasePath())), before);
}

TEST_F(BackupRestoreTest, ADamagedBackupIsRefusedAndChangesNothing)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    const std::string whole = support::ReadFile(win::ToFilesystemPath(backupPath_));
    // A copy cut short by its last page, as an interrupted copy leaves it, and one with that page overwritten: both
    // still begin like a database and name their user.
    std::string scrambled = whole;
    constexpr std::size_t Page = 4096;
    // Overwrites the last 4096 bytes with as many others, so the size stays the same and only the
    // content is wrong. For a file of 40960 bytes, those from 36864 on are replaced, while the cut
    // copy ends at 36864.
    scrambled.replace(scrambled.size() - Page, Page, Page, '\x5a');
    const std::pair<const char*, std::string> damaged[] = {
        {"cut.krd", whole.substr(0, whole.size() - Page)},
        {"scrambled.krd", scrambled},
    };
    const std::string before = support::ReadFile(win::ToFilesystemPath(DatabasePath()));
    Front().CloseUser();
    for (const auto& [name, content] : damaged) {
        SCOPED_TRACE(name);
        const auto path = folder_ / name;
        support::WriteFile(path, content);
        // Either kind of damage has to be found before the account's file is touched, although the
        // start of the backup still reads well.
        EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(path), RestoreMode_t::Replace), "restore failed 1");
        EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(path), RestoreMode_t::CreateNew), "restore failed 1");
    }
    Front().Reload();
    EXPECT_EQ(Front().GetAllUsers().size(), 1u);
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(DatabasePath())), before);
}

/// The objects of one type in the schema of a file, by name.
std::vector<std::string> SchemaNames(const std::wstring& path, const std::string& type)
{
    // The connection lasts for this one query, so the file is no longer held open when a test goes
    // on to restore or copy it.
    sql::Database_t connection{path};
    return connection.SelectValues<std::string>("select name from sqlite_master where type = @Type order by name",
                                                {{"@Type", type}});
}

TEST_F(BackupRestoreTest, ABackupThatLacksATableIsRefusedAndTheAccountsStayAsTheyWere)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    // The temporary connection closes at the end of this statement, so the change is in the file
    // before the worker opens it.
    sql::Database_t{backupPath_}.ExecuteScript("drop table FolderWeekNotes;");
    const std::string before = support::ReadFile(win::ToFilesystemPath(DatabasePath()));
    Front().CloseUser();
    EXPECT_EQ(Restore(guid_, L"Ann", backupPath_, RestoreMode_t::Replace), "restore failed 1");
    EXPECT_EQ(Restore(guid_, L"Ann", backupPath_, RestoreMode_t::CreateNew), "restore failed 1");
    // One good database means that the refused CreateNew has not left a partly made account
    // behind.
    EXPECT_EQ(fdi::DatabaseManager_t::Instance().GetSummary().GetGoodDatabases().size(), 1u);
    EXPECT_EQ(support::ReadFile(win::ToFilesystemPath(DatabasePath())), before);
}

TEST_F(BackupRestoreTest, WhatABackupBringsOfItsOwnSchemaIsDroppedBeforeItBecomesTheAccount)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    // The program has triggers of its own, so the live account's list is what a restored file is
    // measured against.
    const std::vector<std::string> triggers = SchemaNames(DatabasePath(), "trigger");
    // A trigger that empties the history at the next import, and a view and a table that the program never makes.
    sql::Database_t{backupPath_}.ExecuteScript(
        "create trigger Wipe after insert on Activities begin delete from Activities where ActivityId <> "
        "new.ActivityId; end;"
        "create view Spy as select * from Users;"
        "create table Stash (Anything text);");
    Front().CloseUser();
    for (const RestoreMode_t mode : {RestoreMode_t::Replace, RestoreMode_t::CreateNew}) {
        const std::string result = Restore(guid_, L"Ann", backupPath_, mode);
        ASSERT_THAT(result, ::testing::StartsWith("restored "));
        // CreateNew gives an account with another guid and its own file, so the path is found
        // through the guid in the result.
        const auto restored = fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(result.substr(9));
        ASSERT_TRUE(restored);
        // Equality asks for two things: the added trigger is gone, and none of the program's own
        // has been lost with it.
        EXPECT_EQ(SchemaNames(restored->path, "trigger"), triggers);
        EXPECT_THAT(SchemaNames(restored->path, "view"), ::testing::Not(::testing::Contains("Spy")));
        EXPECT_THAT(SchemaNames(restored->path, "table"), ::testing::Not(::testing::Contains("Stash")));
    }
}

TEST_F(BackupRestoreTest, ABackupWithObjectsUnderNamesThatSqliteKeepsForItselfIsRefused)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    const std::string before = support::ReadFile(win::ToFilesystemPath(DatabasePath()));
    Front().CloseUser();
    // Only a schema written behind SQLite's back can hold them; SQLite itself refuses to make them.
    const char* hostile[] = {
        "'trigger', 'sqlite_wipe', 'Activities', 0, 'create trigger sqlite_wipe after insert on Activities begin "
        "delete from Activities where ActivityId <> new.ActivityId; end'",
        "'view', 'sqlite_spy', 'sqlite_spy', 0, 'create view sqlite_spy as select * from Users'",
    };
    for (const char* row : hostile) {
        SCOPED_TRACE(row);
        const auto path = folder_ / "hostile.krd";
        // Each round starts from a fresh copy of the backup, so a file holds one added object and
        // a refusal can be traced to it.
        std::filesystem::copy_file(win::ToFilesystemPath(backupPath_), path,
                                   std::filesystem::copy_options::overwrite_existing);
        // With writable_schema on, SQLite lets the row be inserted as plain data, past the check
        // of names that a create statement would meet.
        sql::Database_t{win::FromFilesystemPath(path)}.ExecuteScript(std::string{"pragma writable_schema = on;"} +
                                                                     "insert into sqlite_master values (" + row +
                                                                     "); pragma writable_schema = off;");
        EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(path), RestoreMode_t::Replace), "restore failed 1");
        EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(path), RestoreMode_t::CreateNew), "restore failed 1");
    }
    Front().Reload();
    EXPECT_EQ(Front().GetAllUsers().size(), 1u);
    // Compared whole, so that a failure does not print the pages.
    EXPECT_TRUE(support::ReadFile(win::ToFilesystemPath(DatabasePath())) == before);

    // The statistics that an analysis leaves are SQLite's own, and dropped like anything else the program never makes.
    sql::Database_t{backupPath_}.ExecuteScript("analyze;");
    // Makes sure that the analysis has added its table. Otherwise the last check would pass
    // without showing anything.
    ASSERT_THAT(SchemaNames(backupPath_, "table"), ::testing::Contains("sqlite_stat1"));
    Front().CloseUser();
    // This name starts with sqlite_ too, yet the backup is accepted: the table is left out and the
    // rest comes back.
    EXPECT_EQ(Restore(guid_, L"Ann", backupPath_, RestoreMode_t::Replace), "restored " + guid_);
    EXPECT_THAT(SchemaNames(DatabasePath(), "table"), ::testing::Not(::testing::Contains("sqlite_stat1")));
}

TEST_F(BackupRestoreTest, ABackupOfAnEarlierReleaseComesBackWithItsDataAndTheFolderIndex)
{
    Front().AddFolder(Folder(fdi::folder_id::MyActivities), L"Hills");
    ASSERT_EQ(Backup(backupPath_), "backed up");
    Front().CloseUser();
    // The earlier release made no index of the folders by parent; builds since then made it without the name, and
    // then without the system flag.
    for (const char* earlier :
         {"drop index Folders_ind1;", "drop index Folders_ind1; create index Folders_ind1 on Folders (ParentId);",
          "drop index Folders_ind1; create index Folders_ind1 on Folders (ParentId, Name);"}) {
        SCOPED_TRACE(earlier);
        // The same file is overwritten in each round, so the change of one round does not carry
        // over into the next.
        const auto path = folder_ / "earlier.krd";
        std::filesystem::copy_file(win::ToFilesystemPath(backupPath_), path,
                                   std::filesystem::copy_options::overwrite_existing);
        sql::Database_t{win::FromFilesystemPath(path)}.ExecuteScript(earlier);
        EXPECT_EQ(Restore(guid_, L"Ann", win::FromFilesystemPath(path), RestoreMode_t::Replace), "restored " + guid_);
        Front().Reload();
        EXPECT_THAT(NamesBelow(fdi::folder_id::MyActivities), ::testing::Contains(L"Hills"));
        // Asks for the columns by their place in the index. An index that merely has the right
        // name is not enough: the restore has to bring all three columns, in this order.
        EXPECT_THAT(sql::Database_t{DatabasePath()}.SelectValues<std::string>(
                        "select name from pragma_index_info('Folders_ind1') order by seqno"),
                    ElementsAre("ParentId", "Name", "IsSystemDefined"));
        // Reload has opened the account, and the next round replaces its file again.
        Front().CloseUser();
    }
}

TEST_F(BackupRestoreTest, TheBackupOfADeletedAccountComesBackAsANewOne)
{
    ASSERT_EQ(Backup(backupPath_), "backed up");
    const std::string other = Store().CreateUser({.name = L"Ben", .profile = {}});
    // Ben is opened before Ann is deleted, so her backup is then the one thing left of her
    // account.
    Front().OpenUser(other);
    Front().DeleteUser(guid_);
    Front().CloseUser();
    const std::string result = Restore(guid_, L"Ann", backupPath_, RestoreMode_t::Replace);
    ASSERT_THAT(result, ::testing::StartsWith("restored "));
    // The guid is taken from the result and not assumed to be the old one. That the store can
    // select it shows that Replace worked with no account left to replace.
    EXPECT_TRUE(Store().SelectUserDatabase(result.substr(9)));
}

TEST(ReportedProgress, SendsEachPhaseEachWholePercentAndTheEndOnlyOnce)
{
    /// Counts what reaches the dialog's side.
    class Counting_t : public thr::ProgressReporter_t {
    public:
        // Counted like SetCurrent, so that a step passed on one by one would push the total far
        // beyond the expected number.
        void Advance(std::uint32_t) override { ++sent; }
        void SetPhase(std::uint8_t phase, std::uint32_t total) override
        {
            phases.push_back(phase);
            totals.push_back(total);
        }
        void SetTotal(std::uint32_t total) override { totals.push_back(total); }
        std::uint32_t GetTotal() override { return 0; }
        void SetCurrent(std::uint32_t value) override
        {
            ++sent;
            last = value;
        }

        int sent = 0;
        std::uint32_t last = 0;
        std::vector<int> phases;
        std::vector<std::uint32_t> totals;
    };
    const auto counting = glo::MakeSmart<Counting_t>();
    ReportedProgress_t<BackupUserPhase_t> progress{counting};
    progress.SetPhase(BackupUserPhase_t::BackingUp, 0);
    progress.SetTotal(100'000);
    // One step is a thousandth of a percent. The rounded value changes at 500, 1500 and so on up
    // to 99500, which makes 100 reports; the step to 100000 changes no percentage but is sent
    // because it reaches the total, which makes 101.
    for (int chunk = 0; chunk < 100'000; ++chunk)
        progress.Advance(1);
    progress.SetPhase(BackupUserPhase_t::Restoring, 10);

    // Each percent from 1 to 100 as it is reached (rounded), and the last count itself.
    EXPECT_EQ(counting->sent, 101);
    EXPECT_EQ(counting->last, 100'000u);
    EXPECT_THAT(counting->phases, ElementsAre(0, 3));
    // The new total 10 appears once: it goes out with the phase, so SetTotal is not called for it
    // again.
    EXPECT_THAT(counting->totals, ElementsAre(0u, 100'000u, 10u));
}

TEST(BackupFileName, HoldsTheLocalDateAndTimeAndAValidName)
{
    // In a POSIX time zone text the sign is reversed: CET-1 lies one hour ahead of UTC.
    const support::ScopedTimeZone_t zone{"CET-1"};
    const glo::Time_t at{2011, 3, 5, 13, 7, 9}; // 14:07:09 in the zone
    EXPECT_EQ(MakeBackupFileName(L"Ann", at), L"20110305-140709_Ann_kodatabasebackup.krd");
    // Characters that file names cannot hold are dropped, not replaced, so "Ann" is left. An empty
    // time leaves out the date and the underscore after it.
    EXPECT_EQ(MakeBackupFileName(L"A<n>?*:/\\|\"n", {}), L"Ann_kodatabasebackup.krd");
    EXPECT_EQ(MakeBackupFileName(L"", {}), L"_kodatabasebackup.krd");
    EXPECT_EQ(MakeBackupFileName(L"Ann\x202Egnp", {}), L"Anngnp_kodatabasebackup.krd")
        << "a control of bidirectional text would show the name reversed";
    // The three control characters go, while the printable rest of the sequence, "[31m", stays.
    // The letters outside ASCII have to come through unchanged.
    EXPECT_EQ(MakeBackupFileName(L"\u0130\u0131iI \x01\x1b[31mred\x7f Ada", {}),
              L"\u0130\u0131iI [31mred Ada_kodatabasebackup.krd")
        << "an escape sequence would play in a terminal that lists the folder";

    // A name of 240 bytes: the whole would take 277, and the file system takes 255, cut between characters.
    const std::wstring name(120, L'\u00df');
    // The date part takes 16 bytes and the ending 21, which leaves 218 of the 255 for the name:
    // 109 letters of two bytes each.
    EXPECT_EQ(MakeBackupFileName(name, at),
              L"20110305-140709_" + std::wstring(109, L'\u00df') + L"_kodatabasebackup.krd");
    // Without a date 234 bytes are left. The "a" and 116 letters take 233; one more letter would
    // need 235, so the name ends a byte short rather than in the middle of a character.
    EXPECT_EQ(MakeBackupFileName(L"a" + name, {}), L"a" + std::wstring(116, L'\u00df') + L"_kodatabasebackup.krd");
    // Letters of one byte fill the limit exactly: 234 of them and the 21 of the ending.
    EXPECT_EQ(glo::ToUtf8(MakeBackupFileName(std::wstring(300, L'a'), {})).size(), 255u);
}

TEST(BackupList, PutsTheOpenAccountFirstThenByFileNameOnceEach)
{
    const auto entry = [](std::string guid, std::wstring path) {
        return fds::UserInfo_t{.name = L"x", .guid = std::move(guid), .databasePath = std::move(path)};
    };
    // Two of the six entries fall out: "c" has the same file name as "a", though in another
    // folder, and "d" has no path. Both files of the open account "o" come first, sorted between
    // themselves, so y.krd precedes z.krd although it was given last.
    const auto ordered = OrderBackups({entry("b", L"/f/b.krd"), entry("o", L"/f/z.krd"), entry("a", L"/f/a.krd"),
                                       entry("c", L"/f/sub/a.krd"), entry("d", L""), entry("o", L"/f/y.krd")},
                                      "o");
    std::vector<std::wstring> paths;
    paths.reserve(ordered.size());
    for (const auto& backup : ordered)
        paths.push_back(backup.databasePath);
    EXPECT_THAT(paths, ElementsAre(L"/f/y.krd", L"/f/z.krd", L"/f/a.krd", L"/f/b.krd"));
}

} // namespace
} // namespace ko
