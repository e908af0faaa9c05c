/*
 * Tests the elevation grid and the elevation mesh against a small synthetic map whose right
 * answers can be worked out by hand. Ramp_t writes the map into an in-memory database, opens it
 * and prepares its elevation level; the grid and mesh fixtures then hand its work area to the
 * library through a map callback. Grid pixels come back in batches, which Collect puts in their
 * places for comparison with the plain slope or with ExpectedGrid, a second computation of the
 * same arithmetic. Mesh tests that build set the area's bounds after MDB_dem3d_init, then build,
 * and only then read cells and arrays. A test that changes the level calls Reopen before it reads
 * elevations.
 */
#include "mdb/Dem3d.h"
#include "mdb/ElevationGrid.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Dem.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::string Name = "12345678";
constexpr std::int32_t Spacing = 1 << 12;

/// A tile whose elevation is a ramp: 10 per column eastward plus 1 per row southward, on a lattice of whole
/// spacings.
struct Ramp_t {
    Ramp_t() : database(false, 64)
    {
        // The level's first sample is its north-west corner: column 0 lies at -200 spacings and
        // row 0 at 200, so longitude -190 spacings is column 10 and latitude 160 spacings is row
        // 40.
        level.north = 200 * Spacing;
        level.west = -200 * Spacing;
        level.latitudeSpacing = level.longitudeSpacing = Spacing;
        // Three tiles of 16 samples each way make 48 by 48 samples, numbered 0 to 47; the last
        // tiles are full ones.
        level.tileWidth = level.tileHeight = 16;
        level.columns = level.rows = 3;
        level.lastColumnWidth = level.lastRowHeight = 16;
        // Rows run in the outer loop because Sample indexes the vector as row times width plus
        // column.
        for (std::uint32_t y = 0; y < level.Height(); ++y)
            for (std::uint32_t x = 0; x < level.Width(); ++x)
                level.samples.push_back(static_cast<std::int16_t>(10 * x + y));
        status = Open();
        MDB_dem_tile_cache_init(&cache, 4);
    }

    /// Opens the map again on the level as it now stands, for a test that changed it.
    MDB_status_type Reopen()
    {
        // The old map is closed first because Open reuses the same work area. The tile cache is
        // not set up again, so the tests call this before any grid has read through it.
        MDB_close_map(&workArea);
        return Open();
    }

    // The elevation the library is expected to give at a lattice point, in 1/256 metre. Column 10
    // of row 40 holds 10 * 10 + 40 = 140 metres, which gives 35840. The indices are not checked,
    // so callers stay within 0 to 47 or test the bounds first, as ExpectedGrid does.
    std::int32_t Sample(std::int64_t column, std::int64_t row) const
    {
        return level.samples[static_cast<std::size_t>(row * level.Width() + column)] * 256;
    }

    mapfixture::DemLevel_t level;
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type workArea;
    // Result of the opening done in the constructor. Reopen returns its own result and leaves this
    // one as it was.
    MDB_status_type status = MDB_error;
    std::vector<std::uint8_t> buffer;
    MDB_dem_tile_cache_type cache;

private:
    /// Writes the tile with `level` as its elevation, opens it and prepares the level in a buffer of its size.
    MDB_status_type Open()
    {
        auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
        // Replaces only the elevation file of the default tile; the other files go into the
        // database as WriteTile made them.
        written.files[Name + ".DEM"] = mapfixture::WriteDem({false, {level}});
        for (const auto& [file, bytes] : written.files)
            database.Add(file, bytes);
        MDB_status_type opened = MDB_open_map(&workArea, Name.c_str(), nullptr, &database);
        // Assigning can move the storage, so the level is prepared again in the buffer after each
        // opening.
        buffer.assign(MDB_dem_buffer_size(&workArea, 0) + 4096, 0);
        if (opened == MDB_ok)
            opened =
                MDB_prepare_dem_level(&workArea, 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()), nullptr);
        return opened;
    }
};

// Map callback that offers one map: a previous value of 0 gets the ramp's work area, any other
// gets MDB_not_found, so a search that goes on finds nothing more.
MDB_status_type OneMap(std::uint32_t previous, const MDB_rect_type*, MDB_work_area_tag_type** workArea, void* context)
{
    if (previous != 0)
        return MDB_not_found;
    *workArea = &static_cast<Ramp_t*>(context)->workArea;
    return MDB_ok;
}

/// The pixels of the batches, put in their places of a grid of `columns`, row by row.
struct Batches_t {
    std::vector<std::int32_t> values;
    // Width of the whole grid, not of a band. It has to be set before the first batch arrives,
    // since Collect computes each pixel's place from it; GridRun_t::Run does so.
    std::uint32_t columns = 0;
    std::uint32_t calls = 0;
    // Pixels in each batch in order of arrival, so a test can check how the grid was cut up as
    // well as what it holds.
    std::vector<std::uint32_t> sizes;
};

