#include "mdb/Features.h"
#include "mdb/Subdivisions.h"
#include "mdb/WorkArea.h"

#include "mpl/MapsDatabase.h"
#include "tests/mapfixture/Tile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using mapfixture::Degrees_t;
using mapfixture::Feature_t;
using mapfixture::Kind_t;

/// A tile with something of everything that the walks meet.
mapfixture::Tile_t SampleTile()
{
    mapfixture::Tile_t tile;
    auto add = [&](Kind_t kind, std::uint32_t type, std::string label, std::vector<Degrees_t> points,
                   std::size_t level = 0) -> Feature_t& {
        Feature_t feature;
        feature.kind = kind;
        feature.type = type;
        feature.label = std::move(label);
        feature.points = std::move(points);
        feature.level = level;
        tile.features.push_back(feature);
        return tile.features.back();
    };
    add(Kind_t::Point, 0x0B, "WESTWICK", {{0.05, -0.12}});
    add(Kind_t::Point, 0x0B, "WESTWICK", {{0.05, -0.12}}, 1);
    add(Kind_t::Point, 0x2A, "Caf\xE9 R\xEA", {{-0.03, 0.11}}).subtype = 3;
    add(Kind_t::Point, 0x2B, "", {{-0.04, 0.12}});
    add(Kind_t::IndexedPoint, 0x06, "EASTON", {{0.15, 0.15}});
    add(Kind_t::IndexedPoint, 0x07, "NORTHAM", {{0.16, 0.14}});
    add(Kind_t::Line, 0x06, "MAIN ST", {{-0.15, -0.05}, {-0.05, -0.04}, {0.05, -0.05}, {0.15, -0.04}});
    add(Kind_t::Line, 0x06, "HIGH ST", {{-0.08, -0.15}, {-0.06, -0.05}, {-0.04, 0.05}}).oneWay = true;
    add(Kind_t::Line, 0x20, "100", {{0.1, 0.02}, {0.11, 0.05}, {0.1, 0.08}});
    add(Kind_t::Line, 0x20, "120", {{0.12, 0.02}, {0.13, 0.05}, {0.12, 0.08}});
    add(Kind_t::Line, 0x01, "", {{-0.19, 0.01}, {-0.1, 0.18}, {-0.11, 0.02}}).deltaWidthCode = 1;
    std::vector<Degrees_t> long_;
    for (int i = 0; i < 120; ++i)
        long_.push_back({0.01 + 0.0007 * i, 0.01 + 0.0011 * (i % 7) * (i % 2 ? 1 : -1) + 0.0013 * i});
    add(Kind_t::Line, 0x18, "LONG BROOK", long_);
    add(Kind_t::Area, 0x14, "GREEN PARK", {{-0.18, 0.02}, {-0.18, 0.09}, {-0.11, 0.09}, {-0.11, 0.02}});
    add(Kind_t::Area, 0x3C, "MILL POND", {{-0.16, 0.04}, {-0.16, 0.07}, {-0.13, 0.07}});
    add(Kind_t::Area, 0x3C, "BIG LAKE", {{-0.15, -0.15}, {-0.02, -0.15}, {-0.02, -0.02}, {-0.15, -0.02}}, 1);
    add(Kind_t::Line, 0x02, "", {{0.15, -0.15}, {0.02, 0.15}}, 1).longLength = true;
    return tile;
}

struct Opened_t {
    explicit Opened_t(const mapfixture::Written_t& written, bool container = false, std::uint32_t page = 16,
                      const std::string& name = "12345678")
        : database(container, page)
    {
        if (container)
            database.Add(name + ".GMP", mapfixture::WriteContainer(written, name));
        else
            for (const auto& [file, bytes] : written.files)
                database.Add(file, bytes);
        status = MDB_open_map(&workArea, name.c_str(), nullptr, &database);
    }

    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type workArea;
    MDB_status_type status = MDB_error;
};

using Found_t = std::tuple<std::uint32_t, std::uint32_t, std::vector<std::pair<std::int32_t, std::int32_t>>>;

