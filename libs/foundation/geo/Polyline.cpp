/*
 * Builds polylines from given positions or from points along a circle, and lengthens them either
 * through Add or straight in the stored positions.
 */
#include "geo/Polyline.h"

#include "geo/Geodesy.h"
#include "glo/Assert.h"

namespace geo {

Polyline_t::Polyline_t(std::span<const PositionWithAlt_t> positions) : positions_(positions.begin(), positions.end()) {}

Polyline_t::Polyline_t(const Circle_t& circle, int count, double startBearing, double endBearing)
{
    glo::Assert(count > 1);
    if (circle.radius == 0)
        return;

    const double distance = circle.radius * EarthCircumference / SemicirclesPerCircle;
    double bearing = NormalizeBearing(startBearing);
    const double sweep = NormalizeBearing(endBearing) - bearing;
    // Both end bearings get a point, hence count - 1 steps. From 350 to 10 degrees the sweep is
    // -340 + 360 = 20, so five points lie 5 degrees apart; equal bearings give the whole circle.
    const double step = (sweep > 0 ? sweep : sweep + 360) / (count - 1);

    positions_.reserve(count);
    for (int i = 0; i < count; ++i) {
        positions_.push_back(Segment_t{DistanceBearing_t{circle.center, distance, bearing}}.end);
        bearing = NormalizeBearing(bearing + step);
    }
}

void Polyline_t::Append(const Polyline_t& other)
{
    // By index and by value, since the other polyline may be this one.
    for (std::size_t i = 0, count = other.size(); i < count; ++i)
        Add(Position_t{other[i]});
}

// Bypasses Add, so the thinning of a FilteredPolyline_t does not apply here. The range must not
// come from this polyline itself.
void Polyline_t::InsertRange(const_iterator before, const_iterator first, const_iterator last)
{
    positions_.insert(before, first, last);
}

} // namespace geo
