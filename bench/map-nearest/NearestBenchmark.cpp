#include "glo/Assert.h"
#include "harness/Benchmark.h"
#include "mdb/Searches.h"
#include "mdb/WorkArea.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double TileSize = 0.5; ///< degrees
constexpr int Searches = 10000;
constexpr std::uint32_t Rows = 8;
constexpr double Radius = 0.01; ///< degrees around the position: the window of a search
const std::uint16_t Cafes[] = {0x2A, 0x2B};

/// A square tile of `points` points in `columns` by `columns` subdivisions, at the given south-west corner.
mapfixture::Written_t MakeTile(const std::string& name, double south, double west, int columns, int points)
{
    mapfixture::Tile_t tile;
    tile.name = name;
    tile.south = south;
    tile.west = west;
    tile.north = south + TileSize;
    tile.east = west + TileSize;
    // Each coarser level holds a fifth of the columns, as a map's levels thin out.
    tile.levels = {{24, columns, columns}};
    for (int c = columns / 5; c >= 2; c /= 5)
        tile.levels.push_back({static_cast<std::uint8_t>(tile.levels.back().bits - 2), c, c});
    const int perCell = points / (columns * columns);
    const double cell = TileSize / columns;
    for (int row = 0; row < columns; ++row)
        for (int column = 0; column < columns; ++column)
            for (int i = 0; i < perCell; ++i) {
                mapfixture::Feature_t feature;
                feature.kind = mapfixture::Kind_t::Point;
                feature.type = 0x28 + i % 8;
                feature.points = {{south + cell * (row + 0.05 + 0.9 * (i % 17) / 17.0),
                                   west + cell * (column + 0.05 + 0.9 * (i % 19) / 19.0)}};
                tile.features.push_back(std::move(feature));
            }
    return mapfixture::WriteTile(tile);
}

struct Map_t {
    explicit Map_t(const std::vector<mapfixture::Written_t>& tiles)
    {
        for (const auto& written : tiles)
            for (const auto& [name, bytes] : written.files)
                database.Add(name, bytes);
        for (const auto& written : tiles) {
            const auto& name = written.files.begin()->first;
            auto& w = *areas.emplace_back(std::make_unique<MDB_work_area_tag_type>());
            glo::Assert(MDB_open_map(&w, name.substr(0, 8).c_str(), nullptr, &database) == MDB_ok);
        }
    }

    /// Searches every tile that the window around the position meets, as a product's search does.
    std::uint32_t Search(const scposn_type& position)
    {
        const std::int32_t r = mapfixture::ToSemicircles(Radius);
        const MDB_rect_type window{position.lat + r, position.lon + r, position.lat - r, position.lon - r};
        MDB_type_group_type group;
        group.count = 2;
        group.types = Cafes;
        group.capacity = Rows / 2;
        MDB_type_groups_type groups{&group, 1};
        MDB_point_criteria_type criteria;
        criteria.kind = 9;
        criteria.groups = &groups;
        std::uint32_t found = 0;
        MDB_point_row_type rows[Rows];
        MDB_point_type current;
        for (auto& w : areas) {
            w->window = window;
            if (MDB_find_nearest_points(w.get(), &position, &current, rows, Rows, &criteria) == MDB_ok)
                found += rows[0].id != 0;
        }
        return found;
    }

    mpl::MemoryMapsDatabase_t database{false};
    std::vector<std::unique_ptr<MDB_work_area_tag_type>> areas;
};

/// Positions spread over the square from (0, 0) of `size` degrees, the same for both maps.
std::vector<scposn_type> Positions(double size)
{
    std::vector<scposn_type> positions;
    std::uint32_t seed = 12345;
    for (int i = 0; i < Searches; ++i) {
        seed = seed * 1103515245 + 12345;
        const double a = ((seed >> 8) & 0xFFFF) / 65536.0;
        seed = seed * 1103515245 + 12345;
        const double b = ((seed >> 8) & 0xFFFF) / 65536.0;
        positions.push_back(
            {mapfixture::ToSemicircles(0.02 + a * (size - 0.04)), mapfixture::ToSemicircles(0.02 + b * (size - 0.04))});
    }
    return positions;
}

bench::Result_t CompareWithSmallTile()
{
    Map_t product({MakeTile("10000001", 0, 0, 50, 50000), MakeTile("10000002", 0, TileSize, 50, 50000),
                   MakeTile("10000003", TileSize, 0, 50, 50000), MakeTile("10000004", TileSize, TileSize, 50, 50000)});
    Map_t small({MakeTile("20000001", 0, 0, 10, 5000)});
    const auto productPositions = Positions(2 * TileSize);
    const auto smallPositions = Positions(TileSize);
    std::uint32_t inProduct = 0, inSmall = 0;
    for (int i = 0; i < 100; ++i) {
        inProduct += product.Search(productPositions[i]);
        inSmall += small.Search(smallPositions[i]);
    }
    glo::Assert(inProduct > 50 && inSmall > 50);
    return bench::CompareTimes(
        [&] {
            std::uint32_t found = 0;
            for (const auto& position : productPositions)
                found += product.Search(position);
            bench::Keep(found);
        },
        [&] {
            std::uint32_t found = 0;
            for (const auto& position : smallPositions)
                found += small.Search(position);
            bench::Keep(found);
        });
}

const bench::Benchmark_t nearest{"map-nearest", 3, CompareWithSmallTile};

} // namespace