std::vector<std::pair<std::int32_t, std::int32_t>> Points(const std::vector<mapfixture::Semicircles_t>& points)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& p : points)
        out.emplace_back(p.latitude, p.longitude);
    return out;
}

/// What the walks of the current level give: type, identifier and points, by kind.
std::map<Kind_t, std::set<Found_t>> Walk(MDB_work_area_tag_type& w)
{
    std::map<Kind_t, std::set<Found_t>> found;
    MDB_point_type point;
    for (auto status = MDB_first_point_in_window(&w, &point, nullptr); status == MDB_ok;
         status = MDB_next_point_in_window(&w, &point, nullptr)) {
        const auto kind = point.label == MDB_none || true ? Kind_t::Point : Kind_t::Point;
        found[kind].insert({point.type, point.id, {{point.position.lat, point.position.lon}}});
    }
    std::vector<scposn_type> storage(400);
    MDB_feature_type feature;
    feature.points = storage.data();
    feature.capacity = static_cast<std::uint32_t>(storage.size());
    for (auto status = MDB_first_line(&w, &feature, MDB_all_points, nullptr); status == MDB_ok;
         status = MDB_next_line(&w, &feature, MDB_all_points, nullptr)) {
        std::vector<std::pair<std::int32_t, std::int32_t>> points;
        for (std::uint32_t i = 0; i < feature.count; ++i)
            points.emplace_back(feature.points[i].lat, feature.points[i].lon);
        found[Kind_t::Line].insert({feature.type, feature.id, points});
    }
    for (auto status = MDB_first_area(&w, &feature, MDB_all_points, nullptr); status == MDB_ok;
         status = MDB_next_area(&w, &feature, MDB_all_points, nullptr)) {
        std::vector<std::pair<std::int32_t, std::int32_t>> points;
        for (std::uint32_t i = 0; i < feature.count; ++i)
            points.emplace_back(feature.points[i].lat, feature.points[i].lon);
        found[Kind_t::Area].insert({feature.type, feature.id, points});
    }
    return found;
}

/// What the description says the walk of a level should give.
std::map<Kind_t, std::set<Found_t>> Expected(const mapfixture::Tile_t& tile, const mapfixture::Written_t& written,
                                             std::size_t level)
{
    std::map<Kind_t, std::set<Found_t>> expected;
    for (std::size_t i = 0; i < tile.features.size(); ++i) {
        const auto& feature = tile.features[i];
        const auto& placed = written.placed[i];
        if (feature.level != level)
            continue;
        const auto kind = feature.kind == Kind_t::IndexedPoint ? Kind_t::Point : feature.kind;
        expected[kind].insert(
            {feature.type, std::uint32_t{placed.subdivision} << 16 | placed.index, Points(placed.points)});
    }
    return expected;
}

class TileWalk : public testing::TestWithParam<bool> {};

TEST_P(TileWalk, ReturnsExactlyTheFeaturesWrittenOnEachLevel)
{
    const auto tile = SampleTile();
    const auto written = mapfixture::WriteTile(tile);
    Opened_t opened{written, GetParam()};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    EXPECT_EQ(w.mapId, tile.mapId);

    EXPECT_EQ(MDB_select_level(&w, 24, 0), 24);
    EXPECT_EQ(w.currentLevel, 0);
    const auto finest = Walk(w);
    EXPECT_EQ(finest, Expected(tile, written, 0));
    EXPECT_EQ(finest.at(Kind_t::Point).size(), 5u);
    EXPECT_EQ(finest.at(Kind_t::Line).size(), 6u);
    EXPECT_EQ(finest.at(Kind_t::Area).size(), 2u);

    EXPECT_EQ(MDB_select_level(&w, 24, 1), 18);
    EXPECT_EQ(Walk(w), Expected(tile, written, 1));
    EXPECT_EQ(MDB_select_level(&w, 10, 0), 18) << "the inherited top level is never chosen";
    EXPECT_EQ(MDB_select_level(&w, 18, 5), 18);
    EXPECT_EQ(MDB_select_level(&w, 18, -1), 24);
}

INSTANTIATE_TEST_SUITE_P(FilesAndContainer, TileWalk, testing::Bool());

} // namespace
