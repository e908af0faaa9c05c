/*
 * Works on real account files in the user data folder: the manager creates, selects and deletes
 * them, and its summary gives the files found there a status. Several tests damage or age a file
 * with raw SQL and check what the next start repairs, such as a missing index, repeated data
 * sources or rows that deleted items left behind. Restart() stands for a new start of the program:
 * undo steps are gone, and the next query opens an account again. ResetConnection() only lets go
 * of the file, so that it can be copied or reopened within the same run.
 */
#include "fdi/Connection.h"
#include "fdi/account/DeviceQueries.h"
#include "fdi/account/UserQueries.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/database/FitnessDatabase.h"
#include "fdi/database/Undo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "glo/Encoding.h"
#include "glo/win/FileLock.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/SafeFile.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace fdi {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using enum DatabaseFileStatus_t;

// Adds the process's one manager and the folder of the account files to the database fixture. The
// folder is read once, when the fixture is built, so a test that changes the base path setting
// must ask for the folder again.
class DatabaseFilesTest : public DatabaseTest_t {
protected:
    /// Returns the Guid of the new account, which is the current one.
    std::string AddUser(const std::wstring& name)
    {
        // NewDatabase() also makes the new account current, so the name goes to that one and the
        // account before it is left.
        manager.NewDatabase();
        SetUserName(name);
        return GetUser()->guid;
    }

    DatabaseManager_t& manager = DatabaseManager_t::Instance();
    const fs::path folder = win::ToFilesystemPath(GetUserDataFolder());
};

TEST_F(DatabaseFilesTest, AnAccountThatAnotherProcessHasIsNeitherMadeCurrentNorDeleted)
{
    const std::string ada = AddUser(L"Ada");
    const std::string ben = AddUser(L"Ben");
    const std::wstring adaPath = manager.GetSummary().FindByGuid(ada)->path;
    const std::wstring benPath = manager.GetSummary().FindByGuid(ben)->path;
    // The current account's lock is this process's, whatever the temporary folder.
    EXPECT_FALSE(win::FileLock_t{GetAccountLockPath(benPath)}.IsHeld());
    EXPECT_TRUE(win::FileLock_t{GetAccountLockPath(adaPath)}.IsHeld()) << "the account left is let go";

    {
        // Within one process, a second lock on the path stands for another process.
        const win::FileLock_t other{GetAccountLockPath(adaPath), "elsewhere"};
        ASSERT_TRUE(other.IsHeld());
        EXPECT_TRUE(manager.IsOpenElsewhere(adaPath));
        EXPECT_FALSE(manager.IsOpenElsewhere(benPath)) << "this process's own lock";
        // The refusal has to come before the switch: Ben stays current, and the failed deletion
        // leaves Ada's file and the note in the lock as they were.
        EXPECT_THROW(manager.SelectDatabase(ada), AccountInUse_t);
        EXPECT_EQ(manager.GetCurrentDatabase()->guid, ben) << "nothing changed";
        EXPECT_FALSE(manager.DeleteDatabase(ada));
        EXPECT_TRUE(fs::exists(win::ToFilesystemPath(adaPath)));
        EXPECT_EQ(win::FileLock_t::ReadNote(GetAccountLockPath(adaPath)), "elsewhere");
        // Without a current account the manager turns to the last used one, here Ada's. It must
        // throw then too, instead of quietly opening another account.
        manager.ForgetCurrentDatabase();
        SetLastDatabaseUsed(ada);
        EXPECT_THROW(manager.GetCurrentDatabase(), AccountInUse_t);
    }
    // The other lock went with its scope, so Ada can be selected, and Ben's account, no longer
    // current, can be deleted.
    EXPECT_FALSE(manager.IsOpenElsewhere(adaPath));
    EXPECT_TRUE(manager.SelectDatabase(ada));
    EXPECT_TRUE(manager.DeleteDatabase(ben));
    // The lock files are no accounts.
    EXPECT_EQ(manager.GetSummary().GetBadDatabases().size(), 0u);
}

