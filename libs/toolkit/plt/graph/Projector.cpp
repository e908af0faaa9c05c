/*
 * Turns values into pixels and back through the two scales, with x counted from the left edge of
 * the plot area and y upwards from its bottom. The smoothed line's projector also finds values on
 * the pixels last stored with it.
 */
#include "plt/graph/Projector.h"

#include "glo/Assert.h"
#include "plt_scale/Ticks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plt {

BasicProjector_t::BasicProjector_t(const ScaleDataIntf_t& xScale, const ScaleDataIntf_t& yScale,
                                   const gdi::RectF& plotArea)
    : xScale_{xScale}, yScale_{yScale}, plotArea_{plotArea}
{
}

gdi::PointF BasicProjector_t::ToScreen(const DataPoint_t& point) const
{
    return {plotArea_.x + xScale_.ToScreen(plotArea_.width, point.x),
            plotArea_.Bottom() - yScale_.ToScreen(plotArea_.height, point.y)};
}

DataPoint_t BasicProjector_t::FromScreen(const gdi::PointF& pixel) const
{
    // With max outermost, a plot area of negative width gives 0, where std::clamp would be
    // undefined.
    const float along = std::max(0.0F, std::min(pixel.x - plotArea_.x, plotArea_.width));
    return {xScale_.FromScreen(plotArea_.width, along),
            yScale_.FromScreen(plotArea_.height, plotArea_.Bottom() - pixel.y)};
}

void ScreenProjector_t::SetDrawnPoints(gdi::PointBuffer_t points)
{
    drawnPoints_ = std::move(points);
}

double ScreenProjector_t::GetDrawnValue(double x) const
{
    glo::Assert(!drawnPoints_.empty());
    const auto next = std::ranges::lower_bound(drawnPoints_, ToScreen({x, 0}).x, {}, &gdi::PointF::x);
    if (next == drawnPoints_.begin())
        return FromScreen(drawnPoints_.front()).y;
    if (next == drawnPoints_.end())
        return FromScreen(drawnPoints_.back()).y;

    const DataPoint_t before = FromScreen(next[-1]);
    const DataPoint_t after = FromScreen(*next);
    // Two drawn points at almost the same x would mean dividing by next to nothing, so the mean of
    // their values is taken.
    const double gap = after.x - before.x;
    return std::lerp(before.y, after.y, std::abs(gap) < ValueTolerance ? 0.5 : (x - before.x) / gap);
}

} // namespace plt
