/*
 * Holds a line as plain coordinate pairs.
 */
#pragma once

#include <vector>

namespace plt {

struct DataPoint_t {
    double x = 0;
    double y = 0;

    // Compares exactly, so NaN makes a point unequal to itself.
    bool operator==(const DataPoint_t&) const = default;
};

using DataPoints_t = std::vector<DataPoint_t>;

} // namespace plt
