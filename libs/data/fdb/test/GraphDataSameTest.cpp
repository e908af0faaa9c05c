/*
 * Builds rides, reads sample files and compares digests of their graph data with stored numbers.
 * The Make functions give the same tracks on every run; DigestOf and WholeDigestOf turn a track
 * into graph data and feed its series, smoothed elevations and totals to a Digest_t, and the tests
 * compare the result. The order of these steps is part of the stored numbers, so adding, dropping
 * or moving one changes them even if the graph data stay the same. The units of distance are a
 * setting shared by the whole process, which the fixture sets before each test.
 */
#include "fdb/graph/GraphData.h"

#include "fdb/activity/Lap.h"
#include "fdb/history/History.h"
#include "fdb/profile/Defaults.h"
#include "fdb/track/ElevationSmoother.h"
#include "fdb/track/FitnessTrack.h"
#include "fit/MessageParser.h"
#include "glo/win/DebugServer.h"
#include "mat/Units.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

// The graph data of rides with every value folded into one digest, which was taken from the plain implementations
// that the quicker ones replace: a change in any value, its place or the number of values changes the digest.
namespace fdb {
namespace {

// A 64-bit FNV-1a hash over the bytes of the words added. A byte is mixed in before the
// multiplication, so the order of the words matters as well as their values; the product wraps at
// 64 bits, which is defined for unsigned numbers.
class Digest_t {
public:
    // Takes the bits of the value, so nothing is rounded away: a change in the last bit shows, 0.0
    // and -0.0 differ, and a NaN can be added like a number. Callers spell out std::uint64_t
    // because a plain int would suit both overloads equally and not compile.
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(std::uint64_t word)
    {
        // Shifting takes the low byte first, whatever the byte order of the machine.
        for (int byte = 0; byte < 8; ++byte) {
            hash_ = (hash_ ^ ((word >> (8 * byte)) & 0xFFU)) * Prime;
        }
    }
    std::uint64_t Get() const { return hash_; }

private:
    static constexpr std::uint64_t Prime = 0x100000001B3;
    std::uint64_t hash_ = 0xCBF29CE484222325;
};

// The graph data get a pointer to this and ask it which axis is shown, so setting the flag
// switches the axis without building the data anew. It has to outlive the graph data and is
// therefore declared before them.
struct Axis_t : ShowingDistanceFunctorBase_t {
    bool overDistance = true;
    bool operator()() const override { return overDistance; }
};

void AddSeries(Digest_t& digest, const plt::SeriesIntf_t* series)
{
    // A missing series adds a mark of its own, which keeps it apart from an empty one, which adds
    // 0.
    if (series == nullptr) {
        digest.Add(std::uint64_t{0xFFFF});
        return;
    }
    // The size goes first, so that a value moving from the end of one series to the start of the
    // next changes the digest.
    digest.Add(std::uint64_t{series->Size()});
    for (auto value = series->Begin(); value != series->End(); ++value) {
        digest.Add(value->GetValue());
        digest.Add(std::uint64_t{value->GetColour()});
    }
}

std::uint64_t DigestOf(const FitnessTrack_t& track, ftx::Sport_t sport)
{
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
    // The -1 keeps a missing ascent apart from an ascent of 0.
    digest.Add(track.GetTotalAscent().GetOr(-1));
    return digest.Get();
}

/// A point each second, at 8 metres a second, over hills 160 metres high.
FitnessTrack_t MakeHillyRide(int hours)
{
    TrackSegment_t segment;
    for (int second = 0; second < hours * glo::SecondsPerHour; ++second) {
        TrackPoint_t point;
        // Multiples of 8 stay exact in a float here: the last second of a day gives 691'192, well
        // below 2^24.
        point.distance = 8.0F * static_cast<float>(second);
        point.altitude = 400 + 80 * std::sin(second / 300.0);
        point.heartRate = static_cast<std::uint8_t>(140 + 20 * std::sin(second / 70.0));
        point.cadence = ftx::Cadence_t{85};
        point.power = static_cast<std::uint16_t>(180 + second % 60);
        segment.Insert(glo::Time_t{1'272'700'800 + second}, point);
    }
    FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

void AddText(Digest_t& digest, const std::wstring& text)
{
    // With the length ahead, L"ab" and L"c" differ from L"a" and L"bc".
    digest.Add(std::uint64_t{text.size()});
    for (const wchar_t letter : text)
        digest.Add(static_cast<std::uint64_t>(letter));
}

/// All that the panes draw and print of a series: its values, its extremes, how its values are printed.
void AddDrawnSeries(Digest_t& digest, const plt::SeriesIntf_t* series)
{
    AddSeries(digest, series);
    if (series == nullptr || series->IsEmpty())
        return;
    digest.Add(series->GetMinimum());
    digest.Add(series->GetMaximum());
    digest.Add(static_cast<std::uint64_t>(series->GetPrecision()));
    AddText(digest, series->GetUnitsLabel());
}

/// Every series over both axes and in both units of distance, with the extremes, the zone totals, the pauses, the
/// key points of both profiles and the track's totals.
std::uint64_t WholeDigestOf(const FitnessTrack_t& track, const UserProfileData_t& profile,
                            glo::Optional_t<ftx::Sport_t> sport)
{
    Axis_t axis;
    const auto data = track.MakeGraphData(profile, sport, L"Ride", &axis);
    Digest_t digest;
    for (const plt::UnitKind_t distanceKind : {plt::UnitKind_t::Minor, plt::UnitKind_t::Major}) {
        // The same graph data serve all four passes, two units by two axes, so a value wrongly
        // kept from an earlier pass would show in the digest.
        data->SetDistanceKind(distanceKind);
        for (const bool overDistance : {true, false}) {
            axis.overDistance = overDistance;
            for (const GraphKind_t kind : AllGraphKinds) {
                AddDrawnSeries(digest, data->GetXSeries(GetGraphName(kind)));
                AddDrawnSeries(digest, data->GetYSeries(GetGraphName(kind)));
            }
            digest.Add(data->GetMaximumDistance());
            digest.Add(data->GetMaximumTime());
        }
    }
    const ZoneTotals_t& totals = data->GetZoneTotals();
    for (const auto* texts : {&totals.heartRateTime, &totals.heartRateDistance, &totals.speedTime,
                              &totals.speedDistance, &totals.zoneRanges}) {
        digest.Add(std::uint64_t{texts->size()});
        for (const std::wstring& text : *texts)
            AddText(digest, text);
    }
    for (const auto& [start, covered] : data->GetSegmentMap()) {
        digest.Add(start);
        digest.Add(covered.GetOr(-1));
    }
    for (const ElevationSmoother_t* smoother : {&track.GetDistanceSmoother(), &track.GetTimeSmoother()}) {
        digest.Add(std::uint64_t{smoother->GetResult().size()});
        for (const plt::DataPoint_t& point : smoother->GetResult()) {
            digest.Add(point.x);
            digest.Add(point.y);
        }
    }
    digest.Add(track.GetDistance());
    digest.Add(track.GetTotalAscent().GetOr(-1));
    digest.Add(track.GetTotalDescent().GetOr(-1));
    return digest.Get();
}

/// Draws the same numbers on every run.
class Noise_t {
public:
    // A linear congruential step modulo 2^64, whose upper 53 bits are divided by 2^53 to give a
    // value from 0 up to but not including 1. As 53 bits fit a double exactly, no rounding can
    // reach 1.
    double Next()
    {
        state_ = state_ * 6364136223846793005U + 1442695040888963407U;
        return static_cast<double>(state_ >> 11) / static_cast<double>(std::uint64_t{1} << 53);
    }

private:
    // The start is fixed, so two generators draw the same sequence, and the varied ride built
    // twice for the cases below is the same both times.
    std::uint64_t state_ = 7;
};

/// Three stretches with pauses between them, whose readings come and go: heart rate missing for a while and then on
/// steps that stay a while on each value, altitude missing at the start of each stretch and for a while in the
/// middle, and level for a long while, distance without position and position without distance, neither for a while,
/// recorded speeds in one stretch, power in another, a stop, a jump of the receiver, and a point that only marks a
/// time.
FitnessTrack_t MakeVariedRide()
{
    Noise_t noise;
    FitnessTrack_t track;
    int clock = 1'272'700'800;
    float odometer = 0;
    double latitude = 45;
    for (int stretch = 0; stretch < 3; ++stretch) {
        TrackSegment_t segment;
        double altitude = 250 + 30 * stretch;
        for (int step = 0; step < 900; ++step) {
            const int seconds = step % 97 == 5 ? 3 : 1;
            clock += seconds;
            const bool stopped = step >= 300 && step < 360;
            // No number is drawn while stopped, so changing the stop shifts all later draws and
            // with them the readings made from them.
            const double metres = stopped ? 0 : seconds * (5 + 3 * noise.Next());
            odometer += static_cast<float>(metres);
            // A degree of latitude is about 111 km, so the jump of 0.5 moves the position some 55
            // km while the odometer goes on as usual.
            latitude += metres / 111'000 + (step == 700 && stretch == 2 ? 0.5 : 0);
            TrackPoint_t point;
            if (step == 450) {
                segment.Insert(glo::Time_t{clock}, point);
                continue;
            }
            // In the middle stretch the position is there for steps 200 to 259 alone, just where
            // the distance is missing. The outer two have both, apart from steps 400 to 419, where
            // no stretch has either.
            const bool neither = step >= 400 && step < 420;
            if (!neither && (stretch != 1 || (step >= 200 && step < 260)))
                point.position = geo::Position_t::FromDegrees(latitude, 7 + 0.0001 * step);
            if (!neither && !(stretch == 1 && step >= 200 && step < 260))
                point.distance = odometer;
            // The walk goes on beneath the level part, so at step 800 the altitude jumps from
            // 312.5 back to wherever the walk has got to.
            altitude += noise.Next() - 0.5;
            if (step >= 15 && !(step >= 500 && step < 530))
                point.altitude = step >= 600 && step < 800 ? 312.5 : altitude;
            // A value holds for 20 steps and lies between 110 and 110 + 7 * 11 = 187, below the
            // maximum of 190 that the profile is given. Step 150 of the first stretch gives 150 /
            // 20 = 7, hence 159.
            if (!(stretch == 0 && step >= 100 && step < 150))
                point.heartRate = static_cast<std::uint8_t>(110 + 7 * ((step / 20 + stretch) % 12));
            if (step % 17 != 0)
                point.cadence = ftx::Cadence_t{static_cast<std::uint8_t>(80 + step % 11)};
            if (stretch == 2)
                point.power = static_cast<std::uint16_t>(150 + 100 * noise.Next());
            if (stretch == 1 && step % 2 == 0)
                point.speed = static_cast<float>(metres / seconds);
            segment.Insert(glo::Time_t{clock}, point);
            // A second point at the same time stays out.
            if (step % 50 == 1)
                segment.Insert(glo::Time_t{clock}, TrackPoint_t{});
        }
        track.AppendSegment(std::move(segment));
        clock += 300;
    }
    return track;
}

/// Indoors: a level altitude, distance from a wheel sensor and no position; or no way covered at all.
FitnessTrack_t MakeIndoorRide(bool wheelSensor, double altitude)
{
    TrackSegment_t segment;
    for (int second = 0; second < 2000; ++second) {
        TrackPoint_t point;
        // Without the sensor the points carry neither distance nor position, so there is nothing
        // to work out a way from.
        if (wheelSensor)
            point.distance = 7.25F * static_cast<float>(second);
        point.altitude = altitude;
        point.heartRate = std::uint8_t{150};
        point.cadence = ftx::Cadence_t{90};
        segment.Insert(glo::Time_t{1'272'700'800 + second}, point);
    }
    FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

/// A point each second along a position alone, with those of heart rate, altitude and power that are asked for.
FitnessTrack_t MakeSparseRide(bool heartRate, bool altitude, bool power, int seconds)
{
    TrackSegment_t segment;
    for (int second = 0; second < seconds; ++second) {
        TrackPoint_t point;
        // A step of 0.00005 degrees is about 5.6 metres; as no distance is recorded, the way has
        // to come from the positions.
        point.position = geo::Position_t::FromDegrees(46 + 0.00005 * second, 8);
        if (heartRate)
            point.heartRate = static_cast<std::uint8_t>(130 + second % 40);
        if (altitude)
            point.altitude = 500 + 0.2 * second;
        if (power)
            point.power = static_cast<std::uint16_t>(200 + second % 7);
        segment.Insert(glo::Time_t{1'272'700'800 + second}, point);
    }
    FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

/// A ride whose altitude reads NaN at one point, as a damaged file may give.
FitnessTrack_t MakeRideWithANonNumber()
{
    FitnessTrack_t track = MakeSparseRide(true, true, true, 1200);
    TrackSegment_t segment = track.GetSegments().front();
    TrackPoint_t point = *segment.Find(glo::Time_t{1'272'700'800 + 600});
    point.altitude = std::numeric_limits<double>::quiet_NaN();
    TrackSegment_t damaged;
    for (const auto& [time, each] : segment)
        damaged.Insert(time, time == glo::Time_t{1'272'700'800 + 600} ? point : each);
    FitnessTrack_t result;
    result.AppendSegment(std::move(damaged));
    return result;
}

class SameGraphData : public ::testing::Test {
protected:
    // Runs before each test, as gtest makes a new fixture for each, so a test here does not depend
    // on units left by the one before.
    SameGraphData() { mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric); }
};

TEST_F(SameGraphData, OfTheSampleRidesLapByLap)
{
    const struct {
        const char* file;
        ftx::Sport_t sport;
        std::uint64_t digest;
    } cases[] = {
        {"tempo-run.fit", ftx::Sport_t::Running, 6612498323395431942U},
        {"lake-ride.fit", ftx::Sport_t::Biking, 12960527192477041126U},
    };
    for (const auto& each : cases) {
        std::ifstream file{support::SourceFolder() / "examples" / each.file, std::ios::binary};
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>{file}, {}};
        // A file that cannot be opened reads as no bytes; this stops the test and names the file.
        ASSERT_FALSE(bytes.empty()) << each.file;
        const History_t history{fit::MessageParser_t{bytes}, 0, L"Unit", win::DebugServer_t::Instance()};
        Digest_t digest;
        std::size_t tracks = 0;
        for (const auto& [sport, runs] : history.RunsBySport()) {
            for (const auto& run : runs) {
                for (const Lap_t& lap : history.GetRunLaps(*run.GetStartTime())) {
                    ASSERT_TRUE(lap.GetTrack()) << each.file;
                    // A lap is digested by itself first, and the results go into one digest in the
                    // order of sports, runs and laps.
                    digest.Add(DigestOf(*lap.GetTrack(), each.sport));
                    ++tracks;
                }
            }
        }
        EXPECT_GT(tracks, 1U) << each.file;
        EXPECT_EQ(digest.Get(), each.digest) << each.file;
    }
}

TEST_F(SameGraphData, OfAnHourAndADayOfHills)
{
    EXPECT_EQ(DigestOf(MakeHillyRide(1), ftx::Sport_t::Biking), 11171147630444380268U);
    EXPECT_EQ(DigestOf(MakeHillyRide(24), ftx::Sport_t::Biking), 413975790184414655U);
}

TEST_F(SameGraphData, OfRidesWithPausesGapsAndLevelStretchesInEitherSystem)
{
    UserProfileData_t profile = MakeDefaultUserProfile();
    profile.GetActivities().Get(ftx::Sport_t::Biking).maximumHeartRate = std::uint8_t{190};
    // A row holds two numbers, one for each system of units. The varied ride without a sport is
    // the same track as the first, so their different numbers come from the sport alone.
    const struct {
        const char* ride;
        FitnessTrack_t track;
        glo::Optional_t<ftx::Sport_t> sport;
        std::uint64_t metric;
        std::uint64_t statute;
    } cases[] = {
        {"varied", MakeVariedRide(), ftx::Sport_t::Biking, 2940038073760395210U, 295055628287783535U},
        {"varied without a sport", MakeVariedRide(), {}, 3604420430101160797U, 1691568350304101885U},
        {"indoors", MakeIndoorRide(true, 312.5), ftx::Sport_t::Biking, 6548301569297699782U, 13537663105037110883U},
        {"indoors at sea level", MakeIndoorRide(true, 0), ftx::Sport_t::Biking, 12533136893659793746U,
         6997094605234418527U},
        {"on rollers", MakeIndoorRide(false, 80), ftx::Sport_t::Biking, 18128099875722953622U, 7828558780887309168U},
        {"no heart rate", MakeSparseRide(false, true, true, 1500), ftx::Sport_t::Biking, 10552885410651525910U,
         570232981455384755U},
        {"no altitude", MakeSparseRide(true, false, false, 1500), ftx::Sport_t::Biking, 7568311855252490148U,
         589595065937658844U},
        {"a single point", MakeSparseRide(true, true, true, 1), ftx::Sport_t::Biking, 6826273161971955876U,
         17700506585987743202U},
        {"three points", MakeSparseRide(true, true, false, 3), ftx::Sport_t::Biking, 16788686369975848880U,
         12351631267942056515U},
        {"an altitude that is no number", MakeRideWithANonNumber(), ftx::Sport_t::Biking, 5265271648730201349U,
         15421485239141399475U},
    };
    for (const auto& each : cases) {
        // The units are set before WholeDigestOf makes the graph data, so that these are built and
        // read under one setting. Both passes share the track, so anything the first left behind
        // in it would reach the second.
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        const std::uint64_t metric = WholeDigestOf(each.track, profile, each.sport);
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
        const std::uint64_t statute = WholeDigestOf(each.track, profile, each.sport);
        EXPECT_EQ(metric, each.metric) << each.ride;
        EXPECT_EQ(statute, each.statute) << each.ride;
    }
    // The loop ends on statute units; this sets metric again for tests outside the fixture in the
    // same process.
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
}

} // namespace
} // namespace fdb
