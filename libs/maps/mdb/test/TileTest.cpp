/*
 * Checks the map engine against generated tiles: a described tile is written as bytes, opened as a
 * map, and what the engine returns is compared with the description and with where the writer
 * placed each feature. Opened_t does the opening for most tests, and SampleTile is the description
 * that many of them share. Walk and Expected produce the same structure from the two sides, so
 * that a whole level can be compared at once. Some tests change the work area after opening, to
 * set windows and filters or to describe tables that the tile's own headers do not name.
 */
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/MapInfo.h"
#include "mdb/Subdivisions.h"
#include "mdb/WorkArea.h"

#include "TileParts.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

namespace {

using mapfixture::Degrees_t;
using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mdb::testing::AddFeature;
using mdb::testing::ObjectId;
using mdb::testing::WithRoom;

/// A tile with something of everything that the walks meet.
mapfixture::Tile_t SampleTile()
{
    // Tests name these features by position, for instance 0 for WESTWICK, 2 for the accented label
    // and 3 for the unlabelled point of type 0x2B, and they also count kinds and list types. A
    // feature put in the middle shifts the positions, and one put at the end can still change the
    // counts.
    mapfixture::Tile_t tile;
    AddFeature(tile, Kind_t::Point, 0x0B, "WESTWICK", {{0.05, -0.12}});
    AddFeature(tile, Kind_t::Point, 0x0B, "WESTWICK", {{0.05, -0.12}}, 1);
    AddFeature(tile, Kind_t::Point, 0x2A, "Caf\xE9 R\xEA", {{-0.03, 0.11}}).subtype = 3;
    AddFeature(tile, Kind_t::Point, 0x2B, "", {{-0.04, 0.12}});
    AddFeature(tile, Kind_t::IndexedPoint, 0x06, "EASTON", {{0.15, 0.15}});
    AddFeature(tile, Kind_t::IndexedPoint, 0x07, "NORTHAM", {{0.16, 0.14}});
    AddFeature(tile, Kind_t::ExtendedPoint, 0x110, "HARBOUR", {{-0.12, -0.17}}).subtype = 4;
    AddFeature(tile, Kind_t::ExtendedPoint, 0x10B, "", {{-0.13, -0.16}});
    AddFeature(tile, Kind_t::Line, 0x06, "MAIN ST", {{-0.15, -0.05}, {-0.05, -0.04}, {0.05, -0.05}, {0.15, -0.04}});
    AddFeature(tile, Kind_t::Line, 0x06, "HIGH ST", {{-0.08, -0.15}, {-0.06, -0.05}, {-0.04, 0.05}}).oneWay = true;
    AddFeature(tile, Kind_t::Line, 0x20, "100", {{0.1, 0.02}, {0.11, 0.05}, {0.1, 0.08}});
    AddFeature(tile, Kind_t::Line, 0x20, "120", {{0.12, 0.02}, {0.13, 0.05}, {0.12, 0.08}});
    AddFeature(tile, Kind_t::Line, 0x01, "", {{-0.19, 0.01}, {-0.1, 0.18}, {-0.11, 0.02}}).deltaWidthCode = 1;
    std::vector<Degrees_t> long_;
    long_.reserve(120);
    // The latitude grows steadily while the longitude swings by up to 0.0066 degrees around a slow
    // drift east, so successive steps differ in size and sign: the longitude is 0.0124 at i = 1
    // and 0.0104 at i = 2.
    for (int i = 0; i < 120; ++i)
        long_.push_back({0.01 + 0.0007 * i, 0.01 + 0.0011 * (i % 7) * (i % 2 ? 1 : -1) + 0.0013 * i});
    AddFeature(tile, Kind_t::Line, 0x18, "LONG BROOK", long_);
    AddFeature(tile, Kind_t::Area, 0x14, "GREEN PARK", {{-0.18, 0.02}, {-0.18, 0.09}, {-0.11, 0.09}, {-0.11, 0.02}});
    AddFeature(tile, Kind_t::Area, 0x3C, "MILL POND", {{-0.16, 0.04}, {-0.16, 0.07}, {-0.13, 0.07}});
    AddFeature(tile, Kind_t::Area, 0x3C, "BIG LAKE", {{-0.15, -0.15}, {-0.02, -0.15}, {-0.02, -0.02}, {-0.15, -0.02}},
               1);
    AddFeature(tile, Kind_t::Line, 0x02, "", {{0.15, -0.15}, {0.02, 0.15}}, 1).longLength = true;
    return tile;
}

// Keeps a map together with the database it is read from: the work area is opened on the
// database's address and, as the later member, is destroyed first. The constructor only records
// how the opening went, so a test has to check `status` itself. Loose files go in under the names
// the writer gave them; `name` is for the container and for the map to open.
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

// Gives latitude before longitude, the order in which Walk builds its pairs; the two must agree
// for the sets to be comparable.
std::vector<std::pair<std::int32_t, std::int32_t>> Points(const std::vector<mapfixture::Semicircles_t>& points)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.emplace_back(p.latitude, p.longitude);
    return out;
}

