#include "plt_series/KeyPoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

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

/// Twice the area of the triangle of a point with a chord that starts at `origin` and goes `dx`, `dy`. Rounding
/// keeps this monotonic in each coordinate, so that its values at the corners of a box bound it inside the box.
///
/// It is taken from the chord's start rather than from the line's equation in absolute coordinates, whose products
/// of large x and y cancel: the distances are the same up to rounding, but a point that lies on a straight stretch as
/// stored comes out at 0 here, where the other form leaves it a speck of rounding noise. So a straight stretch is
/// kept point by point as a straight stretch should be, rather than split wherever that noise happens to peak.
double Area(double dx, double dy, const DataPoint_t& origin, double x, double y)
{
    return dx * (y - origin.y) - dy * (x - origin.x);
}

/// The chords of a hilly line are split at its hills one by one, so that a search point by point takes time in
/// proportion to the points times the hills. Runs of points are first bounded by their boxes, and a run that cannot
/// hold a farther point, or an equally far one that comes earlier, is passed over. The answer is the same.
///
/// The boxes of runs are paired into the boxes of twice as many points, level by level, and a search looks at the
/// largest boxes that fit in its chord, opening first the one that may hold the farthest point: bounding every run of
/// a long chord would again take time in proportion to its points, and a long line has many long chords.
class FarthestFinder_t {
public:
    explicit FarthestFinder_t(const DataPoints_t& points) : points_{points}
    {
        std::vector<Box_t>& runs = levels_.emplace_back();
        runs.reserve(points.size() / RunLength);
        for (std::size_t start = 0; start + RunLength <= points.size(); start += RunLength) {
            Box_t box{points[start].x, points[start].x, points[start].y, points[start].y, true};
            // x - x is 0 for a finite x and NaN for any other, so that the sum stays 0 while the points are finite:
            // the loop needs no branch for them.
            double nonFinite = 0;
            for (std::size_t i = start; i < start + RunLength; ++i) {
                const DataPoint_t& point = points[i];
                nonFinite += (point.x - point.x) + (point.y - point.y);
                box.left = std::min(box.left, point.x);
                box.right = std::max(box.right, point.x);
                box.bottom = std::min(box.bottom, point.y);
                box.top = std::max(box.top, point.y);
            }
            box.finite = nonFinite == 0;
            runs.push_back(box);
        }
        while (levels_.back().size() >= 2) {
            const std::vector<Box_t>& below = levels_.back();
            std::vector<Box_t> level(below.size() / 2);
            for (std::size_t i = 0; i < level.size(); ++i)
                level[i] = Union(below[2 * i], below[2 * i + 1]);
            levels_.push_back(std::move(level));
        }
    }

    /// The first of the points between `first` and `last` that are farthest from the line through them, `length`
    /// apart.
    Farthest_t operator()(std::size_t first, std::size_t last, double length) const
    {
        const DataPoint_t origin = points_[first];
        const double dx = points_[last].x - origin.x;
        const double dy = points_[last].y - origin.y;

        Best_t best{first + 1, 0};
        const std::size_t firstRun = (first + 1 + RunLength - 1) / RunLength;
        const std::size_t endRun = last / RunLength;
        if (firstRun + MinimumRuns > endRun || !std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(origin.x) ||
            !std::isfinite(origin.y)) {
            Scan(first + 1, last, dx, dy, origin, best);
            return {best.index, best.area / length};
        }

        Scan(first + 1, firstRun * RunLength, dx, dy, origin, best);
        Scan(endRun * RunLength, last, dx, dy, origin, best);
        open_.clear();
        const auto add = [&](std::size_t level, std::size_t index) {
            open_.push_back({Bound(levels_[level][index], dx, dy, origin), level, index});
            std::ranges::push_heap(open_, {}, &Node_t::bound);
        };
        // The fewest boxes that together hold the whole runs of the chord, from the runs at its ends upwards.
        for (std::size_t level = 0, begin = firstRun, end = endRun; begin < end; ++level, begin /= 2, end /= 2) {
            if (begin % 2 == 1)
                add(level, begin++);
            if (end % 2 == 1)
                add(level, --end);
        }
        while (!open_.empty()) {
            std::ranges::pop_heap(open_, {}, &Node_t::bound);
            const Node_t node = open_.back();
            open_.pop_back();
            // Every box left is bounded as low or lower.
            if (node.bound < best.area)
                break;
            if (node.bound == best.area && (node.index << node.level) * RunLength >= best.index)
                continue;
            if (node.level == 0) {
                ScanRun(node.index, dx, dy, origin, best);
            } else {
                add(node.level - 1, 2 * node.index);
                add(node.level - 1, 2 * node.index + 1);
            }
        }
        return {best.index, best.area / length};
    }

private:
    static constexpr std::size_t RunLength = 64;
    /// Below this many whole runs, a plain scan is as quick.
    static constexpr std::size_t MinimumRuns = 4;
    /// Room for a compiler that rounds the bound and the points' areas differently.
    static constexpr double BoundMargin = 1e-12;

