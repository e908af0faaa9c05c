/*
 * Checks how the 3D map manager picks maps for elevation and fills an elevation grid from them.
 * The tests build small maps in memory, hand each to a manager as its primary map, then ask for a
 * map over an area or have a 5 x 5 grid built. The manager hands out a pointer to the caller's own
 * map, so a map is declared before its manager and outlives it.
 */
#include "ogl_map/MapManager3d.h"
#include "glo/Exception.h"
#include "mdb/testing/Dem.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapCaching.h"
#include "mpl_access/MapFactory.h"
#include "mpl_access/MapsDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace ogl {
namespace {

constexpr std::int32_t Spacing = 1 << 12;

// The fixture's tile (-0.2 to 0.2 degrees), with an elevation level of 8 x 8 samples of 150 metres when asked.
mpl::Map_t Tile(bool elevation, const mapfixture::Tile_t& tile = {})
{
    // The elevation file must join the list before the loop below copies the files into the
    // database, and it goes under 12345678, the name the map is opened by.
    auto written = mapfixture::WriteTile(tile);
    if (elevation) {
        mapfixture::Dem_t dem;
        mapfixture::DemLevel_t level;
        level.north = mapfixture::ToSemicircles(0.1);
        level.west = mapfixture::ToSemicircles(-0.1);
        level.samples.assign(64, 150);
        dem.levels.push_back(level);
        written.files["12345678.DEM"] = mapfixture::WriteDem(dem);
    }
    auto database = std::make_shared<mpl::MemoryMapsDatabase_t>(false);
    for (const auto& [file, bytes] : written.files)
        database->Add(file, bytes);
    return mpl::Map_t(1, mpl::MapsDatabase_t(database), "12345678");
}

// Begins at the elevation level's north-west corner and spans 4 x 4096 = 16384 semicircles each
// way, so five samples one spacing apart reach from edge to edge.
geo::Box_t Quarter()
{
    const std::int32_t north = mapfixture::ToSemicircles(0.1);
    const std::int32_t west = mapfixture::ToSemicircles(-0.1);
    return geo::Box_t(geo::Position_t(north, west + 4 * Spacing), geo::Position_t(north - 4 * Spacing, west));
}

geo::Box_t Degrees(double north, double east, double south, double west)
{
    return geo::Box_t(geo::Position_t(mapfixture::ToSemicircles(north), mapfixture::ToSemicircles(east)),
                      geo::Position_t(mapfixture::ToSemicircles(south), mapfixture::ToSemicircles(west)));
}

class MapManager3dTest : public ::testing::Test {
protected:
    mpl::MapCachingBase_t caching_{mpl::MapFactory_t::GetThreadState(), 4};
};

TEST_F(MapManager3dTest, WithoutElevationMapsThePrimaryMapIsOfferedLastAndOnce)
{
    mpl::Map_t primary = Tile(true);
    MapManager3d_t manager(caching_, primary);
    EXPECT_TRUE(manager.GetElevationMaps().empty());
    mpl::Map_t* map = nullptr;
    // Id 0 starts the search and the id of the map found last continues it. The expected results
    // are 0 with a map, 3 with a null map when none is left, and 1 for an id the manager doesn't
    // know.
    EXPECT_EQ(MapManager3d_t::FindElevationMap(0, Quarter(), map, &manager), 0);
    EXPECT_EQ(map, &primary);
    EXPECT_EQ(MapManager3d_t::FindElevationMap(primary.GetMapId(), Quarter(), map, &manager), 3);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(MapManager3d_t::FindElevationMap(77, Quarter(), map, &manager), 1);
    EXPECT_EQ(MapManager3d_t::FindElevationMap(0, Degrees(10, 11, 9, 10), map, &manager), 3);
    // An area across the 180-degree meridian meets only maps near it.
    EXPECT_EQ(MapManager3d_t::FindElevationMap(0, Degrees(1, -179, -1, 179), map, &manager), 3);

    // A map just east of such an area's western bound lies within it.
    mpl::Map_t nearMeridian = Tile(false, {.east = 179.9, .west = 179.5});
    MapManager3d_t eastern(caching_, nearMeridian);
    EXPECT_EQ(MapManager3d_t::FindElevationMap(0, Degrees(1, -179, -1, 179), map, &eastern), 0);
    EXPECT_EQ(map, &nearMeridian);
}

TEST_F(MapManager3dTest, TheGridHoldsTheElevationsOfTheTile)
{
    mpl::Map_t primary = Tile(true);
    MapManager3d_t manager(caching_, primary);
    ElevationGrid_t grid;
    manager.BuildElevationGrid({5, 5}, Spacing, 1.0 / 16777216, Quarter(), grid);
    EXPECT_EQ(grid.width, 5);
    EXPECT_EQ(grid.height, 5);
    ASSERT_EQ(grid.values.size(), 25u);
    // Index 12 is row 2, column 2 of the 5 x 5 grid, its centre.
    EXPECT_EQ(grid.values[12], 150);
}

TEST_F(MapManager3dTest, AnEngineErrorLeavesTheGridEmptyAndTheTileGoesOn)
{
    mpl::Map_t primary = Tile(false);
    MapManager3d_t manager(caching_, primary);
    // Filled beforehand, so the checks below show that a failed build drops old contents and
    // sizes.
    ElevationGrid_t grid{{1, 2, 3}, 3, 1};
    EXPECT_NO_THROW(manager.BuildElevationGrid({5, 5}, Spacing, 1.0 / 16777216, Quarter(), grid));
    EXPECT_TRUE(grid.values.empty());
    EXPECT_EQ(grid.width, 0);

    // A map that was never opened is a caller's error: unlike missing elevation data, it must
    // reach the caller as a failed assertion.
    mpl::Map_t closed;
    MapManager3d_t withoutMap(caching_, closed);
    EXPECT_THROW(withoutMap.BuildElevationGrid({5, 5}, Spacing, 1.0 / 16777216, Quarter(), grid), glo::Assert_t);
}

} // namespace
} // namespace ogl
