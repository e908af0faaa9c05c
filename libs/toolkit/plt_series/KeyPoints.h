#pragma once

#include "plt_series/DataPoint.h"

namespace plt {

/// How closely the key points of a line follow it, in the units of its points.
struct KeyPointLimits_t {
    double deviation = 0;   ///< no point dropped is farther than this from the chord that replaces it
    double chordLength = 0; ///< no chord that replaces points is longer than this

    /// The limits that suit a line which spans `width` by `height`.
    static KeyPointLimits_t ForExtent(double width, double height) { return {height * 0.03, width * 0.05}; }
};

/// The ends of the line, and the points between them that are needed to keep within the limits: a chord that breaks
/// one is split at the first of the points farthest from it (the method of Douglas and Peucker).
DataPoints_t FindKeyPoints(const DataPoints_t& points, const KeyPointLimits_t& limits);

} // namespace plt