    struct Box_t {
        double left;
        double right;
        double bottom;
        double top;
        bool finite;
    };

    struct Best_t {
        std::size_t index;
        double area;
    };

    /// A box still to be looked at: the `index`th of its level, whose boxes hold 2 to the power `level` runs each.
    struct Node_t {
        double bound;
        std::size_t level;
        std::size_t index;
    };

    static Box_t Union(const Box_t& a, const Box_t& b)
    {
        return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.bottom, b.bottom),
                std::max(a.top, b.top), a.finite && b.finite};
    }

    /// Boxes are not looked at in their order, so an equal area earlier on wins too.
    void Scan(std::size_t begin, std::size_t end, double dx, double dy, const DataPoint_t& origin, Best_t& best) const
    {
        for (std::size_t i = begin; i < end; ++i) {
            const double area = std::abs(Area(dx, dy, origin, points_[i].x, points_[i].y));
            if (area > best.area || (area == best.area && i < best.index))
                best = {i, area};
        }
    }

    void ScanRun(std::size_t run, double dx, double dy, const DataPoint_t& origin, Best_t& best) const
    {
        Scan(run * RunLength, (run + 1) * RunLength, dx, dy, origin, best);
    }

    /// No less than the area of any point in the box. Where the areas of the corners overflow into no number, the
    /// box is bounded by nothing and is always looked into.
    static double Bound(const Box_t& box, double dx, double dy, const DataPoint_t& origin)
    {
        if (!box.finite)
            return std::numeric_limits<double>::infinity();
        const std::array corners{
            std::abs(Area(dx, dy, origin, box.left, box.bottom)), std::abs(Area(dx, dy, origin, box.left, box.top)),
            std::abs(Area(dx, dy, origin, box.right, box.bottom)), std::abs(Area(dx, dy, origin, box.right, box.top))};
        // A sum of magnitudes is no number only when one of them is none; the heap of boxes needs an order.
        if (std::isnan(corners[0] + corners[1] + corners[2] + corners[3]))
            return std::numeric_limits<double>::infinity();
        return std::ranges::max(corners) * (1 + BoundMargin);
    }

    const DataPoints_t& points_;
    /// The boxes of the runs first, then those of pairs of boxes of the level below.
    std::vector<std::vector<Box_t>> levels_;
    /// The boxes of a search that are still to be opened, with the highest bound on top.
    mutable std::vector<Node_t> open_;
};

} // namespace

DataPoints_t FindKeyPoints(const DataPoints_t& points, const KeyPointLimits_t& limits)
{
    if (points.size() < 2)
        return points;

    const FarthestFinder_t findFarthest{points};
    DataPoints_t kept{points.front()};
    std::size_t first = 0;
    // The ends of the chords that are still to be looked at, the nearest on top.
    std::vector<std::size_t> ends{points.size() - 1};
    while (!ends.empty()) {
        const std::size_t last = ends.back();
        const double length = Distance(points[first], points[last]);
        if (first + 1 < last && length > 0) {
            const Farthest_t farthest = findFarthest(first, last, length);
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
