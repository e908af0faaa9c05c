#include "fdb/graph/GraphData.h"

#include "fdb/profile/Defaults.h"
#include "fdb/track/FitnessTrack.h"
#include "harness/Benchmark.h"

#include <cmath>

namespace {

/// A point each second, at 8 metres a second.
fdb::FitnessTrack_t MakeRide(int hours, double hillHeight)
{
    fdb::TrackSegment_t segment;
    for (int second = 0; second < hours * glo::SecondsPerHour; ++second) {
        fdb::TrackPoint_t point;
        point.distance = 8.0F * static_cast<float>(second);
        point.altitude = 400 + hillHeight * std::sin(second / 300.0);
        point.heartRate = static_cast<std::uint8_t>(140 + 20 * std::sin(second / 70.0));
        point.cadence = ftx::Cadence_t{85};
        point.power = static_cast<std::uint16_t>(180 + second % 60);
        segment.Insert(glo::Time_t{1'272'700'800 + second}, point);
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

/// A new track each time, as one keeps what it has computed. A level ride and a hilly one, or the hilly one alone.
/// The work runs on this thread alone and is timed by its processor time.
double TimeGraphsAndTotals(int hours, bool hillyOnly = false)
{
    double seconds = 0;
    for (const double hillHeight : {0.0, 80.0}) {
        if (hillyOnly && hillHeight == 0)
            continue;
        const fdb::FitnessTrack_t ride = MakeRide(hours, hillHeight);
        seconds += bench::ThreadSeconds([&] {
            bench::Keep(ride.MakeGraphData(fdb::MakeDefaultUserProfile(), ftx::Sport_t::Biking, L"Ride", nullptr));
            bench::Keep(ride.GetDistance());
            bench::Keep(ride.GetTotalAscent());
        });
    }
    return seconds;
}

// An hour's graph data take well under a millisecond: too short a figure to be steady on a shared machine in five
// turns.
constexpr int Runs = 15;

const bench::Benchmark_t graphData{
    "graph-data", 11,
    [] { return bench::Compare([] { return TimeGraphsAndTotals(10); }, [] { return TimeGraphsAndTotals(1); }, Runs); }};

/// The key points of a hilly line grow with its hills when each chord is searched point by point.
const bench::Benchmark_t graphDataDay{"graph-data-day", 26, [] {
                                          return bench::Compare([] { return TimeGraphsAndTotals(24, true); },
                                                                [] { return TimeGraphsAndTotals(1, true); }, Runs);
                                      }};

} // namespace
