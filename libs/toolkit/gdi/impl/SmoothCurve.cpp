#include "gdi/impl/SmoothCurve.h"

#include "glo/Assert.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gdi {
namespace {

constexpr float Flatness = 0.25F;
/// The pieces of one segment are capped: a segment with far-off control points (a graph zoomed far in, or a value
/// without bound) would otherwise ask for a polyline of any length, or for a count that no int holds. Beyond the cap
/// the pieces stray from the curve by more than the flatness.
constexpr float MostPieces = 64;

using Bezier_t = std::array<PointF, 4>;

float TangentSlope(const PointBuffer_t& points, std::size_t index)
{
    const PointF& before = points[index == 0 ? 0 : index - 1];
    const PointF& after = points[std::min(index + 1, points.size() - 1)];
    return after.x == before.x ? 0 : (after.y - before.y) / (after.x - before.x);
}

Bezier_t CurveAfter(const PointBuffer_t& points, std::size_t index)
{
    const float middle = (points[index].x + points[index + 1].x) / 2;
    const auto control = [&](std::size_t end) {
        return PointF{middle, points[end].y + TangentSlope(points, end) * (middle - points[end].x)};
    };
    return {points[index], control(index), control(index + 1), points[index + 1]};
}

/// With n equal steps, a cubic strays from its chords by at most 3/4 of its larger second difference over n squared.
int CountPieces(const Bezier_t& curve)
{
    const auto bend = [&](std::size_t i) {
        return std::hypot(curve[i - 1].x - 2 * curve[i].x + curve[i + 1].x,
                          curve[i - 1].y - 2 * curve[i].y + curve[i + 1].y);
    };
    const float pieces = std::ceil(std::sqrt(0.75F * std::max(bend(1), bend(2)) / Flatness));
    return pieces > 1 ? static_cast<int>(std::min(pieces, MostPieces)) : 1;
}

PointF PointOn(Bezier_t curve, float t)
{
    for (std::size_t count = curve.size() - 1; count > 0; --count) {
        for (std::size_t i = 0; i < count; ++i)
            curve[i] = {std::lerp(curve[i].x, curve[i + 1].x, t), std::lerp(curve[i].y, curve[i + 1].y, t)};
    }
    return curve.front();
}

} // namespace

PointBuffer_t MakeSmoothCurve(const PointBuffer_t& points)
{
    glo::Assert(points.size() >= 2);
    PointBuffer_t flattened{points.front()};
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Bezier_t curve = CurveAfter(points, i);
        const int pieces = CountPieces(curve);
        for (int piece = 1; piece < pieces; ++piece)
            flattened.push_back(PointOn(curve, static_cast<float>(piece) / static_cast<float>(pieces)));
        flattened.push_back(curve.back());
    }
    return flattened;
}

} // namespace gdi