// A batch is a run of pixels through a band of columns, and it may begin and end in the middle of
// a row. The context is the Batches_t to fill.
MDB_status_type Collect(const MDB_elevation_batch_type* batch, void* context)
{
    auto* batches = static_cast<Batches_t*>(context);
    ++batches->calls;
    batches->sizes.push_back(batch->pixels);
    // Place counts pixels from the start of the band's row. For a band of 14 columns from column
    // 15, a batch that begins at column 28 has place 13; its next pixel has place 14, which wraps
    // to column 15 of the next row.
    std::uint32_t place = batch->firstColumn - batch->bandColumn;
    for (std::uint32_t k = 0; k < batch->pixels; ++k, ++place) {
        const std::size_t row = batch->firstRow + place / batch->bandColumns;
        const std::size_t column = batch->bandColumn + place % batch->bandColumns;
        EXPECT_LT(row, batch->firstRow + batch->rows);
        // Three values belong to each pixel: the east-west difference, the north-south difference
        // and the elevation.
        const std::size_t at = 3 * (row * batches->columns + column);
        // The vector grows as far as the pixel needs. Bands arrive one beside the other, so there
        // are gaps at first; the filler makes a pixel that no batch delivered show up in a
        // comparison.
        if (batches->values.size() < at + 3)
            batches->values.resize(at + 3, 0x5A5A5A5A);
        std::copy(batch->values + 3 * k, batch->values + 3 * k + 3, batches->values.begin() + at);
    }
    return MDB_ok;
}

// A grid request with working defaults, which a test changes before Run. It points into its own
// vectors and to the ramp's cache, so the ramp must outlive it, and a copy would still point at
// the vectors of the source.
struct GridRun_t {
    explicit GridRun_t(Ramp_t& ramp)
    {
        request.values = values.data();
        request.capacity = static_cast<std::uint32_t>(values.size());
        request.shading = &shading;
        request.shadingEntries = 1;
        request.block = block.data();
        request.blockCount = static_cast<std::uint32_t>(block.size());
        request.columns = 4;
        request.rows = 4;
        // The order is north, east, south, west. Four spacings over four pixels put each pixel
        // exactly on a sample, the first on column 10 and row 10 of the level.
        request.rectangle = {190 * Spacing, -186 * Spacing, 186 * Spacing, -190 * Spacing};
        request.batch = Collect;
        request.maps = OneMap;
        request.cache = &ramp.cache;
    }

    MDB_status_type Run(Ramp_t& ramp, Batches_t& out)
    {
        // The request has one context for both callbacks, but the map callback needs the ramp and
        // the batch callback the collector. The pair lives on the stack, which suffices because
        // the callbacks are used during the build below; each Run sets the context anew.
        struct Both_t {
            Ramp_t* ramp;
            Batches_t* out;
        } both{&ramp, &out};
        // Taken from the request at the time of the call, so a test may change the columns up to
        // then.
        out.columns = request.columns;
        request.context = &both;
        request.maps = [](std::uint32_t previous, const MDB_rect_type* r, MDB_work_area_tag_type** w, void* c) {
            return OneMap(previous, r, w, static_cast<Both_t*>(c)->ramp);
        };
        request.batch = [](const MDB_elevation_batch_type* b, void* c) {
            return Collect(b, static_cast<Both_t*>(c)->out);
        };
        return MDB_build_elevation_grid(&request);
    }

    // Room for 24 values, which is 8 pixels, so the default grid of 16 pixels takes two batches.
    std::vector<std::int32_t> values = std::vector<std::int32_t>(3 * 4 * 2);
    std::vector<std::int32_t> block = std::vector<std::int32_t>(64);
    int shading = 0;
    MDB_elevation_grid_request_type request;
};

TEST(ElevationGrid, PixelsOnTheLatticeGiveSamplesAndTheirDifferences)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    GridRun_t grid{ramp};
    Batches_t batches;
    ASSERT_EQ(grid.Run(ramp, batches), MDB_ok);
    // Sixteen pixels through a buffer of eight.
    EXPECT_EQ(batches.calls, 2u);
    ASSERT_EQ(batches.values.size(), 3u * 16);
    for (std::uint32_t j = 0; j < 4; ++j)
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::int32_t* v = &batches.values[3 * (j * 4 + i)];
            // Level column 10 is longitude -190 spacings, row 10 latitude 190 spacings.
            EXPECT_EQ(v[2], ramp.Sample(10 + i, 10 + j)) << i << " " << j;
            // The differences span two samples, from one neighbour to the other: 10 per column
            // gives 20 metres eastward, and 1 per row gives 2 metres southward, both times 256.
            EXPECT_EQ(v[0], 20 * 256);
            EXPECT_EQ(v[1], 2 * 256);
        }
}

// Each step breaks one field of the request and repairs it before the next, so that a result can
// be put down to that field. The last run shows that the repaired request works again.
TEST(ElevationGrid, RequestChecks)
{
    Ramp_t ramp;
    Batches_t batches;
    GridRun_t grid{ramp};
    grid.request.rows = 0;
    EXPECT_EQ(grid.Run(ramp, batches), MDB_not_found);
    // An empty grid is turned down without a call of the batch callback.
    EXPECT_EQ(batches.calls, 0u);
    grid.request.rows = 4;
    grid.request.resampling = 3;
    EXPECT_EQ(grid.Run(ramp, batches), MDB_error);
    grid.request.resampling = 2;
    grid.request.blockCount = 15;
    EXPECT_EQ(grid.Run(ramp, batches), MDB_no_room);
    grid.request.blockCount = 64;
    // Four columns need at least 4 values, so 3 are too few.
    grid.request.capacity = 3; // one value a column is the least
    EXPECT_EQ(grid.Run(ramp, batches), MDB_no_room);
    grid.request.capacity = 24;
    grid.request.outputs = MDB_grid_elevation;
    ASSERT_EQ(grid.Run(ramp, batches), MDB_ok);
    // With only the elevation asked for, a pixel still takes three places and its elevation stays
    // in the third.
    EXPECT_EQ(batches.values[2], ramp.Sample(10, 10));
}

