#include "mdb/Dem.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Poi.h"
#include "mdb/PointGroups.h"
#include "mdb/Roads.h"
#include "mdb/WorkArea.h"

#include "TileParts.h"

#include "mdb/testing/Dem.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The seeds of the map tile fuzz target (tests/fuzz/maptile/corpus) are tiles of the map writer in one container,
// after a byte that chooses the page size of the file hooks. A seed whose layout the engine no longer reads only
// reaches the header checks, so each seed is read here as the fuzz target reads it, and every object that its
// description holds must be found in it. After a change of layout, run this test with KORRIMO_WRITE_MAP_SEEDS=1 to
// write the seeds again from today's writer.

namespace {

using mapfixture::Kind_t;
using mdb::testing::AddFeature;

const std::string Name = "00000001";

struct Seed_t {
    std::string name;
    /// The first byte of the seed: the file hooks hand out pages of 1 + page % 64 bytes.
    std::uint8_t page = 16;
    mapfixture::Tile_t tile;
    mapfixture::Written_t written;
    /// Features of the description that are not found as themselves (a point group's opener).
    std::set<std::size_t> hidden;
    /// The labels shown for features that have none of their own (points named by their POI record).
    std::map<std::size_t, std::string> shown;
    /// Checks beyond the walk, on the opened seed.
    std::function<void(MDB_work_area_tag_type&)> deeper;

