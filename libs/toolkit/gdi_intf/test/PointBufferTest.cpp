/*
 * Checks thinning and clipping against a 10 by 10 window, with small figures whose results can be
 * worked out by hand.
 */
#include "gdi_intf/Clipping.h"
#include "geo/Polygon.h"

#include <gtest/gtest.h>

namespace gdi {
namespace {

constexpr RectF Window{0, 0, 10, 10};

PointBufferList_t Clipped(const PointBuffer_t& points)
{
    PointBufferList_t pieces;
    ClipPolyline(Window, points, pieces);
    return pieces;
}

TEST(PointBuffer, ThinningDropsOnlyPointsThatHardlyBendTheLine)
{
    const PointBuffer_t corner{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}};
    PointBuffer_t points = corner;
    points.Thin(0);
    EXPECT_EQ(points, corner);
    // (5, 0) and (10, 5) lie on straight runs and give area 0. The corner (10, 0) gives a doubled
    // area of 50, and 2500 is above the limit of 4.
    points.Thin(1);
    EXPECT_EQ(points, (PointBuffer_t{{0, 0}, {10, 0}, {10, 10}}));
}

TEST(Clipping, PolylineThatLeavesAndReturnsGivesTwoPieces)
{
    EXPECT_EQ(Clipped({{-5, 2}, {5, 2}, {15, 2}, {15, 8}, {5, 8}}),
              (PointBufferList_t{{{0, 2}, {5, 2}, {10, 2}}, {{10, 8}, {5, 8}}}));
    // The line crosses x = 10 at y = 2.5 on the way out and at 7.5 on the way back.
    EXPECT_EQ(Clipped({{5, 0}, {15, 5}, {5, 10}}).size(), 2U);
    // Spans the window in x, but y stays below 0.
    EXPECT_TRUE(Clipped({{-5, -5}, {20, -1}}).empty());
}

TEST(Clipping, RightEdgeHoldsSegmentsButNotSinglePoints)
{
    EXPECT_EQ(Clipped({{5, 5}}).size(), 1U);
    EXPECT_TRUE(Clipped({{10, 5}}).empty());
    EXPECT_TRUE(ClipSegment(Window, {{10, 5}, {10, 5}}));
}

TEST(Clipping, PolygonIntersectsOnlyRectanglesThatShareItsArea)
{
    const geo::Polygon_t polygon = MakeRectPolygon(Window);
    // Shares the 2 by 2 corner from (8, 8) to (10, 10); the next rectangle starts beyond the right
    // edge.
    EXPECT_TRUE(PolygonIntersectsRect(polygon, {8, 8, 5, 5}));
    EXPECT_FALSE(PolygonIntersectsRect(polygon, {11, 0, 5, 5}));
}

} // namespace
} // namespace gdi
