/*
 * Times elevation lookups on a level of 64 tiles against a tenth as many on a level of 8 tiles, so
 * any cost that grows with the number of tiles shows up in the ratio. Elevation_t builds a map in
 * memory, opens it with the MDB functions and keeps everything they work on. Sample then reads
 * pseudo-random places within the level.
 */
#include "glo/Assert.h"
#include "harness/Benchmark.h"
#include "mdb/Dem.h"
#include "mdb/WorkArea.h"
#include "mdb/testing/Dem.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t TileSamples = 32;
constexpr std::int32_t Spacing = 1 << 12;

/// A tile with an elevation level of `columns` x `rows` coded tiles of rolling ground, opened and made current.
struct Elevation_t {
    Elevation_t(std::uint32_t columns, std::uint32_t rows) : database(false)
    {
        // With north at 300 spacings and west at -300, the level runs south and east from that
        // corner.
        level.north = 300 * Spacing;
        level.west = -300 * Spacing;
        level.latitudeSpacing = level.longitudeSpacing = Spacing;
        level.tileWidth = level.tileHeight = TileSamples;
        level.lastColumnWidth = level.lastRowHeight = TileSamples;
        level.columns = columns;
        level.rows = rows;
        // Row by row, as y is the outer loop. Heights stay between 400 and 457: at x = 10, y = 6
        // the terms are 88 % 50 = 38 and (2 + 2) % 9 = 4, which gives 442.
        for (std::uint32_t y = 0; y < level.Height(); ++y)
            for (std::uint32_t x = 0; x < level.Width(); ++x)
                level.samples.push_back(static_cast<std::int16_t>(400 + (x * 7 + y * 3) % 50 + (x / 5 + y / 3) % 9));
        auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
        // Puts the coded level among the files of a plain sample tile, under the map name that is
        // opened below.
        written.files["12345678.DEM"] = mapfixture::WriteDem({false, {level}});
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        glo::Assert(MDB_open_map(&workArea, "12345678", nullptr, &database) == MDB_ok);
        // The needed size is known only once the map is open. The buffer is a member because the
        // prepared level goes on using it.
        buffer.resize(MDB_dem_buffer_size(&workArea, 0) + 65536);
        glo::Assert(MDB_prepare_dem_level(&workArea, 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                                          nullptr) == MDB_ok);
        glo::Assert(MDB_dem_tile_cache_init(&cache, 64) == MDB_ok);
    }

    /// Samples spread over the whole level, half of them interpolated.
    std::int64_t Sample(std::uint32_t count)
    {
        std::int64_t sum = 0;
        // Starts from the same seed on each call, so repeated runs look up the same places.
        std::uint32_t seed = 12345;
        // The distance from the first sample to the last, not the number of samples: 8 tiles of 32
        // give 255 spacings. The remainders below keep each place short of the far edge.
        const auto width = static_cast<std::uint32_t>(level.Width() - 1) * Spacing;
        const auto height = static_cast<std::uint32_t>(level.Height() - 1) * Spacing;
        for (std::uint32_t i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const scposn_type at{
                static_cast<std::int32_t>(level.north - static_cast<std::int32_t>((seed >> 8) % height)),
                static_cast<std::int32_t>(level.west + static_cast<std::int32_t>((seed * 7u >> 4) % width))};
            std::int32_t value = 0;
            // Even rounds pass true for the last argument and odd ones false, so both kinds of
            // lookup alternate.
            glo::Assert(MDB_dem_elevation_at(&cache, &workArea, &at, &value, i % 2 == 0) == MDB_ok);
            sum += value;
        }
        return sum;
    }

    mapfixture::DemLevel_t level;
    // The map is opened with this object's address, so an Elevation_t must stay where it was
    // built.
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type workArea;
    std::vector<std::uint8_t> buffer;
    MDB_dem_tile_cache_type cache;
};

bench::Result_t CompareWithFewerTiles()
{
    // 8 x 8 tiles against 4 x 2. Setting them up is not part of the timing.
    auto large = std::make_unique<Elevation_t>(8, 8);
    auto small = std::make_unique<Elevation_t>(4, 2);
    return bench::CompareTimes([&] { bench::Keep(large->Sample(1'000'000)); },
                               [&] { bench::Keep(small->Sample(100'000)); });
}

const bench::Benchmark_t sample{"dem-sample", 12, CompareWithFewerTiles};

} // namespace
