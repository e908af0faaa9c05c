/*
 * Checks elevation reading at every stage, from the row decoder to interpolated positions, by
 * comparing what is read with known samples or an expected status. Decoder tests drive
 * RowDecoder_t over bytes in memory, which its read function finds through one shared pointer.
 * Tests of levels and sampling open a whole map through DemMap_t, which adds a written elevation
 * subfile to a default tile. To read an elevation they open the map, make a level current with
 * Prepare, initialise a tile cache and only then ask for a position. Damage tests patch the
 * subfile's bytes before the map is opened.
 */
#include "mdb/Dem.h"
#include "mdb/ElevationGrid.h"
#include "mdb/Layout.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Dem.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using mapfixture::DemLevel_t;

const std::string Name = "12345678";

/// A tile with an elevation subfile, opened from memory in small pages.
struct DemMap_t {
    // The result of opening is kept in status instead of being checked here, because some tests
    // expect the opening to fail.
    explicit DemMap_t(const std::string& dem, bool container = false, std::uint32_t page = 13)
        : database(container, page)
    {
        auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
        written.files[Name + ".DEM"] = dem;
        if (container)
            database.Add(Name + ".GMP", mapfixture::WriteContainer(written, Name));
        else
            for (const auto& [file, bytes] : written.files)
                database.Add(file, bytes);
        status = MDB_open_map(&workArea, Name.c_str(), nullptr, &database);
    }

    /// Makes the level current over a buffer of its own.
    MDB_status_type Prepare(std::uint8_t level)
    {
        // The buffer is a member because the decoder goes on using it after this call, while tiles
        // are read. The extra 70000 bytes leave room to spare; the exact size is tested in
        // BufferSizeFollowsTheWidestTile. A later call refills the buffer and so ends the use of
        // the level prepared before.
        buffer.assign(MDB_dem_buffer_size(&workArea, level) + 70000, 0);
        return MDB_prepare_dem_level(&workArea, level, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                                     nullptr);
    }

    // Rows count southward from the north edge and columns eastward from the west edge, so row -1
    // lies one spacing north of the level. The products are formed in 64 bits and narrowed only at
    // the end.
    scposn_type At(const DemLevel_t& level, std::int64_t row, std::int64_t column) const
    {
        return {static_cast<std::int32_t>(level.north - row * level.latitudeSpacing),
                static_cast<std::int32_t>(level.west + column * level.longitudeSpacing)};
    }

    /// The length of the first tile of the level, which it makes current; a failure is the test's.
    std::uint64_t FirstTileLength(std::uint8_t level)
    {
        // Stays 0 if a step fails, which the callers' own checks on the length then catch as well.
        std::uint64_t length = 0;
        EXPECT_EQ(status, MDB_ok);
        EXPECT_EQ(Prepare(level), MDB_ok);
        EXPECT_EQ(MDB_dem_tile_data_length(&workArea, 0, &length), MDB_ok);
        return length;
    }

    /// How reading the elevation at a sample of the current level ends, through a tile cache of its own.
    MDB_status_type ReadThroughCache(const DemLevel_t& level, std::int64_t row, std::int64_t column)
    {
        MDB_dem_tile_cache_type cache;
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_EQ(MDB_dem_tile_cache_init(&cache, 2), MDB_ok);
        const auto position = At(level, row, column);
        std::int32_t value = 0;
        const MDB_status_type read = MDB_dem_elevation_at(&cache, &workArea, &position, &value, false);
        // The status is held back until the cache is freed, so that a refused read releases it
        // too.
        MDB_dem_tile_cache_free(&cache);
        return read;
    }

    // Declared before the work area that is opened on it, so it is destroyed after it.
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type workArea;
    MDB_status_type status = MDB_error;
    std::vector<std::uint8_t> buffer;
};

