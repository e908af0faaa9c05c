/*
 * Times storing and loading an hour's run through fdi against hand-written SQLite statements on
 * the same tables. Each figure covers 200 activities, stored one after another or loaded as the
 * same one again and again. Databases are created and statements prepared before the clock starts.
 * Storing is measured with journaling off and on, while its bare counterpart has it off both
 * times.
 */
#include "fdi/Connection.h"
#include "fdi/activity/ActivityLoading.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/testing/BareDatabase.h"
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

// Points at seconds 0 to 3599 and laps that start every 300 seconds, which makes 12 laps, the last
// from 3300 to 3600.
fdi::Activity_t MakeHourRun()
{
    fdi::Activity_t run{{.sportId = fdi::sample::Running}, fdi::sample::MakeTrack(0, PointCount - 1, 1)};
    for (int start = 0; start < PointCount; start += LapSeconds)
        run.laps.push_back(fdi::sample::MakeLap(start, start + LapSeconds));
    return run;
}

using fdi::bare::BareDatabase_t;
using fdi::bare::StartNewDatabase;

// Stores the least that holds the track: a track row, a segment row and the points of the first
// segment. The laps and the activity's own row are not written here.
void StoreBare(const BareDatabase_t& database, const fdi::Activity_t& run)
{
    // The transaction begun here lasts until the commit below. Without it SQLite would commit
    // after each of the 3600 points. The second insert takes the new track's id from
    // last_insert_rowid(), and the points then refer to segmentId.
    const auto segmentId = database.Run("begin; insert into Tracks (DateCreated) values (0);"
                                        "insert into TrackSegments (TrackId) values (last_insert_rowid())");
    sqlite3_stmt* insert = database.GetStatement();
    for (const fdi::TrackPointData_t& point : run.track.segments.front().points) {
        // SQLite numbers parameters from 1, hence the increment before each use. The order of the
        // binds must follow the column list of the insert in CompareStoring.
        int parameter = 0;
        sqlite3_bind_int64(insert, ++parameter, segmentId);
        sqlite3_bind_int(insert, ++parameter, point.pointTime.GetSeconds());
        // The optional values are read without a check, so this works only for tracks whose points
        // have all of them.
        sqlite3_bind_int(insert, ++parameter, *point.latitude);
        sqlite3_bind_int(insert, ++parameter, *point.longitude);
        sqlite3_bind_double(insert, ++parameter, *point.altitude);
        sqlite3_bind_double(insert, ++parameter, *point.distanceFromStart);
        sqlite3_bind_int(insert, ++parameter, *point.heartRate);
        sqlite3_bind_int(insert, ++parameter, *point.cadence);
        sqlite3_bind_double(insert, ++parameter, *point.speed);
        database.Check(sqlite3_step(insert) == SQLITE_DONE);
        // A statement that has been stepped must be reset before new values can be bound to it.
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
        StartNewDatabase(journaling);
        return TimeForEachActivity([&] {
            // SaveActivity writes the new ids into the activity it is given; CompareLoading relies
            // on that. Saving a new copy each time keeps run without ids, so every save adds
            // another activity.
            fdi::Activity_t copy = run;
            fdi::SaveActivity(copy);
        });
    };
    const auto bare = [&] {
        StartNewDatabase(false);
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
    // Reads every column of every row, so that SQLite has to decode the values and not just step
    // over the rows.
    while (sqlite3_step(select) == SQLITE_ROW)
        for (int column = 0; column < columnCount; ++column)
            bench::Keep(sqlite3_column_double(select, column));
    // Ends the read, so that the next call can bind its track id to the same statement.
    sqlite3_reset(select);
}

bench::Result_t CompareLoading()
{
    StartNewDatabase(false);
    fdi::Activity_t run = MakeHourRun();
    fdi::SaveActivity(run);
    const BareDatabase_t database{"select p.* from TrackSegments s join TrackPoints p using (TrackSegmentId) "
                                  "where s.TrackId = ? order by s.TrackSegmentId, p.PointTime"};
    // Our side loads the whole activity by its id; the bare side reads only the points, by the id
    // of its track.
    return bench::Compare([&] { return TimeForEachActivity([&] { bench::Keep(fdi::LoadActivity(run.row.id)); }); },
                          [&] { return TimeForEachActivity([&] { LoadBare(database, run.row.trackId); }); });
}

const bench::Benchmark_t store{"db-store", 2, [] { return CompareStoring(false); }};
const bench::Benchmark_t storeWithUndo{"db-store-undo", 2, [] { return CompareStoring(true); }};
const bench::Benchmark_t load{"db-load", 2, CompareLoading};

} // namespace