/// The grid's pixels recomputed with the shading arithmetic: the rectangle widened to the lattice, pixel steps in
/// 16.16 samples, the four corner samples with their differences, no data outside the level.
std::vector<std::int32_t> ExpectedGrid(const Ramp_t& ramp, const MDB_rect_type& r, std::uint32_t columns,
                                       std::uint32_t rows)
{
    // Division that rounds down for negative numbers too, where C++ would round towards zero: -5
    // by 4 gives -2, not -1. Western and southern positions are negative, so plain division would
    // pick the wrong lattice line.
    const auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // One lattice column more than the rectangle needs, so that the first pixel's western
    // neighbour has a column of its own. A west edge at -190 spacings gives -191, and the pixel
    // then starts at sample position 1.0.
    const std::int64_t west = (floorDiv(r.west, Spacing) - 1) * Spacing;
    // Negating before and after turns rounding down into rounding up, then one more row is added
    // to the north. The 64-bit type is needed because the lowest 32-bit value has no positive
    // counterpart.
    const std::int64_t north = (-floorDiv(-std::int64_t{r.north}, Spacing) + 1) * Spacing;
    // The pixel width keeps 16 fraction bits and is rounded to the nearest before it is divided by
    // the spacing, which rounds down. 36 spacings over 40 pixels give a step of 58982, about 0.9
    // of a sample.
    const std::int64_t pixelLon = ((std::int64_t{r.east} - r.west) * 65536 + columns / 2) / columns;
    const std::int64_t pixelLat = ((std::int64_t{r.north} - r.south) * 65536 + rows / 2) / rows;
    std::int64_t stepX = pixelLon / Spacing, stepY = pixelLat / Spacing;
    std::int64_t startX = ((r.west - west) << 16) / Spacing, startY = ((north - r.north) << 16) / Spacing;
    // Positions keep to 31 bits by giving up fraction bits.
    int shiftX = 16, shiftY = 16;
    // The step and the start lose a bit together, so they keep the same scale. For the 17 pixels
    // of the wide grid the end position is about 21.6 billion; three halvings leave 2.7 billion,
    // still too much, and the fourth leaves 1.35 billion, so shiftX ends at 12.
    for (; columns * stepX + startX > 0x7FFFFFFF; --shiftX)
        stepX >>= 1, startX >>= 1;
    for (; rows * stepY + startY > 0x7FFFFFFF; --shiftY)
        stepY >>= 1, startY >>= 1;
    const auto sample = [&](std::int64_t column, std::int64_t row) {
        // Turns a column of the widened rectangle into one of the level. The division is exact
        // only for a level that lies on whole spacings, so this function does not serve a level
        // shifted by half a spacing.
        const std::int64_t x = column + (west - ramp.level.west) / Spacing;
        const std::int64_t y = row + (ramp.level.north - north) / Spacing;
        if (x < 0 || y < 0 || x >= ramp.level.Width() || y >= ramp.level.Height())
            return MDB_no_elevation;
        return ramp.Sample(x, y);
    };
    // Second neighbour minus first, thus east minus west or south minus north. A missing neighbour
    // is replaced by the sample itself: in column 0 of the ramp the east-west difference is 10 *
    // 256 rather than 20 * 256. A missing sample has no difference at all.
    const auto difference = [&](std::int64_t c0, std::int64_t r0, std::int64_t c1, std::int64_t r1, std::int32_t own) {
        if (own == MDB_no_elevation)
            return MDB_no_elevation;
        const std::int32_t a = sample(c0, r0), b = sample(c1, r1);
        return (b == MDB_no_elevation ? own : b) - (a == MDB_no_elevation ? own : a);
    };
    std::vector<std::int32_t> out;
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < columns; ++i) {
            const std::int64_t sx = startX + i * stepX, sy = startY + j * stepY;
            const std::int64_t c = sx >> shiftX, w = sy >> shiftY;
            // The fraction is shifted back to 16 bits, the scale the interpolation takes. With
            // shiftX at 12 its lowest four bits are then zero, which is the precision a wide grid
            // gives up.
            const auto fx = static_cast<std::uint32_t>((sx & ((1 << shiftX) - 1)) << (16 - shiftX));
            const auto fy = static_cast<std::uint32_t>((sy & ((1 << shiftY) - 1)) << (16 - shiftY));
            std::int32_t value[4], eastWest[4], southNorth[4];
            // Bit 0 of k moves one column east and bit 1 one row south, so the corners come as
            // north-west, north-east, south-west, south-east, the order of the interpolation's
            // arguments.
            for (int k = 0; k < 4; ++k) {
                const std::int64_t x = c + (k & 1), y = w + (k >> 1);
                value[k] = sample(x, y);
                eastWest[k] = difference(x - 1, y, x + 1, y, value[k]);
                southNorth[k] = difference(x, y - 1, x, y + 1, value[k]);
            }
            // The same order of values as in a batch, so the two vectors can be compared whole.
            out.push_back(MDB_interpolate_elevation(fx, fy, eastWest[0], eastWest[1], eastWest[2], eastWest[3]));
            out.push_back(
                MDB_interpolate_elevation(fx, fy, southNorth[0], southNorth[1], southNorth[2], southNorth[3]));
            out.push_back(MDB_interpolate_elevation(fx, fy, value[0], value[1], value[2], value[3]));
        }
    return out;
}