/// Hilly ground with a few flat stretches, so that both value and run coding are used.
DemLevel_t Terrain(std::uint16_t tile, std::uint32_t columns, std::uint32_t rows, std::uint16_t last)
{
    DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.1);
    level.west = mapfixture::ToSemicircles(-0.1);
    level.tileWidth = level.tileHeight = tile;
    level.columns = columns;
    level.rows = rows;
    level.lastColumnWidth = level.lastRowHeight = last;
    for (std::uint32_t y = 0; y < level.Height(); ++y)
        for (std::uint32_t x = 0; x < level.Width(); ++x) {
            // Patches of 7 by 5 samples are flat at 120 whenever their column and row numbers add
            // up to a multiple of 3. Elsewhere the height runs from 100 to 208: x = 7, y = 0 gives
            // 100 + 259 % 97 + 0 = 165. All heights fit in one byte, which the test of the second
            // table relies on.
            const bool flat = (x / 7 + y / 5) % 3 == 0;
            const auto h = flat ? 120 : 100 + static_cast<int>((x * 37 + y * 11) % 97) + static_cast<int>(x * y % 13);
            level.samples.push_back(static_cast<std::int16_t>(h));
        }
    return level;
}

struct Memory_t {
    std::string bytes;
};

MDB_status_type ReadMemory(void* destination, std::uint32_t count, std::uint32_t* position, MDB_work_area_tag_type*);
// The read function's parameters have no place for the bytes to read from, so it finds them
// through this pointer, which RowDecoder_t sets and clears.
Memory_t* memory = nullptr;

// Clears the destination first, so a read that crosses the end succeeds with zeros after the last
// real byte. Only a read that starts at or beyond the end fails. The position moves by the bytes
// really copied: asking for 508 with 100 left copies 100 and advances by 100.
MDB_status_type ReadMemory(void* destination, std::uint32_t count, std::uint32_t* position, MDB_work_area_tag_type*)
{
    std::memset(destination, 0, count);
    if (*position >= memory->bytes.size())
        return MDB_not_found;
    const auto n = std::min<std::size_t>(count, memory->bytes.size() - *position);
    std::memcpy(destination, memory->bytes.data() + *position, n);
    *position += static_cast<std::uint32_t>(n);
    return MDB_ok;
}

/// The row decoder of a tile of `width` by `height` over bytes in memory, with its two rows. One at a time.
struct RowDecoder_t {
    // Each row buffer has three values more than the tile's width: one margin before the row and
    // two after it.
    RowDecoder_t(std::string bytes, std::uint16_t width, std::uint16_t height, std::uint16_t maximumDelta,
                 std::uint16_t tolerance = 0)
        : source{std::move(bytes)}, a(width + 3u), b(width + 3u)
    {
        // Points at the member, not at the argument, whose contents have been moved away.
        memory = &source;
        decoder.read = ReadMemory;
        decoder.width = width;
        decoder.height = height;
        decoder.maximumDelta = maximumDelta;
        decoder.tolerance = tolerance;
    }
    ~RowDecoder_t() { memory = nullptr; }
    // A copy would keep row pointers into the first object's vectors, and the shared pointer would
    // still name the first object's bytes.
    RowDecoder_t(const RowDecoder_t&) = delete;
    RowDecoder_t& operator=(const RowDecoder_t&) = delete;

    // Both row pointers are passed by address, so the decoder can exchange them between rows. The
    // accessors therefore read through the pointers and never from a or b directly.
    MDB_status_type DecodeRow(std::uint16_t row) { return MDB_dem_decode_rows(&previous, &current, &decoder, row); }
    /// The values of the current or the previous row, without the decoder's margins.
    std::vector<std::uint16_t> Current() const { return {current + 1, current + 1 + decoder.width}; }
    std::vector<std::uint16_t> Previous() const { return {previous + 1, previous + 1 + decoder.width}; }

    Memory_t source;
    MDB_dem_decoder_type decoder;
    std::vector<std::uint16_t> a, b;
    // The pointers are declared after the vectors because their initialisers need the storage to
    // exist.
    std::uint16_t* previous = a.data();
    std::uint16_t* current = b.data();
};

