/*
 * Smooths a line by a moving average and then thins it to its key points. The work waits for the
 * first GetResult call, which runs MovingAverage and Reduce once and keeps what they give.
 */
#include "plt/series/DataSmoother.h"

#include "glo/Assert.h"
#include "plt/series/KeyPoints.h"

#include <algorithm>
#include <utility>

namespace plt {
namespace {

DataPoints_t Reduce(const DataPoints_t& points)
{
    // The extremes below need at least one point, and an input too short to average arrives here
    // empty.
    if (points.empty())
        return {};
    const auto [left, right] = std::ranges::minmax(points, {}, &DataPoint_t::x);
    const auto [lowest, highest] = std::ranges::minmax(points, {}, &DataPoint_t::y);
    const auto limits = KeyPointLimits_t::ForExtent(right.x - left.x, highest.y - lowest.y);
    // With a chord limit of 0 the search would keep practically every point, so such a line is
    // reduced to its two ends here.
    if (limits.deviation == 0 || limits.chordLength == 0)
        return {{left.x, lowest.y}, {right.x, highest.y}};
    return FindKeyPoints(points, limits);
}

} // namespace

InteriorAverage_t::InteriorAverage_t(const DataPoints_t& points, std::size_t window) : points_{points}, window_{window}
{
    glo::Assert(window % 2 == 1 && CanAverage(points.size(), window));
    // The sum starts as the window of the first interior point: for 9 values it covers points 0 to
    // 8, centred on point 4, where MovingAverage begins.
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
    // The interior must be filled first, as both ends copy from it. With 20 points and a window of
    // 9, points 4 to 15 are averaged, 0 to 3 repeat 4 to 7, and 16 to 19 repeat 12 to 15.
    for (std::size_t i = 0; i < half; ++i)
        averaged[i].y = averaged[i + half].y;
    for (std::size_t i = end; i < points.size(); ++i)
        averaged[i].y = averaged[i - half].y;
    return averaged;
}

DataSmoother_t::DataSmoother_t(DataPoints_t input, std::size_t window) : window_{window}, input_{std::move(input)} {}

const DataPoints_t& DataSmoother_t::GetResult() const
{
    // Threads that call together wait for one computation. If it throws, the flag stays unset and
    // the next call tries again.
    std::call_once(result_->found, [this] { result_->points = Reduce(MovingAverage(input_, window_)); });
    return result_->points;
}

} // namespace plt
