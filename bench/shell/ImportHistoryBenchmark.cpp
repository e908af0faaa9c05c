#include "ImportedAccounts.h"
#include "accounts/Database.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "harness/Benchmark.h"

#include <string>

// Importing 200 FIT files of an hour each through the import command into an account that already holds 50,000
// imported files, each in its folder, against importing them into a new, empty account. All come from one unit of a
// maker that the account's table of manufacturers does not list, as many units' makers are not.

namespace {

constexpr int HistoryFiles = 50'000;
constexpr double HistorySecondsApart = 2 * 3600;
/// The day after the history's last run.
constexpr int FirstImportDay = static_cast<int>(HistoryFiles * HistorySecondsApart / bench::SecondsPerDay) + 1;
constexpr fit::testing::Unit_t ForeignUnit{.manufacturer = 123, .product = 2130, .serialNumber = 3'900'123};
constexpr int ImportedFiles = 200;
constexpr int Runs = 3;

/// The seconds that importing the files into the account takes. Each run's files lie after the history and after
/// the runs before it, so that every import stores them anew.
double TimeImports(const std::string& guid, int& firstDay)
{
    fds::Database_t::Instance().SelectUserDatabase(guid);
    auto& front = ko::Database_t::Instance();
    front.Initialize();
    const double seconds = bench::Seconds(
        [&] { bench::ImportRuns(ImportedFiles, bench::HourRunSeconds, firstDay, bench::SecondsPerDay, ForeignUnit); });
    firstDay += ImportedFiles;
    front.CloseUser();
    return seconds;
}

const bench::Benchmark_t importHistory{
    "import-history", 1.2, [] {
        const std::string history =
            bench::MakeImportedAccount(L"History", HistoryFiles, HistorySecondsApart, ForeignUnit);
        int historyDay = FirstImportDay;
        int emptyCount = 0;
        return bench::Compare([&] { return TimeImports(history, historyDay); },
                              [&] {
                                  int firstDay = FirstImportDay;
                                  const std::string empty = fds::Database_t::Instance().CreateUser(
                                      {.name = L"Empty " + std::to_wstring(++emptyCount), .profile = {}});
                                  return TimeImports(empty, firstDay);
                              },
                              Runs);
    }};

} // namespace
