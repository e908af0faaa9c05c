/*
 * Checks elevation data read through the engine, from tiles built in memory. The grid tests give
 * `Dem3d_t` a callback that offers maps, run `Compute`, and only then ask for results and fill a
 * grid from one of them. The vertex test calls the height adjustment directly on an array, with no
 * map. The last test asks a map which elevation level serves a given number of bits.
 */
#include "mpl_access/Dem3d.h"
#include "glo/Assert.h"
#include "mdb/testing/Dem.h"
#include "mdb/testing/Tile.h"
#include "mpl/Errors.h"
#include "mpl/MapsDatabase.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapsDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace mpl {
namespace {

// Distance between two samples in semicircles, 4096. The boxes and the `Dem3d_t` objects below
// share it, so the expected sample counts depend on it.
constexpr std::int32_t Spacing = 1 << 12;

// A tile whose elevation level has 8 x 8 samples of `metres`, but for a hill of 300 at its north-west corner.
Map_t TileWithElevation(std::int16_t metres)
{
    mapfixture::Dem_t dem;
    mapfixture::DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.1);
    level.west = mapfixture::ToSemicircles(-0.1);
    level.samples.assign(64, metres);
    level.samples[0] = 300;
    dem.levels.push_back(level);
    auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
    written.files["12345678.DEM"] = mapfixture::WriteDem(dem);
    auto database = std::make_shared<MemoryMapsDatabase_t>(false);
    for (const auto& [file, bytes] : written.files)
        database->Add(file, bytes);
    return Map_t(1, MapsDatabase_t(database), "12345678");
}

// The level's north-west quarter: 5 x 5 samples.
geo::Box_t Quarter()
{
    const std::int32_t north = mapfixture::ToSemicircles(0.1);
    const std::int32_t west = mapfixture::ToSemicircles(-0.1);
    // The north-east corner comes first, then the south-west. The sides are four spacings long,
    // and samples on both edges count, which makes five a side.
    return geo::Box_t(geo::Position_t(north, west + 4 * Spacing), geo::Position_t(north - 4 * Spacing, west));
}

// Context handed through the engine to `OfferOnce`: the map to offer, which the test keeps alive,
// and how often the callback ran.
struct Offers_t {
    Map_t* map = nullptr;
    int calls = 0;
};

// Answers a request for map id 0 with the map and status 0, and any other id with a null map and
// status 3. `Compute` accepts that ending once a map has been offered.
int OfferOnce(std::uint32_t mapId, const geo::Box_t&, Map_t*& map, void* context)
{
    auto& offers = *static_cast<Offers_t*>(context);
    ++offers.calls;
    map = nullptr;
    if (mapId != 0)
        return 3;
    map = offers.map;
    return 0;
}

int OfferNothing(std::uint32_t, const geo::Box_t&, Map_t*& map, void*)
{
    map = nullptr;
    return 3;
}

TEST(Dem3dTest, OneCellOfSamplesFillsTheGridRowsFromTheNorth)
{
    Map_t map = TileWithElevation(150);
    Offers_t offers{&map};
    // The grid of 7 columns and 6 rows is larger than the 5 x 5 samples on purpose, so that cells
    // without a sample can be checked too.
    Dem3d_t elevation({7, 6}, Spacing, 1.0 / 16777216, Quarter(), &OfferOnce, &offers);
    EXPECT_EQ(elevation.GetSamplesPerSide(), 5);
    elevation.Compute();
    EXPECT_GT(offers.calls, 0);
    std::vector<MDB_dem3d_cell_type> results;
    ASSERT_EQ(elevation.GetResults(results), 1u);
    ASSERT_EQ(results.size(), 1u);

    std::vector<std::int32_t> grid;
    elevation.FillGrid(results[0], grid, 7, 6);
    ASSERT_EQ(grid.size(), 42u);
    EXPECT_EQ(grid[0], 300) << "the north-west corner";
    // Rows are 7 wide, so index 4 * 7 + 4 = 32 is row 4, column 4: the last sample in the
    // south-east.
    EXPECT_EQ(grid[4 * 7 + 4], 150);
    EXPECT_EQ(grid[6], 0) << "beyond the engine's samples";
    EXPECT_EQ(grid[5 * 7], 0);
}

