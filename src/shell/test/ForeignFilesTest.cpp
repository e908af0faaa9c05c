#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "backup/BackupRestoreDialog.h"
#include "backup/BackupUserDialog.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/win/Path.h"
#include "glo/win/RegValue.h"
#include "glo/win/Registry.h"
#include "glo/win/testing/Uncommitted.h"
#include "shell/Application.h"
#include "shell/Registry.h"
#include "shell/commands/Ids.h"
#include "shell/frame/MainFrame.h"
#include "shell/testing/MainWindow.h"
#include "shell/trees/AbstractTree.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ko {
namespace {

namespace fs = std::filesystem;

void RunCommand(afx::CommandId_t command)
{
    MainFrame_t::Instance().GetCommands().Update();
    MainFrame_t::Instance().GetCommands().Get(command).trigger();
}

/// Selects the first activity of the tree, as the user does before an export.
void SelectAnActivity()
{
    AbstractTree_t& tree = MainFrame_t::Instance().GetActiveTree();
    for (int index = 0; index < tree.topLevelItemCount(); ++index) {
        if (QTreeWidgetItem* found = testing::FindItemBelow(*tree.topLevelItem(index), fds::NodeType_t::Activity,
                                                            [](QTreeWidgetItem&) { return true; })) {
            tree.setCurrentItem(found);
            return;
        }
    }
    FAIL() << "no activity in the tree";
}

/// Files that another program keeps in the folders that the user chose, of names that ours have too, and older than
/// a minute, beyond which a file of ours that its writer left would be taken. Written again before each step, so that
/// each is shown to leave them alone.
class OtherProgramsFiles_t {
public:
    OtherProgramsFiles_t(const fs::path& backups, const fs::path& exports)
    {
        for (const char* name : {".deadbeef.tmp", ".0badcafe.tmp", ".12345678.tmp-journal", ".12345678.tmp-wal"})
            paths_.push_back(backups / name);
        for (const char* name : {".a1b2c3d4.tmp", ".77777777.tmp-wal"})
            paths_.push_back(exports / name);
    }

    void Place() const
    {
        const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours{1};
        for (const fs::path& path : paths_)
            fs::last_write_time(support::WriteFile(path, "another program's " + path.filename().string()), anHourAgo);
    }

    void ExpectKeptBy(const std::string& step) const
    {
        for (const fs::path& path : paths_)
            EXPECT_TRUE(fs::exists(path)) << path << " is gone after " << step;
    }

private:
    std::vector<fs::path> paths_;
};

/// Ann's backups in the folder, which are named with their date first by default. With `remove`, they go.
int CountBackups(const fs::path& folder, bool remove = false)
{
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator{folder}) {
        if (entry.path().filename().string().ends_with("_Ann_kodatabasebackup.krd")) {
            ++count;
            if (remove)
                fs::remove(entry.path());
        }
    }
    return count;
}

using ForeignFiles = fdi::DatabaseTest_t;

TEST_F(ForeignFiles, SurviveStartsBackupsAndExportsInTheFoldersThatTheUserChose)
{
    // Backups into the user's documents and an export to a folder beside them, as a user sets them.
    const fs::path home{std::getenv("HOME")};
    const fs::path documents = home / "Documents";
    const fs::path exports = home / "Exports";
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(
        win::FromFilesystemPath(documents));
    const OtherProgramsFiles_t others{documents, exports};
    others.Place();
    // What a backup of ours that was killed before its end left, which the next start removes.
    const fs::path ours = win::ToFilesystemPath(
        win::testing::LeaveUncommitted(win::FromFilesystemPath(documents / "Ann_kodatabasebackup.krd")));
    ASSERT_TRUE(fs::exists(ours));

    fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
    Registry_t::Instance().SetView(Registry_t::ViewType_t::History);
    for (const std::string exported : {"acts.kwx", "rides.kwx"}) {
        const bool first = exported == "acts.kwx";
        const std::string start = first ? "the first start" : "the second start";
        others.Place();
        Application_t application;
        ASSERT_TRUE(application.InitInstance({}));
        ASSERT_TRUE(MainFrame_t::Exists());
        others.ExpectKeptBy(start);
        EXPECT_FALSE(fs::exists(ours)) << "our own leftover is kept after " << start;
        if (first) {
            afx::testing::ModalScript_t script;
            script.ChooseFile(testing::WriteFitFile(support::MakeFolder() / "a.fit",
                                                    testing::MakeFitRun(testing::SampleStart, 300, 100)));
            RunCommand(commands::ImportHistory);
        }
        // Two backups within a second would take one name.
        CountBackups(documents, true);
        others.Place();
        {
            afx::testing::ModalScript_t script;
            script.Then<BackupUserDialog_t>([](BackupUserDialog_t& dialog) { afx::testing::Click(dialog, "ok"); })
                .Then<BackupRestoreDialog_t>([](BackupRestoreDialog_t& dialog) {
                    afx::testing::WaitUntil([&] { return dialog.IsFinished(); });
                    afx::testing::Click(dialog, "cancel");
                });
            RunCommand(commands::Backup);
        }
        EXPECT_EQ(CountBackups(documents), 1);
        others.ExpectKeptBy("a backup");
        SelectAnActivity();
        others.Place();
        {
            afx::testing::ModalScript_t script;
            script.ChooseFile(win::FromFilesystemPath(exports / exported));
            RunCommand(commands::Export);
        }
        EXPECT_TRUE(fs::exists(exports / exported));
        others.ExpectKeptBy("an export");
        application.ExitInstance();
    }
    win::ApplicationSettingsKey().DeleteValue(L"BackupFilePath");
}

} // namespace
} // namespace ko
