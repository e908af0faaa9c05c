/*
 * Checks how a manager opens a database file: it reads the stored version, brings an older file to
 * version 3 and refuses a newer or inconsistent one. Each test writes a starting file through the
 * NotesManager_t constructor, then calls GetConnection, where the check and any upgrade happen.
 * The manager notes the version that each upgrade starts from, so the tests can tell whether one
 * ran, and how often.
 */
#include "sql/DBManager.h"
#include "glo/win/Path.h"
#include "sql/Database.h"
#include "sql/SqlException.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace sql {
namespace {

using testing::HasSubstr;

/// Manages version 3 of a database of notes.
class NotesManager_t : public DBManager_t {
public:
    explicit NotesManager_t(const std::string& existingFile) : DBManager_t({"Notes", "Notes", 3})
    {
        // The temporary connection ends with this statement, before the manager opens the file.
        // `path` is ready here, but not yet while the base constructor runs.
        Database_t{win::FromFilesystemPath(path)}.ExecuteScript(existingFile);
    }

    const std::filesystem::path path = support::MakeFolder() / "notes.db";
    std::string upgradeScript = "create table if not exists Notes (Text)";
    std::vector<int> upgradesFrom;

private:
    std::wstring GetDatabasePath() override { return win::FromFilesystemPath(path); }

    void UpgradeSchema(DatabaseIntf_t& connection, int fromVersion) override
    {
        // Noted before the script runs, so an attempt that throws counts too.
        upgradesFrom.push_back(fromVersion);
        connection.ExecuteScript(upgradeScript);
    }
};

const std::string NotesTable = "create table Notes (Text);";
const std::string VersionTable = "create table NotesDatabaseVersion (VersionNumber);";

std::string FileOfVersion(const std::string& version)
{
    return NotesTable + VersionTable + "insert into NotesDatabaseVersion values (" + version + ")";
}

TEST(DBManager, BringsOlderFilesToTheLatestVersion)
{
    // An empty file counts as version 0; one with Notes but no version, whether the table is
    // missing or holds null, as 1. Version 3 is current, so no upgrade runs.
    const std::pair<std::string, std::vector<int>> cases[]{{"", {0}},
                                                           {NotesTable, {1}},
                                                           {FileOfVersion("null"), {1}},
                                                           {FileOfVersion("2"), {2}},
                                                           {FileOfVersion("3"), {}}};
    for (const auto& [file, upgradesFrom] : cases) {
        SCOPED_TRACE(file);
        NotesManager_t manager{file};

        EXPECT_THAT(manager.GetConnection()->SelectValues<int>("select * from NotesDatabaseVersion"),
                    testing::ElementsAre(3));
        EXPECT_EQ(manager.upgradesFrom, upgradesFrom);
    }
}

TEST(DBManager, RefusesNewerAndBrokenFilesUntouched)
{
    const std::pair<std::string, std::string> cases[]{{FileOfVersion("4"), "User has later version"},
                                                      {NotesTable + VersionTable, "Version table empty"},
                                                      {VersionTable, "Has version table but no critical table"}};
    for (const auto& [file, problem] : cases) {
        NotesManager_t manager{file};
        const std::string before = support::ReadFile(manager.path);

        EXPECT_THAT([&] { manager.GetConnection(); },
                    testing::ThrowsMessage<SqlOpenException_t>(HasSubstr("LatestVersion:3\nProblem:" + problem)));
        EXPECT_EQ(support::ReadFile(manager.path), before);
    }
}

TEST(DBManager, FailedUpgradeLeavesNothingAndIsTriedAgain)
{
    NotesManager_t manager{""};
    // Creates Notes, then fails. Had Notes stayed, the next attempt would fail too, as NotesTable
    // lacks `if not exists`.
    manager.upgradeScript = NotesTable + "nonsense";
    EXPECT_THROW(manager.GetConnection(), SqlException_t);

    manager.upgradeScript = NotesTable;
    manager.GetConnection();
    EXPECT_THAT(manager.upgradesFrom, testing::ElementsAre(0, 0));
}

TEST(DBManager, SharesOneConnectionAndChecksAgainOnlyAfterAReset)
{
    NotesManager_t manager{""};
    const auto connection = manager.GetConnection();
    // 4 is newer than 3, but the shared connection is handed out again without a look at it until
    // ResetConnection.
    connection->Execute("update NotesDatabaseVersion set VersionNumber = 4");
    EXPECT_EQ(manager.GetConnection().Get(), connection.Get());

    manager.ResetConnection();
    EXPECT_THROW(manager.GetConnection(), SqlOpenException_t);
}

} // namespace
} // namespace sql
