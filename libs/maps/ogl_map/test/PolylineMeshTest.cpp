/*
 * Checks the conversion between map and scene positions and the draping of polylines over a
 * terrain. Most tests make a view whose terrain is a chosen region, drape a polyline or subdivide
 * one segment, and compare the x values of the vertices and the index lists with numbers worked
 * out by hand. A line mesh holds samples along the segments, with a new index list wherever the
 * terrain is left; a point mesh holds the polyline's own points. Positions are written latitude
 * first, so the second number of a point becomes x.
 */
#include "ogl_map/PolylineMesh.h"
#include "ogl/testing/PixelView.h"
#include "ogl_map/Positions.h"

#include <gtest/gtest.h>

#include <vector>

namespace ogl {
namespace {

using Lists_t = std::vector<Mesh_t::IndexList_t>;

// Semicircles in a degree: a full turn is 2^32 of them, so 170 degrees is about 2.03e9 and still
// fits a signed 32-bit integer, while 180 degrees does not.
constexpr double Degree = 4294967296.0 / 360;

// Scene units are window pixels and one pixel a semicircle; at this scale value the samples lie 40 units apart.
constexpr double SpacingOf40 = 16777216.0;

// Takes south and west first, while the box itself wants its north-east corner first.
geo::Region_t Box(std::int32_t south, std::int32_t west, std::int32_t north, std::int32_t east)
{
    return geo::Region_t(geo::Box_t(geo::Position_t(north, east), geo::Position_t(south, west)));
}

const geo::Region_t Wide = Box(-100000, -100000, 100000, 100000);

// Lists x in vertex order, not in the order of the index lists, so a test also sees how vertices
// are numbered.
std::vector<double> Xs(const Mesh_t& mesh)
{
    std::vector<double> xs;
    for (std::size_t i = 0; i < mesh.GetVertexCount(); ++i)
        xs.push_back(mesh.GetVertex(static_cast<Mesh_t::Index_t>(i)).x);
    return xs;
}

TEST(PositionsTest, MapPositionsWrapTheLongitudeAndKeepTheLatitudeWithinThePoles)
{
    const auto view = testing::MakePixelView(64, 64, 1, Wide);
    const SceneProjector_t& projector = view.GetProjector();
    // 2^31 is one past the largest longitude and wraps to -2^31. That value is written as
    // -2147483647 - 1 because 2147483648 alone doesn't fit an int.
    EXPECT_EQ(MapPosition(projector, {2147483648.0, 5, 0}), geo::Position_t(5, -2147483647 - 1));
    EXPECT_EQ(MapPosition(projector, {-2147483649.0, 1.9, 0}), geo::Position_t(1, 2147483647));
    // 2^30 semicircles are 90 degrees, so one more is held at the pole. Fractions are cut toward
    // zero: 1.9 gives 1 and -12.7 gives -12.
    EXPECT_EQ(MapPosition(projector, {7, 1073741825.0, 0}).GetLatitude(), 1073741824);
    EXPECT_EQ(ClampLatitude(-3e9), -1073741824);
    EXPECT_EQ(ClampLatitude(-12.7), -12);
}

TEST(PositionsTest, APairLiesOneTurnApartWithTheFirstWestOfTheMeridian)
{
    const auto view = testing::MakePixelView(64, 64, 1, Wide);
    const geo::Box_t crossing(geo::Position_t(10, static_cast<std::int32_t>(-170 * Degree)),
                              geo::Position_t(0, static_cast<std::int32_t>(170 * Degree)));
    const auto east = static_cast<std::int32_t>(175 * Degree);
    const auto [a, b] = ScenePositionPair(view.GetProjector(), geo::Position_t(3, east), crossing);
    // 175 degrees east lies west of the meridian in this box, so the first position is one turn
    // lower, at -185 degrees, next to the box's western longitudes. A point at -175 degrees
    // already fits there and stays unshifted in the first position.
    EXPECT_DOUBLE_EQ(a.x, east - 4294967296.0);
    EXPECT_DOUBLE_EQ(b.x, east);
    const auto west = static_cast<std::int32_t>(-175 * Degree);
    EXPECT_DOUBLE_EQ(ScenePositionPair(view.GetProjector(), geo::Position_t(3, west), crossing).first.x, west);
}

TEST(PolylineMeshTest, ASegmentGetsASampleEvery40PixelsFromItsStartToItsEnd)
{
    const auto view = testing::MakePixelView(64, 64, 1, Wide, SpacingOf40);
    // A segment shorter than the spacing adds its end alone, as 39 does; its start is left to
    // whoever added the point before it. Only the first element names its type, and the braces of
    // the others convert to it.
    for (const auto& [length, xs] :
         {std::pair{39.0, std::vector<double>{39}}, {120.0, {0, 40, 80, 120}}, {160.0, {0, 40, 80, 120, 160}}}) {
        PolylineMesh_t mesh;
        SubdivideSegment(*view.terrain, *view.scale, {0, 0, 0}, {length, 0, 0}, mesh);
        EXPECT_EQ(Xs(mesh.GetLineMesh()), xs) << length;
        EXPECT_EQ(mesh.GetLineMesh().GetIndexLists().size(), 1U);
    }
}

TEST(PolylineMeshTest, ALongSegmentGetsABoundedNumberOfSamples)
{
    const auto view = testing::MakePixelView(64, 64, 1, Box(-10, -10, 10, 10), SpacingOf40);
    PolylineMesh_t mesh;
    // At one sample every 40 units this segment would need 50 million. The terrain is only 20
    // units wide, so at most one of them can lie on it.
    SubdivideSegment(*view.terrain, *view.scale, {-1e9, 0, 0}, {1e9, 0, 0}, mesh);
    EXPECT_LE(mesh.GetLineMesh().GetVertexCount(), 1U);
}

TEST(PolylineMeshTest, ALongSegmentKeepsItsSpacingOverTheTerrainItCrosses)
{
    const auto view = testing::MakePixelView(64, 64, 1, Box(-10, -10, 10, 300), SpacingOf40);
    PolylineMesh_t mesh;
    SubdivideSegment(*view.terrain, *view.scale, {-1e6, 0, 0}, {1e6, 0, 0}, mesh);
    const std::vector<double> xs = Xs(mesh.GetLineMesh());
    // The start, -1e6, is a multiple of 40, so the samples fall on multiples of 40 too. Between
    // -10 and 300 these are 0, 40 and so on to 280, which makes eight.
    ASSERT_EQ(xs.size(), 8U);
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], 40.0 * static_cast<double>(i), 1e-6) << i;
    EXPECT_EQ(mesh.GetLineMesh().GetIndexLists().size(), 1U);
}

