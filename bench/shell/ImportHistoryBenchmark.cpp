#include "ImportedAccounts.h"
#include "accounts/Database.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/win/MessageBox.h"
#include "harness/Benchmark.h"
#include "shell/commands/Commands.h"
#include "shell/frame/MainFrame.h"

#include <fmt/core.h>

#include <stdexcept>
#include <string>

// Importing 200 FIT files at once through the window, the tree's showing of them included, into an account that
// already holds 50,000 imported files, each in its folder, against importing them into a new, empty account: runs of an
// hour, and runs of six minutes, in which what grows with the history weighs more. All come from one unit of a maker
// that the account's table of manufacturers does not list, as many units' makers are not. The figure is the worse of
// the two.

namespace {

constexpr int HistoryFiles = 50'000;
constexpr double HistorySecondsApart = 2 * 3600;
/// The day after the history's last run.
constexpr int FirstImportDay = static_cast<int>(HistoryFiles * HistorySecondsApart / bench::SecondsPerDay) + 1;
constexpr fit::testing::Unit_t ForeignUnit{.manufacturer = 123, .product = 2130, .serialNumber = 3'900'123};
constexpr int ImportedFiles = 200;
constexpr unsigned ShortRunSeconds = 360;

/// The processor seconds that importing the files into the account through the window takes, until the tree shows
/// them, on the worker and the window's thread together: a busy machine would stretch their wall-clock time more than
/// the work's own growth. Each run's files lie after the history and after the runs before it, so that every import
/// stores them anew.
double TimeImports(const std::string& guid, unsigned runSeconds, int& firstDay)
{
    const auto paths = bench::WriteRuns(ImportedFiles, runSeconds, firstDay, bench::SecondsPerDay, ForeignUnit);
    firstDay += ImportedFiles;
    auto frame = bench::OpenWindow(guid);
    // The count of the files imported, which the user reads after the figure's end, is answered at once.
    const auto previous = win::SetMessageBoxHandler([](const win::MessageBox_t&) { return win::Answer_t::Ok; });
    const double seconds = bench::ProcessSeconds([&] { ko::ImportHistoryFiles(paths); });
    win::SetMessageBoxHandler(previous);
    if (ko::Database_t::Instance().GetSelectedNode() == nullptr)
        throw std::runtime_error{"the tree shows no imported file"};
    bench::CloseWindow(frame);
    return seconds;
}

bench::Result_t CompareImports(const std::string& history, int& historyDay, unsigned runSeconds)
{
    int emptyCount = 0;
    return bench::Compare(
        [&] { return TimeImports(history, runSeconds, historyDay); },
        [&] {
            int firstDay = FirstImportDay;
            const std::string empty = fds::Database_t::Instance().CreateUser(
                {.name = L"Empty " + std::to_wstring(runSeconds) + L" " + std::to_wstring(++emptyCount),
                 .profile = {}});
            return TimeImports(empty, runSeconds, firstDay);
        });
}

const bench::Benchmark_t importHistory{
    "import-history", 1.2, [] {
        const std::string history =
            bench::MakeImportedAccount(L"History", HistoryFiles, HistorySecondsApart, ForeignUnit);
        int historyDay = FirstImportDay;
        bench::Result_t worst;
        for (const unsigned runSeconds : {bench::HourRunSeconds, ShortRunSeconds}) {
            const bench::Result_t result = CompareImports(history, historyDay, runSeconds);
            fmt::print("  runs of {} s: ratio={:.2f} measured={:.4g}s floor={:.4g}s\n", runSeconds, *result.ratio,
                       result.measured, result.floor);
            if (!worst.ratio || *result.ratio > *worst.ratio)
                worst = result;
        }
        return worst;
    }};

} // namespace
