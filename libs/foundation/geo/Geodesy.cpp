#include "geo/Geodesy.h"

#include "geo/Polyline.h"

#include <algorithm>
#include <cmath>

namespace geo {
namespace {

/// Arcs whose sine is smaller (ten minutes of arc) stay spherical: the correction is unstable there.
constexpr double ShortestCorrectedArc = 0.00290435536;
constexpr double PolylineStep = 18000 / EarthRadius;

/// The compass directions in the plane that touches the earth at one point.
struct LocalBasis_t {
    Vector_t north;
    Vector_t east;
};

LocalBasis_t BasisAt(const Vector_t& unit)
{
    const double fromAxis = std::sqrt(std::max(0.0, 1 - unit.z * unit.z));
    if (fromAxis < VectorEpsilon)
        return {.north = {0, unit.z, 0}, .east = {1, 0, 0}};
    return {.north = {-unit.x * unit.z / fromAxis, -unit.y * unit.z / fromAxis, fromAxis},
            .east = {-unit.y / fromAxis, unit.x / fromAxis, 0}};
}

Vector_t Travel(const Vector_t& from, const Vector_t& direction, double arc)
{
    return from * std::cos(arc) + direction * std::sin(arc);
}

/// Andoyer's first-order difference between the geodesic on the ellipsoid and the arc on the sphere, in radians.
double EllipsoidCorrection(const Vector_t& a, const Vector_t& b, double arc)
{
    const double sine = std::sin(arc);
    if (sine <= ShortestCorrectedArc)
        return 0;
    const double cosine = std::cos(arc);
    const double f = (a.z + b.z) * (a.z + b.z) / (1 + cosine);
    const double g = (a.z - b.z) * (a.z - b.z) / (1 - cosine);
    return (3 * sine * (f - g) - arc * (f + g)) * 0.25 * EarthFlattening;
}

double DistanceBetween(const Vector_t& a, const Vector_t& b)
{
    const double arc = std::atan2(Length(Cross(a, b)), Dot(a, b));
    return (arc + EllipsoidCorrection(a, b, arc)) * EarthRadius;
}

/// The pole of the great circle through both; of a meridian when the two do not fix a circle. The meridian's pole
/// is made a unit vector too: the foot of a point is found by taking away its part along the pole, which only a
/// unit pole does, so that the foot on a segment whose ends coincide lies on their meridian at any latitude.
Vector_t PoleOf(const Vector_t& a, const Vector_t& b)
{
    const Vector_t normal = Cross(a, b);
    if (const double length = Length(normal); length > VectorEpsilon)
        return normal / length;
    if (const double fromAxis = std::hypot(a.x, a.y); fromAxis >= VectorEpsilon)
        return Vector_t{a.y, -a.x, 0} / fromAxis;
    return {0, a.z, 0};
}

} // namespace

double Distance(const Position_t& a, const Position_t& b)
{
    return DistanceBetween(a.ToVector(), b.ToVector());
}

double NormalizeBearing(double degrees)
{
    const double bearing = std::fmod(degrees, 360);
    if ((bearing > -0.0001 && bearing < 0.00001) || bearing > 359.9999)
        return 0;
    return bearing < 0 ? bearing + 360 : bearing;
}

DistanceBearing_t::DistanceBearing_t(const Segment_t& segment) : start{segment.start}
{
    const Vector_t from = segment.start.ToVector();
    const Vector_t to = segment.end.ToVector();
    distance = DistanceBetween(from, to);
    if (Length(Cross(from, to)) > VectorEpsilon) {
        const LocalBasis_t basis = BasisAt(from);
        bearing = NormalizeBearing(std::atan2(Dot(to, basis.east), Dot(to, basis.north)) * DegreesPerRadian);
    }
}

Segment_t::Segment_t(const DistanceBearing_t& way) : start{way.start}
{
    const Vector_t from = start.ToVector();
    const LocalBasis_t basis = BasisAt(from);
    const Vector_t direction = Travel(basis.north, basis.east, way.bearing / DegreesPerRadian);
    const double arc = way.distance / EarthRadius;
    const double correction = EllipsoidCorrection(from, Travel(from, direction, arc), arc);
    end = Position_t::FromVector(Travel(from, direction, arc - correction));
}

ClosestPoint_t Segment_t::ClosestPoint(const Position_t& position) const
{
    const Vector_t from = start.ToVector();
    const Vector_t to = end.ToVector();
    const Vector_t point = position.ToVector();
    const Vector_t pole = PoleOf(from, to);

    const double offCircle = Dot(point, pole);
    const double inCircle = Length(Cross(point, pole));
    const Vector_t foot = inCircle < VectorEpsilon ? from : (point - pole * offCircle) / inCircle;

    // The margin keeps rounding from pushing a foot that is one of the ends out of the segment.
    FootPlace_t place = FootPlace_t::Within;
    if (Dot(Cross(foot, from), pole) > VectorEpsilon)
        place = FootPlace_t::BeforeStart;
    else if (Dot(Cross(foot, to), pole) < -VectorEpsilon)
        place = FootPlace_t::BeyondEnd;
    return {std::atan2(offCircle, inCircle) * EarthRadius, Position_t::FromVector(foot), place};
}

Polyline_t Segment_t::ToPolyline() const
{
    Polyline_t path;
    path.Add(start);
    if (start == end)
        return path;

    // The walk ends once the sine of the arc left to go is no more than the step, which leaves the end a step or less
    // away, and a segment of whole steps is not given a point on its end beside the end itself. The test holds only on
    // the end's own half of the sphere: the sine is small again near the point opposite the start, and a segment
    // that ends there would otherwise get no points between its ends.
    const Vector_t target = end.ToVector();
    const auto isNearTarget = [&target](const Vector_t& here) {
        return Dot(here, target) > 0 && Length(Cross(here, target)) <= PolylineStep;
    };
    for (Vector_t here = start.ToVector(); !isNearTarget(here);) {
        const Vector_t direction = Cross(PoleOf(here, target), here);
        here = Travel(here, direction, PolylineStep);
        path.Add(Position_t::FromVector(here));
    }
    path.Add(end);
    return path;
}

} // namespace geo
