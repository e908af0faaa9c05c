#pragma once

#include "fdi/tables/TrackTables.h"
#include "glo/Time.h"

#include <span>
#include <utility>
#include <vector>

namespace fdi {

struct TrackSegment_t {
    TrackSegment_t() = default;
    explicit TrackSegment_t(TrackSegmentData_t segmentRow) : row(segmentRow) {}

    /// The points at `time` and after it.
    std::span<const TrackPointData_t> GetPointsFrom(glo::Time_t time) const;

    /// Marks the row and every point as unchanged.
    void ClearModified();

    TrackSegmentData_t row;
    std::vector<TrackPointData_t> points; ///< In time order.
};

/// A sensor that was in use on a track. No table stores these.
struct TrackSensorData_t {
    bool modified = false;
};

/// A track with all its points.
struct Track_t {
    Track_t() = default;
    explicit Track_t(TrackData_t trackRow) : row(trackRow) {}

    /// Marks everything in the track as unchanged.
    void ClearModified();

    TrackData_t row;
    std::vector<TrackSegment_t> segments; ///< In the order of their first points.
    std::vector<TrackSensorData_t> sensorData;
};

} // namespace fdi