TEST_F(DatabaseFilesTest, FirstQueryCreatesACompleteDatabase)
{
    // The file, its tables and its fixed rows come with this first connection.
    const auto connection = GetConnection();

    EXPECT_TRUE(fs::exists(folder / "KRDB.krd"));
    EXPECT_EQ(connection->SelectValue<int>("select VersionNumber from FitnessDatabaseVersion"), 1);
    // Each value reads folder<parent, with '-' for none: 97, 98 and 99 are the roots and the
    // others hang below them. The next free id is 100, which CreateFolder() returns further down.
    EXPECT_THAT(connection->SelectValues<std::string>("select FolderId || '<' || ifnull(ParentId, '-') from Folders "
                                                      "where IsSystemDefined = 1 order by FolderId"),
                ElementsAre("1<98", "4<97", "6<99", "8<99", "97<-", "98<-", "99<-"));
    EXPECT_THAT(connection->SelectValues<std::string>("select FolderId || ':' || SectionType from SportToFolderMapping "
                                                      "where SportId is null order by FolderId"),
                ElementsAre("1:2", "4:1", "6:3"));
    EXPECT_EQ(CountRows("Manufacturers where ManufacturerId <= 50"), 50);
    EXPECT_EQ(CountRows("DataSources"), 0);
    EXPECT_EQ(GetUser()->guid, GetLastDatabaseUsed());
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(CreateFolder(L"Races", folder_id::MyActivities), 100);

    EXPECT_FALSE(connection->HasRow("pragma foreign_key_check"));
    const auto views = connection->SelectValues<std::string>("select name from sqlite_master where type = 'view'");
    EXPECT_EQ(views.size(), 14u);
    // SQLite resolves the tables and columns of a view when it is used, not when it is created, so
    // each view has to be queried to prove that it works.
    for (const std::string& view : views)
        EXPECT_NO_THROW(CountRows(view)) << view;
}

TEST_F(DatabaseFilesTest, EveryStrayFileGetsItsStatusAndIsLeftUntouched)
{
    AddUser(L"Ada");
    manager.ResetConnection();
    // Each copy starts as a whole, good account and is then spoiled in one way, so its status can
    // have only that cause.
    const auto copy = [&](const char* name, const std::string& script) {
        fs::copy_file(folder / "KRDB.krd", folder / name);
        sql::Database_t{win::FromFilesystemPath(folder / name)}.ExecuteScript(script);
    };
    copy("newer", "update FitnessDatabaseVersion set VersionNumber = 2");
    copy("no version row", "delete from FitnessDatabaseVersion");
    copy("no version", "drop table FitnessDatabaseVersion");
    copy("no activities", "drop table Activities");
    copy("no user", "delete from Users");
    copy("no folders", "drop table Folders");
    copy("read-only", "");
    fs::permissions(folder / "read-only", fs::perms::owner_read);
    support::WriteFile(folder / "below/empty", "");
    support::WriteFile(folder / "text", std::string(500, 'x'));
    // A link back to its own folder: a search that followed it would meet the same files again and
    // again.
    fs::create_directory_symlink(folder, folder / "loop");
    fs::create_directory(folder / "KRDB_1.krd");
    fs::create_directory(folder / "KRDB_7.krd");
    // Opening a fifo to read waits for a writer, and there is none, so its status must be found
    // without such an open.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", folder / "device");
    std::map<fs::path, std::string> before;
    // Only regular files are read, as reading the fifo would hang the test too. The iterator does
    // not follow links to folders by default, so it ends in spite of "loop".
    for (const auto& entry : fs::recursive_directory_iterator{folder})
        before[entry] = entry.is_regular_file() ? support::ReadFile(entry) : "";

    const DatabaseSummary_t summary = manager.GetSummary();

    std::map<std::string, DatabaseFileStatus_t> found;
    for (const auto& file : summary.GetBadDatabases()) {
        found[win::ToFilesystemPath(file->path).filename()] = file->status;
        // at() throws for a file that was not there before, and equal contents show that finding
        // the status changed nothing.
        EXPECT_EQ(before.at(win::ToFilesystemPath(file->path)),
                  fs::is_regular_file(win::ToFilesystemPath(file->path))
                      ? support::ReadFile(win::ToFilesystemPath(file->path))
                      : "");
    }
    EXPECT_EQ(found, (std::map<std::string, DatabaseFileStatus_t>{{"newer", NewerVersion},
                                                                  {"no version row", VersionTableEmpty},
                                                                  {"no version", NoVersion},
                                                                  {"no activities", NotFitnessDatabase},
                                                                  {"no user", NoUser},
                                                                  {"no folders", SchemaDamaged},
                                                                  {"read-only", ReadOnly},
                                                                  {"empty", Empty},
                                                                  {"text", NotFitnessDatabase},
                                                                  {"KRDB_1.krd", NotAFile},
                                                                  {"KRDB_7.krd", NotAFile},
                                                                  {"fifo", NotAFile},
                                                                  {"device", NotAFile}}));
    // KRDB.krd and the folder KRDB_1.krd are taken, so 2 is the lowest free number. KRDB_7.krd
    // further up does not matter.
    EXPECT_EQ(DatabaseInfo_t::MakeNewFileName(), win::FromFilesystemPath(folder / "KRDB_2.krd"))
        << "a folder takes its name";
    ASSERT_EQ(summary.GetGoodDatabases().size(), 1u);
    EXPECT_EQ(summary.GetFirstGood()->Describe(),
              L"Good DB : Path=" + win::FromFilesystemPath(folder / "KRDB.krd") + L" UserName=Ada\n");
}

