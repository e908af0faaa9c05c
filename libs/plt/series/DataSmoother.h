#pragma once

#include "plt/series/DataPoint.h"

#include <cstddef>

namespace plt {

/// The points with each y replaced by the mean of the `window` values around it; `window` is odd. Near the start the
/// window begins at the point, and near the end it ends there. Empty when there are too few points for that.
DataPoints_t MovingAverage(const DataPoints_t& points, std::size_t window);

/// A line with its noise taken out: the key points of its moving average, computed once at construction.
class DataSmoother_t {
public:
    DataSmoother_t(DataPoints_t input, std::size_t window);

    std::size_t GetWindow() const { return window_; }
    std::size_t GetHalfWindow() const { return (window_ - 1) / 2; }
    const DataPoints_t& GetInput() const { return input_; }

    /// Empty when the input is too short to average; just the two ends when the average is flat.
    const DataPoints_t& GetResult() const { return result_; }

private:
    std::size_t window_;
    DataPoints_t input_;
    DataPoints_t result_;
};

} // namespace plt
