/*
 * Holds plane areas as lists of outlines and holes. The set operations go through impl::Clip, and
 * Equals is built on one of them, while bounds and point tests walk the contours directly, the
 * latter by counting the edges that a ray from the point crosses.
 */
#include "geo/Polygon.h"

#include "geo/impl/Clipper.h"
#include "glo/Optional.h"

#include <algorithm>
#include <utility>

namespace geo {
namespace {

void Include(glo::Optional_t<PlaneBounds_t>& bounds, const Contour_t& contour)
{
    for (const Vertex_t& vertex : contour.vertices) {
        const auto [low, high] = bounds.GetOr(PlaneBounds_t{vertex, vertex});
        bounds = PlaneBounds_t{{std::min(low.x, vertex.x), std::min(low.y, vertex.y)},
                               {std::max(high.x, vertex.x), std::max(high.y, vertex.y)}};
    }
}

/// Whether the ray from the point towards greater x crosses the edge.
bool RayCrosses(const Vertex_t& point, const Vertex_t& from, const Vertex_t& to)
{
    // An end level with the ray counts as above it, so a ray through a vertex where the outline
    // passes from below to above crosses once, not twice. Level edges never cross, which also
    // keeps the division below from dividing by zero.
    if ((point.y <= from.y) == (point.y <= to.y))
        return false;
    if ((point.x <= from.x) == (point.x <= to.x))
        return point.x <= from.x;
    return point.x <= to.x - (to.y - point.y) * (from.x - to.x) / (from.y - to.y);
}

bool Surrounds(const Contour_t& contour, const Vertex_t& point)
{
    if (contour.vertices.empty())
        return false;
    bool inside = false;
    // Starting from the last vertex takes in the edge that closes the ring.
    const Vertex_t* previous = &contour.vertices.back();
    for (const Vertex_t& vertex : contour.vertices) {
        inside ^= RayCrosses(point, *previous, vertex);
        previous = &vertex;
    }
    return inside;
}

} // namespace

glo::Optional_t<PlaneBounds_t> Contour_t::GetBounds() const
{
    glo::Optional_t<PlaneBounds_t> bounds;
    Include(bounds, *this);
    return bounds;
}

Polygon_t::Polygon_t(const Polygon_t& subject, const Polygon_t& clip, ClipOperation_t operation)
    : contours_{impl::Clip(operation, subject.contours_, clip.contours_)}
{
}

void Polygon_t::AddContour(std::vector<Vertex_t> vertices)
{
    contours_.push_back({std::move(vertices)});
}

glo::Optional_t<PlaneBounds_t> Polygon_t::GetBounds() const
{
    glo::Optional_t<PlaneBounds_t> bounds;
    for (const Contour_t& contour : contours_)
        Include(bounds, contour);
    return bounds;
}

bool Polygon_t::Equals(const Polygon_t& other) const
{
    if (IsEmpty() || other.IsEmpty())
        return IsEmpty() == other.IsEmpty();
    // The areas are equal when no part lies in exactly one of them.
    return Polygon_t{*this, other, ClipOperation_t::ExclusiveOr}.IsEmpty();
}

bool Polygon_t::Contains(double x, double y) const
{
    // An island in a hole lies inside two outlines and one hole.
    int depth = 0;
    // With an outline from 0 to 10, a hole from 2 to 8 and an island from 4 to 6 on both axes, (5,
    // 5) gets 1 - 1 + 1 = 1 and (3, 3) gets 1 - 1 = 0.
    for (const Contour_t& contour : contours_) {
        if (Surrounds(contour, {x, y}))
            depth += contour.isHole ? -1 : 1;
    }
    return depth > 0;
}

} // namespace geo