TEST_F(DatabaseFilesTest, FilesAreReadInTheirOrderAndAFoldersOwnBeforeThoseOfItsSubFolders)
{
    // The order of writing differs from the expected one, in which names are sorted within a
    // folder and sub/deeper comes after the files of sub.
    for (const char* name : {"b.krd", "a.krd", "sub/d.krd", "sub/c.krd", "sub/deeper/e.krd", "later/f.krd"})
        support::WriteFile(folder / name, "no database");

    const DatabaseSummary_t summary = manager.GetSummary();
    std::vector<std::string> found;
    for (const auto& file : summary.GetBadDatabases())
        found.push_back(win::ToFilesystemPath(file->path).lexically_relative(folder).string());
    EXPECT_THAT(found, ElementsAre("a.krd", "b.krd", "later/f.krd", "sub/c.krd", "sub/d.krd", "sub/deeper/e.krd"));
}

TEST_F(DatabaseFilesTest, StartTakesTheLastUsedAccountElseTheFirstByName)
{
    const std::string bob = AddUser(L"bob");
    AddUser(L"Carol");
    // By character codes "Carol" would come first, as capitals sort before small letters. That
    // "alice" is opened at the end shows that the order ignores case.
    AddUser(L"alice");
    EXPECT_FALSE(manager.SelectDatabase("nobody"));
    EXPECT_TRUE(manager.SelectDatabase(bob));
    EXPECT_EQ(GetUserName(), L"bob");

    Restart();
    EXPECT_EQ(GetUserName(), L"bob");

    // The deleted account stays on record as the last used one, together with its name, while its
    // file name KRDB.krd is free again.
    EXPECT_TRUE(manager.DeleteDatabase(bob));
    const auto missing = manager.GetSummary().GetLastUsedDatabase();
    EXPECT_EQ(missing->status, LastUsedMissing);
    EXPECT_EQ(missing->userName, L"bob");
    EXPECT_EQ(DatabaseInfo_t::MakeNewFileName(), win::FromFilesystemPath(folder / "KRDB.krd"));

    Restart();
    EXPECT_EQ(GetUserName(), L"alice");
}

TEST_F(DatabaseFilesTest, AnAccountIsGoodUnderATurkishLocaleAfterOneWasReadUnderAnother)
{
    const std::string first = AddUser(L"Ann");
    ASSERT_TRUE(manager.GetSummary().FindByGuid(first));
    const support::ScopedLocale_t turkish{"tr_TR"};
    const std::string second = AddUser(L"Irmak");
    const DatabaseSummary_t summary = manager.GetSummary();
    EXPECT_TRUE(summary.FindByGuid(first));
    EXPECT_TRUE(summary.FindByGuid(second));
    EXPECT_THAT(summary.GetBadDatabases(), ::testing::IsEmpty());
}