TEST(ElevationGrid, PixelsBetweenSamplesFollowTheShadingArithmeticUpToTheLevelsEdges)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    // Off the lattice, over the north-west corner of the level and over its south-east corner (last sample at
    // column and row 47), where the differences and corners run out of samples.
    const std::int32_t lastLon = -200 * Spacing + 47 * Spacing, lastLat = 200 * Spacing - 47 * Spacing;
    // In the first rectangle the first pixel lies 1500 units east of column 0, a fraction of 1500
    // * 16 = 24000. Its western corners have no neighbour to the west and get a difference of
    // 2560, its eastern ones the full 5120.
    const MDB_rect_type rectangles[] = {
        {200 * Spacing - 700, -200 * Spacing + 1500 + 6 * Spacing + 333, 200 * Spacing - 700 - 4 * Spacing - 99,
         -200 * Spacing + 1500},
        {lastLat + 3 * Spacing + 51, lastLon + 2000, lastLat + 2000, lastLon - 4 * Spacing - 77},
    };
    for (const auto& rectangle : rectangles) {
        GridRun_t grid{ramp};
        grid.request.columns = 5;
        grid.request.rows = 4;
        grid.values.assign(3 * 5 * 4, 0);
        // The vector may have moved when it grew, so the pointer and the capacity are set again.
        grid.request.values = grid.values.data();
        grid.request.capacity = static_cast<std::uint32_t>(grid.values.size());
        grid.request.rectangle = rectangle;
        Batches_t batches;
        ASSERT_EQ(grid.Run(ramp, batches), MDB_ok);
        EXPECT_EQ(batches.values, ExpectedGrid(ramp, rectangle, 5, 4)) << rectangle.west;
    }
}

TEST(ElevationGrid, ASmallBufferOrANarrowBlockGivesTheSamePixelsInMoreBatches)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    // 40 columns over 36 samples inside the level: the pixels of the grid as the arithmetic gives them.
    const MDB_rect_type rectangle{190 * Spacing + 100, -195 * Spacing + 36 * Spacing + 100, 186 * Spacing + 100,
                                  -195 * Spacing + 100};
    // One expectation serves all the cases, since the sizes of the buffer and the block may change
    // how the grid is cut but not a pixel of it.
    const auto expected = ExpectedGrid(ramp, rectangle, 40, 4);
    struct Case_t {
        std::uint32_t capacity;
        std::uint32_t block;
        std::vector<std::uint32_t> sizes;
    };
    // The widened rectangle has 41 sample columns: a block of 400 samples takes them all in one band; one of 64 is
    // 16 columns wide, and its bands hold 15, 14 and 11 pixels a row. 40 values give batches of 13 pixels.
    const Case_t cases[] = {
        {40, 400, {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 4}},
        {119, 400, {39, 39, 39, 39, 4}},
        {480, 400, {160}},
        {480, 64, {60, 56, 44}},
        {40, 64, {13, 13, 13, 13, 8, 13, 13, 13, 13, 4, 13, 13, 13, 5}},
    };
    for (const auto& c : cases) {
        GridRun_t grid{ramp};
        grid.request.columns = 40;
        grid.values.assign(c.capacity, 0);
        grid.block.assign(c.block, 0);
        grid.request.values = grid.values.data();
        grid.request.capacity = c.capacity;
        grid.request.block = grid.block.data();
        grid.request.blockCount = c.block;
        grid.request.rectangle = rectangle;
        Batches_t batches;
        ASSERT_EQ(grid.Run(ramp, batches), MDB_ok) << c.capacity << " " << c.block;
        EXPECT_EQ(batches.values, expected) << c.capacity << " " << c.block;
        EXPECT_EQ(batches.sizes, c.sizes) << c.capacity << " " << c.block;
    }
}

TEST(ElevationGrid, AWideGridGivesUpFractionBitsOfItsPositions)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    // 17 pixels over some 330,000 samples: the ninth falls into the level, where the column fraction has lost
    // four bits and with them one step of the interpolation.
    const MDB_rect_type rectangle{190 * Spacing, -636544753 + 1351096901, 186 * Spacing, -636544753};
    GridRun_t grid{ramp};
    grid.request.columns = 17;
    grid.request.rows = 2;
    grid.values.assign(3 * 17 * 2, 0);
    grid.request.values = grid.values.data();
    grid.request.capacity = static_cast<std::uint32_t>(grid.values.size());
    grid.request.rectangle = rectangle;
    Batches_t batches;
    ASSERT_EQ(grid.Run(ramp, batches), MDB_ok);
    const auto expected = ExpectedGrid(ramp, rectangle, 17, 2);
    EXPECT_EQ(batches.values, expected);
    ASSERT_EQ(expected.size(), 3u * 34);
    // Keeps the comparison above from passing on a grid that has no elevation anywhere.
    EXPECT_NE(expected[3 * 8 + 2], MDB_no_elevation);
}

