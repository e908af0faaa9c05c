/*
 * Reads y at a given x, either from two series by binary search and straight-line interpolation or
 * from the drawn points that a projector keeps.
 */
#include "plt/graph/Interpolator.h"

#include "plt/graph/Projector.h"
#include "plt_series/SeriesIntf.h"

#include <algorithm>
#include <cmath>

namespace plt {

DataPoint_t LinearInterpFunctor_t::Interpolate(double x) const
{
    const auto found =
        std::ranges::lower_bound(xSeries_.Begin(), xSeries_.End(), x, {}, &ConverterDataType_t::GetValue);
    const auto next = static_cast<std::size_t>(found - xSeries_.Begin());
    const auto y = [this](std::size_t index) { return ySeries_.At(index).GetValue(); };
    if (next == 0)
        return {x, y(next)};
    if (next == xSeries_.Size())
        return {x, y(next - 1)};

    // The point before lies strictly below x and the next one at or above it, so the divisor is
    // positive even where x values repeat.
    const double before = found[-1].GetValue();
    return {x, std::lerp(y(next - 1), y(next), (x - before) / (found->GetValue() - before))};
}

DataPoint_t ScreenInterpolator_t::Interpolate(double x) const
{
    return {x, projector_.GetDrawnValue(x)};
}

} // namespace plt
