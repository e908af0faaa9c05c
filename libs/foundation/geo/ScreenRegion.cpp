#include "geo/ScreenRegion.h"

#include <cmath>
#include <utility>
#include <vector>

namespace geo {

ScreenRegion_t::ScreenRegion_t(const ScreenRect_t& rectangle) : bounds_{rectangle}
{
    const auto [left, top, width, height] = rectangle;
    const float right = left + width;
    const float bottom = top + height;
    polygon_.AddContour({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

ScreenRegion_t::ScreenRegion_t(std::span<const ScreenPoint_t> outline, Rounding_t rounding)
{
    if (outline.empty())
        return;
    std::vector<Vertex_t> vertices;
    vertices.reserve(outline.size());
    for (const auto [x, y] : outline)
        vertices.push_back(rounding == Rounding_t::WholePixels ? Vertex_t{std::round(x), std::round(y)}
                                                               : Vertex_t{x, y});
    polygon_.AddContour(std::move(vertices));
    ComputeBounds();
}

ScreenRegion_t::ScreenRegion_t(const ScreenRegion_t& a, const ScreenRegion_t& b, ClipOperation_t operation)
    : polygon_{a.polygon_, b.polygon_, operation}
{
    ComputeBounds();
}

// The rectangle is made again at every change instead of being marked stale for the reader to refresh: each reader
// would refresh it before reading anyway, and none can then be handed the rectangle of the region as it was.
void ScreenRegion_t::ComputeBounds()
{
    const auto [minimum, maximum] = polygon_.GetBounds().GetOr(PlaneBounds_t{});
    const auto x = static_cast<float>(minimum.x);
    const auto y = static_cast<float>(minimum.y);
    bounds_ = {x, y, static_cast<float>(maximum.x) - x, static_cast<float>(maximum.y) - y};
}

} // namespace geo
