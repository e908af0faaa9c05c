#include "geo/Region.h"

#include <algorithm>
#include <utility>

namespace geo {
namespace {

std::vector<Vertex_t> Rectangle(double west, double east, double south, double north)
{
    return {{east, north}, {east, south}, {west, south}, {west, north}};
}

/// The closed outline, each longitude moved by what `shift` gives for it.
template <class Shift>
std::vector<Vertex_t> ToVertices(std::span<const Position_t> outline, Shift shift)
{
    std::vector<Vertex_t> vertices;
    vertices.reserve(outline.size() + 1);
    for (const Position_t& position : outline) {
        const double x = position.GetLongitude();
        vertices.push_back({x + shift(x), static_cast<double>(position.GetLatitude())});
    }
    vertices.push_back(vertices.front());
    return vertices;
}

Position_t ToPosition(const Vertex_t& vertex)
{
    return {static_cast<std::int32_t>(std::clamp<double>(vertex.y, MinLatitude, MaxLatitude)),
            static_cast<std::int32_t>(std::clamp<double>(vertex.x, MinLongitude, MaxLongitude))};
}

} // namespace

Region_t::Region_t(const Box_t& box) : bounds_{box}
{
    if (box.IsEmpty())
        return;
    if (box.GetEast() >= box.GetWest()) {
        polygon_.AddContour(Rectangle(box.GetWest(), box.GetEast(), box.GetSouth(), box.GetNorth()));
        return;
    }
    polygon_.AddContour(Rectangle(MinLongitude, box.GetEast(), box.GetSouth(), box.GetNorth()));
    polygon_.AddContour(Rectangle(box.GetWest(), MaxLongitude, box.GetSouth(), box.GetNorth()));
}

Region_t::Region_t(std::span<const Position_t> outline) : bounds_{outline}
{
    if (outline.empty())
        return;
    const std::int32_t west = bounds_.GetWest();
    const std::int32_t east = bounds_.GetEast();
    if (east >= west) {
        polygon_.AddContour(ToVertices(outline, [](double) { return 0.0; }));
        return;
    }
    // One copy reaches past each end of the map, and the world's edges cut both to size.
    polygon_.AddContour(ToVertices(outline, [west](double x) { return x < west ? SemicirclesPerCircle : 0; }));
    polygon_.AddContour(ToVertices(outline, [east](double x) { return x > east ? -SemicirclesPerCircle : 0; }));
    static const Region_t world{Box_t::World()};
    polygon_.Intersect(world.polygon_);
}

Region_t::Region_t(const Region_t& a, const Region_t& b, ClipOperation_t operation)
    : polygon_{a.polygon_, b.polygon_, operation}
{
    ComputeBounds();
}

bool Region_t::Contains(const Position_t& position) const
{
    return polygon_.Contains(position.GetLongitude(), position.GetLatitude());
}

std::vector<Region_t::Border_t> Region_t::ToPolylines() const
{
    std::vector<Border_t> borders;
    for (const Contour_t& contour : polygon_.GetContours()) {
        Polyline_t polyline;
        polyline.Reserve(contour.vertices.size() + 1);
        for (const Vertex_t& vertex : contour.vertices)
            polyline.Add(ToPosition(vertex));
        polyline.Add(ToPosition(contour.vertices.front()));
        borders.push_back({std::move(polyline), !contour.isHole});
    }
    return borders;
}

// The bounds are made at once by every operation instead of being marked stale until a reader asks for them: a region
// is read by several threads at a time, which must not have to write to it.
//
// The corners go through the same clamp as the borders: a vertex that a clip placed a rounding error past a pole or
// past the end of the longitudes still bounds the region at that edge, rather than failing the operation that made it.
void Region_t::ComputeBounds()
{
    for (const Contour_t& contour : polygon_.GetContours()) {
        if (const auto bounds = contour.GetBounds())
            bounds_.Extend({ToPosition(bounds->maximum), ToPosition(bounds->minimum)});
    }
}

} // namespace geo
