/*
 * Times listing one week of a folder and its totals in a history of 5000 runs against one of 50,
 * to show how far the cost depends on what lies outside the week. MakeHistory builds both
 * databases before any timing, and TimeListingOfAWeek selects the one it needs by Guid.
 */
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/items/FolderListings.h"
#include "fdi/testing/SampleRecords.h"
#include "fdi/totals/TotalViewQueries.h"
#include "harness/Benchmark.h"
#include "sql/Savepoint.h"

namespace {

using fdi::folder_id::MyActivities;

constexpr int SecondsPerDay = 24 * 3600;

/// A new database with a run a day, the last on the day of the sample times. Returns its Guid.
std::string MakeHistory(int days)
{
    fdi::DatabaseManager_t::Instance().NewDatabase();
    const auto connection = fdi::GetConnection();
    // Holds all the inserts in one transaction; a commit for each of 5000 runs would make the
    // preparation very slow.
    sql::Savepoint_t savepoint{*connection};
    // Counts up to day 0: for 50 days it goes from -49 to 0.
    for (int day = 1 - days; day <= 0; ++day) {
        fdi::Activity_t run = fdi::sample::MakeRun(day * SecondsPerDay);
        fdi::SaveActivityInFolder(run, MyActivities);
    }
    savepoint.Release();
    return fdi::DatabaseManager_t::Instance().GetCurrentDatabase()->guid;
}

double TimeListingOfAWeek(const std::string& guid)
{
    constexpr int Repetitions = 200;
    // Seven days, from day -20 to the second before day -13 begins. Even the short history reaches
    // back to day -49, so both have the same runs in this week.
    const glo::Time_t from = fdi::sample::At(-20 * SecondsPerDay);
    const glo::Time_t to = fdi::sample::At(-13 * SecondsPerDay - 1);
    fdi::DatabaseManager_t::Instance().SelectDatabase(guid);
    fdi::GetConnection(); // Opening the file stays out of the figure.
    return bench::Seconds([&] {
        for (int i = 0; i < Repetitions; ++i) {
            bench::Keep(fdi::GetFolderWeekActivityItems(MyActivities, from, to));
            bench::Keep(fdi::GetFolderPeriodTotalViews(MyActivities, from, to));
        }
    });
}

bench::Result_t CompareLongAndShortHistory()
{
    const fdi::ScopedJournaling_t off{false};
    const std::string longHistory = MakeHistory(5000);
    const std::string shortHistory = MakeHistory(50);
    return bench::Compare([&] { return TimeListingOfAWeek(longHistory); },
                          [&] { return TimeListingOfAWeek(shortHistory); });
}

const bench::Benchmark_t week{"db-week", 2, CompareLongAndShortHistory};

} // namespace