TEST(ElevationGrid, ALevelAroundTheWholeCircleContinuesAcross180Degrees)
{
    // 256 columns of 2^24 from -180 degrees: the last column, 255, lies just west of 180 degrees and column 0
    // just east of it. Each sample is its column number in metres.
    Ramp_t ramp;
    // Clears the ramp's samples too, as the loop below appends to the vector.
    ramp.level = {};
    ramp.level.north = 1 << 24;
    ramp.level.west = INT32_MIN;
    ramp.level.longitudeSpacing = 1 << 24;
    ramp.level.latitudeSpacing = 1 << 20;
    ramp.level.tileWidth = ramp.level.lastColumnWidth = 16;
    ramp.level.columns = 16;
    ramp.level.tileHeight = ramp.level.lastRowHeight = 8;
    for (std::uint32_t y = 0; y < ramp.level.Height(); ++y)
        for (std::uint32_t x = 0; x < ramp.level.Width(); ++x)
            ramp.level.samples.push_back(static_cast<std::int16_t>(x));
    ASSERT_EQ(ramp.Reopen(), MDB_ok);
    // 256 columns of 2^24 make the full 2^32 of the circle, so the east edge would be 2^31, one
    // more than the type holds; the bound stops at the largest value.
    ASSERT_EQ(ramp.workArea.dem.levels[0][0].bounds.east, INT32_MAX);
    GridRun_t grid{ramp};
    grid.request.columns = 4;
    grid.request.rows = 1;
    grid.request.outputs = MDB_grid_elevation;
    // From column 254.5 eastward over four columns: 254.5, 255.5, 0.5, 1.5.
    const std::int32_t west = static_cast<std::int32_t>(0x80000000u + 254u * (1u << 24) + (1u << 23));
    const auto east = static_cast<std::int32_t>(static_cast<std::uint32_t>(west) + 4u * (1u << 24));
    // The samples do not change from row to row, so the latitude has no effect on the result as
    // long as it stays inside the level.
    grid.request.rectangle = {(1 << 24) - (1 << 21), east, (1 << 24) - (1 << 22), west};
    Batches_t batches;
    ASSERT_EQ(grid.Run(ramp, batches), MDB_ok);
    ASSERT_EQ(batches.values.size(), 12u);
    // The second pixel lies halfway between column 255 and column 0: 255 metres down to 0 gives
    // 127.5, or 32640. A grid that stopped at 180 degrees would have no sample for its eastern
    // half.
    const std::int32_t expected[] = {254 * 256 + 128, 255 * 256 - 255 * 128, 128, 256 + 128};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(batches.values[3 * i + 2], expected[i]) << i;
}

TEST(ElevationGrid, AMapOfTheGridsSpacingGivesItsNearestSampleOffItsLattice)
{
    // The level lies half a spacing east of the grid's lattice: each of the grid's samples takes the level's
    // sample east of it (halves go up), not the mean of the two.
    Ramp_t ramp;
    ramp.level.west += Spacing / 2;
    ASSERT_EQ(ramp.Reopen(), MDB_ok);
    GridRun_t grid{ramp};
    grid.request.resampling = 2;
    grid.request.outputs = MDB_grid_elevation;
    Batches_t batches;
    ASSERT_EQ(grid.Run(ramp, batches), MDB_ok);
    ASSERT_EQ(batches.values.size(), 3u * 16);
    // The first pixel falls at level column 9.5 and takes column 10, 110 metres in row 10; the
    // mean with column 9 would be 105.
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(batches.values[3 * i + 2], ramp.Sample(10 + i, 10)) << i;
}

TEST(ElevationGrid, InterpolationFollowsTheNearestCorner)
{
    // At a fraction of exactly one half the eastern corner counts as the nearest, and as it is
    // missing the result is too. One step less makes the western corner the nearest, and its
    // elevation stands.
    EXPECT_EQ(MDB_interpolate_elevation(0x8000, 0, 100, MDB_no_elevation, 100, 100), MDB_no_elevation);
    EXPECT_EQ(MDB_interpolate_elevation(0x7FFF, 0, 100, MDB_no_elevation, 100, 100), 100);
    EXPECT_EQ(MDB_interpolate_elevation(0x8000, 0x8000, 0, 256, 0, 256), 128);
    // Exactly on a corner, a marker comes through unchanged instead of being mixed with the other
    // corners.
    EXPECT_EQ(MDB_interpolate_elevation(0, 0, MDB_elevation_marker, 5, 5, 5), MDB_elevation_marker);
    EXPECT_EQ(MDB_interpolate_elevation_wide(0x4000, 0, 0, 1000, 0, 0), 250);
}

