#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/testing/BareDatabase.h"
#include "harness/Benchmark.h"
#include "support/Sandbox.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Importing FIT files of an hour each, set against storing as many tracks of an hour with SQLite alone.

namespace {

constexpr int FileCount = 200;
constexpr std::uint32_t HourSeconds = 3600;
constexpr std::uint32_t LapSeconds = 300;
/// Turns of each side whose ratios give the median: a turn takes over a second of disk and processor, which the rest of
/// a busy machine's work shares unevenly.
constexpr int Turns = 7;

using fdi::bare::StartNewDatabase;

std::vector<std::wstring> WriteHourFiles()
{
    const std::filesystem::path folder = support::MakeFolder();
    std::vector<std::wstring> paths;
    for (int file = 0; file < FileCount; ++file) {
        const glo::Time_t start = ko::testing::SampleStart + glo::TimeSpan_t{86400.0 * file};
        paths.push_back(ko::testing::WriteFitFile(folder / ("Run " + std::to_string(file) + ".fit"),
                                                  ko::testing::MakeFitRun(start, HourSeconds, LapSeconds)));
    }
    return paths;
}

/// Writes out what the turn before left for the disk, outside the times: the commits of each turn then wait for their
/// own pages alone, not behind those of the other side's last turn.
void SettleFileSystem()
{
    const int folder = open(support::SandboxFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folder >= 0 && syncfs(folder) == 0;
    if (folder >= 0)
        close(folder);
    if (!synced)
        throw std::runtime_error{"The file system cannot be synced"};
}

/// The floor: each track's points through one prepared statement of SQLite's own interface, in a transaction.
class BareStore_t {
public:
    void StoreHour(std::int32_t start)
    {
        const auto segmentId = Run("begin; insert into Tracks (DateCreated) values (0);"
                                   "insert into TrackSegments (TrackId) values (last_insert_rowid())");
        for (std::uint32_t second = 0; second <= HourSeconds; ++second) {
            int parameter = 0;
            sqlite3_bind_int64(insert_, ++parameter, segmentId);
            sqlite3_bind_int(insert_, ++parameter, start + static_cast<std::int32_t>(second));
            sqlite3_bind_int(insert_, ++parameter, 596'523'235 + static_cast<int>(second));
            sqlite3_bind_int(insert_, ++parameter, 83'886'080);
            sqlite3_bind_double(insert_, ++parameter, 100);
            sqlite3_bind_double(insert_, ++parameter, second * 3.0);
            sqlite3_bind_int(insert_, ++parameter, 120 + static_cast<int>(second % 40));
            sqlite3_bind_int(insert_, ++parameter, 85);
            sqlite3_bind_double(insert_, ++parameter, 3.0);
            Check(sqlite3_step(insert_) == SQLITE_DONE);
            sqlite3_reset(insert_);
        }
        Run("commit");
    }

private:
    sqlite3_int64 Run(const char* script) const { return database_.Run(script); }
    void Check(bool succeeded) const { database_.Check(succeeded); }

    fdi::bare::BareDatabase_t database_{"insert into TrackPoints (TrackSegmentId, PointTime, Latitude, Longitude, "
                                        "Altitude, DistanceFromStart, HeartRate, Cadence, Speed) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"};
    sqlite3_stmt* const insert_ = database_.GetStatement();
};

bench::Result_t CompareImporting()
{
    const std::vector<std::wstring> paths = WriteHourFiles();
    const auto imports = [&] {
        StartNewDatabase(true);
        SettleFileSystem();
        return bench::Seconds([&] {
            for (const std::wstring& path : paths) {
                ko::TreeNodePtr_t folder;
                if (ko::Database_t::ImportFitActivities(path, folder) != ko::ImportResult_t::Stored)
                    throw std::runtime_error{"an import failed"};
            }
        });
    };
    const auto bare = [&] {
        StartNewDatabase(false);
        BareStore_t store;
        SettleFileSystem();
        return bench::Seconds([&] {
            for (int file = 0; file < FileCount; ++file)
                store.StoreHour(ko::testing::SampleStart.GetSeconds() + file * 86400);
        });
    };
    return bench::Compare(imports, bare, Turns);
}

const bench::Benchmark_t importFit{"import-fit", 1.5, CompareImporting};

} // namespace
