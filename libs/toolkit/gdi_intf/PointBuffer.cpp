/*
 * Builds point lists from rectangles and polygons, and thins a polyline in place in a single pass.
 */
#include "gdi_intf/PointBuffer.h"

#include "geo/Polygon.h"

namespace gdi {

PointBuffer_t PointBuffer_t::FromRect(const RectF& rect)
{
    return {{rect.x, rect.y}, {rect.Right(), rect.y}, {rect.Right(), rect.Bottom()}, {rect.x, rect.Bottom()}};
}

void PointBuffer_t::Thin(float tolerance)
{
    // With fewer than three points there is no inner point, and begin() + 2 could lie past the
    // end.
    if (size() < 3 || tolerance == 0)
        return;

    // The cross product below is twice the triangle's area and its sign depends on the turn, so
    // squares are compared: tolerance 1 gives limit 4.
    const float limit = 4 * tolerance * tolerance;
    auto candidate = begin() + 1;
    for (auto next = begin() + 2; next != end(); ++next) {
        const PointF kept = candidate[-1];
        const float doubleArea =
            (next->y - candidate->y) * (next->x - kept.x) - (next->y - kept.y) * (next->x - candidate->x);
        // A candidate that bends enough is kept by stepping past it; otherwise the next point
        // overwrites it. Either way the last point is written, so the end survives.
        if (doubleArea * doubleArea >= limit)
            ++candidate;
        *candidate = *next;
    }
    erase(candidate + 1, end());
}

PointBufferList_t PointBufferList_t::FromPolygon(const geo::Polygon_t& polygon)
{
    PointBufferList_t list;
    for (const auto& contour : polygon.GetContours()) {
        PointBuffer_t& buffer = list.AddBuffer();
        buffer.reserve(contour.vertices.size());
        for (const auto& vertex : contour.vertices)
            buffer.push_back({static_cast<float>(vertex.x), static_cast<float>(vertex.y)});
    }
    return list;
}

geo::Polygon_t MakeRectPolygon(const RectF& rect)
{
    geo::Polygon_t polygon;
    polygon.AddContour(
        {{rect.x, rect.y}, {rect.Right(), rect.y}, {rect.Right(), rect.Bottom()}, {rect.x, rect.Bottom()}});
    return polygon;
}

} // namespace gdi