    std::string Bytes() const { return std::string(1, static_cast<char>(page)) + WriteContainer(written, Name); }
};

/// Puts a table store of the code table at the end of the region subfile.
void AddCodeTable(mapfixture::Written_t& written)
{
    mdb::testing::AppendTableStore(written.files[Name + ".RGN"], mdb::testing::CodeTable);
}

mapfixture::Tile_t NewTile(std::vector<mapfixture::Level_t> levels = {{24, 1, 1}, {18, 1, 1}})
{
    mapfixture::Tile_t tile;
    tile.name = Name;
    tile.levels = std::move(levels);
    return tile;
}

Seed_t AcrossTheMeridian()
{
    Seed_t seed{"across-the-meridian", 0x10, NewTile({{24, 4, 2}})};
    auto& tile = seed.tile;
    tile.west = 179.8;
    tile.east = -179.8;
    AddFeature(tile, Kind_t::Point, 0x2A, "EAST INN", {{0.1, 179.85}});
    AddFeature(tile, Kind_t::Point, 0x2B, "", {{-0.1, 179.95}});
    AddFeature(tile, Kind_t::Point, 0x2A, "WEST INN", {{0.05, -179.97}});
    AddFeature(tile, Kind_t::Point, 0x2C, "", {{-0.15, -179.85}});
    AddFeature(tile, Kind_t::Line, 0x04, "EDGE RD", {{0.0, 179.9}, {0.01, 179.99}, {0.0, -179.9}});
    AddFeature(tile, Kind_t::Area, 0x3C, "DATE LAKE", {{-0.18, -179.9}, {-0.12, -179.9}, {-0.12, -179.82}});
    seed.written = mapfixture::WriteTile(tile);
    return seed;
}

/// Something of every classic and extended kind on two levels, labelled in the given coding.
Seed_t Labelled(std::string name, std::uint8_t page, std::uint8_t coding)
{
    Seed_t seed{std::move(name), page, NewTile({{24, 4, 2}, {18, 2, 1}})};
    auto& tile = seed.tile;
    tile.labelCoding = coding;
    AddFeature(tile, Kind_t::Point, 0x0B, "WESTWICK", {{0.05, -0.12}});
    AddFeature(tile, Kind_t::Point, 0x0B, "WESTWICK", {{0.05, -0.12}}, 1);
    AddFeature(tile, Kind_t::Point, 0x2A, "CAFE", {{-0.03, 0.11}}).subtype = 3;
    AddFeature(tile, Kind_t::Point, 0x2B, "", {{-0.04, 0.12}});
    AddFeature(tile, Kind_t::IndexedPoint, 0x06, "TOWN", {{0.15, 0.15}});
    AddFeature(tile, Kind_t::ExtendedPoint, 0x110, "HARBOUR", {{-0.12, -0.17}}).subtype = 4;
    AddFeature(tile, Kind_t::Line, 0x06, "MAIN ST", {{-0.15, -0.05}, {-0.05, -0.04}, {0.05, -0.05}, {0.15, -0.04}});
    AddFeature(tile, Kind_t::Line, 0x20, "120", {{0.12, 0.02}, {0.13, 0.05}, {0.12, 0.08}});
    AddFeature(tile, Kind_t::Line, 0x01, "", {{-0.19, 0.01}, {-0.1, 0.18}, {-0.11, 0.02}}).deltaWidthCode = 1;
    AddFeature(tile, Kind_t::Area, 0x3C, "LAKE", {{-0.16, 0.04}, {-0.16, 0.07}, {-0.13, 0.07}});
    AddFeature(tile, Kind_t::Area, 0x3C, "BIG LAKE", {{-0.15, -0.15}, {-0.02, -0.15}, {-0.02, -0.02}, {-0.15, -0.02}},
               1);
    AddFeature(tile, Kind_t::Line, 0x02, "", {{0.15, -0.15}, {0.02, 0.15}}, 1).longLength = true;
    seed.written = mapfixture::WriteTile(tile);
    return seed;
}

/// Roads with house numbers, and extended lines and areas with attribute blocks and second streams.
Seed_t RoadsAndExtendedObjects()
{
    Seed_t seed{"roads-and-extended-objects", 0x07, NewTile()};
    auto& tile = seed.tile;
    tile.extraBits = 2;
    tile.roads.resize(2);
    tile.roads[0].labels = {"MAIN ST"};
    tile.roads[0].withNumbers = true;
    tile.roads[0].numbers = {1, 21, {2, 0}};
    tile.roads[1].labels = {"HIGH ST", "B1234"};
    tile.roads[1].withNumbers = true;
    tile.roads[1].evenFirst = true;
    tile.roads[1].numbers = {2, 40, {1, 2}};
    AddFeature(tile, Kind_t::Line, 0x06, "", {{-0.1, 0.05}, {0.02, 0.05}, {0.1, 0.05}}).road = 0;
    AddFeature(tile, Kind_t::Line, 0x05, "", {{0.02, -0.15}, {0.02, 0.05}}).road = 1;
    AddFeature(tile, Kind_t::Line, 0x05, "", {{0.02, 0.05}, {0.02, 0.15}}).road = 1;
    AddFeature(tile, Kind_t::Area, 0x14, "PARK", {{-0.1, -0.1}, {-0.1, 0.0}, {0.0, 0.0}, {0.0, -0.1}});
    // Class 16: a long block of an index and four values.
    std::string values = "\xE1\x21";
    for (std::uint32_t v : {1u, 2u, 3u, 0x80000004u})
        for (int i = 0; i < 4; ++i)
            values += static_cast<char>(v >> (8 * i));
    auto& reef = AddFeature(tile, Kind_t::ExtendedArea, 0x86, "REEF", {{0.05, 0.05}, {0.05, 0.1}, {0.1, 0.1}});
    reef.subtype = 19;
    reef.attributes = values;
    reef.refinement = std::string("\x5A\xA5", 2);
    auto& depth = AddFeature(tile, Kind_t::ExtendedArea, 0x83, "", {{-0.05, 0.05}, {-0.05, 0.1}, {-0.1, 0.1}});
    depth.subtype = 2;
    depth.attributes = std::string("\xA3\xFF\xFF", 3);
    auto& cable = AddFeature(tile, Kind_t::ExtendedLine, 0x41, "CABLE", {{0.1, -0.1}, {0.12, -0.05}, {0.1, 0.0}});
    cable.subtype = 8;
    cable.attributes = "\x87\x01";
    cable.refinement = std::string("\x33\x01", 2);
    AddFeature(tile, Kind_t::ExtendedLine, 0x50, "", {{-0.12, -0.1}, {-0.12, 0.1}}).subtype = 0;
    seed.written = mapfixture::WriteTile(tile);
    seed.deeper = [](MDB_work_area_tag_type& w) {
        std::set<std::string> names;
        MDB_feature_type line;
        scposn_type storage[64];
        line.points = storage;
        line.capacity = 64;
        for (auto s = MDB_first_line(&w, &line, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &line, MDB_all_points, nullptr)) {
            if (line.roadOffset == MDB_none)
                continue;
            MDB_road_type road;
            road.id = line.roadOffset;
            ASSERT_EQ(MDB_read_net_road(&w, &road, 0, &line, MDB_all_points), MDB_ok);
            char text[32] = {};
            ASSERT_EQ(MDB_read_label(&w, road.labels[0], text, sizeof text, 0, nullptr), MDB_ok);
            names.insert(text);
        }
        EXPECT_EQ(names, (std::set<std::string>{"MAIN ST", "HIGH ST"}));
    };
    return seed;
}

/// A point group of address members on a table store, and points that refer to POI information records.
Seed_t AddressPointsAndPoiRecords()
{
    Seed_t seed{"address-points-and-poi-records", 0x10, NewTile()};
    auto& tile = seed.tile;
    tile.poiFlags = 0x2000;
    AddFeature(tile, Kind_t::Line, 0x06, "ELM ST", {{0.1, 0.1}, {0.11, 0.11}});
    for (const auto& [at, name] : {std::pair{0.03, 1}, std::pair{0.04, 0}})
        AddFeature(tile, Kind_t::Point, 0x64, "", {{at, 0.05}}).poi =
            std::string{static_cast<char>(name), 0, 0, 0, 0, 0};
    // A group of two members: a road reference; member 0 with a label offset of 0; member 1 with the value 7;
    // their type bytes (0x10C subtype 3, 0x10B subtype 4); common positive signs and the deltas (2, 1) of member 1.
    auto& opener = AddFeature(tile, Kind_t::ExtendedPoint, 0x10A, "", {{0.01, 0.02}});
    opener.subtype = 1;
    opener.attributes = std::string("\xE0\x1D\x05\x18\x00\x00\x00\x24\x07\x00\x00\x00\x23\x04\xAD\x00", 16);
    seed.hidden = {3};
    seed.shown = {{1, "ELM ST"}};
    AddFeature(tile, Kind_t::ExtendedPoint, 0x110, "", {{0.03, 0.04}});
    seed.written = mapfixture::WriteTile(tile);
    AddCodeTable(seed.written);
    seed.deeper = [](MDB_work_area_tag_type& w) {
        int members = 0, records = 0;
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr)) {
            if (point.group) {
                ++members;
                const MDB_poi_point_type poi{point.type, point.poiReference, point.group, point.id, point.label};
                std::uint32_t value = 0;
                EXPECT_EQ(MDB_get_member_value(&w, &poi, &value), MDB_ok);
            } else if (point.type == 0x64) {
                const MDB_poi_point_type poi{point.type, point.poiReference, 0, point.id, point.label};
                MDB_poi_info_type info;
                EXPECT_EQ(MDB_read_poi_info(&w, &info, &poi, 0), MDB_ok);
                ++records;
            }
        }
        EXPECT_EQ(members, 2);
        EXPECT_EQ(records, 2);
    };
    return seed;
}

