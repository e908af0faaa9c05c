#include "fdb/history/History.h"
#include "fdb/track/FitnessTrack.h"
#include "fit/File.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "geo/Position.h"
#include "glo/win/DebugServer.h"
#include "harness/Benchmark.h"
#include "ioa/UnitTime.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t RideStart = 1'272'700'800;

/// A ride as a unit records it: a record each second, laps of equal length, one session.
glo::Bytes_t MakeRideFile(int records, int laps)
{
    const std::uint32_t start = ioa::ToUnitTime(glo::Time_t{RideStart});
    const auto milliseconds = static_cast<std::uint32_t>(records) * 1000;
    std::vector<fit::Message_t> messages;
    messages.emplace_back(fit::MessageNumber_t::FileId)
        .Set(fit::file_id::Type, fit::FileType_t::Activity)
        .Set(fit::file_id::Manufacturer, fit::VelmorManufacturer)
        .Set(fit::file_id::Product, std::uint16_t{1000})
        .Set(fit::file_id::SerialNumber, 1234U);
    messages.emplace_back(fit::MessageNumber_t::Event)
        .Set(fit::event::Timestamp, start)
        .Set(fit::event::Event, fit::Event_t::Timer)
        .Set(fit::event::EventType, fit::EventType_t::Start);
    for (int second = 0; second < records; ++second) {
        const auto position = geo::Position_t::FromDegrees(47 + second * 1e-5, 8 + std::sin(second / 500.0) * 0.01);
        messages.emplace_back(fit::MessageNumber_t::Record)
            .Set(fit::record::Timestamp, start + static_cast<std::uint32_t>(second))
            .Set(fit::record::PositionLat, position.GetLatitude())
            .Set(fit::record::PositionLong, position.GetLongitude())
            .Set(fit::record::Distance, static_cast<std::uint32_t>(second) * 800)
            .Set(fit::record::Altitude, static_cast<std::uint16_t>(4500 + 400 * std::sin(second / 300.0)))
            .Set(fit::record::HeartRate, static_cast<std::uint8_t>(140 + 20 * std::sin(second / 70.0)))
            .Set(fit::record::Cadence, std::uint8_t{85})
            .Set(fit::record::Speed, std::uint16_t{8000})
            .Set(fit::record::Power, static_cast<std::uint16_t>(180 + second % 60));
    }
    messages.emplace_back(fit::MessageNumber_t::Event)
        .Set(fit::event::Timestamp, start + static_cast<std::uint32_t>(records))
        .Set(fit::event::Event, fit::Event_t::Timer)
        .Set(fit::event::EventType, fit::EventType_t::StopAll);
    const std::uint32_t lapMilliseconds = milliseconds / static_cast<std::uint32_t>(laps);
    for (int lap = 0; lap < laps; ++lap) {
        messages.emplace_back(fit::MessageNumber_t::Lap)
            .Set(fit::lap::MessageIndex, static_cast<std::uint16_t>(lap))
            .Set(fit::lap::StartTime, start + static_cast<std::uint32_t>(lap) * lapMilliseconds / 1000)
            .Set(fit::lap::TotalElapsedTime, lapMilliseconds)
            .Set(fit::lap::TotalTimerTime, lapMilliseconds)
            .Set(fit::lap::TotalDistance, lapMilliseconds * 8 / 10)
            .Set(fit::lap::Sport, fit::Sport_t::Cycling);
    }
    messages.emplace_back(fit::MessageNumber_t::Session)
        .Set(fit::session::StartTime, start)
        .Set(fit::session::TotalElapsedTime, milliseconds)
        .Set(fit::session::TotalTimerTime, milliseconds)
        .Set(fit::session::Sport, fit::Sport_t::Cycling);
    messages.emplace_back(fit::MessageNumber_t::Activity)
        .Set(fit::activity::Event, fit::Event_t::Activity)
        .Set(fit::activity::Type, fit::ActivityType_t::Manual)
        .Set(fit::activity::NumSessions, std::uint16_t{1});
    return fit::File_t{std::move(messages), /*keepDeviceIdentity=*/true}.GetData();
}

/// From the bytes, as a transfer gets them, to the activity with its laps and their tracks, timed by the processor time
/// of this thread, which does all of it.
double TimeConversion(int records, int laps)
{
    const glo::Bytes_t bytes = MakeRideFile(records, laps);
    return bench::ThreadSeconds([&] {
        const fit::MessageParser_t parser{bytes};
        bench::Keep(fdb::History_t{parser, 0, L"Unit", win::DebugServer_t::Instance()});
    });
}

// An hour's recording takes about a quarter of a millisecond to convert: too short a figure to be steady on a shared
// machine in five turns.
constexpr int ConversionRuns = 15;

const bench::Benchmark_t fitToModel{"fit-to-model", 11, [] {
                                        return bench::Compare([] { return TimeConversion(36'000, 100); },
                                                              [] { return TimeConversion(3'600, 10); }, ConversionRuns);
                                    }};

constexpr int Laps = 2'000;
constexpr int PointsPerLap = 300;
constexpr std::size_t BytesPerPoint = 128;

/// A point with every value, as the tracks of a long history hold them.
fdb::FitnessTrack_t MakeLapTrack(int lap)
{
    fdb::TimedPoints_t points;
    points.reserve(PointsPerLap);
    for (int second = 0; second < PointsPerLap; ++second) {
        fdb::TrackPoint_t point;
        point.position = geo::Position_t::FromDegrees(47 + second * 1e-5, 8);
        point.heartRate = std::uint8_t{150};
        point.cadence = ftx::Cadence_t{85};
        point.altitude = 400.0 + second;
        point.distance = 8.0F * static_cast<float>(second);
        point.speed = 8.0F;
        point.cadenceSensor = fdb::SourceSensorType_t::Bike;
        point.power = std::uint16_t{200};
        point.temperature = 21.0;
        points.push_back({glo::Time_t{RideStart + lap * PointsPerLap + second}, point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    return track;
}

const bench::Benchmark_t trackMemory{"track-memory", 1, [] {
                                         return bench::CompareMemory(
                                             [] {
                                                 std::vector<fdb::FitnessTrack_t> tracks;
                                                 tracks.reserve(Laps);
                                                 for (int lap = 0; lap < Laps; ++lap)
                                                     tracks.push_back(MakeLapTrack(lap));
                                                 bench::Keep(tracks);
                                             },
                                             [] {
                                                 std::vector<std::unique_ptr<char[]>> blocks;
                                                 blocks.reserve(Laps);
                                                 for (int lap = 0; lap < Laps; ++lap) {
                                                     blocks.emplace_back(new char[PointsPerLap * BytesPerPoint]);
                                                     std::memset(blocks.back().get(), 1, PointsPerLap * BytesPerPoint);
                                                 }
                                                 bench::Keep(blocks);
                                             });
                                     }};

} // namespace