/// What the walks of the current level give: type, identifier and points, by kind.
std::map<Kind_t, std::set<Found_t>> Walk(MDB_work_area_tag_type& w)
{
    // Sets make the comparison independent of the order of the walk; an entry met twice with the
    // same type, identifier and points counts once.
    std::map<Kind_t, std::set<Found_t>> found;
    MDB_point_type point;
    // Any status but MDB_ok ends the loop, an error as well as the end of the walk, so an error
    // shows up as features missing from the result.
    for (auto status = MDB_first_point_in_window(&w, &point, nullptr); status == MDB_ok;
         status = MDB_next_point_in_window(&w, &point, nullptr)) {
        // Plain, indexed and extended points all count as points.
        found[Kind_t::Point].insert({point.type, point.id, {{point.position.lat, point.position.lon}}});
    }
    // Room for 400 points is well above the 120 of the longest line in SampleTile. The record only
    // points into this vector, which must therefore not be resized while the walks use it.
    std::vector<scposn_type> storage(400);
    auto feature = WithRoom(storage);
    for (auto status = MDB_first_line(&w, &feature, MDB_all_points, nullptr); status == MDB_ok;
         status = MDB_next_line(&w, &feature, MDB_all_points, nullptr)) {
        // The points are copied out because the next step of the walk is given the same storage.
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
    // `written.placed` runs parallel to `tile.features`, so one index serves both. The points come
    // from it and not from the degrees of the description, because the walks return whole
    // semicircles.
    for (std::size_t i = 0; i < tile.features.size(); ++i) {
        const auto& feature = tile.features[i];
        const auto& placed = written.placed[i];
        if (feature.level != level)
            continue;
        const bool extended = feature.kind == Kind_t::ExtendedPoint;
        // Walk files all its points under one key, so the three kinds of point are brought
        // together here too; lines and areas keep their own.
        const auto kind = feature.kind == Kind_t::IndexedPoint || extended ? Kind_t::Point : feature.kind;
        // Bit 15 keeps an extended feature apart from a plain one with the same subdivision and
        // index: index 5 of subdivision 2 is 0x20005 if plain and 0x28005 if extended.
        expected[kind].insert({feature.type,
                               std::uint32_t{placed.subdivision} << 16 | (extended ? 0x8000u : 0) | placed.index,
                               Points(placed.points)});
    }
    return expected;
}

// The parameter tells how the tile is stored: false for separate subfiles, true for one container.
// The same expectations apply to both.
class TileWalk : public testing::TestWithParam<bool> {};

TEST_P(TileWalk, ReturnsExactlyTheFeaturesWrittenOnEachLevel)
{
    const auto tile = SampleTile();
    const auto written = mapfixture::WriteTile(tile);
    Opened_t opened{written, GetParam()};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    EXPECT_EQ(w.mapId, tile.mapId);

    // The result is the bit count of the level chosen. The last argument moves that many levels
    // coarser, or finer if negative, and stops at the coarsest usable one: 18 with 5 stays at 18,
    // while 18 with -1 gives 24.
    EXPECT_EQ(MDB_select_level(&w, 24, 0), 24);
    EXPECT_EQ(w.currentLevel, 0);
    const auto finest = Walk(w);
    EXPECT_EQ(finest, Expected(tile, written, 0));
    // The counts hold the fixture itself in place, since the comparison above would also pass if a
    // feature were gone from both sides. The 7 are three plain, two indexed and two extended
    // points.
    EXPECT_EQ(finest.at(Kind_t::Point).size(), 7u);
    EXPECT_EQ(finest.at(Kind_t::Line).size(), 6u);
    EXPECT_EQ(finest.at(Kind_t::Area).size(), 2u);

    EXPECT_EQ(MDB_select_level(&w, 24, 1), 18);
    EXPECT_EQ(Walk(w), Expected(tile, written, 1));
    EXPECT_EQ(MDB_select_level(&w, 10, 0), 18) << "the inherited top level is never chosen";
    EXPECT_EQ(MDB_select_level(&w, 18, 5), 18);
    EXPECT_EQ(MDB_select_level(&w, 18, -1), 24);
}

INSTANTIATE_TEST_SUITE_P(FilesAndContainer, TileWalk, testing::Bool());

/// The label as UTF-16, checked against the narrow text converted apart, which takes the general path.
std::u16string Label(MDB_work_area_tag_type& w, void* feature, std::uint8_t kind, std::uint32_t flags = 0)
{
    // The size is passed in bytes, 80 here, not in characters. The checks use EXPECT because
    // ASSERT works only in functions that return void.
    char16_t buffer[40] = {};
    EXPECT_EQ(MDB_get_feature_label(&w, feature, kind, buffer, sizeof buffer, flags), MDB_ok);
    // The narrow text goes into a char16_t array because it is widened in place below, where a
    // character of one byte grows to two.
    char16_t narrow[40] = {};
    EXPECT_EQ(MDB_get_feature_label(&w, feature, kind, narrow, sizeof narrow, flags | MDB_label_narrow), MDB_ok);
    MDB_code_page_to_wide(narrow, sizeof narrow, w.label.codePage);
    EXPECT_EQ(std::u16string(buffer), std::u16string(narrow));
    return buffer;
}

TEST(TileLabels, FeaturesComeWithTheirLabelsInEitherCoding)
{
    for (const std::uint8_t coding : {9, 6}) {
        auto tile = SampleTile();
        tile.labelCoding = coding;
        // The accented label gives way to plain capitals for this coding. The change has to come
        // before WriteTile, and as the expected text is read from `tile.features` too, both sides
        // follow it.
        if (coding == 6)
            tile.features[2].label = "CAFE RE";
        const auto written = mapfixture::WriteTile(tile);
        Opened_t opened{written};
        ASSERT_EQ(opened.status, MDB_ok);
        auto& w = opened.workArea;
        // The keys carry no mark of the kind, unlike those of Ids. If a point and a line had the
        // same identifier, the later one would replace the earlier; SampleTile lists points, lines
        // and areas in the order of these walks, so both maps would keep the same one.
        std::map<std::uint32_t, std::u16string> labels;
        MDB_point_type point;
        for (auto status = MDB_first_point_in_window(&w, &point, nullptr); status == MDB_ok;
             status = MDB_next_point_in_window(&w, &point, nullptr))
            labels[point.id] = Label(w, &point, MDB_point_label);
        // No storage for points is attached, unlike in Walk, because only the identifier and the
        // label matter here.
        MDB_feature_type feature;
        for (auto status = MDB_first_line(&w, &feature, 0, nullptr); status == MDB_ok;
             status = MDB_next_line(&w, &feature, 0, nullptr))
            labels[feature.id] = Label(w, &feature, MDB_line_label);
        for (auto status = MDB_first_area(&w, &feature, 0, nullptr); status == MDB_ok;
             status = MDB_next_area(&w, &feature, 0, nullptr))
            labels[feature.id] = Label(w, &feature, MDB_area_label);

        std::map<std::uint32_t, std::u16string> expected;
        for (std::size_t i = 0; i < tile.features.size(); ++i)
            if (tile.features[i].level == 0) {
                const auto& placed = written.placed[i];
                std::u16string text;
                // The byte is widened as unsigned, so 0xE9 becomes U+00E9, where a signed char
                // would give 0xFFE9. This fits labels whose bytes have the same numbers in
                // Unicode, as the accented letters of the sample do.
                for (const unsigned char c : tile.features[i].label)
                    text.push_back(c);
                const std::uint32_t extended = tile.features[i].kind == Kind_t::ExtendedPoint ? 0x8000 : 0;
                expected[ObjectId(placed) | extended] = text;
            }
        EXPECT_EQ(labels, expected) << "coding " << int{coding};
    }
}

TEST(TileLabels, EmptyLabelsMayTakeTheTypeName)
{
    const auto tile = SampleTile();
    const auto written = mapfixture::WriteTile(tile);
    Opened_t opened{written};
    auto& w = opened.workArea;
    MDB_point_type point;
    // The identifier alone is enough to look up a label; the point need not come from a walk
    // first.
    point.id = ObjectId(written.placed[3]);
    EXPECT_EQ(Label(w, &point, MDB_point_label), u"");
    // The record is reset between lookups so that nothing an earlier call may have stored in it
    // takes part in the next.
    point = {};
    point.id = ObjectId(written.placed[3]);
    EXPECT_EQ(Label(w, &point, MDB_point_label, MDB_label_type_name), u"Lodging");
    point = {};
    point.id = ObjectId(written.placed[0]);
    EXPECT_EQ(Label(w, &point, MDB_point_label, MDB_label_capitalize), u"Westwick");
}

TEST(TileLabels, AnExitWithItsRecordNumberTakesTheLabelOfThatRecord)
{
    // Not const, because an exit record is appended to the label subfile below, once a first
    // opening has given the label references needed for it.
    auto written = mapfixture::WriteTile(SampleTile());
    std::uint32_t westwick = 0, cafe = 0;
    {
        Opened_t opened{written};
        MDB_point_type point;
        point.id = ObjectId(written.placed[0]);
        ASSERT_EQ(MDB_get_point_by_id(&opened.workArea, &point, nullptr), MDB_ok);
        westwick = point.label;
        point = {};
        point.id = ObjectId(written.placed[2]);
        ASSERT_EQ(MDB_get_point_by_id(&opened.workArea, &point, nullptr), MDB_ok);
        cafe = point.label;
    }
    // One exit record: the label reference of WESTWICK.
    auto& lbl = written.files["12345678.LBL"];
    // The record begins where the subfile ended, so the size is taken before anything is appended.
    // The reference follows in three bytes, lowest first: 0x012345 would be stored as 45 23 01.
    const auto recordAt = static_cast<std::uint32_t>(lbl.size());
    for (int i = 0; i < 3; ++i)
        lbl += static_cast<char>(westwick >> (8 * i));
    Opened_t opened{written};
    auto& w = opened.workArea;
    // The table is described in the open work area and not in the subfile's header, so this has to
    // follow the opening. Its offset counts from `w.label.base`, while `recordAt` counts from the
    // start of the subfile, hence the subtraction.
    w.label.exits = {recordAt - w.label.base, 3, 3, 1, 0};
    struct Case_t {
        std::uint32_t record, label;
        std::u16string text;
    };
    // Records count from 1. A record number wins over a label given beside it, MDB_none as the
    // record leaves the label to decide, and 2, past the only record, gives an empty text and
    // still MDB_ok.
    for (const auto& c : {Case_t{1, MDB_none, u"WESTWICK"}, Case_t{1, cafe, u"WESTWICK"},
                          Case_t{MDB_none, cafe, u"Caf\u00E9 R\u00EA"}, Case_t{2, MDB_none, u""}}) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << ", label " << c.label);
        MDB_exit_label_type exit{c.record, c.label};
        EXPECT_EQ(Label(w, &exit, MDB_exit_label), c.text);
    }
}

