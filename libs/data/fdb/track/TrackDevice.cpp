/*
 * Converts a track to and from the flat point list of devices, in which two empty points in a row
 * stand for a pause. Writing puts such a pair between segments, and BuildSegments splits the list
 * there again on reading. The count has to follow the same marking rule as the writing.
 */
#include "fdb/track/FitnessTrack.h"

namespace fdb {

TrackPoint_t::TrackPoint_t(const ftx::Trackpoint_t& devicePoint, glo::Optional_t<SourceSensorType_t> sensor)
    : position(devicePoint.position),
      heartRate(devicePoint.heartRate),
      cadence(devicePoint.cadence),
      altitude(devicePoint.altitude),
      distance(devicePoint.distance),
      sensorState(devicePoint.sensor),
      cadenceSensor(sensor)
{
}

// Speed, power, temperature and cadenceSensor are not passed on; FromDevice sets the sensor anew
// from the sport.
ftx::Trackpoint_t TrackPoint_t::ToDevice(glo::Time_t time) const
{
    return {time, position, altitude, heartRate, distance, cadence, sensorState};
}

std::vector<ftx::Trackpoint_t> FitnessTrack_t::ToDevice() const
{
    std::vector<ftx::Trackpoint_t> points;
    // An empty point at the edge of a pause is its own marker.
    const auto markPause = [&](const TimedPoint_t& edge) {
        if (!edge.point.IsEmpty())
            points.push_back({.time = edge.time});
    };
    for (const Segment_t& segment : segments_) {
        if (&segment != &segments_.front())
            markPause(segment.GetFirst());
        for (const auto& [time, point] : segment)
            points.push_back(point.ToDevice(time));
        if (&segment != &segments_.back())
            markPause(segment.GetLast());
    }
    return points;
}

std::size_t FitnessTrack_t::GetDevicePointCount() const
{
    std::size_t count = GetPointCount();
    // Segments of 3 and 4 points with values at the edges give 7 + 2 = 9, but 8 if the first ends
    // in an empty point.
    for (std::size_t next = 1; next < segments_.size(); ++next) {
        for (const TimedPoint_t& edge : {segments_[next - 1].GetLast(), segments_[next].GetFirst()})
            count += edge.point.IsEmpty() ? 0 : 1;
    }
    return count;
}

void FitnessTrack_t::FromDevice(std::span<const ftx::Trackpoint_t> points, const glo::Optional_t<ftx::Sport_t>& sport)
{
    // A unit's track tells only its sport: running stands for a foot pod, any other sport for a bike, and no sport for
    // no sensor.
    glo::Optional_t<SourceSensorType_t> sensor;
    if (sport)
        sensor = *sport == ftx::Sport_t::Running ? SourceSensorType_t::Footpod : SourceSensorType_t::Bike;

    TimedPoints_t converted;
    converted.reserve(points.size());
    // A point without data gets no sensor either: it becomes a default point, which BuildSegments
    // needs to recognise pauses.
    for (const ftx::Trackpoint_t& point : points)
        converted.push_back({point.time, point.HasNoData() ? TrackPoint_t{} : TrackPoint_t{point, sensor}});
    BuildSegments(std::move(converted));
}

} // namespace fdb
