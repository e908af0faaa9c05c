#pragma once

#include "plt_series/DataPoint.h"

#include <cstddef>
#include <memory>
#include <mutex>

namespace plt {

/// The points with each y replaced by the mean of the `window` values around it; `window` is odd. Near the start the
/// window begins at the point, and near the end it ends there. Empty when there are too few points for that.
DataPoints_t MovingAverage(const DataPoints_t& points, std::size_t window);

/// Whether MovingAverage gives anything for so many points.
constexpr bool CanAverage(std::size_t pointCount, std::size_t window)
{
    return pointCount >= window + window / 2;
}

/// The values of MovingAverage away from the ends, read one by one as the index rises, without a copy of the line:
/// they are the same numbers, as the sums run the same way.
class InteriorAverage_t {
public:
    /// The points must outlive the object; `window` is odd, and CanAverage holds.
    InteriorAverage_t(const DataPoints_t& points, std::size_t window);

    /// The mean of the `window` values centred on `index`, which lies at least half a window from each end and is no
    /// smaller than at the call before. Inline, as a grade reads it at every point.
    double At(std::size_t index)
    {
        const std::size_t start = index - window_ / 2;
        for (; start_ < start; ++start_) {
            // Adding the difference keeps a level stretch exactly level.
            sum_ += points_[start_ + window_].y - points_[start_].y;
        }
        return sum_ / static_cast<double>(window_);
    }

private:
    const DataPoints_t& points_;
    std::size_t window_;
    std::size_t start_ = 0;
    double sum_ = 0;
};

/// A line with its noise taken out: the key points of its moving average, found when they are first asked for.
///
/// Most smoothers are only read point by point, for a grade, and the key points of a long line cost as much as the
/// rest of its graphs, so no work is done for them until then. Any thread may ask; copies share what was found.
class DataSmoother_t {
public:
    DataSmoother_t(DataPoints_t input, std::size_t window);

    std::size_t GetWindow() const { return window_; }
    std::size_t GetHalfWindow() const { return (window_ - 1) / 2; }
    const DataPoints_t& GetInput() const { return input_; }

    /// Empty when the input is too short to average; just the two ends when the average is flat.
    const DataPoints_t& GetResult() const;

private:
    struct Result_t {
        std::once_flag found;
        DataPoints_t points;
    };

    std::size_t window_;
    DataPoints_t input_;
    std::shared_ptr<Result_t> result_ = std::make_shared<Result_t>();
};

} // namespace plt