TEST_F(DatabaseFilesTest, RunningOutOfFileNamesIsAnError)
{
    support::WriteFile(folder / "KRDB.krd", "");
    // KRDB.krd and KRDB_1.krd to KRDB_999.krd make 1000 names, after which the manager gives up.
    // Empty files will do, since a file takes its name whatever it holds.
    for (int number = 1; number < 1000; ++number)
        support::WriteFile(folder / ("KRDB_" + std::to_string(number) + ".krd"), "");

    EXPECT_THROW(manager.NewDatabase(), TooManyDatabases_t);
}

TEST_F(DatabaseFilesTest, TheAccountsFolderIsTheBaseFolderWithoutOneTrailingSeparatorAndUserData)
{
    // One separator of either kind is cut from the end of the base and "/UserData/" is added:
    // "/data/" becomes "/data" and then "/data/UserData/", while "/" becomes nothing and gives
    // "/UserData/".
    const struct {
        std::wstring base;
        std::wstring userData;
    } cases[] = {
        {L"/data\\", L"/data/UserData/"},
        {L"/data/", L"/data/UserData/"},
        {L"/data", L"/data/UserData/"},
        {L"/", L"/UserData/"},
        // An empty setting still names a folder at the root, never one below wherever the program was started.
        {L"", L"/UserData/"},
    };
    for (const auto& [base, userData] : cases) {
        win::ApplicationSettingsKey().WriteString(L"DbBasePath", base);
        EXPECT_EQ(GetUserDataFolder(), userData) << glo::ToUtf8(base);
    }
}

TEST_F(DatabaseFilesTest, CopiedFileBecomesAnotherAccountWithItsDevices)
{
    AddUser(L"Ada");
    DeviceData_t watch{.deviceName = L"Watch"};
    SaveDevice(watch);
    manager.ResetConnection();
    fs::copy_file(folder / "KRDB.krd", folder / "copy.krd");

    // The copy has the Guid of the original until this call gives it another one and a new name.
    // The rest of the file, such as the device, is kept. A file that is no database is refused
    // with false.
    EXPECT_TRUE(WriteUserToDatabaseFile(win::FromFilesystemPath(folder / "copy.krd"), L"Grace", "another"));
    EXPECT_FALSE(WriteUserToDatabaseFile(win::FromFilesystemPath(support::WriteFile(folder / "text", "no database")),
                                         L"Grace", "x"));

    const auto grace = manager.GetSummary().FindByGuid("another");
    EXPECT_EQ(grace->userName, L"Grace");
    EXPECT_EQ(grace->devices.at(0).deviceName, L"Watch");
}

TEST_F(DatabaseFilesTest, AWholeCopyThatASafeSaveLeftBesideAnAccountIsNoAccount)
{
    const std::string guid = AddUser(L"Ada");
    manager.ResetConnection();
    // As a restore leaves it when the program ends after the copy and before the rename.
    win::SafeFile_t restore{win::FromFilesystemPath(folder / "KRDB.krd")};
    fs::copy_file(folder / "KRDB.krd", win::ToSystemPath(restore.GetPath()), fs::copy_options::overwrite_existing);

    const auto summary = manager.GetSummary();
    ASSERT_EQ(summary.GetGoodDatabases().size(), 1u);
    EXPECT_EQ(summary.FindByGuid(guid)->path, win::FromFilesystemPath(folder / "KRDB.krd"));
}

TEST_F(DatabaseFilesTest, FileThatClaimsVersionZeroKeepsItsActivities)
{
    Activity_t run = sample::MakeRun();
    SaveActivity(run);
    // Version 0 must not be taken for a file still to be set up: creating the tables anew would
    // lose the activity.
    GetConnection()->Execute("update FitnessDatabaseVersion set VersionNumber = 0");

    Restart();
    EXPECT_EQ(CountRows("Activities"), 1);
}

