#include "zgb/Route.h"

#include <gtest/gtest.h>

namespace zgb {
namespace {

geo::Position_t PointNumber(std::int32_t number)
{
    constexpr std::int32_t Step = 1000;
    return {number * Step, -number * Step};
}

TEST(Route, AppendsKeepTheBoxOfAllPathsAndABoxSetFromOutsideGivesWayToIt)
{
    // Each append widens the box by its own path; the benchmark route-append holds that this takes time that grows
    // with the points, where the box made anew at each append took 115 s for 100,000.
    constexpr std::int32_t Points = 1000;
    Route_t route;
    route.AppendWaypoint(RouteWaypoint_t{WaypointId_t{}, Path_t{}}, Path_t{});
    for (std::int32_t number = 1; number < Points; ++number) {
        RouteNode_t node;
        node.position = PointNumber(number);
        route.AppendPoint(node, Path_t{PointNumber(number - 1), node.position, {}});
    }

    const geo::Box_t kept = route.GetBoundingBox();
    route.UpdateBoundingBox();
    EXPECT_EQ(kept, route.GetBoundingBox());
    EXPECT_TRUE(kept.Contains(PointNumber(0)));
    EXPECT_TRUE(kept.Contains(PointNumber(Points - 1)));

    // A box set from outside gives way to the true one at the next append.
    route.SetBoundingBox(geo::Box_t{PointNumber(Points * 2), PointNumber(Points * 2)});
    RouteNode_t last;
    last.position = PointNumber(Points);
    route.AppendPoint(last, Path_t{PointNumber(Points - 1), last.position, {}});
    EXPECT_FALSE(route.GetBoundingBox().Contains(PointNumber(Points * 2)));
    EXPECT_TRUE(route.GetBoundingBox().Contains(PointNumber(0)));
    EXPECT_TRUE(route.GetBoundingBox().Contains(PointNumber(Points)));
}

} // namespace
} // namespace zgb