/// Decodes a tile from bytes alone, as the row decoder sees them.
std::vector<std::vector<std::uint16_t>> Decode(const std::string& bytes, std::uint16_t w, std::uint16_t r,
                                               std::uint16_t h, std::uint16_t t = 0)
{
    RowDecoder_t decoder{bytes, w, r, h, t};
    std::vector<std::vector<std::uint16_t>> rows;
    for (std::uint16_t row = 0; row < r; ++row) {
        EXPECT_EQ(decoder.DecodeRow(row), MDB_ok);
        rows.push_back(decoder.Current());
    }
    return rows;
}

TEST(DemDecoder, DecodesTheWorkedExample)
{
    // The expected values are written out by hand, so this test does not depend on the fixture's
    // encoder being right.
    const auto rows = Decode("\xCF\xBE", 4, 2, 7);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::uint16_t>{0, 0, 2, 3}));
    EXPECT_EQ(rows[1], (std::vector<std::uint16_t>{0, 1, 2, 3}));
}

TEST(DemDecoder, ReadsBackWhatTheFixtureEncodes)
{
    // Large enough to cross the 508-byte blocks and to halve each context's counts after 64 values.
    const std::uint16_t w = 61, r = 47, h = 900;
    std::vector<std::uint16_t> deltas;
    for (std::uint32_t y = 0; y < r; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            deltas.push_back(
                static_cast<std::uint16_t>((x / 9 + y / 6) % 4 == 0 ? 450 : (x * x * 7 + y * 131) % (h + 1)));
    // The deltas mix constant patches of 450 with values that jump about over the whole range from
    // 0 to 900. At x = 10, y = 0, for example, the value is 700 % 901 = 700, and at x = 20 it is
    // 2800 % 901 = 97.
    const auto bytes = mapfixture::EncodeDemTile(deltas, w, r, h);
    ASSERT_GT(bytes.size(), 3 * MDB_dem_block_size);
    const auto rows = Decode(bytes, w, r, h);
    for (std::uint32_t y = 0; y < r; ++y)
        EXPECT_EQ(rows[y], std::vector<std::uint16_t>(deltas.begin() + y * w, deltas.begin() + (y + 1) * w)) << y;

    // Lossy codings: every value within the tolerance, in fewer bytes.
    for (const std::uint16_t t : {1, 3, 20}) {
        const auto lossy = mapfixture::EncodeDemTile(deltas, w, r, h, t);
        EXPECT_LT(lossy.size(), bytes.size()) << t;
        const auto near = Decode(lossy, w, r, h, t);
        int exact = 0;
        for (std::uint32_t y = 0; y < r; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                const int stored = deltas[y * w + x], read = near[y][x];
                EXPECT_LE(std::abs(read - stored), t) << t << " at " << x << " " << y;
                exact += read == stored;
            }
        // Without this check, a coding that ignored its tolerance would pass the bound above with
        // a difference of 0 everywhere.
        EXPECT_LT(exact, w * r) << "the coding is lossy";
    }
}

TEST(DemDecoder, SeeksRowsForwardAndRestartsForEarlierOnes)
{
    const std::vector<std::uint16_t> deltas{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};
    RowDecoder_t decoder{mapfixture::EncodeDemTile(deltas, 4, 3, 3), 4, 3, 3};
    // Asking for row 2 first makes the decoder pass over rows 0 and 1, and row 1 must be left as
    // the previous row.
    ASSERT_EQ(decoder.DecodeRow(2), MDB_ok);
    EXPECT_EQ(decoder.Current(), (std::vector<std::uint16_t>{1, 1, 1, 1}));
    EXPECT_EQ(decoder.Previous(), (std::vector<std::uint16_t>{3, 2, 1, 0}));
    ASSERT_EQ(decoder.DecodeRow(0), MDB_ok);
    EXPECT_EQ(decoder.Current(), (std::vector<std::uint16_t>{0, 1, 2, 3}));
    // Rows are numbered from 0, so row 3 is the first beyond a tile of three.
    EXPECT_EQ(decoder.DecodeRow(3), MDB_not_found);
}

TEST(DemDecoder, DamagedDataStaysInRange)
{
    std::string junk;
    for (int i = 0; i < 3000; ++i)
        junk.push_back(static_cast<char>((i * 97 + 13) & 0xFF));
    RowDecoder_t decoder{junk, 33, 40, 77};
    for (std::uint16_t row = 0; row < 40; ++row) {
        // A failure is an acceptable end for junk. What counts is that no decoded value exceeds
        // the maximum delta; a negative one would wrap to a large unsigned number and be caught as
        // well.
        if (decoder.DecodeRow(row) != MDB_ok)
            break;
        for (const std::uint16_t value : decoder.Current())
            EXPECT_LE(value, 77);
    }
}

TEST(DemUnits, FeetBecomeSixteenthsOfAMetreWithArithmeticShifts)
{
    // Elevations count 256 to the metre, as the last line shows: -3 m gives -768. A foot is about
    // 78.03 such units, and since the shift rounds down rather than toward zero, 1 gives 78 but -1
    // gives -79.
    EXPECT_EQ(MDB_dem_to_elevation(1, true), 78);
    EXPECT_EQ(MDB_dem_to_elevation(-1, true), -79);
    EXPECT_EQ(MDB_dem_to_elevation(100, true), 7803);
    EXPECT_EQ(MDB_dem_to_elevation(-3, false), -768);
}

/// Separate subfiles or a container, and the level's tolerance: lossy levels read each sample within it.
class DemSamples : public testing::TestWithParam<std::tuple<bool, std::uint16_t>> {};

TEST_P(DemSamples, EverySampleReadsBackThroughTheCache)
{
    const auto [container, tolerance] = GetParam();
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(24, 3, 2, 17));
    dem.levels[0].samples[5] = mapfixture::DemNoData;
    dem.levels[0].tolerance = tolerance;
    DemMap_t map{mapfixture::WriteDem(dem), container};
    ASSERT_EQ(map.status, MDB_ok);
    ASSERT_EQ(map.Prepare(0), MDB_ok);
    // Each row of samples crosses three tiles but the cache holds two, so tiles are dropped and
    // loaded again throughout the scan.
    MDB_dem_tile_cache_type cache;
    ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 2), MDB_ok);
    const auto& level = dem.levels[0];
    for (std::uint32_t y = 0; y < level.Height(); ++y)
        for (std::uint32_t x = 0; x < level.Width(); ++x) {
            const auto position = map.At(level, y, x);
            std::int32_t value = 0;
            ASSERT_EQ(MDB_dem_elevation_at(&cache, &map.workArea, &position, &value, false), MDB_ok) << x << " " << y;
            const auto stored = level.samples[y * level.Width() + x];
            if (stored == mapfixture::DemNoData)
                EXPECT_EQ(value, MDB_no_elevation) << x << " " << y;
            else
                EXPECT_LE(std::abs(value - stored * 256), tolerance * 256) << x << " " << y;
        }
    MDB_dem_tile_cache_free(&cache);
}