TEST(Dem3dTest, NoMapWithElevationIsAnEngineError)
{
    Dem3d_t elevation({5, 5}, Spacing, 1.0 / 16777216, Quarter(), &OfferNothing, nullptr);
    try {
        elevation.Compute();
        FAIL() << "no exception";
    } catch (const MdbException_t& error) {
        // The 3 that the callback returned arrives unchanged as the status of the exception.
        EXPECT_EQ(error.GetStatus(), 3u);
    }
}

TEST(Dem3dTest, TheVertexCallbackZeroesHeightsWithoutDataAndRaisesTheOthers)
{
    // Heights as the engine writes them in floats: 1/256 m times 107 map units a metre, over the divisor.
    constexpr std::int32_t divisor = 4;
    const auto output = [](std::int32_t sixteenths) {
        return static_cast<float>(static_cast<double>(sixteenths * 107) / 256.0 / divisor);
    };
    // Three vertices of x, y and height, so the heights stand at indexes 2, 5 and 8. For 100 m the
    // input is 25600 * 107 / 256 / 4 = 2675.
    float vertices[] = {1, 2, output(MDB_dem3d_default_no_data), 3, 4, output(256 * 100), 5, 6, output(-256 * 20)};
    Dem3dConfig_t config{divisor, 0.5F};
    AdjustDem3dVertices(vertices, 3, &config);
    EXPECT_EQ(vertices[2], 0.0F) << "no data";
    // The setting 0.5 adds half of the height, a factor of 1.5: 2675 becomes 4012.5. Heights below
    // zero are scaled alike, so they move further down.
    EXPECT_FLOAT_EQ(vertices[5], output(256 * 100) * 1.5F);
    EXPECT_FLOAT_EQ(vertices[8], output(-256 * 20) * 1.5F);
    EXPECT_EQ(vertices[3], 3.0F) << "only heights change";
    EXPECT_THROW(AdjustDem3dVertices(nullptr, 1, &config), glo::Assert_t);
    EXPECT_THROW(AdjustDem3dVertices(vertices, 1, nullptr), glo::Assert_t);
}

TEST(DemLevels, TheLevelWhoseMapLevelHasTheBitsElseTheFirst)
{
    // The tile's levels: 0 at 24 bits, 1 at 18, the top at 16; elevation data for levels 0 and 1.
    mapfixture::Dem_t dem;
    // Both elevation levels cover the same ground with equal samples; only their level numbers
    // tell them apart.
    for (const std::uint8_t number : {0, 1}) {
        mapfixture::DemLevel_t level;
        level.levelNumber = number;
        level.north = mapfixture::ToSemicircles(0.1);
        level.west = mapfixture::ToSemicircles(-0.1);
        level.samples.assign(64, 100);
        dem.levels.push_back(level);
    }
    auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
    written.files["12345678.DEM"] = mapfixture::WriteDem(dem);
    auto database = std::make_shared<MemoryMapsDatabase_t>(false);
    for (const auto& [file, bytes] : written.files)
        database->Add(file, bytes);
    const Map_t map(1, MapsDatabase_t(database), "12345678");
    ASSERT_TRUE(map.HasDemData());
    EXPECT_EQ(map.GetDemLevelForBits(24), 0);
    EXPECT_EQ(map.GetDemLevelForBits(18), 1);
    EXPECT_EQ(map.GetDemLevelForBits(16), 0) << "the top level has no elevation data";
    // No map level has 20 bits, so the answer falls back to the first elevation level, not to the
    // nearest one.
    EXPECT_EQ(map.GetDemLevelForBits(20), 0);
}

} // namespace
} // namespace mpl
