/*
 * Generates FIT files, imports them into accounts and opens the main window on such an account.
 * Filling an account runs from creating and selecting the user, through writing the files, to
 * importing them one by one. The selected user and the open account are state shared through
 * singletons, so an account is closed again before another is opened, and each opened window needs
 * its matching close.
 */
#include "ImportedAccounts.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fdi/Connection.h"
#include "fdi/database/FitnessDatabase.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "harness/Benchmark.h"
#include "shell/frame/MainFrame.h"
#include "sql/Savepoint.h"
#include "support/Sandbox.h"

#include <QApplication>

#include <filesystem>
#include <stdexcept>

namespace bench {

std::vector<std::wstring> WriteRuns(int files, unsigned runSeconds, int firstDay, double secondsApart,
                                    fit::testing::Unit_t unit)
{
    const std::filesystem::path folder = support::MakeFolder();
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<std::size_t>(files));
    for (int index = 0; index < files; ++index) {
        // With `firstDay` 2, runs 7,200 seconds apart and index 3, the start is 172,800 + 21,600 =
        // 194,400 seconds after the sample start.
        const glo::Time_t start =
            ko::testing::SampleStart + glo::TimeSpan_t{SecondsPerDay * firstDay + secondsApart * index};
        // A lap is never longer than its run: a run of 60 seconds gets laps of 60, one of an hour
        // laps of 300.
        paths.push_back(
            ko::testing::WriteFitFile(folder / ("Run " + std::to_string(index) + ".fit"),
                                      ko::testing::MakeFitRun(start, runSeconds, std::min(runSeconds, LapSeconds),
                                                              fit::testing::Sport_t::Running, true, unit)));
    }
    return paths;
}

void ImportRuns(int files, unsigned runSeconds, int firstDay, double secondsApart, fit::testing::Unit_t unit)
{
    for (const std::wstring& path : WriteRuns(files, runSeconds, firstDay, secondsApart, unit)) {
        ko::TreeNodePtr_t node;
        // Any result but `Stored` counts as a failure, so the account holds exactly as many
        // imports as asked for.
        if (ko::Database_t::ImportFitActivities(path, node) != ko::ImportResult_t::Stored)
            throw std::runtime_error{"an import failed"};
    }
}

std::string MakeImportedAccount(const std::wstring& name, int files, double secondsApart, fit::testing::Unit_t unit)
{
    auto& store = fds::Database_t::Instance();
    std::string guid = store.CreateUser({.name = name, .profile = {}});
    store.SelectUserDatabase(guid);
    auto& front = ko::Database_t::Instance();
    front.Initialize();
    {
        // One commit for all the imports: the account is the same, and made without a sync of the disk for each file.
        sql::Savepoint_t all{*fdi::GetConnection()};
        ImportRuns(files, ShortRunSeconds, 0, secondsApart, unit);
        // The savepoint is released and its scope left before the account is closed below.
        all.Release();
    }
    front.CloseUser();
    return guid;
}

std::unique_ptr<ko::MainFrame_t> OpenWindow(const std::string& guid)
{
    fdi::FitnessDatabase_t::Instance().DeferSweeps([] {});
    fds::Database_t::Instance().SelectUserDatabase(guid);
    auto& front = ko::Database_t::Instance();
    front.Initialize();
    auto frame = std::make_unique<ko::MainFrame_t>();
    frame->show();
    front.Reload();
    frame->UpdateFrame();
    QApplication::processEvents();
    // Grabbing renders the whole window, so a caller's timing includes the painting.
    Keep(frame->grab());
    return frame;
}

void CloseWindow(std::unique_ptr<ko::MainFrame_t>& frame)
{
    // The window goes before the account it shows is closed, and the caller's pointer is left
    // null.
    frame.reset();
    ko::Database_t::Instance().CloseUser();
}

} // namespace bench