INSTANTIATE_TEST_SUITE_P(SeparateContainedAndLossy, DemSamples,
                         testing::Values(std::tuple{false, std::uint16_t{0}}, std::tuple{true, std::uint16_t{0}},
                                         std::tuple{false, std::uint16_t{2}}));

TEST(DemDamage, ATileOfMoreRowsThanItsBytesCanHoldIsRefused)
{
    // Two tiles of 8 x 8; then the level says they are 60000 rows high, and long runs follow the data, which a
    // decoder would take for rows of the first tile.
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(8, 2, 1, 8));
    auto bytes = mapfixture::WriteDem(dem);
    constexpr std::size_t Record = 41;
    // Overwrites four bytes, low byte first, so the subfile keeps its length and later offsets
    // stay valid.
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(Record + 6, 60000);
    put(Record + 10, 59999);
    bytes.append(16384, '\xFF');
    DemMap_t map{bytes};
    const std::uint64_t length = map.FirstTileLength(0);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, 60000u / 8) << "the first tile's bytes end where the second's begin";
    // Row 100 lies outside the 8 rows that were written but inside the 60000 now claimed. The
    // answer must therefore be MDB_error for a bad tile, not the MDB_not_found given outside a
    // level.
    EXPECT_EQ(map.ReadThroughCache(dem.levels[0], 100, 3), MDB_error);
}