TEST_F(DatabaseFilesTest, AFileOfAnEarlierReleaseGainsTheFolderTreeIndexAndKeepsItsData)
{
    // The earlier release wrote the same tables and indexes as this one, less the index of the folders by parent;
    // builds since then had that index without the name, and then without the system flag.
    const Id_t imported = CreateFolder(L"Imported Activities", folder_id::MyActivities);
    const Id_t ride = CreateFolder(L"ride.fit", imported, L"from the watch");
    FileActivity(sample::MakeDuathlon(), ride);
    FileActivity(sample::MakeRun(9000), folder_id::MyActivities);
    Course_t course = sample::MakeCourse(L"Loop");
    SaveCourseInFolder(course, folder_id::CoursesRoot);
    Workout_t workout = sample::MakeWorkout(L"Intervals");
    SaveWorkoutInFolder(workout, folder_id::WorkoutsRoot);
    // Joins the steps of SQLite's plan for a query into one text. COVERING INDEX in it means that
    // the index alone answers the query, and the brackets name the columns by which it is
    // searched.
    const auto plan = [](const std::string& query) {
        std::string details;
        GetConnection()->ForEachRow("explain query plan " + query, {},
                                    [&](const sql::Query_t& row) { details += row.GetString("detail"); });
        return details;
    };
    const auto indexes = [] {
        // Leaves out the indexes that SQLite makes itself for constraints, whose sql column is
        // null.
        return GetConnection()->SelectValues<std::string>(
            "select name from sqlite_master where type = 'index' and tbl_name = 'Folders' and sql is not null");
    };
    ASSERT_THAT(indexes(), ElementsAre("Folders_ind1"));
    Restart(); // Undo is gone at a start; what stays is the file's data.
    const auto written = DumpDatabase();

    // Each script takes the file back to one earlier state, and Restart() has to bring the present
    // index back. That is also why "drop index" finds an index to drop in every round.
    for (const char* earlier :
         {"drop index Folders_ind1", "drop index Folders_ind1; create index Folders_ind1 on Folders (ParentId)",
          "drop index Folders_ind1; create index Folders_ind1 on Folders (ParentId, Name)"}) {
        GetConnection()->ExecuteScript(earlier);
        Restart();
        EXPECT_THAT(indexes(), ElementsAre("Folders_ind1")) << earlier;
        EXPECT_EQ(DumpDatabase(), written) << earlier;
        EXPECT_EQ(CountRows("Activities"), 2);
        EXPECT_EQ(FindChildFolderByName(imported, L"ride.fit"), ride);
        // Whether a listed folder has sub-folders, and whether a new folder's name is taken, each seek the index
        // instead of reading the table or every sibling.
        EXPECT_THAT(plan("select 1 from Folders where ParentId = 1"),
                    testing::HasSubstr("USING COVERING INDEX Folders_ind1 (ParentId=?)"));
        EXPECT_THAT(plan("select FolderId from Folders where Name = 'x' and ParentId = 1"),
                    testing::HasSubstr("USING COVERING INDEX Folders_ind1 (ParentId=? AND Name=?)"))
            << earlier;
        // A listing of a folder's children reads what it shows of each from the index.
        EXPECT_THAT(plan("select FolderId, Name, IsSystemDefined from Folders where ParentId = 1"),
                    testing::HasSubstr("USING COVERING INDEX Folders_ind1 (ParentId=?)"))
            << earlier;
    }
}

