/*
 * Finds a segment's points from a given time on, and clears the change marks of a track from its
 * row down to its points and sensors.
 */
#include "fdi/track/Track.h"

#include <algorithm>

namespace fdi {

std::span<const TrackPointData_t> TrackSegment_t::GetPointsFrom(glo::Time_t time) const
{
    // The binary search needs the points in time order: with points at 10, 20 and 30, time 15
    // gives the last two and time 31 an empty span.
    return {std::ranges::lower_bound(points, time, {}, &TrackPointData_t::pointTime), points.end()};
}

void TrackSegment_t::ClearModified()
{
    row.modified = false;
    for (TrackPointData_t& point : points)
        point.modified = false;
}

void Track_t::ClearModified()
{
    row.modified = false;
    for (TrackSegment_t& segment : segments)
        segment.ClearModified();
    for (TrackSensorData_t& sensor : sensorData)
        sensor.modified = false;
}

} // namespace fdi
