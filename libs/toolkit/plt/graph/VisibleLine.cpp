#include "plt/graph/VisibleLine.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace plt {
namespace {

/// One pixel of a screen scaled by two.
constexpr float ColumnWidth = 0.5F;

/// No pen reaches into the area from farther outside it than this.
constexpr float PenReach = 16;

/// Two points at each end keep the direction in which a smooth curve enters and leaves the run.
void AppendOutline(gdi::PointBuffer_t& line, std::span<const gdi::PointF> run)
{
    constexpr std::size_t kept = 6;
    if (run.size() <= kept) {
        line.insert(line.end(), run.begin(), run.end());
        return;
    }
    const auto [highest, lowest] = std::ranges::minmax_element(run.begin() + 2, run.end() - 2, {}, &gdi::PointF::y);
    line.insert(line.end(),
                {run[0], run[1], *std::min(highest, lowest), *std::max(highest, lowest), run.end()[-2], run.back()});
}

} // namespace

gdi::PointBuffer_t ReduceToVisible(const gdi::PointBuffer_t& points, const gdi::RectF& area)
{
    const auto columnOf = [&](const gdi::PointF& point) {
        return std::floor(std::clamp(point.x, area.x - PenReach, area.Right() + PenReach) / ColumnWidth);
    };
    gdi::PointBuffer_t line;
    for (auto first = points.begin(); first != points.end();) {
        const float column = columnOf(*first);
        const auto end =
            std::find_if(first + 1, points.end(), [&](const gdi::PointF& point) { return columnOf(point) != column; });
        AppendOutline(line, {first, end});
        first = end;
    }
    return line;
}

} // namespace plt