TEST_F(DatabaseFilesTest, AUnitRecordedOnceAnImportIsOneDataSourceAtTheNextOpeningWithItsActivitiesKept)
{
    // Earlier releases recorded a unit of a maker without a row of its own anew at every import; another unit, and an
    // application of the same product and serial, stay apart.
    constexpr int Imports = 21;
    // Adds a new row at every call, even for values already there. Name, product and maker are the
    // same each time; type 1 is a device and type 0 an application.
    const auto addSource = [](int type, const char* serial) {
        std::int64_t id = 0;
        GetConnection()->ExecuteInsert("insert into DataSources (DataSourceType, Name, SerialNumber, ProductId, "
                                       "ManufacturerId) values (@Type, 'Trail 5', @Serial, '2130', 0)",
                                       id, {{"@Type", type}, {"@Serial", std::string{serial}}});
        return id;
    };
    std::vector<Id_t> activities;
    for (int import = 0; import < Imports; ++import) {
        Activity_t run = sample::MakeRun(import * 3600);
        SaveActivity(run);
        GetConnection()->Execute("update Activities set DataSourceId = @Source where ActivityId = @Activity",
                                 {{"@Source", addSource(1, "3900123")}, {"@Activity", run.row.id}});
        activities.push_back(run.row.id);
    }
    // The oldest row is the one that must survive, as the activities of all 21 imports are to
    // point to it in the end.
    const Id_t kept = *GetConnection()->SelectValue<Id_t>("select min(DataSourceId) from DataSources");
    const Id_t otherUnit = addSource(1, "3900124");
    const Id_t application = addSource(0, "3900123");
    for (const Id_t source : {otherUnit, application}) {
        // Goes on with the start times where the imports stopped, at 21 and then 22 hours, so that
        // no two activities start together.
        Activity_t other = sample::MakeRun(static_cast<int>(CountRows("Activities")) * 3600);
        SaveActivity(other);
        GetConnection()->Execute("update Activities set DataSourceId = @Source where ActivityId = @Activity",
                                 {{"@Source", source}, {"@Activity", other.row.id}});
    }
    ASSERT_EQ(CountRows("DataSources"), Imports + 2);

    // The opening that follows merges the 21 equal rows into one, so 23 sources become 3, while
    // all 23 activities stay.
    Restart();
    EXPECT_EQ(GetConnection()->SelectValues<Id_t>("select DataSourceId from DataSources order by DataSourceId"),
              (std::vector<Id_t>{kept, otherUnit, application}));
    for (const Id_t activity : activities)
        EXPECT_EQ(GetConnection()->SelectValue<Id_t>("select DataSourceId from Activities where ActivityId = @Id",
                                                     {{"@Id", activity}}),
                  kept);
    EXPECT_EQ(CountRows("Activities"), Imports + 2);
    // The lookup names maker 123 and still has to find the row stored with ManufacturerId 0.
    EXPECT_EQ(FindDataSource(DataSourceType_t::Device, 123, L"3900123", L"2130")->id, kept);

    std::string plan;
    GetConnection()->ForEachRow("explain query plan select DataSourceId from DataSources where DataSourceType = 1 and "
                                "ManufacturerId = 0 and SerialNumber = 'x' and ProductId = 'y'",
                                {}, [&](const sql::Query_t& row) { plan += row.GetString("detail"); });
    EXPECT_THAT(plan, testing::HasSubstr("USING COVERING INDEX DataSources_ind1"));
}

/// Unpacks a file that gzip packed.
void Unpack(const fs::path& from, const fs::path& to)
{
    const gzFile in = gzopen(from.c_str(), "rb");
    ASSERT_NE(in, nullptr) << from;
    std::ofstream out{to, std::ios::binary};
    char buffer[1 << 16];
    // gzread gives 0 at the end and a negative number on an error, and both end the loop. gzclose
    // then reports a packed file that was cut short.
    for (int read; (read = gzread(in, buffer, sizeof buffer)) > 0;)
        out.write(buffer, read);
    EXPECT_EQ(gzclose(in), Z_OK);
}