Seed_t ElevationTiles()
{
    Seed_t seed{"elevation-tiles", 0x07, NewTile()};
    AddFeature(seed.tile, Kind_t::Point, 0x2A, "INN", {{0.03, 0.01}});
    seed.written = mapfixture::WriteTile(seed.tile);
    mapfixture::DemLevel_t level;
    level.north = mapfixture::ToSemicircles(0.1);
    level.west = mapfixture::ToSemicircles(-0.1);
    level.tileWidth = level.tileHeight = 8;
    level.columns = 2;
    level.rows = 2;
    level.lastColumnWidth = level.lastRowHeight = 5;
    // Hilly ground with flat stretches, so that both value and run coding are used, and one sample of no data.
    for (std::uint32_t y = 0; y < level.Height(); ++y)
        for (std::uint32_t x = 0; x < level.Width(); ++x) {
            const bool flat = (x / 4 + y / 3) % 3 == 0;
            level.samples.push_back(static_cast<std::int16_t>(flat ? 120 : 100 + (x * 37 + y * 11) % 97));
        }
    level.samples[5] = mapfixture::DemNoData;
    mapfixture::Dem_t dem;
    dem.levels = {level};
    seed.written.files[Name + ".DEM"] = mapfixture::WriteDem(dem);
    seed.deeper = [level](MDB_work_area_tag_type& w) {
        std::vector<std::uint8_t> buffer(MDB_dem_buffer_size(&w, 0) + 512);
        ASSERT_EQ(MDB_prepare_dem_level(&w, 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()), nullptr),
                  MDB_ok);
        MDB_dem_tile_cache_type cache;
        ASSERT_EQ(MDB_dem_tile_cache_init(&cache, 2), MDB_ok);
        for (const auto& [row, column] : {std::pair{0u, 0u}, {3u, 11u}, {12u, 12u}}) {
            const scposn_type at{static_cast<std::int32_t>(level.north - row * level.latitudeSpacing),
                                 static_cast<std::int32_t>(level.west + column * level.longitudeSpacing)};
            std::int32_t value = 0;
            ASSERT_EQ(MDB_dem_elevation_at(&cache, &w, &at, &value, false), MDB_ok);
            EXPECT_EQ(value, level.samples[row * level.Width() + column] * 256) << row << " " << column;
        }
    };
    return seed;
}

