/*
 * Works out how large a waypoint symbol is drawn and turns stretches of a track or route into
 * polylines. Both section builders collect positions into a local polyline and hand it to
 * CutPolylineBetween, which walks it leg by leg, adding up geo::Distance, and asks Between for an
 * end that falls inside a leg. Nothing is kept between calls.
 */
#include "map/UserData.h"

#include "geo/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace map {

namespace {

// A share of 0 gives `a` and a share of 1 gives `b`. Latitudes are subtracted as doubles, so a
// large difference cannot overflow.
geo::Position_t Between(const geo::Position_t& a, const geo::Position_t& b, double share)
{
    const double latitude = a.GetLatitude() + (static_cast<double>(b.GetLatitude()) - a.GetLatitude()) * share;
    // Longitudes the short way round, in the arithmetic of a turn.
    const auto step = static_cast<std::int32_t>(static_cast<std::uint32_t>(b.GetLongitude()) -
                                                static_cast<std::uint32_t>(a.GetLongitude()));
    // The unsigned sum wraps at a full turn, so a line may cross the 180° meridian. From
    // 2147483548 to -2147483548 the step is 200, and half of it lands on -2147483648.
    const auto longitude = static_cast<std::uint32_t>(a.GetLongitude()) +
                           static_cast<std::uint32_t>(static_cast<std::int32_t>(std::llround(step * share)));
    return {static_cast<std::int32_t>(std::llround(latitude)), static_cast<std::int32_t>(longitude)};
}

} // namespace

geo::Polyline_t CutPolylineBetween(const geo::Polyline_t& polyline, const glo::Optional_t<double>& startOffset,
                                   const glo::Optional_t<double>& endOffset)
{
    // A line of fewer than two points has no leg to measure, so it comes back whole even when
    // offsets are given.
    if ((!startOffset && !endOffset) || polyline.size() < 2)
        return polyline;
    const double start = startOffset ? *startOffset : 0;
    const double end = endOffset ? *endOffset : std::numeric_limits<double>::infinity();
    geo::Polyline_t cut;
    double walked = 0;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        const geo::Position_t& a = polyline[i];
        const geo::Position_t& b = polyline[i + 1];
        const double leg = geo::Distance(a, b);
        const double legEnd = walked + leg;
        // With two legs of 100 metres, a start of 50 and an end of 150, the first leg gives its
        // midpoint and its `b`, and the second gives its midpoint and ends the walk.
        if (legEnd >= start && walked <= end) {
            // Only the first point added can be an interpolated start. Repeated positions make a
            // leg of length 0, which must not become a divisor.
            if (cut.empty())
                cut.Add(walked >= start || leg <= 0 ? a : Between(a, b, (start - walked) / leg));
            if (legEnd <= end) {
                cut.Add(b);
            } else {
                cut.Add(leg <= 0 ? b : Between(a, b, (end - walked) / leg));
                break;
            }
        }
        walked = legEnd;
    }
    // Empty when the start lies beyond the whole length.
    return cut;
}

float WaypointSizeFactor(double value, double upperBound, double numerator, double lowerBound, double reference)
{
    // A value of 0 has a logarithm of minus infinity and a quotient of 0: the lower bound. A value of 1 gives an
    // infinite quotient: the upper bound. A negative one has no logarithm, and is given the upper bound too.
    if (value < 0 || std::isnan(value))
        return static_cast<float>(upperBound);
    // With a reference of 10, a value of 100 gives a `q` of 2, and so a quarter of the numerator
    // before the bounds apply.
    const double q = std::log(value) / std::log(reference);
    // NaN arises when both logarithms are 0 or both infinite. It has to be caught here, because
    // std::clamp would let it through.
    if (q == 0 || std::isnan(q))
        return static_cast<float>(upperBound);
    return static_cast<float>(std::clamp(numerator / (q * q), lowerBound, upperBound));
}

void BuildTrackSectionPolyline(zgb::Track_t::PointIterator_t first, const zgb::Track_t::PointIterator_t& last,
                               const glo::Optional_t<double>& startOffset, const glo::Optional_t<double>& endOffset,
                               geo::Polyline_t& polyline)
{
    geo::Polyline_t points;
    // `last` must be reachable from `first`, since only equality ends the loop. Equal bounds give
    // an empty polyline.
    for (; !(first == last); ++first)
        points.Add(first->GetPosition());
    polyline = CutPolylineBetween(points, startOffset, endOffset);
}

void BuildRouteSectionPolyline(zgb::Route_t::PointIterator_t first, const zgb::Route_t::PointIterator_t& last,
                               const zgb::RoutePointPositionIntf_t& resolver,
                               const glo::Optional_t<double>& startOffset, const glo::Optional_t<double>& endOffset,
                               geo::Polyline_t& polyline)
{
    geo::Polyline_t points;
    for (; !(first == last); ++first)
        points.Add(first->GetPosition(resolver));
    polyline = CutPolylineBetween(points, startOffset, endOffset);
}

} // namespace map