TEST(PolylineMeshTest, ASegmentOverAWideTerrainKeepsItsSpacingThere)
{
    // 100,000 pixels of terrain in the middle of a 2,000,000-pixel segment: a sample every 40 of them.
    const auto view = testing::MakePixelView(64, 64, 1, Box(-10, -50010, 10, 49990), SpacingOf40);
    PolylineMesh_t mesh;
    SubdivideSegment(*view.terrain, *view.scale, {-1e6, 0, 0}, {1e6, 0, 0}, mesh);
    const std::vector<double> xs = Xs(mesh.GetLineMesh());
    // From -50000 to 49960 in steps of 40 there are 2500 samples; the next, at 50000, is past the
    // terrain's edge at 49990.
    ASSERT_EQ(xs.size(), 2500U);
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], -50000 + 40.0 * static_cast<double>(i), 1e-6) << i;

    // A terrain wider than the samples a segment can get has them all, spread over it alone.
    const auto wider = testing::MakePixelView(64, 64, 1, Box(-10, -2000000, 10, 2000000), SpacingOf40);
    PolylineMesh_t spread;
    SubdivideSegment(*wider.terrain, *wider.scale, {-1e9, 0, 0}, {1e9, 0, 0}, spread);
    const std::vector<double> samples = Xs(spread.GetLineMesh());
    // The count may miss the limit by a few because the ends of the spread needn't fall exactly on
    // the terrain's edges. The first and last samples must still come within 1000 units of them.
    ASSERT_GE(samples.size(), static_cast<std::size_t>(MaxSamplesPerSegment) - 2);
    ASSERT_LE(samples.size(), static_cast<std::size_t>(MaxSamplesPerSegment) + 1);
    EXPECT_LT(samples.front(), -1999000);
    EXPECT_GT(samples.back(), 1999000);
    EXPECT_EQ(spread.GetLineMesh().GetIndexLists().size(), 1U);
}

