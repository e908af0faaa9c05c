#include "harness/Benchmark.h"
#include "zgb/Route.h"

#include <cstdint>

// Building a route point by point, as reading or calculating one does: each append must widen the route's box by its
// own path, not make the box anew from every path so far, which made 100,000 points take minutes.

namespace {

/// Semicircles between two points: a step that a route of 100,000 points takes without leaving the range of a
/// position.
constexpr std::int32_t Step = 1000;

geo::Position_t PointNumber(std::int32_t number)
{
    return {number * Step, -number * Step};
}

/// The processor time of appending that many points, each with the path from the one before. This thread does all
/// the work.
double AppendPoints(std::int32_t points)
{
    return bench::ThreadSeconds([&] {
        zgb::Route_t route;
        route.AppendWaypoint(zgb::RouteWaypoint_t{zgb::WaypointId_t{}, zgb::Path_t{}}, zgb::Path_t{});
        for (std::int32_t number = 1; number < points; ++number) {
            zgb::RouteNode_t node;
            node.position = PointNumber(number);
            route.AppendPoint(node, zgb::Path_t{PointNumber(number - 1), node.position, {}});
        }
        bench::Keep(route.GetBoundingBox());
    });
}

/// Ten times the points: linear work takes about ten times as long, work that grows with their square a hundred.
const bench::Benchmark_t append{
    "route-append", 20,
    [] { return bench::Compare([] { return AppendPoints(100'000); }, [] { return AppendPoints(10'000); }); }};

} // namespace