TEST(DemDamage, ATileWhoseDecodingRunsPastItsBytesIsRefused)
{
    // Two tiles of 128 x 128; then the table gives the first only 12 bytes, room for its rows by count but not for
    // what its coding takes: read on, it would decode the rest of its bytes as another tile's.
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(128, 2, 1, 128));
    auto bytes = mapfixture::WriteDem(dem);
    constexpr std::size_t Record = 41;
    constexpr std::size_t EntrySize = 9;
    const auto get = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
        // The cast to an unsigned byte keeps values of 0x80 and above from spreading their sign
        // over the higher bytes.
        return value;
    };
    // The level record gives the tile table's offset, and one entry further on is the second tile,
    // whose first four bytes say where its data starts.
    const std::size_t second = get(Record + 32) + EntrySize;
    ASSERT_GT(get(second), 2 * MDB_dem_block_size + 100) << "the first tile's coding is long enough";
    // A tile's length follows from where the next one starts, so moving the second start to 12
    // leaves the first tile 12 bytes, although its data is still there in full.
    for (int i = 0; i < 4; ++i)
        bytes[second + i] = static_cast<char>(i == 0 ? 12 : 0);
    DemMap_t map{bytes};
    ASSERT_EQ(map.FirstTileLength(0), 12u);
    EXPECT_EQ(map.ReadThroughCache(dem.levels[0], 100, 3), MDB_error);
}

TEST(DemSampling, InterpolatesAcrossTileEdgesAndClampsAtTheLevelsEnd)
{
    DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.1);
    level.west = mapfixture::ToSemicircles(-0.1);
    level.tileWidth = level.tileHeight = 2;
    level.columns = level.rows = 2;
    level.lastColumnWidth = level.lastRowHeight = 2;
    level.samples = {0, 10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30, 0, 10, 20, 30};
    DemMap_t map{mapfixture::WriteDem({false, {level}})};
    ASSERT_EQ(map.status, MDB_ok);
    ASSERT_EQ(map.Prepare(0), MDB_ok);
    MDB_dem_tile_cache_type cache;
    // With a single entry, the two neighbours from different tiles cannot both stay cached while
    // the value between them is worked out.
    ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 1), MDB_ok);
    // Halfway between column 1 (tile 0) and column 2 (tile 1).
    scposn_type position = map.At(level, 1, 1);
    position.lon += level.longitudeSpacing / 2;
    std::int32_t value = 0;
    ASSERT_EQ(MDB_dem_elevation_at(&cache, &map.workArea, &position, &value, true), MDB_ok);
    // Column 1 holds 10 and column 2 holds 20 in every row, so halfway between them is 15 m.
    EXPECT_EQ(value, 15 * 256);
    // The level's south-east corner lies on its edge: the last sample answers.
    const auto corner = map.At(level, 4, 4);
    ASSERT_EQ(MDB_dem_elevation_at(&cache, &map.workArea, &corner, &value, false), MDB_ok);
    EXPECT_EQ(value, 30 * 256);
    const auto outside = map.At(level, -1, 0);
    EXPECT_EQ(MDB_dem_elevation_at(&cache, &map.workArea, &outside, &value, false), MDB_not_found);
}