// A mesh area with the memory it needs. The constructor only initialises it: a test sets the
// bounds and the eye in the area, then builds. The area lies inside the vector, so the vector must
// not be resized afterwards.
struct Mesh_t {
    explicit Mesh_t(Ramp_t& ramp, std::uint16_t cells, std::uint8_t levels, std::uint32_t budget, bool tolerate = false)
    {
        parameters.triangleBudget = budget;
        parameters.cellCount = cells;
        parameters.detailLevels = levels;
        parameters.flags = MDB_dem3d_colours | MDB_dem3d_texture;
        parameters.outputKind = MDB_dem3d_integer;
        parameters.tolerateMissing = tolerate;
        // The required size depends on the parameters, so they are filled in first. It does not
        // include the area structure itself, which is added here; 64-bit elements give the memory
        // an alignment of 8 bytes.
        memory.resize((sizeof(MDB_dem3d_area_type) + MDB_dem3d_required_size(&parameters)) / 8 + 1);
        area = reinterpret_cast<MDB_dem3d_area_type*>(memory.data());
        status = MDB_dem3d_init(area, static_cast<std::uint32_t>(memory.size() * 8), &parameters, Mesh_t::Map, &ramp,
                                nullptr, &ramp.cache, nullptr);
    }

    static MDB_status_type Map(std::uint32_t previous, const MDB_dem3d_cell_type*, MDB_work_area_tag_type** w,
                               void* data)
    {
        if (previous != 0)
            return MDB_not_found;
        *w = &static_cast<Ramp_t*>(data)->workArea;
        return MDB_ok;
    }

    MDB_dem3d_parameters_type parameters;
    std::vector<std::uint64_t> memory;
    MDB_dem3d_area_type* area = nullptr;
    MDB_status_type status = MDB_error;
};

TEST(ElevationMesh, CellsNearTheEyeGetFullDetailAndVerticesTheirElevation)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    Mesh_t mesh{ramp, 9, 2, 3000};
    ASSERT_EQ(mesh.status, MDB_ok);
    auto& a = *mesh.area;
    // An area of 30 spacings a side in 3 by 3 cells, wholly inside the level, with the eye at its
    // south-west corner, where cell 0 lies.
    a.north = 190 * Spacing;
    a.south = 160 * Spacing;
    a.west = -190 * Spacing;
    a.east = -160 * Spacing;
    a.eyeLatitude = a.south;
    a.eyeLongitude = a.west;
    ASSERT_EQ(MDB_dem3d_build(mesh.area), MDB_ok);
    MDB_dem3d_cell_type* cells = nullptr;
    std::uint32_t count = 0;
    ASSERT_EQ(MDB_dem3d_cells(mesh.area, &cells, &count), MDB_ok);
    ASSERT_EQ(count, 9u);
    // Ranks 0 to 3 are the finest; the others one level coarser.
    EXPECT_EQ(cells[0].level, 1);
    EXPECT_EQ(cells[8].level, 2);
    EXPECT_GT(a.triangles, 0u);
    std::int32_t* vertices = nullptr;
    std::uint32_t vertexCount = 0;
    MDB_dem3d_strip_type* strips = nullptr;
    std::uint32_t stripCount = 0;
    ASSERT_EQ(MDB_dem3d_cell_arrays(mesh.area, &cells[0], &strips, reinterpret_cast<void**>(&vertices), nullptr,
                                    nullptr, &stripCount, &vertexCount),
              MDB_ok);
    ASSERT_GT(vertexCount, 4u);
    // The south-west vertex: level column 10, row 40.
    EXPECT_EQ(vertices[0], a.west);
    EXPECT_EQ(vertices[1], a.south);
    EXPECT_EQ(vertices[2], (ramp.Sample(10, 40) * 107) >> 8);
    for (std::uint32_t s = 0; s < stripCount; ++s) {
        // A strip does not hold a plain pointer to its indices; MDB_dem3d_address turns the stored
        // value into one. The indices count from the cell's own first vertex.
        const auto* indices = static_cast<const std::uint16_t*>(MDB_dem3d_address(mesh.area, strips[s].indices));
        for (std::uint16_t i = 0; i < strips[s].count; ++i)
            EXPECT_LT(indices[i], vertexCount);
    }
    // A coarser neighbour adds fans along the shared edge.
    bool fans = false;
    for (std::uint32_t i = 0; i < count; ++i)
        fans |= cells[i].neighbours != 0 && cells[i].stripCount > 0;
    EXPECT_TRUE(fans);

    // Colour components stay within 0 to 255, the highest vertex of the range included: it is red.
    bool red = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t* colours = nullptr;
        ASSERT_EQ(MDB_dem3d_cell_arrays(mesh.area, &cells[i], nullptr, nullptr, reinterpret_cast<void**>(&colours),
                                        nullptr, nullptr, &vertexCount),
                  MDB_ok);
        // Each vertex has four colour components, and vertexCount now belongs to this cell, not to
        // cell 0.
        for (std::uint32_t v = 0; v < 4 * vertexCount; ++v) {
            EXPECT_GE(colours[v], 0) << "cell " << i << " value " << v;
            EXPECT_LE(colours[v], 255) << "cell " << i << " value " << v;
        }
        for (std::uint32_t v = 0; v < vertexCount; ++v)
            red |= colours[4 * v] == 255 && colours[4 * v + 1] == 0 && colours[4 * v + 2] == 0;
    }
    EXPECT_TRUE(red);
}

