/*
 * Cuts a line of two equal legs along the equator at multiples of one leg, and checks the ends and
 * the points kept.
 */
#include "ogl/map/impl/Sections.h"
#include "geo/Geodesy.h"

#include <gtest/gtest.h>

namespace ogl::impl {
namespace {

TEST(SectionsTest, DistancesCutTheSectionWithInterpolatedEnds)
{
    const geo::Polyline_t line({{0, 0}, {0, 100000}, {0, 200000}});
    const double leg = geo::Distance(line[0], line[1]);
    EXPECT_EQ(CutBetween(line, {}, {}), line);

    // From half a leg to one and a half, so the ends fall midway at 50000 and 150000 around the
    // middle point.
    const geo::Polyline_t middle = CutBetween(line, leg / 2, leg * 1.5);
    ASSERT_EQ(middle.size(), 3U);
    EXPECT_NEAR(middle.front().GetLongitude(), 50000, 1);
    EXPECT_EQ(middle[1], line[1]);
    EXPECT_NEAR(middle.back().GetLongitude(), 150000, 1);

    const geo::Polyline_t tail = CutBetween(line, leg * 1.5, {});
    ASSERT_EQ(tail.size(), 2U);
    EXPECT_EQ(tail.back(), line.back());
    // The line is two legs long, so a start at three leaves nothing.
    EXPECT_TRUE(CutBetween(line, leg * 3, {}).empty());
}

} // namespace
} // namespace ogl::impl
