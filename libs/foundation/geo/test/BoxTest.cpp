#include "geo/Box.h"

#include "geo/DoubleBox.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace geo {
namespace {

Box_t Between(double west, double east, double south = 0, double north = 10)
{
    return {Position_t::FromDegrees(north, east), Position_t::FromDegrees(south, west)};
}

const Box_t FullCircle{{DegreesToSemicircles(10), MaxLongitude}, {0, MinLongitude}};

TEST(Box, PathAcrossTheMeridianSpansTheShortWay)
{
    const std::vector path{Position_t::FromDegrees(0, 170), Position_t::FromDegrees(10, -170)};
    const Box_t box{path};
    EXPECT_EQ(box, Between(170, -170));
    EXPECT_NEAR(box.GetWidth() * DegreesPerSemicircle, 20, 1e-6);
    EXPECT_EQ(box.GetCenter().GetLongitude(), MinLongitude);
    EXPECT_TRUE(box.Contains(Position_t::FromDegrees(5, 179)));
    EXPECT_FALSE(box.Contains(Position_t::FromDegrees(5, 0)));
    EXPECT_EQ(DoubleBox_t{box}.ToBox(), box);
}

TEST(Box, UnionAndIntersectionRespectTheWrap)
{
    const struct {
        Box_t a, b, united, common;
    } cases[] = {
        {Between(10, 20), Between(40, 50), Between(10, 50), {}},
        {Between(10, 20), Between(160, 170), Between(10, 170), {}},
        {Between(100, 110), Between(-160, -150), Between(100, -150), {}},
        {Between(160, -170), Between(175, -150), Between(160, -150), Between(175, -170)},
        {Between(0, 50), Between(10, 20), Between(0, 50), Between(10, 20)},
        {Between(-100, 100), Between(90, -90), FullCircle, Between(-100, 100)},
        {Between(0, 5), Between(0, 5, 10, 20), Between(0, 5, 0, 20), Between(0, 5, 10, 10)},
        {{}, Between(1, 2), Between(1, 2), {}},
    };
    for (const auto& [a, b, united, common] : cases) {
        SCOPED_TRACE(b.GetSouthWest().GetLongitudeDegrees());
        EXPECT_EQ(a.Union(b), united);
        EXPECT_EQ(b.Union(a), united);
        EXPECT_EQ(a.Intersection(b), common);
    }
}

TEST(Box, ExpandsToTheFullCircleOnlyWhenItsEdgesMeet)
{
    const std::uint32_t margin = DegreesToSemicircles(15);
    Box_t wide = Between(-170, 170);
    wide.Expand(0, margin);
    EXPECT_EQ(wide, FullCircle);

    // Edges that grow to meet exactly close the circle too, rather than leaving a box one longitude wide.
    Box_t acrossTheMeridian{{DegreesToSemicircles(10), -100}, {0, 100}};
    acrossTheMeridian.Expand(0, 100);
    EXPECT_EQ(acrossTheMeridian, FullCircle);

    Box_t line = Between(175, 175, 80, 80);
    line.Expand(margin, margin);
    EXPECT_EQ(line.GetWidth(), 2 * margin);
    EXPECT_EQ(line.GetNorth(), MaxLatitude);
}

TEST(Box, WorldHasTheGreatestSize)
{
    EXPECT_EQ(Box_t::World().GetHeight(), 1u << 31);
    EXPECT_EQ(Box_t::World().GetCenter(), Position_t(0, -1));
    EXPECT_EQ(Box_t::FromCenter({}, 0xFFFFFFFF, 5), Box_t({MaxLatitude, 5}, {MinLatitude, -5}));
}

TEST(Box, EmptyOneHasNoEdges)
{
    Box_t empty;
    EXPECT_THROW(empty.GetCenter(), glo::OutOfRange_t);
    EXPECT_THROW(empty.Expand(1, 1), glo::OutOfRange_t);
    EXPECT_FALSE(empty.Contains({}));
}

} // namespace
} // namespace geo