/// A road reached through four routing nodes in two segments, the second coded with two shape points.
Seed_t RoadsThroughNodes()
{
    Seed_t seed{"roads-through-nodes", 0x07, NewTile()};
    auto& tile = seed.tile;
    mdb::testing::AddRoadThroughNodes(tile);
    seed.written = mapfixture::WriteTile(tile);
    AddCodeTable(seed.written);
    seed.written.files[Name + ".NOD"] = mdb::testing::RoadThroughNodesNod();
    seed.deeper = [](MDB_work_area_tag_type& w) {
        scposn_type storage[16];
        MDB_feature_type line;
        line.points = storage;
        line.capacity = 16;
        int roads = 0;
        for (auto s = MDB_first_line(&w, &line, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &line, MDB_all_points, nullptr)) {
            if (line.roadOffset == MDB_none)
                continue;
            ++roads;
            MDB_road_type road;
            road.id = line.roadOffset;
            ASSERT_EQ(MDB_read_net_road(&w, &road, 0, &line, MDB_all_points), MDB_ok);
            char text[32] = {};
            ASSERT_EQ(MDB_read_label(&w, road.labels[0], text, sizeof text, 0, nullptr), MDB_ok);
            EXPECT_STREQ(text, "NODE RD");
            int segments = 0;
            for (auto t = MDB_first_road_segment(&w, &road, &line, MDB_all_points); t == MDB_ok;
                 t = MDB_next_road_segment(&w, &road, &line, MDB_all_points))
                ++segments;
            EXPECT_EQ(segments, 2);
        }
        EXPECT_EQ(roads, 1);
    };
    return seed;
}

std::vector<Seed_t> Seeds()
{
    std::vector<Seed_t> seeds;
    seeds.push_back(AcrossTheMeridian());
    seeds.push_back(AddressPointsAndPoiRecords());
    seeds.push_back(ElevationTiles());
    seeds.push_back(Labelled("nine-bit-labels", 0x03, 9));
    seeds.push_back(Labelled("six-bit-labels", 0x00, 6));
    seeds.push_back(RoadsAndExtendedObjects());
    seeds.push_back(RoadsThroughNodes());
    return seeds;
}

