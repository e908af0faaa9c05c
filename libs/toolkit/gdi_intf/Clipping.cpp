/*
 * Cuts lines to a rectangle and tests polygons against one. ClipSegment narrows the parameter
 * range 0 to 1 of a segment edge by edge, ClipPolyline strings the surviving parts together into
 * pieces, and PolygonIntersectsRect relies on polygon intersection instead.
 */
#include "gdi_intf/Clipping.h"

#include "geo/Polygon.h"
#include "glo/Optional.h"

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

/// One edge test of the Liang-Barsky method: narrows [enter, leave] to where direction * t >= distance.
bool ClipParameter(double direction, double distance, double& enter, double& leave)
{
    // Parallel to the edge there is no crossing to divide out; the line is wholly inside or wholly
    // outside.
    if (direction == 0)
        return distance <= 0;
    const double crossing = distance / direction;
    if (direction > 0)
        enter = std::max(enter, crossing);
    else
        leave = std::min(leave, crossing);
    return enter <= leave;
}

bool Coincide(const PointF& a, const PointF& b)
{
    constexpr float tolerance = 1e-6F;
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance;
}

} // namespace

glo::Optional_t<Segment_t> ClipSegment(const RectF& rect, const Segment_t& segment)
{
    const double x = segment.from.x;
    const double y = segment.from.y;
    const double dx = segment.to.x - x;
    const double dy = segment.to.y - y;
    double enter = 0;
    double leave = 1;
    // Right and bottom are upper limits, so both sides are negated to fit the same test. For x
    // from -5 to 15 and a rectangle from 0 to 10, enter becomes 5 / 20 = 0.25 and leave -15 / -20
    // = 0.75.
    if (!ClipParameter(dx, rect.x - x, enter, leave) || !ClipParameter(-dx, x - rect.Right(), enter, leave) ||
        !ClipParameter(dy, rect.y - y, enter, leave) || !ClipParameter(-dy, y - rect.Bottom(), enter, leave))
        return std::nullopt;

    const auto at = [&](double t) { return PointF{static_cast<float>(x + t * dx), static_cast<float>(y + t * dy)}; };
    return Segment_t{enter > 0 ? at(enter) : segment.from, leave < 1 ? at(leave) : segment.to};
}

void ClipPolyline(const RectF& rect, const PointBuffer_t& points, PointBufferList_t& pieces)
{
    if (points.size() == 1 && rect.Contains(points.front()))
        pieces.push_back(points);

    bool pieceIsOpen = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const glo::Optional_t<Segment_t> inside = ClipSegment(rect, {points[i - 1], points[i]});
        if (inside) {
            // `pieceIsOpen` is tested first, so `pieces.back()` is never read from an empty list
            // or joined to a caller's earlier piece.
            if (!pieceIsOpen || !Coincide(pieces.back().back(), inside->from))
                pieces.AddBuffer().push_back(inside->from);
            pieces.back().push_back(inside->to);
        }
        pieceIsOpen = inside.IsPresent();
    }
}

bool PolygonIntersectsRect(const geo::Polygon_t& polygon, const RectF& rect)
{
    geo::Polygon_t common = MakeRectPolygon(rect);
    common.Intersect(polygon);
    return !common.IsEmpty();
}

} // namespace gdi