TEST(DemSampling, FlatTilesGiveTheirBaseOrTheirNoDataCode)
{
    DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.1);
    level.west = mapfixture::ToSemicircles(-0.1);
    level.tileWidth = level.tileHeight = 2;
    level.columns = 3;
    level.rows = 1;
    level.lastColumnWidth = level.lastRowHeight = 2;
    // Two rows of six samples make three tiles: the first is all 7, the second holds 1, 2, 3 and
    // 4, and the third is all 0.
    level.samples = {7, 7, 1, 2, 0, 0, 7, 7, 3, 4, 0, 0};
    level.extras[2] = 1; // bit 0: the second reserved code
    // Coded values are held to the level's range; a flat tile's base elevation is not.
    level.maximum = 3;
    // Copied once the maximum is set, so both tables hold the same tiles under the same limit.
    DemLevel_t bytes = level;
    bytes.table = 1;
    DemMap_t map{mapfixture::WriteDem({true, {level, bytes}})};
    ASSERT_EQ(map.status, MDB_ok);
    ASSERT_EQ(map.Prepare(0), MDB_ok);
    MDB_dem_tile_cache_type cache;
    ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 3), MDB_ok);
    std::int32_t value = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Flat, coded, flat again: a flat tile leaves nothing current that could spoil the next load.
        for (const auto& [column, expected] : std::vector<std::pair<int, std::int32_t>>{
                 {0, MDB_dem_to_elevation(7, true)}, {3, MDB_dem_to_elevation(3, true)}, {5, MDB_elevation_marker}}) {
            const auto position = map.At(level, 1, column);
            ASSERT_EQ(MDB_dem_elevation_at(&cache, &map.workArea, &position, &value, false), MDB_ok);
            EXPECT_EQ(value, expected) << column;
        }
        MDB_dem_tile_cache_free(&cache);
        // The second pass runs with a single entry, so every change of tile has to load again.
        ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 1), MDB_ok);
    }
    MDB_dem_tile_cache_free(&cache);
    ASSERT_EQ(MDB_select_dem_table(&map.workArea, 1), MDB_ok);
    MDB_dem_tile_cache_type byteTiles;
    ASSERT_EQ(MDB_dem_tile_cache_init(&byteTiles, 1), MDB_ok);
    // Samples read as bytes come back as stored, without the conversion from feet or the factor of
    // 256.
    for (const auto& [column, expected] : std::vector<std::pair<int, std::int32_t>>{{0, 7}, {3, 3}}) {
        MDB_dem_location_type location;
        const auto position = map.At(level, 1, column);
        ASSERT_EQ(MDB_dem_locate(&map.workArea, &position, false, &location), MDB_ok);
        ASSERT_EQ(MDB_dem_sample_byte(&byteTiles, &map.workArea, &location, &value, false), MDB_ok);
        EXPECT_EQ(value, expected) << column;
    }
    MDB_dem_tile_cache_free(&byteTiles);
}

TEST(DemSampling, OnlyTheLastColumnOfALevelAroundTheWholeCircleTakesItsEasternNeighboursFromTheFirst)
{
    // Tiles of 4, 4 and 2 columns; each sample is 5 m plus 10 m a column, 2 m more on the second row.
    DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.1);
    level.tileWidth = level.tileHeight = 4;
    level.columns = 3;
    level.lastColumnWidth = 2;
    level.lastRowHeight = 2;
    for (std::int16_t y = 0; y < 2; ++y)
        for (std::int16_t x = 0; x < 10; ++x)
            level.samples.push_back(static_cast<std::int16_t>(5 + 10 * x + 2 * y));
    // Copied before the level is stretched around the circle, so the regional one keeps its
    // ordinary spacing.
    DemLevel_t regional = level;
    regional.west = mapfixture::ToSemicircles(-0.1);
    level.SpanAllLongitudes();
    struct Case_t {
        bool global;
        int row;    ///< in half samples
        int column; ///< in half samples
        std::int32_t metres;
    } cases[] = {
        {true, 0, 3, 20},  {true, 0, 5, 30}, {true, 0, 7, 40},   {true, 0, 13, 70}, {true, 0, 19, 50},
        {true, 2, 19, 52}, {true, 3, 4, 27}, {false, 0, 19, 95}, {false, 0, 5, 30},
    };
    for (const bool global : {true, false}) {
        const auto& l = global ? level : regional;
        DemMap_t map{mapfixture::WriteDem({false, {l}})};
        ASSERT_EQ(map.status, MDB_ok);
        ASSERT_EQ(map.Prepare(0), MDB_ok);
        // Confirms that the reader sees the level as reaching the eastern limit only in the global
        // case; otherwise the wrapped values below would be tested on the wrong kind of level.
        ASSERT_EQ(map.workArea.dem.levels[0][0].bounds.east == INT32_MAX, global);
        MDB_dem_tile_cache_type cache;
        ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 2), MDB_ok);
        for (const auto& c : cases) {
            if (c.global != global)
                continue;
            const scposn_type position{
                static_cast<std::int32_t>(l.north - std::int64_t{c.row} * l.latitudeSpacing / 2),
                static_cast<std::int32_t>(l.west + std::int64_t{c.column} * l.longitudeSpacing / 2)};
            std::int32_t value = 0;
            ASSERT_EQ(MDB_dem_elevation_at(&cache, &map.workArea, &position, &value, true), MDB_ok);
            EXPECT_EQ(value, c.metres * 256) << global << " row " << c.row / 2.0 << " column " << c.column / 2.0;
        }
        MDB_dem_tile_cache_free(&cache);
    }
}

