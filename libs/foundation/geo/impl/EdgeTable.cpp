#include "geo/impl/EdgeTable.h"

#include <algorithm>
#include <cmath>

namespace geo::impl {
namespace {

/// The vertices without those in the middle of a horizontal run.
std::vector<Vertex_t> GetCorners(const std::vector<Vertex_t>& ring)
{
    const std::size_t count = ring.size();
    std::vector<Vertex_t> corners;
    corners.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (ring[(i + count - 1) % count].y != ring[i].y || ring[(i + 1) % count].y != ring[i].y)
            corners.push_back(ring[i]);
    }
    return corners;
}

bool IsFinite(const Vertex_t& vertex)
{
    return std::isfinite(vertex.x) && std::isfinite(vertex.y);
}

} // namespace

void EdgeTable_t::AddContour(const Contour_t& contour, Operands_t operand)
{
    // A contour with an infinite or undefined coordinate has no area to speak of, and a NaN height would break the
    // strict order that sorting the scan lines and placing the edges rely on, so it takes no part.
    if (!std::ranges::all_of(contour.vertices, IsFinite))
        return;
    const std::vector<Vertex_t> corners = GetCorners(contour.vertices);
    for (const Vertex_t& corner : corners)
        heights_.push_back(corner.y);
    AddBounds(corners, operand, true);
    AddBounds(corners, operand, false);
}

void EdgeTable_t::AddBounds(const std::vector<Vertex_t>& ring, Operands_t operand, bool forward)
{
    const std::size_t count = ring.size();
    const auto ahead = [&](std::size_t i) { return (i + (forward ? 1 : count - 1)) % count; };
    const auto behind = [&](std::size_t i) { return (i + (forward ? count - 1 : 1)) % count; };
    const auto climbsFrom = [&](std::size_t i) { return ring[ahead(i)].y > ring[i].y; };

    for (std::size_t start = 0; start < count; ++start) {
        if (!climbsFrom(start) || climbsFrom(behind(start)))
            continue;
        Edge_t* below = nullptr;
        for (std::size_t i = start; climbsFrom(i); i = ahead(i)) {
            const Vertex_t& bottom = ring[i];
            const Vertex_t& top = ring[ahead(i)];
            Edge_t& edge = edges_.emplace_back(Edge_t{bottom, top, (top.x - bottom.x) / (top.y - bottom.y), operand});
            if (below)
                below->successor = &edge;
            else
                localMinima_[bottom.y].push_back(&edge);
            below = &edge;
        }
    }
}

const std::vector<const Edge_t*>& EdgeTable_t::GetBoundsAt(double y) const
{
    static const std::vector<const Edge_t*> none;
    const auto found = localMinima_.find(y);
    return found == localMinima_.end() ? none : found->second;
}

std::vector<double> EdgeTable_t::GetScanLines() const
{
    std::vector<double> lines = heights_;
    std::ranges::sort(lines);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

} // namespace geo::impl