/// Identifiers of the walks' results.
std::set<std::uint32_t> Ids(MDB_work_area_tag_type& w)
{
    std::set<std::uint32_t> ids;
    MDB_point_type point;
    for (auto status = MDB_first_point_in_window(&w, &point, nullptr); status == MDB_ok;
         status = MDB_next_point_in_window(&w, &point, nullptr))
        ids.insert(point.id);
    MDB_feature_type feature;
    for (auto status = MDB_first_line(&w, &feature, 0, nullptr); status == MDB_ok;
         status = MDB_next_line(&w, &feature, 0, nullptr))
        ids.insert(feature.id | 0x40000000);
    for (auto status = MDB_first_area(&w, &feature, 0, nullptr); status == MDB_ok;
         status = MDB_next_area(&w, &feature, 0, nullptr))
        ids.insert(feature.id | 0x80000000);
    return ids;
}

TEST(TileWindow, AWindowAcross180DegreesAndATypeFilterGiveTheirSubsets)
{
    // The west edge is greater than the east edge, which is how the tile spans the 180 degree
    // meridian; it is 0.4 degrees wide.
    mapfixture::Tile_t tile;
    tile.west = 179.8;
    tile.east = -179.8;
    tile.levels = {{24, 4, 2}};
    const auto point = [&](double lat, double lon, std::uint32_t type) {
        Feature_t feature;
        feature.type = type;
        feature.points = {{lat, lon}};
        tile.features.push_back(feature);
    };
    point(0.1, 179.85, 0x2A);
    point(-0.1, 179.95, 0x2B);
    point(0.05, -179.97, 0x2A);
    point(-0.15, -179.85, 0x2C);
    Feature_t road;
    road.kind = Kind_t::Line;
    road.type = 0x04;
    road.points = {{0.0, 179.9}, {0.0, -179.9}};
    tile.features.push_back(road);
    Feature_t lake;
    lake.kind = Kind_t::Area;
    lake.type = 0x3C;
    lake.points = {{-0.18, -179.9}, {-0.12, -179.9}, {-0.12, -179.82}};
    tile.features.push_back(lake);
    const auto written = mapfixture::WriteTile(tile);
    const auto id = [&](std::size_t i, std::uint32_t kind = 0) { return kind | ObjectId(written.placed[i]); };
    Opened_t opened{written, true, 7};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    const auto semicircles = mapfixture::ToSemicircles;
    EXPECT_EQ(Ids(w), (std::set<std::uint32_t>{id(0), id(1), id(2), id(3), id(4, 0x40000000), id(5, 0x80000000)}));

    // From 179.9 east across the meridian to -179.93, north of -0.11.
    w.window = {semicircles(0.2), semicircles(-179.93), semicircles(-0.11), semicircles(179.9)};
    // Point 0 at 179.85 lies west of the window, and point 3 and the lake lie both south and east
    // of it. Points 1 and 2 are inside on either side of the meridian, and the road crosses the
    // window.
    EXPECT_EQ(Ids(w), (std::set<std::uint32_t>{id(1), id(2), id(4, 0x40000000)}));

    // The window goes back to the whole world so that only the type filters decide. No feature
    // here has type 0x3F, so the line filter drops the road.
    w.window = MDB_world_rect;
    const std::uint16_t dining[] = {0x2A};
    MDB_set_type_filter(&w.pointFilter, dining, 1);
    const std::uint16_t water[] = {0x3C};
    MDB_set_type_filter(&w.areaFilter, water, 1);
    const std::uint16_t nothing[] = {0x3F};
    MDB_set_type_filter(&w.lineFilter, nothing, 1);
    EXPECT_EQ(Ids(w), (std::set<std::uint32_t>{id(0), id(2), id(5, 0x80000000)}));
    EXPECT_TRUE(MDB_has_point_types(&w, dining, 1));
    EXPECT_FALSE(MDB_has_point_types(&w, nothing, 1));
    EXPECT_EQ(w.activeFilter, nullptr);

    // The part already searched is left out: the road's subdivision lies in it.
    MDB_clear_type_filter(&w.pointFilter);
    // Points 0 and 1, at 179.85 and 179.95, fall in the excluded strip from 179.8 to 179.99.
    // Points 2 and 3 and the lake lie beyond the meridian and stay.
    w.exclusion = {semicircles(0.2), semicircles(179.99), semicircles(-0.2), semicircles(179.8)};
    EXPECT_EQ(Ids(w), (std::set<std::uint32_t>{id(2), id(3), id(5, 0x80000000)}));

    // The point walk does not ask the caller's progress callback: the searches built on it ask it themselves.
    w.progress = [](void*) -> std::uint32_t { return 0; };
    MDB_point_type found;
    EXPECT_EQ(MDB_first_point_in_window(&w, &found, nullptr), MDB_ok);
    w.progress = nullptr;
}