TEST(DemCache, RefusesNoCapacityAndReusesEntriesByTheClock)
{
    MDB_dem_tile_cache_type cache;
    EXPECT_EQ(MDB_dem_tile_cache_init(&cache, 0), MDB_error);
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(8, 3, 1, 8));
    DemMap_t map{mapfixture::WriteDem(dem)};
    ASSERT_EQ(map.Prepare(0), MDB_ok);
    ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 2), MDB_ok);
    MDB_dem_tile_type* tile = nullptr;
    // Three different tiles pass through two entries, so tile 2 has to displace one. Whichever
    // goes, the next request for tile 1 must still return tile 1.
    for (std::uint32_t t : {0u, 1u, 0u, 2u, 1u}) {
        ASSERT_EQ(MDB_dem_get_tile(&cache, &map.workArea, t, &tile), MDB_ok);
        EXPECT_EQ(tile->tile, t);
        EXPECT_LE(cache.index.size(), 2u);
    }
    // The level has three tiles, numbered 0 to 2.
    EXPECT_EQ(MDB_dem_get_tile(&cache, &map.workArea, 3, &tile), MDB_not_found);
}

TEST(DemLevels, BufferSizeFollowsTheWidestTile)
{
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(64, 1, 1, 64));
    DemMap_t map{mapfixture::WriteDem(dem)};
    ASSERT_EQ(map.status, MDB_ok);
    const auto size = MDB_dem_buffer_size(&map.workArea, 0);
    // The last two terms are the two row buffers: two rows of 64 + 3 values at two bytes each make
    // 4 * 64 + 12 = 268 bytes.
    EXPECT_EQ(size, mdb::layout::DemDecoderBytes + 4 * 64 + 12);
    std::vector<std::uint8_t> buffer(size);
    EXPECT_EQ(MDB_prepare_dem_level(&map.workArea, 0, buffer.data(), size - 1, nullptr), MDB_no_room);
    EXPECT_EQ(MDB_prepare_dem_level(&map.workArea, 0, buffer.data(), size, nullptr), MDB_ok);
    // The map has only level 0 in its elevation data, so level 1 needs no buffer and cannot be
    // prepared, however large the buffer offered.
    EXPECT_EQ(MDB_dem_buffer_size(&map.workArea, 1), 0u);
    EXPECT_EQ(MDB_prepare_dem_level(&map.workArea, 1, buffer.data(), size, nullptr), MDB_not_found);
}