TEST(ElevationMesh, VerticesWithinHalfASpacingOfTheLevelsEdgeTakeTheEdgesElevation)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    // The level ends at -152 spacings: a quarter spacing beyond it the vertices take the edge's elevation, three
    // quarters beyond they have none.
    const std::int32_t levelEast = ramp.workArea.dem.levels[0][0].bounds.east;
    // The bound lies one spacing beyond the last sample, which is column 47 at -153 spacings.
    ASSERT_EQ(levelEast, -152 * Spacing);
    for (const std::int32_t beyond : {Spacing / 4, 3 * Spacing / 4}) {
        Mesh_t mesh{ramp, 1, 1, 200};
        ASSERT_EQ(mesh.status, MDB_ok);
        auto& a = *mesh.area;
        a.north = 168 * Spacing;
        a.south = 160 * Spacing;
        a.west = -160 * Spacing;
        a.east = levelEast + beyond;
        a.eyeLatitude = a.south;
        a.eyeLongitude = a.west;
        ASSERT_EQ(MDB_dem3d_build(mesh.area), MDB_ok);
        MDB_dem3d_cell_type* cells = nullptr;
        std::uint32_t count = 0;
        ASSERT_EQ(MDB_dem3d_cells(mesh.area, &cells, &count), MDB_ok);
        std::int32_t* v = nullptr;
        std::uint32_t values = 0;
        ASSERT_EQ(MDB_dem3d_cell_arrays(mesh.area, &cells[0], nullptr, reinterpret_cast<void**>(&v), nullptr, nullptr,
                                        nullptr, &values),
                  MDB_ok);
        const std::uint32_t side = 10; // nine samples per side under this budget
        ASSERT_EQ(values, side * side);
        for (std::uint32_t row = 0; row < side; ++row) {
            // The easternmost vertex of the row; for row 0 that is vertex 9, at value 27.
            const std::int32_t* last = v + 3 * (row * side + side - 1);
            EXPECT_EQ(last[0], a.east);
            std::int32_t expected = MDB_dem3d_default_no_data;
            if (beyond < Spacing / 2) {
                // A position takes the latitude first, while a vertex holds the longitude first.
                // The latitude comes from the vertex, so that only the longitude is moved back to
                // the edge.
                const scposn_type edge{last[1], levelEast};
                ASSERT_EQ(MDB_dem_elevation_at(&ramp.cache, &ramp.workArea, &edge, &expected, true), MDB_ok);
            }
            // The value for no data goes through the same scaling as an elevation.
            EXPECT_EQ(last[2], (expected * 107) >> 8) << row << " " << beyond;
        }
    }
}

TEST(ElevationMesh, TheAreaNeedsTheRoomOfItsCellsArraysAndStripsAndAFixedPoolPart)
{
    // Four cells of a budget of 400: 100 vertices each, 10 samples a side; then three cells of 100 with colours
    // and texture: 33 vertices, 5 a side. Sizes of cells (44 bytes), vertices (12), colours (16), texture (8),
    // strip tables and index lists, each rounded, then the pool header (156) and the decode buffer (2636).
    struct Case_t {
        std::uint16_t cells;
        std::uint32_t budget;
        std::uint8_t flags;
        std::uint32_t required;
    };
    // The cell records are three more than the cells asked for: 308 is 7 * 44 and 264 is 6 * 44.
    // The vertices follow from the budget per cell, 100 * 12 = 1200 and 33 * 12 = 396. The strip
    // tables and index lists come last before the fixed part.
    for (const auto& c : {Case_t{4, 400, 0, 308 + 4 * 1200 + 4 * 232 + 4 * 488 + 156 + 2636},
                          Case_t{3, 100, MDB_dem3d_colours | MDB_dem3d_texture,
                                 264 + 3 * 396 + 3 * 528 + 3 * 264 + 3 * 112 + 3 * 148 + 156 + 2636}}) {
        Ramp_t ramp;
        MDB_dem3d_parameters_type parameters;
        parameters.cellCount = c.cells;
        parameters.triangleBudget = c.budget;
        parameters.flags = c.flags;
        EXPECT_EQ(MDB_dem3d_required_size(&parameters), c.required) << c.cells;
        std::vector<std::uint64_t> memory((MDB_dem3d_header + c.required + 7) / 8);
        auto* area = reinterpret_cast<MDB_dem3d_area_type*>(memory.data());
        // The size passed is exact, although the memory was rounded up to whole elements;
        // otherwise the check with one byte less would prove nothing.
        ASSERT_EQ(MDB_dem3d_init(area, MDB_dem3d_header + c.required, &parameters, Mesh_t::Map, &ramp, nullptr,
                                 &ramp.cache, nullptr),
                  MDB_ok);
        EXPECT_EQ(area->poolLimit, c.required);
        // The pool header and the decode buffer stand at the start of the pool, 156 + 2636 = 2792
        // bytes, and the position begins right after them, whatever the cells and flags.
        EXPECT_EQ(area->resetPoint, 2792u);
        EXPECT_EQ(area->poolPosition, 2792u);
        const auto* header = static_cast<const MDB_dem3d_pool_header_type*>(
            static_cast<const void*>(reinterpret_cast<const std::uint8_t*>(area) + MDB_dem3d_header));
        EXPECT_EQ(header->decodeBufferOffset, 156u);
        EXPECT_EQ(header->decodeBufferSize, 2636u);
        EXPECT_EQ(MDB_dem3d_init(area, MDB_dem3d_header + c.required - 1, &parameters, Mesh_t::Map, &ramp, nullptr,
                                 &ramp.cache, nullptr),
                  MDB_error);
    }
}

