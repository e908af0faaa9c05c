/*
 * Feeds cut and altered map files to the reader and checks that opening and walking them ends in a
 * status rather than an endless loop. One fixture tile is written out as bytes, changed, put into
 * an in-memory database and opened again for each change. The first test packs the tile into one
 * container and walks whatever opens, while the second keeps separate subfiles and patches level
 * data in one of them. Both begin by showing that the unchanged bytes open, since a refusal would
 * otherwise prove nothing.
 */
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// More results than any walk of these tiles can give: a walk that goes on beyond it has lost its way.
constexpr int MostResults = 20000;

// Points, lines and an area lie on the first level and one more line on the second, so that each
// search in OpenAndWalk has something to find.
mapfixture::Tile_t SmallTile()
{
    mapfixture::Tile_t tile;
    tile.levels = {{24, 2, 2}, {20, 1, 1}};
    using mapfixture::Kind_t;
    const auto add = [&](Kind_t kind, std::uint32_t type, std::vector<mapfixture::Degrees_t> points,
                         std::size_t level = 0) {
        mapfixture::Feature_t feature;
        feature.kind = kind;
        feature.type = type;
        feature.points = std::move(points);
        feature.level = level;
        // The label counts the features already added: "NAME 0" for the first, "NAME 5" for the
        // last.
        feature.label = "NAME " + std::to_string(tile.features.size());
        tile.features.push_back(feature);
    };
    add(Kind_t::Point, 0x2A, {{0.1, 0.1}});
    add(Kind_t::IndexedPoint, 0x06, {{-0.1, 0.1}});
    add(Kind_t::Line, 0x06, {{-0.1, -0.1}, {0.1, 0.1}, {0.15, -0.05}});
    add(Kind_t::Area, 0x3C, {{0.05, -0.15}, {0.15, -0.15}, {0.15, -0.05}});
    add(Kind_t::Line, 0x01, {{0.0, -0.15}, {0.0, 0.15}}, 1);
    add(Kind_t::ExtendedPoint, 0x110, {{-0.05, -0.05}});
    return tile;
}

/// Opens the tile and walks every level with labels; returns the open status, or 99 for a walk that never ends.
MDB_status_type OpenAndWalk(mpl::MapsDatabaseIntf_t& database)
{
    MDB_work_area_tag_type w;
    const auto status = MDB_open_map(&w, "12345678", nullptr, &database);
    if (status != MDB_ok)
        return status;
    scposn_type storage[64];
    char16_t text[32];
    // SmallTile has two levels, so the third step also covers a selection beyond them; the
    // searches run whatever the selection returned.
    for (std::int16_t step = 0; step < 3; ++step) {
        MDB_select_level(&w, 32, step);
        int results = 0;
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok && results < MostResults;
             s = MDB_next_point_in_window(&w, &point, nullptr), ++results)
            MDB_get_feature_label(&w, &point, MDB_point_label, text, sizeof text, MDB_label_type_name);
        MDB_feature_type feature;
        feature.points = storage;
        feature.capacity = 64;
        // The count carries on from the points, so MostResults bounds the three searches of a
        // level together.
        for (auto s = MDB_first_line(&w, &feature, MDB_all_points, nullptr); s == MDB_ok && results < MostResults;
             s = MDB_next_line(&w, &feature, MDB_all_points, nullptr), ++results)
            MDB_get_feature_label(&w, &feature, MDB_line_label, text, sizeof text, 0);
        for (auto s = MDB_first_area(&w, &feature, MDB_all_points, nullptr); s == MDB_ok && results < MostResults;
             s = MDB_next_area(&w, &feature, MDB_all_points, nullptr), ++results)
            MDB_get_feature_label(&w, &feature, MDB_area_label, text, sizeof text, 0);
        if (results >= MostResults)
            return 99;
    }
    return MDB_ok;
}

TEST(DamagedTiles, GiveAStatusAndNeverLoseTheirWay)
{
    const auto written = mapfixture::WriteTile(SmallTile());
    const auto container = mapfixture::WriteContainer(written, "12345678");
    int refused = 0;
    const auto run = [&](const std::string& bytes) {
        mpl::MemoryMapsDatabase_t database{true, 5};
        database.Add("12345678.GMP", bytes);
        const auto status = OpenAndWalk(database);
        EXPECT_NE(status, 99u);
        refused += status != MDB_ok;
    };
    run(container);
    EXPECT_EQ(refused, 0);
    // The cuts start with an empty file.
    for (std::size_t length = 0; length < container.size(); length += 3)
        run(container.substr(0, length));
    EXPECT_GT(refused, 0);
    for (std::size_t at = 0; at < container.size(); ++at)
        for (const unsigned char value : {0x00, 0xFF, 0x80, 0x7F}) {
            auto altered = container;
            // Odd offsets get the values with their lowest bit flipped, so 0xFF becomes 0xFE
            // there. No number of refusals is expected, because a value may equal the byte it
            // replaces or leave the file readable.
            altered[at] = static_cast<char>(value ^ (at & 1 ? 0x01 : 0x00));
            run(altered);
        }
}

TEST(DamagedTiles, RefuseLevelsThatTheTreeCannotHold)
{
    auto written = mapfixture::WriteTile(SmallTile());
    auto& tre = written.files.at("12345678.TRE");
    // The offset is stored low byte first. Without the unsigned casts, a byte of 0x80 or more
    // could extend its sign into the result.
    const auto levelOffset = static_cast<unsigned char>(tre[33]) | static_cast<unsigned char>(tre[34]) << 8;
    const auto open = [&](const std::string& bytes) {
        mpl::MemoryMapsDatabase_t database{false};
        for (const auto& [name, file] : written.files)
            database.Add(name, name.ends_with(".TRE") ? bytes : file);
        MDB_work_area_tag_type w;
        return MDB_open_map(&w, "12345678", nullptr, &database);
    };
    EXPECT_EQ(open(tre), MDB_ok);
    // Each case starts from a fresh copy, so that a single change decides the status.
    auto altered = tre;
    altered[levelOffset] = static_cast<char>(0x80 | 9); // level number 9 of nine-entry tables
    EXPECT_EQ(open(altered), MDB_error);
    altered = tre;
    altered[levelOffset + 1] = 33; // a shift of 33 bits
    EXPECT_EQ(open(altered), MDB_error);
    altered = tre;
    altered[37] = 40; // ten levels
    EXPECT_EQ(open(altered), MDB_error);
    altered = tre;
    altered[12] = 3; // a version that no tree has
    EXPECT_EQ(open(altered), MDB_error);
}

} // namespace
