#include "fdi/Connection.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/testing/SampleRecords.h"
#include "harness/Benchmark.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int ActivityCount = 200;
constexpr int PointCount = 3600;
constexpr int LapSeconds = 300;
constexpr int StoreRuns = 3;

fdi::Activity_t MakeHourRun()
{
    fdi::Activity_t run{{.sportId = fdi::sample::Running}, fdi::sample::MakeTrack(0, PointCount - 1, 1)};
    for (int start = 0; start < PointCount; start += LapSeconds)
        run.laps.push_back(fdi::sample::MakeLap(start, start + LapSeconds));
    return run;
}

/// Makes an empty database the current one and opens it.
void StartDatabase(bool journaling)
{
    fdi::DatabaseManager_t::Instance().SetJournalingEnabled(journaling);
    fdi::DatabaseManager_t::Instance().NewDatabase();
    fdi::GetConnection();
}

/// The current database through SQLite's own interface, with one prepared statement.
class BareDatabase_t {
public:
    explicit BareDatabase_t(const std::string& statementText)
    {
        const auto path = fdi::GetConnection()->SelectValue<std::string>("select file from pragma_database_list");
        sqlite3* handle = nullptr;
        const int opened = sqlite3_open(path->c_str(), &handle);
        handle_.reset(handle);
        Check(opened == SQLITE_OK);
        Run("pragma foreign_keys = true");
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(handle, statementText.c_str(), -1, &statement, nullptr) == SQLITE_OK);
        statement_.reset(statement);
    }

    sqlite3_stmt* GetStatement() const { return statement_.get(); }

    /// Returns the id of the row inserted last.
    sqlite3_int64 Run(const char* script) const
    {
        Check(sqlite3_exec(handle_.get(), script, nullptr, nullptr, nullptr) == SQLITE_OK);
        return sqlite3_last_insert_rowid(handle_.get());
    }

    void Check(bool succeeded) const
    {
        if (!succeeded)
            throw std::runtime_error{sqlite3_errmsg(handle_.get())};
    }

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle_{nullptr, sqlite3_close};
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement_{nullptr, sqlite3_finalize};
};

void StoreBare(const BareDatabase_t& database, const fdi::Activity_t& run)
{
    const auto segmentId = database.Run("begin; insert into Tracks (DateCreated) values (0);"
                                        "insert into TrackSegments (TrackId) values (last_insert_rowid())");
    sqlite3_stmt* insert = database.GetStatement();
    for (const fdi::TrackPointData_t& point : run.track.segments.front().points) {
        int parameter = 0;
        sqlite3_bind_int64(insert, ++parameter, segmentId);
        sqlite3_bind_int(insert, ++parameter, point.pointTime.GetSeconds());
        sqlite3_bind_int(insert, ++parameter, *point.latitude);
        sqlite3_bind_int(insert, ++parameter, *point.longitude);
        sqlite3_bind_double(insert, ++parameter, *point.altitude);
        sqlite3_bind_double(insert, ++parameter, *point.distanceFromStart);
        sqlite3_bind_int(insert, ++parameter, *point.heartRate);
        sqlite3_bind_int(insert, ++parameter, *point.cadence);
        sqlite3_bind_double(insert, ++parameter, *point.speed);
        database.Check(sqlite3_step(insert) == SQLITE_DONE);
        sqlite3_reset(insert);
    }
    database.Run("commit");
}

double TimeForEachActivity(const bench::Work_t& work)
{
    return bench::Seconds([&] {
        for (int i = 0; i < ActivityCount; ++i)
            work();
    });
}

bench::Result_t CompareStoring(bool journaling)
{
    const fdi::Activity_t run = MakeHourRun();
    const auto ours = [&] {
        StartDatabase(journaling);
        return TimeForEachActivity([&] {
            fdi::Activity_t copy = run;
            fdi::SaveActivity(copy);
        });
    };
    const auto bare = [&] {
        StartDatabase(false);
        const BareDatabase_t database{
            "insert into TrackPoints (TrackSegmentId, PointTime, Latitude, Longitude, Altitude, "
            "DistanceFromStart, HeartRate, Cadence, Speed) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"};
        return TimeForEachActivity([&] { StoreBare(database, run); });
    };
    return bench::Compare(ours, bare, StoreRuns);
}

void LoadBare(const BareDatabase_t& database, fdi::Id_t trackId)
{
    sqlite3_stmt* select = database.GetStatement();
    const int columnCount = sqlite3_column_count(select);
    sqlite3_bind_int64(select, 1, trackId);
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int column = 0; column < columnCount; ++column)
            bench::Keep(sqlite3_column_double(select, column));
    sqlite3_reset(select);
}

bench::Result_t CompareLoading()
{
    StartDatabase(false);
    fdi::Activity_t run = MakeHourRun();
    fdi::SaveActivity(run);
    const BareDatabase_t database{"select p.* from TrackSegments s join TrackPoints p using (TrackSegmentId) "
                                  "where s.TrackId = ? order by s.TrackSegmentId, p.PointTime"};
    return bench::Compare([&] { return TimeForEachActivity([&] { bench::Keep(fdi::LoadActivity(run.row.id)); }); },
                          [&] { return TimeForEachActivity([&] { LoadBare(database, run.row.trackId); }); });
}

const bench::Benchmark_t store{"db-store", 2, [] { return CompareStoring(false); }};
const bench::Benchmark_t storeWithUndo{"db-store-undo", 5, [] { return CompareStoring(true); }};
const bench::Benchmark_t load{"db-load", 2, CompareLoading};

} // namespace