TEST(DemHeader, VersionUnitAndLevelChecks)
{
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(8, 1, 1, 8));
    const auto good = mapfixture::WriteDem(dem);
    struct Case_t {
        const char* what;
        std::size_t at;
        std::string bytes;
        MDB_status_type open;
        bool elevation;
    } cases[] = {
        {"the version's top bit is ignored", 12, std::string("\x01\x80", 2), MDB_ok, true},
        {"version 2 is not supported", 12, std::string("\x02\x00", 2), MDB_ok, false},
        {"unit bits 2 are not supported", 21, std::string("\x02", 1), MDB_ok, false},
        {"a level beyond 8", 41 + 1, std::string("\x09", 1), MDB_error, false},
        {"a level the map lacks", 41 + 1, std::string("\x05", 1), MDB_error, false},
        {"no latitude spacing", 41 + 48, std::string(4, '\0'), MDB_error, false},
        {"tiles of no width", 41 + 2, std::string(4, '\0'), MDB_error, false},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        // The replacement is as long as what it replaces, so no other field moves.
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        DemMap_t map{bytes};
        EXPECT_EQ(map.status, c.open) << c.what;
        EXPECT_EQ(mpl::MdbFileIsOpen(map.workArea.dem.file), c.elevation) << c.what;
    }
}

TEST(DemHeader, FeetAndTheSecondTable)
{
    mapfixture::Dem_t dem;
    dem.feet = true;
    dem.levels.push_back(Terrain(8, 1, 1, 8));
    dem.levels.push_back(Terrain(8, 1, 1, 8));
    dem.levels[1].table = 1;
    DemMap_t map{mapfixture::WriteDem(dem)};
    ASSERT_EQ(map.status, MDB_ok);
    EXPECT_TRUE(map.workArea.dem.feet);
    EXPECT_TRUE(map.workArea.dem.secondTable);
    ASSERT_EQ(map.Prepare(0), MDB_ok);
    // Tables are numbered 0 and 1, so 2 is refused.
    EXPECT_EQ(MDB_select_dem_table(&map.workArea, 2), MDB_error);
    ASSERT_EQ(MDB_select_dem_table(&map.workArea, 1), MDB_ok);
    MDB_dem_tile_cache_type bytes;
    ASSERT_EQ(MDB_dem_tile_cache_init(&bytes, 1), MDB_ok);
    MDB_dem_location_type location;
    const auto position = map.At(dem.levels[1], 2, 3);
    ASSERT_EQ(MDB_dem_locate(&map.workArea, &position, false, &location), MDB_ok);
    std::int32_t value = 0;
    ASSERT_EQ(MDB_dem_sample_byte(&bytes, &map.workArea, &location, &value, false), MDB_ok);
    // Row 2, column 3 is sample 19, on a flat patch of 120. The feet setting must not change it,
    // because this call returns the stored byte.
    EXPECT_EQ(value, dem.levels[1].samples[2 * 8 + 3] & 0xFF);
}

TEST(DemDamage, CutAndAlteredSubfilesGiveAStatus)
{
    mapfixture::Dem_t dem;
    dem.levels.push_back(Terrain(16, 2, 2, 9));
    const auto good = mapfixture::WriteDem(dem);
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        for (int alter = 0; alter < 2; ++alter) {
            auto bytes = good;
            // Flipping bits with a non-zero mask always changes the byte, so no round repeats the
            // undamaged file.
            if (alter)
                bytes[cut] = static_cast<char>(bytes[cut] ^ 0x5A);
            else
                bytes.resize(cut);
            DemMap_t map{bytes};
            if (map.status != MDB_ok || map.Prepare(0) != MDB_ok)
                continue;
            MDB_dem_tile_cache_type cache;
            ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 2), MDB_ok);
            // The level measures 16 + 9 = 25 samples each way. Positions come from the undamaged
            // level, so with altered bounds some may fall outside it.
            for (std::uint32_t y = 0; y < 25; y += 3)
                for (std::uint32_t x = 0; x < 25; x += 4) {
                    std::int32_t value = 0;
                    const auto position = map.At(dem.levels[0], y, x);
                    // The status is not checked, since damage may or may not reach this sample.
                    // Plain and interpolated reads alternate so that both paths meet damaged
                    // tiles.
                    MDB_dem_elevation_at(&cache, &map.workArea, &position, &value, (x + y) % 2 == 0);
                }
        }
    }
}

} // namespace
