#include "zgb/Route.h"
#include "zgb/ReadContext.h"

#include "glo/Encoding.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"

#include <gtest/gtest.h>

#include <cstdint>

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

TEST(Route, AppendsUniteThePathsInRouteOrderAsABoxMadeAnewDoes)
{
    // Boxes spread round the world unite differently in another order: the appends must take them in the order of
    // the points, whose paths the route's box unites.
    const auto at = [](double longitude) { return geo::Position_t::FromDegrees(10, longitude); };
    const auto path = [&](double longitude) { return Path_t{at(longitude), at(longitude + 1), {}}; };
    for (const bool withNodes : {false, true}) {
        Route_t route;
        route.AppendWaypoint(RouteWaypoint_t{WaypointId_t{}, Path_t{}}, Path_t{});
        route.AppendWaypoint(RouteWaypoint_t{WaypointId_t{}, Path_t{}}, path(0));
        if (withNodes) {
            RouteNode_t node;
            node.path = path(-100);
            route.AppendPoint(node, path(170));
        } else {
            route.AppendWaypoint(RouteWaypoint_t{WaypointId_t{}, path(-100)}, path(170));
        }
        const geo::Box_t appended = route.GetBoundingBox();
        route.UpdateBoundingBox();
        EXPECT_EQ(appended, route.GetBoundingBox()) << withNodes;
    }
}

/// The values of a stored route that its reader checks.
struct StoredRoute_t {
    std::uint16_t version = 145;
    std::uint32_t color = 17;
    std::uint32_t nodeClass = 14;
    std::uint32_t pathType = 3;
    std::uint32_t pathDirection = 2;
    std::uint32_t kind = 4;
};

void WritePath(bin::ostream& out, const StoredRoute_t& stored)
{
    out << std::string_view{"via"} << stored.pathType << std::int32_t{0} << std::int32_t{0} << std::uint16_t{0}
        << stored.pathDirection;
    out << std::uint32_t{1} << std::int32_t{10} << std::int32_t{20};                              // shape
    out << false << std::int32_t{10} << std::int32_t{20} << std::int32_t{10} << std::int32_t{20}; // shape box
    out.Fill(0, 8);                                                                               // code
}

/// One segment: a waypoint and one node, each with its path.
bool ReadStored(const StoredRoute_t& stored, Route_t& route)
{
    bin::stringstream out;
    out.SetCodePage(glo::Utf8CodePage);
    out << std::uint32_t{1};
    out << std::string_view{"Start"} << std::uint32_t{0}; // waypoint key
    WritePath(out, stored);
    out.Fill(0, 6); // two times, three numbers and the marker, all absent
    out << std::uint32_t{1};
    out << std::int32_t{30} << std::int32_t{40} << stored.nodeClass << std::uint32_t{0} << std::uint32_t{0};
    out.Fill(0, 8);
    out << std::uint16_t{0} << std::uint32_t{0} << std::string_view{"node"} << std::uint8_t{0};
    WritePath(out, stored);
    out << true << std::uint32_t{0} << stored.color << false << std::string_view{"text"} << true;
    out << std::uint32_t{0} << true << false; // stored shape and box, no identifier
    if (stored.version >= 145)
        out << stored.kind;
    bin::stringstream payload{out.GetBytes()};
    doc::FileHeader_t header;
    header.dataVersion = stored.version;
    header.headerVersion = 102;
    ReadContext_t context{payload, header};
    route.Read(context);
    return context.IsGood();
}

TEST(Route, AStoredRouteReadsItsKindFromVersion145AndAValueOutOfRangeLeavesTheTargetAlone)
{
    Route_t route;
    ASSERT_TRUE(ReadStored({}, route));
    EXPECT_EQ(route.GetSegments().size(), 1u);
    EXPECT_EQ(route.GetSegments().front().nodes.size(), 1u);
    EXPECT_EQ(route.color, Color_t{17});
    EXPECT_EQ(route.kindNumber, 4);
    EXPECT_EQ(route.GetPolyline().size(), 2u) << "the shape is made from the paths after reading";

    const struct {
        const char* what;
        StoredRoute_t stored;
        bool good;
        std::int32_t kind;
    } cases[] = {
        {"kind 7 is no kind", {.kind = 7}, true, 0}, {"a version-144 record has no kind", {.version = 144}, true, 0},
        {"colour 18", {.color = 18}, false, 0},      {"node class 15", {.nodeClass = 15}, false, 0},
        {"path type 4", {.pathType = 4}, false, 0},  {"path direction 3", {.pathDirection = 3}, false, 0},
    };
    for (const auto& [what, stored, good, kind] : cases) {
        Route_t target;
        target.text = L"before";
        EXPECT_EQ(ReadStored(stored, target), good) << what;
        if (good) {
            EXPECT_EQ(target.kindNumber, kind) << what;
            EXPECT_EQ(target.text, L"text") << what;
        } else {
            EXPECT_EQ(target.text, L"before") << what;
            EXPECT_TRUE(target.GetSegments().empty()) << what;
        }
    }
}

} // namespace
} // namespace zgb
