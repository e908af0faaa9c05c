/*
 * Checks terrain heights, first from a grid of samples directly and then through a scene projector
 * that may or may not have a terrain. Everything is computed from small boxes, without an OpenGL
 * context.
 */
#include "ogl/View.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

namespace ogl {
namespace {

TEST(MapMeshTest, HeightsComeFromTheNearestSampleOfTheGrid)
{
    // Three columns and two rows over 0 to 200 east and 100 to 0 north; rows run from the north.
    const geo::Box_t box(geo::Position_t(100, 200), geo::Position_t(0, 0));
    // Six heights in three columns make two rows, with samples 100 apart. For (60, 110) the row is
    // 0.4, rounded to 0, and the column 1.1, rounded to 1, which gives 2. For (40, 90) they are
    // 0.6 and 0.9, both rounded to 1, which gives 5.
    const MapMesh_t mesh(geo::Region_t(box), box, 3, {1, 2, 3, 4, 5, 6});
    for (const auto& [latitude, longitude, height] :
         {std::tuple{100, 0, 1.0}, {100, 200, 3.0}, {0, 0, 4.0}, {0, 200, 6.0}, {60, 110, 2.0}, {40, 90, 5.0}})
        EXPECT_EQ(mesh.GetHeight(geo::Position_t(latitude, longitude)), height) << latitude << ", " << longitude;
    // Beyond the grid the edge holds.
    EXPECT_EQ(mesh.GetHeight(geo::Position_t(-50, 400)), 6.0);
    EXPECT_TRUE(mesh.Covers(geo::Position_t(50, 50)));
    // Covers does not clamp as GetHeight does: a point outside still has a height but is not
    // covered.
    EXPECT_FALSE(mesh.Covers(geo::Position_t(150, 50)));

    const MapMesh_t flat{geo::Region_t(box)};
    EXPECT_EQ(flat.GetHeight(geo::Position_t(50, 50)), 0.0);
    // Three heights do not fill a row of four columns, which the constructor rejects.
    EXPECT_THROW(MapMesh_t(geo::Region_t(box), box, 4, {1, 2, 3}), glo::Assert_t);
}

TEST(SceneProjectorTest, TheTerrainGivesHeightsAndItsAbsenceZero)
{
    const geo::Box_t box(geo::Position_t(100, 200), geo::Position_t(0, 0));
    SceneProjector_t projector;
    EXPECT_EQ(projector.GetTerrainHeight(geo::Position_t(50, 50)), 0.0);
    // A single sample has no neighbour, so its height holds over the whole box.
    projector.terrain = glo::MakeSmart<MapMesh_t>(geo::Region_t(box), box, 1, std::vector<double>{7});
    EXPECT_EQ(projector.GetTerrainHeight(geo::Position_t(50, 50)), 7.0);
}

} // namespace
} // namespace ogl
