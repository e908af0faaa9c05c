/*
 * Reduces the graph series, smoothed elevations and totals of a track to one number and compares
 * it with a recorded one. DigestOf does this for a single track; the tests feed it laps from
 * sample files and generated rides. The order in which values are added is part of the result, so
 * reordering a loop here, or the graph kinds, changes the expected numbers as well.
 */
#include "fdb/graph/GraphData.h"

#include "fdb/activity/Lap.h"
#include "fdb/history/History.h"
#include "fdb/profile/Defaults.h"
#include "fdb/track/ElevationSmoother.h"
#include "fdb/track/FitnessTrack.h"
#include "fit/MessageParser.h"
#include "mat/Units.h"
#include "support/Sandbox.h"
#include "win/DebugServer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

// The graph data of rides with every value folded into one digest, which was taken from the plain implementations
// that the quicker ones replace: a change in any value, its place or the number of values changes the digest.
namespace fdb {
namespace {

// A 64-bit FNV-1a hash, fed with the eight bytes of each word.
class Digest_t {
public:
    // Takes the bits and not the rounded value, so a difference in the last place shows, and even
    // 0.0 and -0.0 differ.
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(std::uint64_t word)
    {
        // Shifting takes the lowest byte first on any machine, so the digest does not depend on
        // byte order.
        for (int byte = 0; byte < 8; ++byte) {
            hash_ = (hash_ ^ ((word >> (8 * byte)) & 0xFFU)) * Prime;
        }
    }
    std::uint64_t Get() const { return hash_; }

private:
    static constexpr std::uint64_t Prime = 0x100000001B3;
    std::uint64_t hash_ = 0xCBF29CE484222325;
};

// Lets DigestOf switch the axis after the graph data was made with a pointer to it.
struct Axis_t : ShowingDistanceFunctorBase_t {
    bool overDistance = true;
    bool operator()() const override { return overDistance; }
};

void AddSeries(Digest_t& digest, const plt::SeriesIntf_t* series)
{
    // The marker tells a missing series from an empty one, which adds a size of 0.
    if (series == nullptr) {
        digest.Add(std::uint64_t{0xFFFF});
        return;
    }
    // The size goes in first, so that a value moving from the end of one series to the start of
    // the next is noticed.
    digest.Add(std::uint64_t{series->Size()});
    for (auto value = series->Begin(); value != series->End(); ++value) {
        digest.Add(value->GetValue());
        digest.Add(std::uint64_t{value->GetColour()});
    }
}

std::uint64_t DigestOf(const FitnessTrack_t& track, ftx::Sport_t sport)
{
    // Declared before the data that is given its address, so that it is destroyed after it.
    Axis_t axis;
    const auto data = track.MakeGraphData(MakeDefaultUserProfile(), sport, L"Ride", &axis);
    Digest_t digest;
    for (const bool overDistance : {true, false}) {
        axis.overDistance = overDistance;
        for (const GraphKind_t kind : AllGraphKinds) {
            AddSeries(digest, data->GetXSeries(GetGraphName(kind)));
            AddSeries(digest, data->GetYSeries(GetGraphName(kind)));
        }
    }
    for (const ElevationSmoother_t* smoother : {&track.GetDistanceSmoother(), &track.GetTimeSmoother()}) {
        for (const plt::DataPoint_t& point : smoother->GetResult()) {
            digest.Add(point.x);
            digest.Add(point.y);
        }
    }
    digest.Add(track.GetDistance());
    // An unknown ascent adds -1, which keeps it apart from a flat track's 0.
    digest.Add(track.GetTotalAscent().GetOr(-1));
    return digest.Get();
}

/// A point each second, at 8 metres a second, over hills 160 metres high.
FitnessTrack_t MakeHillyRide(int hours)
{
    TrackSegment_t segment;
    for (int second = 0; second < hours * glo::SecondsPerHour; ++second) {
        TrackPoint_t point;
        // The longest ride ends at 8 * 86399 = 691192 metres, a whole number that a float still
        // holds exactly.
        point.distance = 8.0F * static_cast<float>(second);
        point.altitude = 400 + 80 * std::sin(second / 300.0);
        // Swings between 120 and 160, within the range of the eight-bit field.
        point.heartRate = static_cast<std::uint8_t>(140 + 20 * std::sin(second / 70.0));
        point.cadence = ftx::Cadence_t{85};
        point.power = static_cast<std::uint16_t>(180 + second % 60);
        segment.Insert(glo::Time_t{1'272'700'800 + second}, point);
    }
    FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

class SameGraphData : public ::testing::Test {
protected:
    // The units are shared by the whole process, so a setting left by another test could otherwise
    // change the values.
    SameGraphData() { mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric); }
};

TEST_F(SameGraphData, OfTheSampleRidesLapByLap)
{
    const struct {
        const char* file;
        ftx::Sport_t sport;
        std::uint64_t digest;
    } cases[] = {
        {"tempo-run.fit", ftx::Sport_t::Running, 14663348390905514105U},
        {"lake-ride.fit", ftx::Sport_t::Biking, 11656100745225541957U},
    };
    for (const auto& each : cases) {
        std::ifstream file{support::SourceFolder() / "examples" / each.file, std::ios::binary};
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>{file}, {}};
        // A file that can't be opened gives no bytes, and the test stops here with its name
        // instead of going on to the parser.
        ASSERT_FALSE(bytes.empty()) << each.file;
        const History_t history{fit::MessageParser_t{bytes}, 0, L"Unit", win::DebugServer_t::Instance()};
        Digest_t digest;
        std::size_t tracks = 0;
        for (const auto& [sport, runs] : history.RunsBySport()) {
            for (const auto& run : runs) {
                for (const Lap_t& lap : history.GetRunLaps(*run.GetStartTime())) {
                    ASSERT_TRUE(lap.GetTrack()) << each.file;
                    // Digests are folded in lap order, so swapped laps fail too.
                    digest.Add(DigestOf(*lap.GetTrack(), each.sport));
                    ++tracks;
                }
            }
        }
        // Makes sure that the sample really was split into several laps.
        EXPECT_GT(tracks, 1U) << each.file;
        EXPECT_EQ(digest.Get(), each.digest) << each.file;
    }
}

TEST_F(SameGraphData, OfAnHourAndADayOfHills)
{
    EXPECT_EQ(DigestOf(MakeHillyRide(1), ftx::Sport_t::Biking), 6560494266673805272U);
    EXPECT_EQ(DigestOf(MakeHillyRide(24), ftx::Sport_t::Biking), 10534353463354663010U);
}

} // namespace
} // namespace fdb
