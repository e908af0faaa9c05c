/*
 * Checks the smoothing of a profile in its stages: the moving average, the choice of key points,
 * and the smoother that is given a line and a window. Small lines have results worked out by hand,
 * while long ones are compared with a slower search written out below. Most inputs have x equal to
 * the index, so an expected x also names the point that was kept.
 */
#include "plt_series/DataSmoother.h"
#include "plt_series/KeyPoints.h"

#include <gmock/gmock.h>

#include <functional>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <random>
#include <thread>

namespace plt {
namespace {

using testing::ElementsAre;

// The size is read before the point is added, so x counts from 0: heights 5 and 7 give (0, 5) and
// (1, 7).
DataPoints_t Line(const std::vector<double>& heights)
{
    DataPoints_t points;
    for (const double y : heights)
        points.push_back({static_cast<double>(points.size()), y});
    return points;
}

DataPoints_t Ramp(std::size_t count)
{
    std::vector<double> heights(count);
    std::iota(heights.begin(), heights.end(), 0);
    return Line(heights);
}

TEST(MovingAverage, WindowsAtTheEdgesBeginOrEndAtTheirPoint)
{
    EXPECT_EQ(MovingAverage(Line({1, 2, 3, 4, 5}), 3), Line({2, 2, 3, 4, 4}));
    // Only points 4 to 15 have four neighbours on both sides. Point 3 averages 3 to 11 and gives
    // 7, point 4 averages 0 to 8 and gives 4, hence the step back; point 16 averages 8 to 16 and
    // gives 12.
    EXPECT_EQ(MovingAverage(Ramp(20), 9), Line({4, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 12, 13, 14, 15}));
}

TEST(MovingAverage, WindowsAtTheEndAreSummedAfreshNotCarriedFromTheStart)
{
    // A huge first value swallows the small ones in the running sum; the windows at the end start a sum of their own.
    EXPECT_EQ(MovingAverage(Line({1e16, 1, 1, 1, 1}), 3).back().y, 1);
    // The last window covers points 5 to 13, all ones. Near 1e16 doubles are 2 apart, so a one
    // added to such a sum is lost and would be missing once the huge value is subtracted.
    EXPECT_EQ(MovingAverage(Line({1e16, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 9).back().y, 1);
}

TEST(DataSmoother, NeedsAWindowAndAHalfOfPoints)
{
    EXPECT_TRUE(DataSmoother_t({}, 3).GetResult().empty());
    // The half is rounded down: a window of 9 needs 9 + 4 = 13 points.
    EXPECT_TRUE(DataSmoother_t(Ramp(12), 9).GetResult().empty());
    EXPECT_EQ(DataSmoother_t(Ramp(13), 9).GetResult().size(), 13U);
}

TEST(DataSmoother, CopiesMovesAndThreadsFindTheSameKeyPoints)
{
    const DataSmoother_t original{Ramp(40), 9};
    const DataSmoother_t copy = original;
    DataPoints_t copyResult;
    std::thread asking{[&] { copyResult = copy.GetResult(); }};
    const DataPoints_t& result = original.GetResult();
    // The other thread writes copyResult, so it may be read only after this join.
    asking.join();
    EXPECT_EQ(result.size(), 40U);
    EXPECT_EQ(copyResult, result);

    DataSmoother_t moved = original;
    const DataSmoother_t into = std::move(moved);
    EXPECT_EQ(into.GetResult(), result);
    // What was moved from has no input, and so no key points.
    // NOLINTBEGIN(bugprone-use-after-move)
    EXPECT_TRUE(moved.GetInput().empty());
    EXPECT_TRUE(moved.GetResult().empty());
    // NOLINTEND(bugprone-use-after-move)
}

TEST(DataSmoother, FlatProfileBecomesItsTwoEndsAtTheValueOfItsAverage)
{
    // Nine times 1e300 still fits in a double, so the sum does not overflow.
    for (const double height : {123.4, 0.1, -0.0, 1e300}) {
        const DataPoints_t line = Line(std::vector(500, height));
        const DataPoints_t result = DataSmoother_t(line, 9).GetResult();
        ASSERT_EQ(result.size(), 2U);
        EXPECT_EQ(result[0].x, 0);
        EXPECT_EQ(result[1].x, 499);
        // The sum of nine values need not be nine times one of them: the ends take what the average gives.
        const double average = MovingAverage(line, 9)[250].y;
        // The bits are compared because 0.0 and -0.0 are equal as doubles.
        for (const DataPoint_t& end : result)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(end.y), std::bit_cast<std::uint64_t>(average)) << height;
    }
}

TEST(KeyPoints, KeepPeaksAndDropRipples)
{
    // The chord from 0 to 6 splits at the peak. The chord from 0 to 3 then passes about 1.7 from
    // point 2, more than 0.5, so the foot is kept too, while the ripple of 0.1 at point 1 is
    // dropped.
    EXPECT_THAT(
        FindKeyPoints(Line({0, 0.1, 0, 5, 0, 0.1, 0}), {.deviation = 0.5, .chordLength = 100}),
        ElementsAre(DataPoint_t{0, 0}, DataPoint_t{2, 0}, DataPoint_t{3, 5}, DataPoint_t{4, 0}, DataPoint_t{6, 0}));
}

TEST(KeyPoints, LongStraightStretchLosesOnlyItsLastChord)
{
    // Points are kept one by one until the rest fits in one chord of 1000: 0 to 299000 are 299001
    // points, and the end makes 299002.
    const DataPoints_t kept = FindKeyPoints(Line(std::vector(300'001, 7.3)), {.deviation = 1, .chordLength = 1000});
    ASSERT_EQ(kept.size(), 299'002U);
    EXPECT_EQ(kept[299'000].x, 299'000);
    EXPECT_EQ(kept.back().x, 300'000);
}

/// The search point by point that the quicker one must agree with, point for point.
DataPoints_t PlainKeyPoints(const DataPoints_t& points, const KeyPointLimits_t& limits)
{
    if (points.size() < 2)
        return points;
    const auto distance = [](const DataPoint_t& a, const DataPoint_t& b) {
        return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    };
    DataPoints_t kept{points.front()};
    std::size_t first = 0;
    // A stack of the right ends still to be reached, the nearest on top. The chord under test runs
    // from first, the last point kept, to that top, so points are kept in their order.
    std::vector<std::size_t> ends{points.size() - 1};
    while (!ends.empty()) {
        const std::size_t last = ends.back();
        const double length = distance(points[first], points[last]);
        // A chord of no length has no direction to measure from and would divide by zero below, so
        // it is accepted as it is.
        if (first + 1 < last && length > 0) {
            const double dx = points[last].x - points[first].x;
            const double dy = points[last].y - points[first].y;
            std::size_t farthest = first + 1;
            double largest = 0;
            for (std::size_t i = first + 1; i < last; ++i) {
                // The cross product is the distance from the chord times its length. The length is
                // the same for all points of a chord, so the products can be compared and divided
                // only once.
                const double area =
                    std::abs(dx * (points[i].y - points[first].y) - dy * (points[i].x - points[first].x));
                // Strictly greater, so that the first of equal points wins; a NaN height never
                // compares as greater and is passed over.
                if (area > largest) {
                    largest = area;
                    farthest = i;
                }
            }
            // No point stands out, so there is none to split at. Stepping first along needs no new
            // scan of the rest for each point kept, which would take quadratic time on a long flat
            // line.
            if (largest == 0) {
                while (first + 1 < last && distance(points[first], points[last]) > limits.chordLength)
                    kept.push_back(points[++first]);
            } else if (largest / length > limits.deviation || length > limits.chordLength) {
                // The old end stays below the new one on the stack, and is tried again once the
                // nearer part is done.
                ends.push_back(farthest);
                continue;
            }
        }
        kept.push_back(points[last]);
        first = last;
        ends.pop_back();
    }
    return kept;
}

TEST(KeyPoints, AreThoseOfThePlainSearchOnHillsPlateausNoiseAndGaps)
{
    std::mt19937 random{27};
    std::uniform_real_distribution<double> noise{-1, 1};
    const auto hills = [](double x) { return 80 * std::sin(x / 300); };
    // Equal heights on a plateau and repeated hills make ties, which the first of the farthest points must win.
    const auto plateaus = [](double x) {
        // The heights of successive plateaus are 0, 5, 20, 25, 40, so steps of 5 and 15 take
        // turns.
        return std::floor(x / 500) * 10 - (static_cast<long>(x) % 1000 < 500 ? 0 : 5);
    };
    const auto noisy = [&](double x) { return hills(x) + 3 * noise(random); };
    const auto gap = [&](double x) {
        return x > 20'000 && x < 20'010 ? std::numeric_limits<double>::quiet_NaN() : hills(x);
    };
    for (const auto& height : std::vector<std::function<double(double)>>{hills, plateaus, noisy, gap}) {
        DataPoints_t points;
        // Each height is computed once and stored, since the noisy one draws a new random number
        // at each call; both searches must see the same points.
        for (int i = 0; i < 86'400; ++i)
            points.push_back({static_cast<double>(i), height(i)});
        // The first limits come to a deviation of 4.8 and a chord of 4320; the second are much
        // tighter and force many more splits.
        for (const KeyPointLimits_t limits : {KeyPointLimits_t::ForExtent(86'400, 160), KeyPointLimits_t{0.5, 100}})
            EXPECT_EQ(FindKeyPoints(points, limits), PlainKeyPoints(points, limits));
    }
}

} // namespace
} // namespace plt
