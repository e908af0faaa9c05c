#include "plt/series/DataSmoother.h"

#include "glo/Assert.h"
#include "plt/series/KeyPoints.h"

#include <algorithm>
#include <utility>

namespace plt {
namespace {

/// The sum of y over each run of `window` points, by the index at which the run starts.
std::vector<double> WindowSums(const DataPoints_t& points, std::size_t window)
{
    double sum = 0;
    for (std::size_t i = 0; i < window; ++i)
        sum += points[i].y;

    std::vector<double> sums{sum};
    sums.reserve(points.size());
    for (std::size_t i = window; i < points.size(); ++i) {
        // Adding the difference keeps a level stretch exactly level.
        sum += points[i].y - points[i - window].y;
        sums.push_back(sum);
    }
    return sums;
}

DataPoints_t Reduce(const DataPoints_t& points)
{
    if (points.empty())
        return {};
    const auto [left, right] = std::ranges::minmax(points, {}, &DataPoint_t::x);
    const auto [lowest, highest] = std::ranges::minmax(points, {}, &DataPoint_t::y);
    const auto limits = KeyPointLimits_t::ForExtent(right.x - left.x, highest.y - lowest.y);
    if (limits.deviation == 0 || limits.chordLength == 0)
        return {{left.x, lowest.y}, {right.x, highest.y}};
    return FindKeyPoints(points, limits);
}

} // namespace

DataPoints_t MovingAverage(const DataPoints_t& points, std::size_t window)
{
    glo::Assert(window % 2 == 1);
    const std::size_t half = window / 2;
    if (points.size() < window + half)
        return {};

    const std::vector<double> sums = WindowSums(points, window);
    const auto windowStart = [&](std::size_t i) {
        if (i < half)
            return i;
        return i + half < points.size() ? i - half : i + 1 - window;
    };
    DataPoints_t averaged = points;
    for (std::size_t i = 0; i < averaged.size(); ++i)
        averaged[i].y = sums[windowStart(i)] / static_cast<double>(window);
    return averaged;
}

DataSmoother_t::DataSmoother_t(DataPoints_t input, std::size_t window)
    : window_{window}, input_{std::move(input)}, result_{Reduce(MovingAverage(input_, window))}
{
}

} // namespace plt