TEST(ElevationMesh, BadParametersAndMissingElevation)
{
    Ramp_t ramp;
    Mesh_t none{ramp, 0, 1, 100};
    EXPECT_EQ(none.status, MDB_error);
    // A budget of 3 triangles for 4 cells gets through the initialisation and fails only in the
    // build.
    Mesh_t tight{ramp, 4, 1, 3};
    ASSERT_EQ(tight.status, MDB_ok);
    tight.area->north = tight.area->east = 10 * Spacing;
    EXPECT_EQ(MDB_dem3d_build(tight.area), MDB_error);

    for (const bool tolerate : {false, true}) {
        Mesh_t far{ramp, 4, 1, 400, tolerate};
        ASSERT_EQ(far.status, MDB_ok);
        // Far outside the level, which lies within 200 spacings, or 819,200 units, of zero.
        // Without tolerance the build reports MDB_not_found; with it the build succeeds and marks
        // the area as having no data.
        far.area->south = far.area->west = 1 << 28;
        far.area->north = far.area->east = (1 << 28) + 40 * Spacing;
        EXPECT_EQ(MDB_dem3d_build(far.area), tolerate ? MDB_ok : MDB_not_found) << tolerate;
        if (!tolerate)
            continue;
        EXPECT_TRUE(far.area->parameters.flags & MDB_dem3d_no_data);
        MDB_dem3d_cell_type* cells = nullptr;
        std::uint32_t count = 0;
        ASSERT_EQ(MDB_dem3d_cells(far.area, &cells, &count), MDB_ok);
        std::int32_t* vertices = nullptr;
        ASSERT_EQ(MDB_dem3d_cell_arrays(far.area, &cells[0], nullptr, reinterpret_cast<void**>(&vertices), nullptr,
                                        nullptr, nullptr, nullptr),
                  MDB_ok);
        EXPECT_EQ(vertices[2], (MDB_dem3d_default_no_data * 107) >> 8);
    }
}

} // namespace

namespace {

TEST(ElevationMesh, CoarserNeighboursAreSmoothedAndVerticesConvertByKind)
{
    Ramp_t ramp;
    ASSERT_EQ(ramp.status, MDB_ok);
    for (const std::uint8_t kind : {MDB_dem3d_fixed, MDB_dem3d_float}) {
        Mesh_t mesh{ramp, 9, 3, 5000};
        mesh.parameters.outputKind = kind;
        mesh.parameters.divisor = 16;
        mesh.parameters.originLatitude = 160 * Spacing;
        mesh.parameters.originLongitude = -190 * Spacing;
        // The constructor has already initialised the area for integer output, so it is
        // initialised again with the changed parameters before the bounds are set.
        ASSERT_EQ(MDB_dem3d_init(mesh.area, static_cast<std::uint32_t>(mesh.memory.size() * 8), &mesh.parameters,
                                 Mesh_t::Map, &ramp, nullptr, &ramp.cache, nullptr),
                  MDB_ok);
        auto& a = *mesh.area;
        a.north = 190 * Spacing;
        a.south = 160 * Spacing;
        a.west = -190 * Spacing;
        a.east = -160 * Spacing;
        a.eyeLatitude = a.south;
        a.eyeLongitude = a.west;
        ASSERT_EQ(MDB_dem3d_build(mesh.area), MDB_ok);
        MDB_dem3d_cell_type* cells = nullptr;
        std::uint32_t count = 0;
        ASSERT_EQ(MDB_dem3d_cells(mesh.area, &cells, &count), MDB_ok);
        // The cells at (1, 2) and (2, 1) were two levels coarser than a finest neighbour and became one.
        EXPECT_EQ(cells[0].level, 1);
        EXPECT_EQ(cells[5].level, 2);
        EXPECT_EQ(cells[7].level, 2);
        EXPECT_EQ(cells[8].level, 3);
        EXPECT_EQ(cells[0].neighbours, 0x80);
        void* vertices = nullptr;
        ASSERT_EQ(MDB_dem3d_cell_arrays(mesh.area, &cells[0], nullptr, &vertices, nullptr, nullptr, nullptr, nullptr),
                  MDB_ok);
        const std::int64_t elevation = ramp.Sample(10, 40);
        // The origin is the area's south-west corner, so the first vertex is at zero. Its
        // elevation of 35840 gives 936.25 as a float, and 61358080 as a fixed number, which is the
        // same 936.25 times 65536.
        if (kind == MDB_dem3d_fixed) {
            const auto* v = static_cast<const std::int32_t*>(vertices);
            EXPECT_EQ(v[0], 0);
            EXPECT_EQ(v[1], 0);
            EXPECT_EQ(v[2], static_cast<std::int32_t>(((elevation * 107) / 16) << 8));
        } else {
            const auto* v = static_cast<const float*>(vertices);
            EXPECT_FLOAT_EQ(v[0], 0.0f);
            EXPECT_FLOAT_EQ(v[2], static_cast<float>(elevation * 107.0 / 256.0 / 16.0));
        }
    }
}

} // namespace
