/*
 * Times the saving of 100 received runs into a database with 5,000 daily runs, against the same
 * load into a new one. Both closures given to bench::Compare first select or make the current
 * database, then build the runs, and only then start the clock in TimeReceive. The current
 * database is shared state behind DatabaseManager_t::Instance(), so it has to be chosen before
 * TimeReceive asks for a connection.
 */
#include "fdb/history/History.h"
#include "fdb_records/RunWorkout.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/SampleRecords.h"
#include "fds/Database.h"
#include "harness/Benchmark.h"
#include "sql/Savepoint.h"
#include "thr/CancelRequested.h"

#include <string>

namespace {

constexpr int SecondsPerDay = 24 * 3600;
constexpr int HistoryDays = 5000;
constexpr int NewActivities = 100;
constexpr int PointsPerActivity = 600;
constexpr int LapSeconds = 300;

/// A new database with a run a day, the last on the day of the sample times. Returns its Guid.
std::string MakeHistory(int days)
{
    fdi::DatabaseManager_t::Instance().NewDatabase();
    const auto connection = fdi::GetConnection();
    sql::Savepoint_t savepoint{*connection};
    // With three days the offsets are -2, -1 and 0, so received runs can start at day 1 without
    // meeting one of these.
    for (int day = 1 - days; day <= 0; ++day) {
        fdi::Activity_t run = fdi::sample::MakeRun(day * SecondsPerDay);
        fdi::SaveActivityInFolder(run, fdi::folder_id::MyActivities);
    }
    savepoint.Release();
    return fdi::DatabaseManager_t::Instance().GetCurrentDatabase()->guid;
}

/// What a device sends: runs of ten minutes with a point a second and a lap each five minutes, after the history.
fdb::History_t MakeReceived(int firstDay)
{
    fdb::History_t history;
    for (int index = 0; index < NewActivities; ++index) {
        const glo::Time_t start = fdi::sample::At((firstDay + index) * SecondsPerDay);
        fdb::TimedPoints_t points;
        for (int second = 0; second < PointsPerActivity; ++second) {
            fdb::TrackPoint_t point;
            point.position = geo::Position_t{500'000'000 + second * 1000, 100'000'000};
            point.heartRate = 140;
            point.distance = static_cast<float>(second * 3);
            points.push_back({start + glo::TimeSpan_t{static_cast<double>(second)}, point});
        }
        fdb::FitnessTrack_t track;
        track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
        history.AddRun(ftx::Sport_t::Running, fdb::Run_t{start, track, fdb::RunWorkout_t{}, {}});
        // 600 points and laps of 300 seconds give laps 0 and 1, which start at 0 and 300 seconds
        // and are numbered 1 and 2.
        for (int lap = 0; lap * LapSeconds < PointsPerActivity; ++lap) {
            ftx::Lap_t values;
            values.startTime = start + glo::TimeSpan_t{static_cast<double>(lap * LapSeconds)};
            values.totalTime = glo::TimeSpan_t{LapSeconds - 1.0};
            values.distance = 3.0F * LapSeconds;
            history.AddRunLap(start, fdb::Lap_t{values, lap + 1});
        }
    }
    return history;
}

double TimeReceive(const fdb::History_t& received)
{
    fdi::GetConnection(); // Opening the file stays out of the figure.
    const thr::CancelRequestedFunctor_t never;
    return bench::Seconds([&] { bench::Keep(fds::Database_t::Instance().AddActivitiesUnjournaled(received, never)); });
}

bench::Result_t CompareLongAndEmptyHistory()
{
    // Lives until the function returns, so it covers the filling of the long history and the timed
    // rounds alike.
    const fdi::ScopedJournaling_t off{false};
    const std::string longHistory = MakeHistory(HistoryDays);
    int nextDay = 1;
    return bench::Compare(
        [&] {
            fdi::DatabaseManager_t::Instance().SelectDatabase(longHistory);
            const fdb::History_t received = MakeReceived(nextDay);
            // Moves on by 100 days, so a second call brings days 101 to 200. The same days again
            // would be runs that the long history already holds.
            nextDay += NewActivities;
            return TimeReceive(received);
        },
        [&] {
            fdi::DatabaseManager_t::Instance().NewDatabase();
            return TimeReceive(MakeReceived(1));
        });
}

const bench::Benchmark_t storeHistory{"store-history", 1.5, CompareLongAndEmptyHistory};

} // namespace