TEST_F(DatabaseFilesTest, AnAccountFileOfTheLastReleaseOpensWithItsDataAndGainsTheFolderTreeIndex)
{
    // As the last release wrote it, before the folders had an index: the account "Ada", with a duathlon and a run each
    // in a folder of its own under "Imported Activities", another run in "My Activities", the course "Loop" in
    // "Hills" under "My Courses" and the workout "Intervals".
    const fs::path path = folder / "Earlier.krd";
    fs::create_directories(folder);
    Unpack(support::SourceFolder() / "libs/data/fdi/test/data/EarlierRelease.krd.gz", path);
    std::vector<std::string> written;
    {
        sql::Database_t file{win::FromFilesystemPath(path)};
        written = DumpDatabase(file);
        ASSERT_FALSE(file.HasRow("select 1 from sqlite_master where type = 'index' and tbl_name = 'Folders'"));
    }
    const auto earlier = DatabaseSummary_t::ReadDatabaseFile(win::FromFilesystemPath(path));
    ASSERT_EQ(earlier->status, Good) << earlier->Describe();
    EXPECT_EQ(earlier->userName, L"Ada");

    // The first opening adds the index and the second finds it there; neither may change the data.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(manager.SelectDatabase(earlier->guid));
        // The dump is equal although the file has gained an index, so it compares the data and not
        // the indexes.
        EXPECT_EQ(DumpDatabase(), written);
        std::string plan;
        GetConnection()->ForEachRow("explain query plan select FolderId from Folders where ParentId = 1 and Name = 'x'",
                                    {}, [&](const sql::Query_t& row) { plan += row.GetString("detail"); });
        EXPECT_THAT(plan, testing::HasSubstr("USING COVERING INDEX Folders_ind1 (ParentId=? AND Name=?)"));

        ASSERT_TRUE(FindChildFolderByName(folder_id::MyActivities, L"Imported Activities"));
        const Id_t imported = *FindChildFolderByName(folder_id::MyActivities, L"Imported Activities");
        const auto activityIn = [](Id_t folderId) {
            return *GetConnection()->SelectValue<Id_t>(
                "select ActivityId from FolderActivities where FolderId = @Folder", {{"@Folder", folderId}});
        };
        // The values of the points, without the ids that storing gives them.
        const auto points = [](const Activity_t& activity) {
            std::vector<TrackPointData_t> all;
            for (const auto& segment : activity.track.segments) {
                for (TrackPointData_t point : segment.points) {
                    // The ids are zeroed in the loaded points and in the sample's, which were
                    // never stored. Segments are joined into one list, so where one ends is not
                    // compared.
                    point.id = point.trackSegmentId = 0;
                    all.push_back(point);
                }
            }
            return all;
        };
        EXPECT_EQ(points(*LoadActivity(activityIn(*FindChildFolderByName(imported, L"ride.fit")))),
                  points(sample::MakeDuathlon()));
        EXPECT_EQ(points(*LoadActivity(activityIn(*FindChildFolderByName(imported, L"run.fit")))),
                  points(sample::MakeRun(9000)));
        EXPECT_EQ(LoadCourse(*GetConnection()->SelectValue<Id_t>("select CourseId from Courses"))->row.name, L"Loop");
        EXPECT_TRUE(FindChildFolderByName(folder_id::MyCourses, L"Hills"));
        EXPECT_EQ(CountRows("Workouts where Name = 'Intervals'"), 1);
        Restart();
    }
}

TEST_F(DatabaseFilesTest, OrphansGoAtTheNextStartAndNotBefore)
{
    Course_t course = sample::MakeCourse(L"Loop");
    SaveCourse(course);
    // Counted before the run is saved, so this is the number of totals rows that belong to the
    // course alone.
    const int courseTotals = CountRows("TotalsTable");
    Activity_t run = sample::MakeRun();
    run.dataSource = DataSourceData_t{.manufacturerId = 1};
    SaveActivity(run);
    DeleteActivity(run.row.id);
    RenameFolder(folder_id::MyCourses, L"Meine Strecken");

    // Opening the file again within the same run clears nothing: the tracks of the course and of
    // the deleted run both stay until the start below.
    manager.ResetConnection();
    EXPECT_EQ(CountRows("Tracks"), 2);

    Restart();
    EXPECT_THAT(GetConnection()->SelectValues<Id_t>("select TrackId from Tracks"), ElementsAre(course.row.trackId));
    EXPECT_EQ(CountRows("TrackPoints"), 61);
    EXPECT_EQ(CountRows("TotalsTable"), courseTotals);
    EXPECT_EQ(CountRows("DataSources"), 0);
    // A start also gives a renamed system folder its own name back.
    EXPECT_EQ(FindChildFolderByName(folder_id::CoursesRoot, L"My Courses"), folder_id::MyCourses);
}

/// As the program starts: the pass over what deleted items left waits until its window has painted.
class DeferredSweepTest : public DatabaseFilesTest {
protected:
    DeferredSweepTest()
    {
        // The callback only counts, so no pass runs until a test calls RunDueSweep() itself.
        FitnessDatabase_t::Instance().DeferSweeps([this] { ++scheduled_; });
    }
    // The callback holds a pointer to this fixture, and the database instance outlives it, so the
    // callback has to be taken out here.
    ~DeferredSweepTest() override { FitnessDatabase_t::Instance().DeferSweeps({}); }

