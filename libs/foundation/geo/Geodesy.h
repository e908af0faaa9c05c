#pragma once

#include "geo/Position.h"

/// Distances are in metres and bearings in degrees clockwise from true north.
namespace geo {

class Polyline_t;
struct Segment_t;

/// The great-circle distance, corrected for the earth's flattening from about 18 km up.
double Distance(const Position_t& a, const Position_t& b);

/// The bearing in [0, 360). What lies within rounding noise of north becomes 0.
double NormalizeBearing(double degrees);

/// A way over the earth, given by where it starts, how long it is and in which direction it sets out.
struct DistanceBearing_t {
    DistanceBearing_t() = default;
    DistanceBearing_t(const Position_t& from, double metres, double degrees)
        : start{from}, distance{metres}, bearing{degrees}
    {
    }
    /// The bearing is 0 when the ends coincide or are antipodes.
    explicit DistanceBearing_t(const Segment_t& segment);

    Position_t start;
    double distance = 0;
    double bearing = 0;
};

/// Where a point of a segment's great circle lies. Both ends count as within.
enum class FootPlace_t { BeforeStart, Within, BeyondEnd };

struct ClosestPoint_t {
    /// Positive to the left of the direction from start to end.
    double crossTrackDistance = 0;
    Position_t foot;
    FootPlace_t place = FootPlace_t::Within;
};

/// The shorter great-circle arc between two positions.
struct Segment_t {
    Segment_t() = default;
    Segment_t(const Position_t& from, const Position_t& to) : start{from}, end{to} {}
    explicit Segment_t(const DistanceBearing_t& way);

    /// The point of the whole great circle, not only of the arc, that is nearest to the position.
    ClosestPoint_t ClosestPoint(const Position_t& position) const;

    /// The arc with a point every 18 km; a single point when its ends coincide.
    Polyline_t ToPolyline() const;

    Position_t start;
    Position_t end;
};

} // namespace geo
