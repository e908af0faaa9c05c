/*
 * Checks the smoothing of a line and the choice of its key points on small profiles whose results
 * can be worked out by hand.
 */
#include "plt/series/DataSmoother.h"
#include "plt/series/KeyPoints.h"

#include <gmock/gmock.h>

#include <numeric>

namespace plt {
namespace {

using testing::ElementsAre;

DataPoints_t Line(const std::vector<double>& heights)
{
    DataPoints_t points;
    for (const double y : heights)
        points.push_back({static_cast<double>(points.size()), y});
    return points;
}

// Each y equals its x, so the mean of a full window is the index of its middle point.
DataPoints_t Ramp(std::size_t count)
{
    std::vector<double> heights(count);
    std::iota(heights.begin(), heights.end(), 0);
    return Line(heights);
}

TEST(MovingAverage, WindowsAtTheEdgesBeginOrEndAtTheirPoint)
{
    EXPECT_EQ(MovingAverage(Line({1, 2, 3, 4, 5}), 3), Line({2, 2, 3, 4, 4}));
    EXPECT_EQ(MovingAverage(Ramp(20), 9), Line({4, 5, 6, 7, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 12, 13, 14, 15}));
}

// A window of 9 needs 9 + 4 = 13 points: 12 give nothing.
TEST(DataSmoother, NeedsAWindowAndAHalfOfPoints)
{
    EXPECT_TRUE(DataSmoother_t({}, 3).GetResult().empty());
    EXPECT_TRUE(DataSmoother_t(Ramp(12), 9).GetResult().empty());
    EXPECT_EQ(DataSmoother_t(Ramp(13), 9).GetResult().size(), 13U);
}

TEST(DataSmoother, FlatProfileBecomesItsTwoEnds)
{
    const DataPoints_t result = DataSmoother_t(Line(std::vector(500, 123.4)), 9).GetResult();
    ASSERT_EQ(result.size(), 2U);
    EXPECT_EQ(result[1].x, 499);
    // The two ends carry the lowest and the highest average, so equality also shows that the mean
    // did not drift along 500 points.
    EXPECT_EQ(result[0].y, result[1].y);
}

// The peak at 3 splits the line first. The chord from 0 to 3 then passes about 1.7 from point 2,
// which is kept, while the ripple at 1 lies only 0.1 off the chord from 0 to 2 and is dropped.
TEST(KeyPoints, KeepPeaksAndDropRipples)
{
    EXPECT_THAT(
        FindKeyPoints(Line({0, 0.1, 0, 5, 0, 0.1, 0}), {.deviation = 0.5, .chordLength = 100}),
        ElementsAre(DataPoint_t{0, 0}, DataPoint_t{2, 0}, DataPoint_t{3, 5}, DataPoint_t{4, 0}, DataPoint_t{6, 0}));
}

// Points are kept one by one until the rest is no longer than 1000, at x = 299'000. The 999 points
// inside that last chord go, which leaves 300'001 - 999 = 299'002.
TEST(KeyPoints, LongStraightStretchLosesOnlyItsLastChord)
{
    const DataPoints_t kept = FindKeyPoints(Line(std::vector(300'001, 7.3)), {.deviation = 1, .chordLength = 1000});
    ASSERT_EQ(kept.size(), 299'002U);
    EXPECT_EQ(kept[299'000].x, 299'000);
    EXPECT_EQ(kept.back().x, 300'000);
}

} // namespace
} // namespace plt