    /// An activity deleted, which leaves its track, and a start.
    void LeaveATrack()
    {
        Activity_t run = sample::MakeRun();
        SaveActivity(run);
        DeleteActivity(run.row.id);
        Restart();
        // Set back between the start and the first query: the count below opens the file, and that
        // opening is what asks for the pass.
        scheduled_ = 0;
        ASSERT_EQ(CountRows("Activities"), 0);
    }

    int scheduled_ = 0;
};

TEST_F(DeferredSweepTest, OpeningLeavesThePassToTheCallThatTheProgramSchedules)
{
    LeaveATrack();
    EXPECT_EQ(CountRows("Tracks"), 1) << "cleared as the file opened";
    EXPECT_EQ(scheduled_, 1);

    EXPECT_TRUE(FitnessDatabase_t::Instance().RunDueSweep());
    EXPECT_EQ(CountRows("Tracks"), 0);
    EXPECT_FALSE(CanUndo()) << "the pass is no step of the user's";
    EXPECT_FALSE(FitnessDatabase_t::Instance().RunDueSweep()) << "once a start";
    EXPECT_EQ(scheduled_, 1);
}

TEST_F(DeferredSweepTest, WaitsForTheNextStartOnceSomethingCanBeUndone)
{
    LeaveATrack();
    CreateFolder(L"New", folder_id::MyCourses);

    // The folder created above can be undone, and that holds the pass back. The track then stays
    // through the next opening as well, until the pass is run after it.
    EXPECT_FALSE(FitnessDatabase_t::Instance().RunDueSweep());
    EXPECT_EQ(CountRows("Tracks"), 1);
    Restart();
    EXPECT_EQ(CountRows("Tracks"), 1);
    EXPECT_TRUE(FitnessDatabase_t::Instance().RunDueSweep());
    EXPECT_EQ(CountRows("Tracks"), 0);
}

TEST_F(DatabaseFilesTest, WhatTheCountsCannotShowIsClearedOnceTheLastClearingIsADayOld)
{
    // Two activities that share one track leave the other track as many rows as references: no count shows it.
    Activity_t first = sample::MakeRun();
    SaveActivity(first);
    Activity_t second = sample::MakeRun(3600);
    SaveActivity(second);
    // This track loses its only reference below. With two tracks and two references left, the
    // numbers still agree.
    const Id_t left = second.row.trackId;
    GetConnection()->Execute("update Activities set TrackId = @Track where ActivityId = @Id",
                             {{"@Track", first.row.trackId}, {"@Id", second.row.id}});

    Restart();
    EXPECT_EQ(CountRows("Tracks where TrackId = " + std::to_string(left)), 1) << "cleared within the day";

    const win::RegKey_t settings = win::ApplicationSettingsKey();
    // Puts the recorded time of the last clearing back to 24 * 3600 = 86400 seconds ago, enough
    // for the start below to clear again.
    for (const std::wstring& name : settings.GetValueNames()) {
        if (name.starts_with(L"LeftoversClearedAt"))
            settings.WriteString(name, std::to_wstring(glo::Time_t{}.GetSeconds() - 24 * 3600));
    }
    Restart();
    EXPECT_EQ(CountRows("Tracks where TrackId = " + std::to_string(left)), 0);
}

TEST_F(DatabaseFilesTest, ChangesWithoutJournalingCannotBeUndone)
{
    CreateFolder(L"First", folder_id::MyCourses);
    {
        const ScopedJournaling_t unchanged{true};
        EXPECT_TRUE(CanUndo());
    }
    {
        const ScopedJournaling_t off{false};
        CreateFolder(L"Second", folder_id::MyCourses);
        // A change made without journaling drops the older step too, so "First" can no longer be
        // undone, and the Undo() and Redo() here do nothing.
        EXPECT_FALSE(CanUndo() || CanRedo());
        Undo();
        Redo();
    }
    CreateFolder(L"Third", folder_id::MyCourses);
    Undo();

    EXPECT_FALSE(CanUndo());
    // "First" and "Second" remain, as only "Third" was undone.
    EXPECT_EQ(GetChildFolders(folder_id::MyCourses).size(), 2u);
}

} // namespace
} // namespace fdi