TEST(TileWindow, ALakeAndARoadAcrossManySubdivisionsAreMetWhereverTheWindowLiesOnThem)
{
    // A lake over most of the tile on every level, its outline beginning in the west, and a road across the tile
    // from west to east on the finest level only, whose cells' parents hold nothing of their own.
    mapfixture::Tile_t tile;
    tile.levels = {{24, 4, 4}, {22, 2, 2}, {20, 1, 1}};
    constexpr double Radius = 0.15;
    std::vector<Degrees_t> shore;
    // The outline starts at (0, -0.15) and runs by way of the north, one point every 15 degrees.
    for (int i = 0; i < 24; ++i) {
        const double angle = 2 * std::numbers::pi * i / 24;
        shore.push_back({Radius * std::sin(angle), -Radius * std::cos(angle)});
    }
    // The lakes take positions 0 to 2, equal to their levels, and the road position 3. The lookups
    // in `written.placed` below rely on this order.
    for (const std::size_t level : {0, 1, 2})
        AddFeature(tile, Kind_t::Area, 0x3C, "", shore, level);
    AddFeature(tile, Kind_t::Line, 0x04, "", {{0.17, -0.19}, {0.175, 0.0}, {0.17, 0.19}});
    const auto written = mapfixture::WriteTile(tile);
    Opened_t opened{written};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    const auto semicircles = mapfixture::ToSemicircles;
    const auto at = [&](double latitude, double longitude) {
        // The window is a square of 0.002 degrees, so small that it can lie well away from the
        // subdivision under which the writer placed the feature.
        constexpr double Side = 0.001;
        w.window = {semicircles(latitude + Side), semicircles(longitude + Side), semicircles(latitude - Side),
                    semicircles(longitude - Side)};
        return Ids(w);
    };
    for (const std::size_t level : {0, 1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(MDB_select_level(&w, tile.levels[level].bits, 0), tile.levels[level].bits);
        const auto lake = ObjectId(written.placed[level]) | 0x80000000;
        std::size_t inside = 0;
        // Misses are gathered first so that one failure lists all the places together.
        std::vector<std::pair<double, double>> missed;
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j) {
                const double latitude = 0.03 * i, longitude = 0.03 * j;
                // The outline is a polygon whose sides come as near as 0.1487 to the centre, so a
                // limit of 0.135 keeps the tested places clear of the shore. That leaves 69 of the
                // 81 places; the check against 40 below guards against a grid that tests too few.
                if (std::hypot(latitude, longitude) > Radius * 0.9)
                    continue;
                ++inside;
                if (!at(latitude, longitude).contains(lake))
                    missed.emplace_back(latitude, longitude);
            }
        EXPECT_GT(inside, 40u);
        EXPECT_EQ(missed, (std::vector<std::pair<double, double>>{})) << "places in the lake without it";
        // Only the finest level has the road. It climbs from 0.17 at its ends to 0.175 in the
        // middle, so the latitude is interpolated: at longitude 0.09 it is about 0.1726.
        if (level == 0)
            for (const double longitude : {-0.18, -0.09, 0.0, 0.09, 0.18})
                EXPECT_TRUE(at(0.17 + 0.005 * (1 - std::abs(longitude) / 0.19), longitude)
                                .contains(ObjectId(written.placed[3]) | 0x40000000))
                    << "the road at " << longitude;
    }
}

