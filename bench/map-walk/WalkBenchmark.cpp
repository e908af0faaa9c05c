#include "glo/Assert.h"
#include "harness/Benchmark.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"

#include <cstdint>
#include <string>

namespace {

constexpr int Columns = 40;
constexpr int FeaturesPerCell = 125;
constexpr int Parents = 4; ///< the coarser level's grid
constexpr std::uint32_t FeatureCount = Columns * Columns * FeaturesPerCell;

/// A tile of a degree square with 200,000 labelled points, lines and areas on its finest level.
mapfixture::Written_t MakeTile()
{
    mapfixture::Tile_t tile;
    tile.north = tile.east = 0.5;
    tile.south = tile.west = -0.5;
    tile.levels = {{24, Columns, Columns}, {18, Parents, Parents}};
    tile.features.reserve(FeatureCount);
    const double cell = 1.0 / Columns;
    // Cell by cell in the order of their subdivisions, as a map's compiler stores labels.
    constexpr int PerParent = Columns / Parents;
    for (int cellIndex = 0; cellIndex < Columns * Columns; ++cellIndex) {
        const int parent = cellIndex / (PerParent * PerParent), child = cellIndex % (PerParent * PerParent);
        const int row = parent / Parents * PerParent + child / PerParent;
        const int column = parent % Parents * PerParent + child % PerParent;
        for (int i = 0; i < FeaturesPerCell; ++i) {
            const double lat = -0.5 + cell * (row + 0.1 + 0.8 * (i % 11) / 11.0);
            const double lon = -0.5 + cell * (column + 0.1 + 0.8 * (i % 13) / 13.0);
            const double d = cell / 20;
            mapfixture::Feature_t feature;
            feature.label = "STREET " + std::to_string(row * 1000 + column * 10 + i);
            switch (i % 3) {
            case 0:
                feature.kind = mapfixture::Kind_t::Point;
                feature.type = 0x2A + i % 6;
                feature.points = {{lat, lon}};
                break;
            case 1:
                feature.kind = mapfixture::Kind_t::Line;
                feature.type = 1 + i % 10;
                feature.points = {{lat, lon}, {lat + d, lon + d}, {lat + d, lon + 2 * d}, {lat, lon + 3 * d}};
                break;
            default:
                feature.kind = mapfixture::Kind_t::Area;
                feature.type = 0x14 + i % 40;
                feature.points = {{lat, lon}, {lat + d, lon}, {lat + d, lon + d}, {lat, lon + d}};
                break;
            }
            tile.features.push_back(std::move(feature));
        }
    }
    return mapfixture::WriteTile(tile);
}

std::uint32_t WalkAll(mpl::MapsDatabaseIntf_t& database)
{
    MDB_work_area_tag_type w;
    glo::Assert(MDB_open_map(&w, "12345678", nullptr, &database) == MDB_ok);
    std::uint32_t found = 0;
    char16_t text[40];
    MDB_point_type point;
    for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
         s = MDB_next_point_in_window(&w, &point, nullptr), ++found)
        MDB_get_feature_label(&w, &point, MDB_point_label, text, sizeof text, 0);
    scposn_type storage[16];
    MDB_feature_type feature;
    feature.points = storage;
    feature.capacity = 16;
    for (auto s = MDB_first_line(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_line(&w, &feature, MDB_all_points, nullptr), ++found)
        MDB_get_feature_label(&w, &feature, MDB_line_label, text, sizeof text, 0);
    for (auto s = MDB_first_area(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_area(&w, &feature, MDB_all_points, nullptr), ++found)
        MDB_get_feature_label(&w, &feature, MDB_area_label, text, sizeof text, 0);
    return found;
}

/// Every byte of the tile's files, read through the hooks in reads of a record's size.
std::uint32_t ReadAll(mpl::MapsDatabaseIntf_t& database, const mapfixture::Files_t& files)
{
    std::uint32_t sum = 0;
    for (const auto& [name, bytes] : files) {
        MDB_file_type file = nullptr;
        glo::Assert(mpl::MdbFileOpenInImage(&database, &file, name) == 0);
        std::uint8_t record[16];
        for (std::uint32_t at = 0; at < bytes.size(); at += sizeof record) {
            mpl::MdbFileRead(file, static_cast<std::int32_t>(at), record, sizeof record);
            sum += record[0] + record[15];
        }
        mpl::MdbFileClose(&file);
    }
    return sum;
}

/// The seconds of one pass of `work`, timed over `passes` passes in a row.
double SecondsAPass(int passes, const bench::Work_t& work)
{
    return bench::Seconds([&] {
               for (int pass = 0; pass < passes; ++pass)
                   work();
           }) /
           passes;
}

// One reading of the tile's bytes takes a few milliseconds, the walk five times as long: too short to be timed
// steadily on a shared machine. Each figure is timed over passes of about a tenth of a second together, and is
// the median of more runs than usual; the ratio is still one walk against one reading.
constexpr int WalkPasses = 4;
constexpr int ReadPasses = 20;
constexpr int Runs = 9;

bench::Result_t CompareWithReading()
{
    const auto written = MakeTile();
    mpl::MemoryMapsDatabase_t database{false};
    for (const auto& [name, bytes] : written.files)
        database.Add(name, bytes);
    glo::Assert(WalkAll(database) == FeatureCount);
    return bench::Compare(
        [&] { return SecondsAPass(WalkPasses, [&] { bench::Keep(WalkAll(database)); }); },
        [&] { return SecondsAPass(ReadPasses, [&] { bench::Keep(ReadAll(database, written.files)); }); }, Runs);
}

const bench::Benchmark_t walk{"map-walk", 6, CompareWithReading};

} // namespace
