#include "ImportedAccounts.h"
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fdb/history/History.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "fds/users/NewUser.h"
#include "glo/bin/memstream.h"
#include "harness/Benchmark.h"
#include "shell/frame/MainFrame.h"
#include "shell/list/ListView.h"
#include "shell/trees/AbstractTree.h"

#include <QApplication>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>

// The main window on a history of 5,000 activities, set against one of 50: opening it filled, and showing a
// selected activity in every pane. And opening it on 50,000 activities over the same years as the 5,000, so that both
// have the same weeks and only the number of activities grows. And opening it on 5,000 imported files, each in a
// folder of its own under "Imported Activities" as File > Import leaves it, set against 500.

namespace {

constexpr int LargeHistory = 5000;
constexpr int SmallHistory = 50;
constexpr int HugeHistory = 50'000;
constexpr int ManyImports = 5000;
constexpr int FewImports = 500;
constexpr int HugeImports = 50000;
constexpr std::uint32_t RunSeconds = 60;
constexpr double SecondsPerDay = 86400;

/// An account with that many activities, a day apart or `secondsApart`. Returns its Guid.
std::string MakeAccount(const std::wstring& name, int activities, double secondsApart = SecondsPerDay)
{
    auto& store = fds::Database_t::Instance();
    std::string guid = store.CreateUser({.name = name, .profile = {}});
    fdb::History_t history;
    for (int index = 0; index < activities; ++index) {
        const glo::Bytes_t bytes = ko::testing::MakeFitRun(
            ko::testing::SampleStart + glo::TimeSpan_t{secondsApart * index}, RunSeconds, RunSeconds);
        bin::imemstream stream{bytes};
        fdb::History_t one;
        ko::Database_t::BuildFdbActivitiesFromFit(one, stream);
        history.Append(std::move(one));
    }
    store.AddActivities(history, false);
    return guid;
}

const std::string& LargeAccount()
{
    static const std::string guid = MakeAccount(L"Large", LargeHistory);
    return guid;
}

const std::string& SmallAccount()
{
    static const std::string guid = MakeAccount(L"Small", SmallHistory);
    return guid;
}

const std::string& HugeAccount()
{
    static const std::string guid = MakeAccount(L"Huge", HugeHistory, SecondsPerDay * LargeHistory / HugeHistory);
    return guid;
}

double TimeStart(const std::string& guid)
{
    std::unique_ptr<ko::MainFrame_t> frame;
    const double seconds = bench::Seconds([&] { frame = bench::OpenWindow(guid); });
    bench::CloseWindow(frame);
    return seconds;
}

/// Selects the most recent activity's item, as a click does, and paints the panes that show it: the list sheet and
/// what lies below it. The tree itself is left out, since it paints as many rows as the window has room for, and a
/// small history cannot fill it.
double TimeSelect(const std::string& guid)
{
    std::unique_ptr<ko::MainFrame_t> frame = bench::OpenWindow(guid);
    ko::AbstractTree_t& tree = frame->GetActiveTree();
    // Away from the activity first, so that the click changes the selection; then back into view, since a click
    // lands only on a row that is on show.
    QTreeWidgetItem* activity = tree.currentItem();
    tree.setCurrentItem(tree.topLevelItem(0));
    QApplication::processEvents();
    tree.scrollToItem(activity);
    QApplication::processEvents();
    QWidget& panes = *frame->GetListView().parentWidget();
    const double seconds = bench::Seconds([&] {
        tree.setCurrentItem(activity);
        QApplication::processEvents();
        bench::Keep(panes.grab());
    });
    bench::CloseWindow(frame);
    return seconds;
}

const bench::Benchmark_t start{"start", 1.25, [] {
                                   const std::string& large = LargeAccount();
                                   const std::string& small = SmallAccount();
                                   return bench::Compare([&] { return TimeStart(large); },
                                                         [&] { return TimeStart(small); });
                               }};

const bench::Benchmark_t startLarge{"start-large", 2, [] {
                                        const std::string& huge = HugeAccount();
                                        const std::string& large = LargeAccount();
                                        return bench::Compare([&] { return TimeStart(huge); },
                                                              [&] { return TimeStart(large); });
                                    }};

const bench::Benchmark_t startImported{
    "start-imported", 2, [] {
        const std::string many = bench::MakeImportedAccount(L"Many imports", ManyImports);
        const std::string few = bench::MakeImportedAccount(L"Few imports", FewImports);
        return bench::Compare([&] { return TimeStart(many); }, [&] { return TimeStart(few); });
    }};

/// Imports every two hours for eleven years, each in its folder beside the others, against a tenth of them: the tree
/// must open in time that grows with the folders, not with their square.
const bench::Benchmark_t startImportedLarge{
    "start-imported-large", 2.5, [] {
        constexpr double HoursApart = 2 * 3600;
        const std::string huge = bench::MakeImportedAccount(L"Huge imports", HugeImports, HoursApart);
        const std::string many = bench::MakeImportedAccount(L"Many imports", ManyImports, HoursApart);
        return bench::Compare([&] { return TimeStart(huge); }, [&] { return TimeStart(many); });
    }};

const bench::Benchmark_t startMemory{"start-memory", 1.3, [] {
                                         const std::string& large = LargeAccount();
                                         const std::string& small = SmallAccount();
                                         return bench::CompareMemory(
                                             [&] {
                                                 auto frame = bench::OpenWindow(large);
                                                 bench::CloseWindow(frame);
                                             },
                                             [&] {
                                                 auto frame = bench::OpenWindow(small);
                                                 bench::CloseWindow(frame);
                                             });
                                     }};

const bench::Benchmark_t select{"select", 1.5, [] {
                                    const std::string& large = LargeAccount();
                                    const std::string& small = SmallAccount();
                                    return bench::Compare([&] { return TimeSelect(large); },
                                                          [&] { return TimeSelect(small); });
                                }};

} // namespace