TEST(TileTypes, TheOverviewsListTheTypesOfALevel)
{
    const auto tile = SampleTile();
    Opened_t opened{mapfixture::WriteTile(tile)};
    auto& w = opened.workArea;
    std::uint16_t types[8] = {};
    std::uint32_t masks[8] = {};
    std::uint32_t count = 0;
    ASSERT_EQ(MDB_list_point_types(&w, types, 8, &count, masks), MDB_ok);
    EXPECT_EQ(std::vector<std::uint16_t>(types, types + count),
              (std::vector<std::uint16_t>{0x06, 0x07, 0x0B, 0x2A, 0x2B, 0x10B, 0x110}))
        << "classic types, then extended";
    // The masks run parallel to the types, with bit n for subtype n: entry 6 is type 0x110, which
    // the sample has with subtype 4, and entry 3 is 0x2A with subtype 3.
    EXPECT_EQ(masks[6], 1u << 4);
    EXPECT_EQ(masks[3], 1u << 3);
    // There is room for two of the seven types, so the call reports MDB_no_room, and the count is
    // that of the entries that fitted.
    EXPECT_EQ(MDB_list_point_types(&w, types, 2, &count, masks), MDB_no_room);
    EXPECT_EQ(count, 2u);
    // The coarser level has a single line, of type 0x02. The masks are optional: a null pointer
    // leaves them out.
    MDB_select_level(&w, 18, 0);
    ASSERT_EQ(MDB_list_line_types(&w, types, 8, &count, nullptr), MDB_ok);
    EXPECT_EQ(std::vector<std::uint16_t>(types, types + count), (std::vector<std::uint16_t>{0x02}));
}

} // namespace

namespace {

TEST(TileInfo, DescribesLevelsDateAndContents)
{
    const auto tile = SampleTile();
    Opened_t opened{mapfixture::WriteTile(tile)};
    MDB_map_info_type info;
    ASSERT_EQ(MDB_get_map_info(&opened.workArea, &info, 0, nullptr), MDB_ok);
    EXPECT_EQ(info.levelCount, 2);
    EXPECT_EQ(info.displayBits[0], 24);
    EXPECT_EQ(info.displayBits[1], 18);
    EXPECT_EQ(info.resolution, 24);
    EXPECT_EQ(info.mapId, tile.mapId);
    // The year counts from 1900 and sits above the low four bits, so the value is 105 * 16 + 1 =
    // 1681.
    EXPECT_EQ(info.date, (2005 - 1900) * 16 + 1);
    EXPECT_EQ(info.elevation, 0xFFFFFFu) << "no elevation, no marine data";
    // Just these three flags are compared: the two for points must be set and MDB_is_routable must
    // be clear, whatever the others are.
    EXPECT_EQ(info.features & (MDB_has_city_points | MDB_has_poi_points | MDB_is_routable),
              MDB_has_city_points | MDB_has_poi_points);
    // A resolution of 24 bits out of 32 leaves the low eight bits of a position zero, so the
    // expected edge is cut down in the same way.
    EXPECT_EQ(info.bounds.north, mapfixture::ToSemicircles(tile.north) & ~0xFF);
}

} // namespace

