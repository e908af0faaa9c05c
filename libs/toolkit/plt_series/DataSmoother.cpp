#include "plt_series/DataSmoother.h"

#include "glo/Assert.h"
#include "glo/Optional.h"
#include "plt_series/KeyPoints.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plt {
namespace {

struct Extent_t {
    double left;
    double right;
    double lowest;
    double highest;
};

/// The least and the largest x and y of points that are not empty, as std::ranges::minmax finds them, in one pass
/// over a long line rather than two. Of equal values, such as 0 and -0, it takes the first as the least and the last
/// as the largest, and so does this; a line with a value that is no number is left to it.
Extent_t FindExtent(const DataPoints_t& points)
{
    Extent_t extent{points[0].x, points[0].x, points[0].y, points[0].y};
    // Infinite values compare as any others; only one that is no number upsets the comparisons.
    bool noNumber = false;
    for (const DataPoint_t& point : points) {
        noNumber |= std::isnan(point.x) || std::isnan(point.y);
        extent.left = point.x < extent.left ? point.x : extent.left;
        extent.right = point.x < extent.right ? extent.right : point.x;
        extent.lowest = point.y < extent.lowest ? point.y : extent.lowest;
        extent.highest = point.y < extent.highest ? extent.highest : point.y;
    }
    if (!noNumber)
        return extent;
    const auto [left, right] = std::ranges::minmax(points, {}, &DataPoint_t::x);
    const auto [lowest, highest] = std::ranges::minmax(points, {}, &DataPoint_t::y);
    return {left.x, right.x, lowest.y, highest.y};
}

DataPoints_t Reduce(const DataPoints_t& points)
{
    if (points.empty())
        return {};
    const Extent_t extent = FindExtent(points);
    const auto limits = KeyPointLimits_t::ForExtent(extent.right - extent.left, extent.highest - extent.lowest);
    if (limits.deviation == 0 || limits.chordLength == 0)
        return {{extent.left, extent.lowest}, {extent.right, extent.highest}};
    return FindKeyPoints(points, limits);
}

/// Reduce(MovingAverage(points, window)) for a level line of finite values, without the copy of the line that the
/// average makes: the average of equal values is the same everywhere, so its key points are the ends. Many devices
/// record no change of altitude at all. Absent for any other line.
glo::Optional_t<DataPoints_t> ReduceLevel(const DataPoints_t& points, std::size_t window)
{
    if (!CanAverage(points.size(), window))
        return {};
    const double first = points.front().y;
    if (!std::ranges::all_of(points, [first](const DataPoint_t& point) { return point.y == first; }))
        return {};
    const double average = InteriorAverage_t{points, window}.At(window / 2);
    if (!std::isfinite(average))
        return {};
    const auto [left, right] = std::ranges::minmax(points, {}, &DataPoint_t::x);
    const auto limits = KeyPointLimits_t::ForExtent(right.x - left.x, average - average);
    if (limits.deviation != 0 && limits.chordLength != 0)
        return {};
    return DataPoints_t{{left.x, average}, {right.x, average}};
}

} // namespace

InteriorAverage_t::InteriorAverage_t(const DataPoints_t& points, std::size_t window) : points_{points}, window_{window}
{
    glo::Assert(window % 2 == 1 && CanAverage(points.size(), window));
    for (std::size_t i = 0; i < window; ++i)
        sum_ += points[i].y;
}

DataPoints_t MovingAverage(const DataPoints_t& points, std::size_t window)
{
    glo::Assert(window % 2 == 1);
    if (!CanAverage(points.size(), window))
        return {};

    // A window near an end begins or ends at its point, so it is the window of the point half a window inwards.
    const std::size_t half = window / 2;
    const std::size_t end = points.size() - half;
    InteriorAverage_t average{points, window};
    DataPoints_t averaged = points;
    for (std::size_t i = half; i < end; ++i)
        averaged[i].y = average.At(i);
    for (std::size_t i = 0; i < half; ++i)
        averaged[i].y = averaged[i + half].y;
    // The windows that end at the last points start a sum of their own rather than carry on the running one, which
    // has gone through the whole line and may have lost the small values under a huge one on the way.
    double sum = 0;
    for (std::size_t i = end - window + 1; i <= end; ++i)
        sum += points[i].y;
    for (std::size_t i = end; i < points.size(); ++i) {
        // The difference is added, as in InteriorAverage_t, so that a level stretch at the end stays exactly level.
        if (i > end)
            sum += points[i].y - points[i - window].y;
        averaged[i].y = sum / static_cast<double>(window);
    }
    return averaged;
}

DataSmoother_t::DataSmoother_t(DataPoints_t input, std::size_t window) : window_{window}, input_{std::move(input)} {}

const DataPoints_t& DataSmoother_t::GetResult() const
{
    // One that was moved from has no input left, and so no result of its own.
    if (!result_) {
        static const DataPoints_t none;
        return none;
    }
    std::call_once(result_->found, [this] {
        glo::Optional_t<DataPoints_t> level = ReduceLevel(input_, window_);
        result_->points = level ? std::move(*level) : Reduce(MovingAverage(input_, window_));
    });
    return result_->points;
}

} // namespace plt
