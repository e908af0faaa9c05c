#include "plt/series/KeyPoints.h"

#include <cmath>
#include <cstddef>

namespace plt {
namespace {

double Distance(const DataPoint_t& a, const DataPoint_t& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

struct Farthest_t {
    std::size_t index;
    double distance;
};

/// The point between `first` and `last` that is farthest from the line through them, `length` apart.
Farthest_t FindFarthest(const DataPoints_t& points, std::size_t first, std::size_t last, double length)
{
    const DataPoint_t origin = points[first];
    const double dx = points[last].x - origin.x;
    const double dy = points[last].y - origin.y;

    std::size_t farthest = first + 1;
    double largestArea = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double area = std::abs(dx * (points[i].y - origin.y) - dy * (points[i].x - origin.x));
        if (area > largestArea) {
            largestArea = area;
            farthest = i;
        }
    }
    return {farthest, largestArea / length};
}

} // namespace

DataPoints_t FindKeyPoints(const DataPoints_t& points, const KeyPointLimits_t& limits)
{
    if (points.size() < 2)
        return points;

    DataPoints_t kept{points.front()};
    std::size_t first = 0;
    // The ends of the chords that are still to be looked at, the nearest on top.
    std::vector<std::size_t> ends{points.size() - 1};
    while (!ends.empty()) {
        const std::size_t last = ends.back();
        const double length = Distance(points[first], points[last]);
        if (first + 1 < last && length > 0) {
            const Farthest_t farthest = FindFarthest(points, first, last, length);
            if (farthest.distance == 0) {
                // On a straight stretch every search would end at the next point, so none is needed.
                while (first + 1 < last && Distance(points[first], points[last]) > limits.chordLength)
                    kept.push_back(points[++first]);
            } else if (farthest.distance > limits.deviation || length > limits.chordLength) {
                ends.push_back(farthest.index);
                continue;
            }
        }
        kept.push_back(points[last]);
        first = last;
        ends.pop_back();
    }
    return kept;
}

} // namespace plt