enum class Found_t { Point, Line, Area };

Found_t KindOf(Kind_t kind)
{
    switch (kind) {
    case Kind_t::Line:
    case Kind_t::ExtendedLine:
        return Found_t::Line;
    case Kind_t::Area:
    case Kind_t::ExtendedArea:
        return Found_t::Area;
    default:
        return Found_t::Point;
    }
}

/// Kind, first position and label of an object.
using Object_t = std::tuple<Found_t, std::int32_t, std::int32_t, std::string>;

std::string Narrow(MDB_work_area_tag_type& w, void* feature, std::uint8_t kind)
{
    char text[80] = {};
    EXPECT_EQ(MDB_get_feature_label(&w, feature, kind, text, sizeof text, MDB_label_narrow), MDB_ok);
    return text;
}

/// Everything that a walk of every level finds, as the fuzz target walks it.
std::set<Object_t> Walk(MDB_work_area_tag_type& w)
{
    w.options = MDB_include_extended_areas | MDB_include_extended_lines;
    std::set<Object_t> found;
    scposn_type storage[256];
    for (std::int16_t step = 0; step < 9; ++step) {
        MDB_select_level(&w, 32, step);
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr))
            found.emplace(Found_t::Point, point.position.lat, point.position.lon, Narrow(w, &point, MDB_point_label));
        MDB_feature_type feature;
        feature.points = storage;
        feature.capacity = 256;
        for (auto s = MDB_first_line(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &feature, MDB_all_points, nullptr))
            found.emplace(Found_t::Line, feature.first.lat, feature.first.lon,
                          feature.roadOffset == MDB_none ? Narrow(w, &feature, MDB_line_label) : "");
        for (auto s = MDB_first_area(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_area(&w, &feature, MDB_all_points, nullptr))
            found.emplace(Found_t::Area, feature.first.lat, feature.first.lon, Narrow(w, &feature, MDB_area_label));
    }
    return found;
}

TEST(MapTileSeeds, EachOpensAsTheFuzzTargetOpensItAndHoldsItsObjects)
{
    const bool write = std::getenv("KORRIMO_WRITE_MAP_SEEDS") != nullptr;
    const auto folder = support::SourceFolder() / "tests" / "fuzz" / "maptile" / "corpus";
    for (auto& seed : Seeds()) {
        SCOPED_TRACE(seed.name);
        if (write)
            support::WriteFile(folder / seed.name, seed.Bytes());
        const auto bytes = support::ReadFile(folder / seed.name);
        ASSERT_GT(bytes.size(), 1u);
        mpl::MemoryMapsDatabase_t database{true, 1u + static_cast<std::uint8_t>(bytes[0]) % 64};
        database.Add(Name + ".GMP", bytes.substr(1));
        MDB_work_area_tag_type w;
        ASSERT_EQ(MDB_open_map(&w, Name.c_str(), nullptr, &database), MDB_ok)
            << "a seed of an older layout: write the seeds again with KORRIMO_WRITE_MAP_SEEDS=1";
        const auto found = Walk(w);
        for (std::size_t f = 0; f < seed.tile.features.size(); ++f) {
            if (seed.hidden.contains(f))
                continue;
            const auto& feature = seed.tile.features[f];
            const auto& first = seed.written.placed[f].points.front();
            const auto shown = seed.shown.find(f);
            const Object_t wanted{KindOf(feature.kind), first.latitude, first.longitude,
                                  shown != seed.shown.end() ? shown->second
                                  : feature.road < 0        ? feature.label
                                                            : ""};
            EXPECT_TRUE(found.contains(wanted))
                << "feature " << f << " \"" << feature.label
                << "\" is missing: if the layout changed, write the seeds again with KORRIMO_WRITE_MAP_SEEDS=1";
        }
        if (seed.deeper) {
            MDB_select_level(&w, 32, 0);
            seed.deeper(w);
        }
    }
}

} // namespace