TEST(PolylineMeshTest, SamplesOffTheTerrainBreakTheLineButNotThePoints)
{
    // The terrain covers x up to 50 and from 90 on.
    auto view = testing::MakePixelView(
        64, 64, 1, geo::Region_t(Box(-10, -10, 10, 50), Box(-10, 90, 10, 300), geo::ClipOperation_t::Union),
        SpacingOf40);
    PolylineMesh_t mesh;
    mesh.Drape(*view.terrain, *view.scale, geo::Polyline_t({{0, 0}, {0, 200}}));
    // The sample at 80 falls in the gap and gets no vertex, so numbering runs on from 2 to 3
    // across the break. The start appears twice, once as the polyline's first point and once as
    // the segment's first sample.
    EXPECT_EQ(mesh.GetLineMesh().GetIndexLists(), (Lists_t{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(Xs(mesh.GetLineMesh()), (std::vector<double>{0, 0, 40, 120, 160, 200}));
    EXPECT_EQ(mesh.GetPointMesh().GetIndexLists(), (Lists_t{{0, 1}}));
}

TEST(PolylineMeshTest, AnEndOffTheTerrainBreaksTheLineOfShortSegments)
{
    auto view = testing::MakePixelView(
        64, 64, 1, geo::Region_t(Box(-10, -10, 10, 12), Box(-10, 18, 10, 40), geo::ClipOperation_t::Union),
        SpacingOf40);
    PolylineMesh_t mesh;
    // Each segment is shorter than 40 units and adds only its end, so the point at 15, inside the
    // gap from 12 to 18, is the only sign that the terrain was left.
    mesh.Drape(*view.terrain, *view.scale, geo::Polyline_t({{0, 0}, {0, 10}, {0, 15}, {0, 20}, {0, 30}}));
    // Without the break, the line would bridge the gap from 10 to 20.
    EXPECT_EQ(mesh.GetLineMesh().GetIndexLists().size(), 2U);
    EXPECT_EQ(Xs(mesh.GetLineMesh()), (std::vector<double>{0, 10, 20, 30}));
}

TEST(PolylineMeshTest, PointsCloseOnScreenAreThinnedButTheLastStays)
{
    // A line width of 5 pixels: points closer than 5 √2 are too close.
    const auto view = testing::MakePixelView(640, 480, 1000, Wide, SpacingOf40);
    PolylineMesh_t mesh;
    // At 1000 semicircles a unit the points lie at x 0, 1, 3 and 5. Only the one at 3 is dropped;
    // the one at 5 is as close to its neighbours but ends the line.
    mesh.Drape(*view.terrain, *view.scale, geo::Polyline_t({{0, 0}, {0, 1000}, {0, 3000}, {0, 5000}}));
    EXPECT_EQ(Xs(mesh.GetPointMesh()), (std::vector<double>{0, 1, 5}));
}

TEST(PolylineMeshTest, ALineAcrossTheMeridianIsDrapedTwiceIntoOneMesh)
{
    const double scale = 1 << 20;
    const geo::Region_t everywhere(geo::Box_t::World());
    // The scale value is made huge so that no samples come between the ends and each copy of the
    // line has just two vertices.
    const auto view = testing::MakePixelView(640, 480, scale, everywhere, 1e9 * 16777216.0);
    const auto at = [](double degrees) { return static_cast<std::int32_t>(degrees * Degree); };
    PolylineMesh_t mesh;
    mesh.Drape(*view.terrain, *view.scale, geo::Polyline_t({{0, at(170)}, {0, at(-170)}}));
    // A turn is 2^32 / 2^20 = 4096 units. The line runs from about -2162 to -1934 in the western
    // copy and from 1934 to 2162 in the eastern one.
    const double turn = 4294967296.0 / scale;
    EXPECT_EQ(mesh.GetLineMesh().GetIndexLists(), (Lists_t{{0, 1}, {2, 3}}));
    EXPECT_EQ(Xs(mesh.GetLineMesh()), (std::vector<double>{at(170) / scale - turn, at(-170) / scale, at(170) / scale,
                                                           at(-170) / scale + turn}));
    EXPECT_EQ(mesh.GetPointMesh().GetIndexLists(), (Lists_t{{0, 1}, {2, 3}}));
    EXPECT_EQ(mesh.GetPolyline().size(), 2U);
}

TEST(PolylineMeshTest, AppendedListsKeepTheirOrderAndGetNewNumbers)
{
    Mesh_t destination;
    destination.GetIndexLists().push_back({destination.AddVertex({1, 0, 0})});
    Mesh_t source;
    for (const double x : {10.0, 11.0, 12.0})
        source.AddVertex({x, 0, 0});
    // Vertices are copied in the order the lists use them, so 12 comes first although it was added
    // last. With one vertex already in the destination, the list {2, 0} becomes {1, 2} and {1}
    // becomes {3}.
    source.GetIndexLists() = {{2, 0}, {1}};
    AppendMesh(destination, source);
    EXPECT_EQ(Xs(destination), (std::vector<double>{1, 12, 10, 11}));
    EXPECT_EQ(destination.GetIndexLists(), (Lists_t{{0}, {1, 2}, {3}}));
}

TEST(PolylineMeshTest, AnEmptyPolylineOrOneOffTheTerrainGivesEmptyMeshes)
{
    const auto view = testing::MakePixelView(64, 64, 1, Box(-10, -10, 10, 10), SpacingOf40);
    PolylineMesh_t mesh;
    mesh.Drape(*view.terrain, *view.scale, geo::Polyline_t({{0, 100}, {0, 150}}));
    EXPECT_EQ(mesh.GetLineMesh().GetVertexCount(), 0U);
    EXPECT_EQ(mesh.GetPointMesh().GetVertexCount(), 0U);
    // The mesh is used again on purpose: draping an empty polyline must replace the one kept from
    // the call before.
    mesh.Drape(*view.terrain, *view.scale, geo::Polyline_t());
    EXPECT_TRUE(mesh.GetPolyline().empty());
}

} // namespace
} // namespace ogl