namespace {

TEST(TileFiles, TilesOfAProductFolderOpenFromDisk)
{
    const auto product = mapfixture::AdjoiningProduct();
    const auto written = mapfixture::WriteProduct(product, support::MakeFolder());
    for (std::size_t i = 0; i < product.tiles.size(); ++i) {
        const auto& tile = product.tiles[i];
        // Each tile has a folder of its own, named after it, so a database over that folder must
        // list one map.
        mpl::FolderMapsDatabase_t database{win::FromSystemPath((written.directory / tile.name).native()), false};
        EXPECT_EQ(database.ListMaps(), std::vector<std::string>{tile.name});
        MDB_work_area_tag_type w;
        ASSERT_EQ(MDB_open_map(&w, tile.name.c_str(), nullptr, &database), MDB_ok);
        EXPECT_EQ(w.mapId, tile.mapId);
        EXPECT_EQ(Walk(w), Expected(tile, written.tiles[i], 0));
        MDB_point_type point;
        ASSERT_EQ(MDB_first_point_in_window(&w, &point, nullptr), MDB_ok);
        char16_t text[32];
        ASSERT_EQ(MDB_get_feature_label(&w, &point, MDB_point_label, text, sizeof text, 0), MDB_ok);
        // The expected text is decoded with the tile's own code page before it becomes UTF-16, so
        // that tiles in different code pages can go through the same check.
        EXPECT_EQ(std::u16string(text), glo::ToUtf16(glo::ToWide("POINT " + tile.name, tile.codePage)));
    }
    MDB_work_area_tag_type w;
    mpl::FolderMapsDatabase_t base{win::FromSystemPath((written.directory / "10000000").native()), false};
    // The work area is first opened with success, so that the zero map number at the end shows
    // that a failed opening clears what the earlier one left.
    EXPECT_EQ(MDB_open_map(&w, "10000000", nullptr, &base), MDB_ok);
    EXPECT_EQ(MDB_open_map(&w, "10000001", nullptr, &base), MDB_error) << "not in that folder";
    EXPECT_EQ(w.mapId, 0u);
}

TEST(TileFiles, AContainerLocatesEachSubfileByItsExtension)
{
    // A container header written by hand: the slot of each extension holds 1000 plus its own offset.
    std::string header(53, '\0');
    const auto put = [&header](std::size_t at, std::uint32_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            header[at + i] = static_cast<char>(value >> (8 * i));
    };
    // The first two bytes hold the header's length. The seven slots of 4 bytes begin at 25, and
    // the last, at 49, ends at 53, so this length just holds them all.
    put(0, 53, 2);
    header.replace(2, 10, "VELMOR GMP");
    for (std::uint32_t slot = 25; slot <= 49; slot += 4)
        put(slot, 1000 + slot, 4);
    const auto open = [](const std::string& bytes, const char* extension, std::uint32_t* offset) {
        mpl::MemoryMapsDatabase_t database{true, 16};
        database.Add("MAPX.GMP", bytes);
        MDB_file_type file = nullptr;
        const auto status = MDB_open_gmp(&file, "MAPX", extension, &database, offset);
        // A file must come back exactly when the status is MDB_ok. It is closed below while the
        // database it was opened from still exists.
        EXPECT_EQ(file != nullptr, status == MDB_ok) << extension;
        mpl::MdbFileClose(&file);
        return status;
    };
    // Version 1 is accepted with and without its top bit; version 2 is refused further down.
    for (const std::uint16_t version : {1, 0x8001}) {
        put(12, version, 2);
        const std::pair<const char*, std::uint32_t> slots[] = {{".TRE", 25}, {".RGN", 29}, {".LBL", 33}, {".NET", 37},
                                                               {".NOD", 41}, {".nod", 41}, {".DEM", 45}, {".MAR", 49}};
        for (const auto& [extension, slot] : slots) {
            std::uint32_t offset = 0;
            ASSERT_EQ(open(header, extension, &offset), MDB_ok) << extension;
            EXPECT_EQ(offset, 1000 + slot) << extension;
        }
    }
    // The start value of 5 makes it visible that a failed call sets the offset to 0.
    std::uint32_t offset = 5;
    EXPECT_EQ(open(header, ".SRT", &offset), MDB_error);
    EXPECT_EQ(offset, 0u);
    // The second letter chooses the slot, the third only tells the routing nodes from the network.
    for (const auto& [extension, status, slot] : {std::tuple{".T", MDB_ok, 25u}, std::tuple{".N", MDB_ok, 37u},
                                                  std::tuple{".", MDB_error, 0u}, std::tuple{"", MDB_error, 0u}}) {
        EXPECT_EQ(open(header, extension, &offset), status) << '"' << extension << '"';
        EXPECT_EQ(offset, slot ? 1000 + slot : 0u) << '"' << extension << '"';
    }
    // This copy holds the intact header. `put` writes to `header` itself, so each case below
    // damages one field there and then restores all of it from the copy.
    auto bad = header;
    put(12, 2, 2);
    EXPECT_EQ(open(header, ".TRE", &offset), MDB_error) << "version 2";
    header = bad;
    put(21, 2, 4);
    EXPECT_EQ(open(header, ".TRE", &offset), MDB_error) << "format 2";
    header = bad;
    // The .MAR slot starts at 49, so a header of 49 bytes ends right before it.
    put(0, 49, 2);
    EXPECT_EQ(open(header, ".MAR", &offset), MDB_error) << "a slot beyond the header";
    header = bad;
    put(41, 0, 4);
    EXPECT_EQ(open(header, ".NOD", &offset), MDB_error) << "a slot of zero";
    header = bad;
    // The low byte, 0x35, is the right length of 53, but as a signed 16-bit number 0x8035 is
    // -32715.
    put(0, 0x8035, 2);
    EXPECT_EQ(open(header, ".TRE", &offset), MDB_error) << "a header length past 0x7FFF is negative: it holds no slot";
}

} // namespace

