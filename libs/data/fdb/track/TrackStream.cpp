#include "fdb/Exception.h"
#include "fdb/stream/Record.h"
#include "fdb/track/FitnessTrack.h"

#include <cstdint>
#include <utility>

namespace fdb {
namespace {

constexpr std::uint16_t CadenceAndDistanceSince = 106;
constexpr std::uint16_t OwnAltitudeSince = 107;
constexpr std::uint16_t SpeedSince = 111;
constexpr std::uint16_t PowerSince = 112;
constexpr std::uint16_t TemperatureSince = 114;

std::uint32_t ReadCount(doc::VersionedIstream_t& document)
{
    const auto count = document.GetStream().Get<std::uint32_t>();
    CheckStream(document);
    return count;
}

/// A time past the range of the clock is damaged data like a short record, and refused as one, so that whoever reads
/// a track has one failure to handle.
glo::Time_t ReadPointTime(doc::VersionedIstream_t& document)
{
    glo::Time_t time;
    try {
        ReadField(document, time);
    } catch (const glo::Exception_t& failure) {
        RefuseRecord(document, L"Track point time: " + failure.GetMessage());
    }
    return time;
}

TrackSegment_t ReadSegment(doc::VersionedIstream_t& document)
{
    TimedPoints_t points;
    for (auto left = ReadCount(document); left > 0; --left) {
        points.push_back({ReadPointTime(document), {}});
        points.back().point.Read(document);
    }
    return TrackSegment_t{std::move(points)};
}

} // namespace

void TrackPoint_t::Read(doc::VersionedIstream_t& document)
{
    const std::uint16_t version = document.GetDataVersion();
    TrackPoint_t read;
    ReadPlace(document, read.position, read.altitude);
    ReadField(document, read.heartRate);
    if (version >= CadenceAndDistanceSince) {
        ReadField(document, read.cadence);
        read.sensorState = ReadEnum(document, Sensor_t::Unknown);
        ReadField(document, read.distance);
        if (read.distance.GetOr(0) < 0)
            read.distance.Reset();
    }
    if (version >= OwnAltitudeSince)
        ReadField(document, read.altitude);
    if (version >= SpeedSince) {
        ReadField(document, read.speed);
        // A sensor past the last kind is damaged data, refused as a sensor state past the last is: held, it would
        // fail the assertion of the token table when the track is exported.
        doc::ReadOptional(document, read.cadenceSensor,
                          [&](SourceSensorType_t& sensor) { sensor = ReadEnum(document, SourceSensorType_t::Bike); });
    }
    if (version >= PowerSince)
        ReadField(document, read.power);
    if (version >= TemperatureSince)
        ReadField(document, read.temperature);
    CheckStream(document);
    *this = read;
}

void TrackPoint_t::Write(doc::VersionedOstream_t& document) const
{
    WritePlace(document, position, altitude);
    WriteFields(document, heartRate, cadence, sensorState, distance, altitude, speed, cadenceSensor, power,
                temperature);
}

void FitnessTrack_t::Read(doc::VersionedIstream_t& document)
{
    Segments_t read;
    for (auto left = ReadCount(document); left > 0; --left) {
        // A stored segment without points is left out: every walk of the segments takes their first and last points.
        if (Segment_t segment = ReadSegment(document); !segment.empty())
            read.push_back(std::move(segment));
    }
    Edit() = std::move(read);
}

void FitnessTrack_t::Write(doc::VersionedOstream_t& document) const
{
    WriteField(document, static_cast<std::uint32_t>(segments_.size()));
    for (const Segment_t& segment : segments_) {
        WriteField(document, static_cast<std::uint32_t>(segment.size()));
        for (const auto& [time, point] : segment)
            WriteFields(document, time, point);
    }
}

} // namespace fdb