namespace {

TEST(TileTypes, ALevelWithoutWantedTypesIsNotWalked)
{
    const auto tile = SampleTile();
    Opened_t opened{mapfixture::WriteTile(tile)};
    auto& w = opened.workArea;
    const std::uint16_t absent[] = {0x4F};
    MDB_set_type_filter(&w.areaFilter, absent, 1);
    // The result is 0 for a level without a wanted type, yet the call still records the level and
    // all the area types it holds in `w.presence[1]`.
    EXPECT_EQ(MDB_level_has_wanted_types(&w, &w.areaFilter, MDB_areas, &w.presence[1]), 0u);
    EXPECT_EQ(w.presence[1].level, 0) << "filled for the level";
    EXPECT_EQ(w.presence[1].types, (std::vector<std::uint16_t>{0x14, 0x3C}));
    MDB_feature_type area;
    EXPECT_EQ(MDB_first_area(&w, &area, 0, nullptr), MDB_not_found);
    EXPECT_EQ(MDB_filter_kind_mask(&w, &w.presence[1], &w.areaFilter), 0u) << "no kinds mask in these tiles";

    // In this mode the listed types are those left out, and Clear first drops 0x4F from the list.
    // With 0x14 and 0x3C both listed nothing is wanted; with 0x14 alone, 0x3C still makes the
    // level worth walking.
    w.areaFilter.SetMode(mpl::Criteria_t::Exclude);
    w.areaFilter.Clear();
    w.areaFilter.AddType(0x14);
    w.areaFilter.AddType(0x3C);
    EXPECT_EQ(MDB_level_has_wanted_types(&w, &w.areaFilter, MDB_areas, &w.presence[1]), 0u)
        << "everything present is left out";
    w.areaFilter.Clear();
    w.areaFilter.AddType(0x14);
    EXPECT_EQ(MDB_level_has_wanted_types(&w, &w.areaFilter, MDB_areas, &w.presence[1]), 1u);

    // Types and masks run parallel. A type is found if its mask shares a bit with the one asked
    // for: 0x110 has subtype 4 alone, so asking for subtype 5 fails.
    const std::uint16_t types[] = {3, 9, 0x110};
    const std::uint32_t masks[] = {0xFFFFFFFF, 0xFFFFFFFF, 1u << 4};
    std::uint32_t index = 0;
    EXPECT_EQ(MDB_find_present_type(0x110, 1u << 4, types, masks, 3, &index), MDB_ok);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(MDB_find_present_type(0x110, 1u << 5, types, masks, 3, &index), MDB_not_found);
    EXPECT_EQ(MDB_find_present_type(0x110, 0, types, masks, 3, &index), MDB_ok) << "0 asks for any subtype";
    EXPECT_EQ(MDB_find_present_type(4, 0, types, masks, 3, &index), MDB_not_found);
    EXPECT_EQ(MDB_find_present_type(4, 0, nullptr, masks, 3, &index), MDB_error);
}

TEST(TileTypes, AnExtendedTypeWithEverySubtypePresentIsTestedSubtypeBySubtype)
{
    mapfixture::Tile_t tile;
    tile.levels = {{24, 2, 1}, {18, 1, 1}};
    // Subtypes 0 to 31 fill all 32 bits of the type's mask, so a filter that leaves out one of
    // them must still let the level through for the others.
    for (std::uint8_t subtype = 0; subtype < 32; ++subtype)
        AddFeature(tile, Kind_t::ExtendedPoint, 0x110, "", {{0.0025 * subtype / 10, 0.01}}).subtype = subtype;
    Opened_t opened{mapfixture::WriteTile(tile)};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    w.pointFilter.SetMode(mpl::Criteria_t::Exclude);
    w.pointFilter.AddFilter(mpl::TypeFilter_t::OfSubtype(0x110, 0));
    EXPECT_EQ(MDB_level_has_wanted_types(&w, &w.pointFilter, MDB_points, &w.presence[2]), 1u)
        << "subtypes 1 to 31 pass";
    ASSERT_EQ(w.presence[2].masks, (std::vector<std::uint32_t>{0xFFFFFFFF}));
    // Leaving out the whole type takes the other 31 subtypes with it, so the answer turns to 0.
    w.pointFilter.AddType(0x110);
    EXPECT_EQ(MDB_level_has_wanted_types(&w, &w.pointFilter, MDB_points, &w.presence[2]), 0u);
}

TEST(TileTypes, AKindBeyondTheMasksBitsLetsTheWalkSkipNothing)
{
    // No tile is opened: the call works on a work area and a presence record filled in by hand.
    MDB_work_area_tag_type w;
    w.tree.extended.flags = 1u << 10;
    w.areaFilter.SetMode(mpl::Criteria_t::Include);
    w.areaFilter.AddType(0x110);
    MDB_presence_type presence;
    presence.types = {0x110};
    presence.masks = {0xFF};
    const struct {
        std::uint8_t kind;
        std::uint32_t mask;
    } cases[] = {{31, 1u << 31 | 1u << 2}, {32, 0}, {33, 0}, {0xFF, 0}};
    for (const auto& c : cases) {
        // A kind from 0 to 31 has its own bit in the 32-bit mask; 32 and above have none, and the
        // result is then 0, which restricts nothing. Giving just the bit of kind 2 would make a
        // walk pass over subdivisions that hold only the other kind.
        presence.pairs = {{0x110, c.kind, 0x0F}, {0x110, 2, 0xF0}};
        EXPECT_EQ(MDB_filter_kind_mask(&w, &presence, &w.areaFilter), c.mask) << int{c.kind};
    }
}

TEST(TileTypes, AWalkForSomeKindsPassesOverSubdivisionsWithoutThem)
{
    // Two subdivisions of the finest level, west and east, each with one area of its own kind.
    mapfixture::Tile_t tile;
    tile.levels = {{24, 2, 1}, {18, 1, 1}};
    tile.kindMasks = true;
    AddFeature(tile, Kind_t::Area, 0x14, "", {{-0.1, -0.15}, {-0.1, -0.05}, {0.0, -0.05}}, 0).group = 0;
    AddFeature(tile, Kind_t::Area, 0x3C, "", {{-0.1, 0.05}, {-0.1, 0.15}, {0.0, 0.15}}, 0).group = 1;
    const auto written = mapfixture::WriteTile(tile);
    Opened_t opened{written};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    MDB_set_type_filter(&w.areaFilter, std::array<std::uint16_t, 1>{0x3C}.data(), 1);
    ASSERT_EQ(MDB_level_has_wanted_types(&w, &w.areaFilter, MDB_areas, &w.presence[1]), 1u);
    EXPECT_EQ(MDB_filter_kind_mask(&w, &w.presence[1], &w.areaFilter), 1u << 1);
    // The walk keeps its position in the work area, so it is reset first; each call then lists the
    // subdivisions from the beginning.
    const auto visited = [&] {
        std::vector<std::uint32_t> numbers;
        MDB_reset_subdivision_walk(&w);
        while (MDB_next_subdivision(&w, w.currentLevel) == MDB_ok)
            numbers.push_back(w.subdivision.loaded);
        return numbers;
    };
    const auto every = visited();
    ASSERT_EQ(every.size(), 2u);
    // The mask is set by hand to the value that MDB_filter_kind_mask gave for type 0x3C. It cuts
    // the walk from two subdivisions to the eastern one.
    w.walkKindMask = 1u << 1;
    EXPECT_EQ(visited(), std::vector<std::uint32_t>{written.placed[1].subdivision});
    MDB_feature_type area;
    ASSERT_EQ(MDB_first_area(&w, &area, 0, nullptr), MDB_ok);
    EXPECT_EQ(area.type, 0x3Cu);
    EXPECT_EQ(MDB_next_area(&w, &area, 0, nullptr), MDB_not_found);
}

TEST(TileSubdivisions, ExtendedOffsetsComeFromRecordsOfAnySize)
{
    // Records of 80 bytes: the three kinds' offsets, then padding that no flag names.
    mapfixture::Tile_t tile;
    tile.levels = {{24, 1, 1}};
    auto written = mapfixture::WriteTile(tile);
    auto& tre = written.files["12345678.TRE"];
    const auto at = static_cast<std::uint32_t>(tre.size());
    const auto le = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    // A record is 12 bytes of offsets and 68 of padding. The size for a kind is its offset in the
    // next record less its own: 15 - 10 = 5, 40 - 20 = 20 and 35 - 30 = 5.
    for (const auto& offsets : {std::array<std::uint32_t, 3>{10, 20, 30}, std::array<std::uint32_t, 3>{15, 40, 35}})
        tre += le(offsets[0]) + le(offsets[1]) + le(offsets[2]) + std::string(68, '\xEE');
    Opened_t opened{written};
    ASSERT_EQ(opened.status, MDB_ok);
    auto& w = opened.workArea;
    // `at` counts from the start of the subfile but the field counts from `w.tree.base`, so the
    // base is taken off.
    w.tree.extended.offset = at - w.tree.base;
    w.tree.extended.recordSize = 80;
    w.tree.extended.flags = 7;
    // The first record belongs to subdivision 1, and the field after this one is 1 because two
    // records were appended.
    w.tree.extended.firstCovered = 1;
    w.tree.extended.recordsMinusOne = 1;
    ASSERT_EQ(MDB_read_extended_offsets(&w, 1), MDB_ok);
    const auto& s = w.subdivision;
    EXPECT_EQ(s.extendedStart[0], 10u);
    EXPECT_EQ(s.extendedStart[2], 30u);
    EXPECT_EQ(s.extendedSize[0], 5u);
    EXPECT_EQ(s.extendedSize[1], 20u);
    EXPECT_EQ(s.extendedSize[2], 5u);
    EXPECT_TRUE(s.extendedLoaded);
    EXPECT_EQ(MDB_read_extended_offsets(&w, 2), MDB_error) << "the last record only closes the one before";
}

} // namespace
