#include "mdb/Roads.h"
#include "mdb/Coded.h"
#include "mdb/Labels.h"
#include "mdb/Numbers.h"
#include "mdb/Searches.h"

#include "TileParts.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

using mapfixture::Degrees_t;
using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mdb::testing::WithRoom;

constexpr int MainStreet = 0, HighStreet = 1, Lane = 2;

/// Three roads: Main Street runs north along longitude 0.05, numbered 1 to 21 on its odd side; High Street runs east
/// along latitude 0.02 in two segments that meet it at one point; Lane has no numbers. A park lies west of Main Street.
struct Roads_t : mdb::testing::MemoryTile_t {
    Roads_t()
    {
        // One subdivision a level, so that every line lies inside its subdivision's bounds.
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        tile.roads.resize(3);
        tile.roads[MainStreet].labels = {"MAIN ST"};
        tile.roads[MainStreet].withNumbers = true;
        tile.roads[MainStreet].numbers = {1, 21, {2, 0}};
        tile.roads[HighStreet].labels = {"HIGH ST", "B1234"};
        tile.roads[HighStreet].withNumbers = true;
        tile.roads[HighStreet].evenFirst = true;
        tile.roads[HighStreet].numbers = {2, 40, {1, 2}};
        tile.roads[Lane].labels = {"LANE"};
        main = Add(Kind_t::Line, 0x06, {{-0.1, 0.05}, {0.02, 0.05}, {0.1, 0.05}}, MainStreet);
        highWest = Add(Kind_t::Line, 0x05, {{0.02, -0.15}, {0.02, 0.05}}, HighStreet);
        highEast = Add(Kind_t::Line, 0x05, {{0.02, 0.05}, {0.02, 0.15}}, HighStreet);
        lane = Add(Kind_t::Line, 0x07, {{-0.15, 0.12}, {-0.12, 0.18}}, Lane);
        tile.features[lane].oneWay = true;
        park = Add(Kind_t::Area, 0x14, {{-0.1, -0.1}, {-0.1, 0.0}, {0.0, 0.0}, {0.0, -0.1}}, -1);
        tile.features[park].label = "PARK";
        Open();
        line.points = storage.data();
        line.capacity = static_cast<std::uint32_t>(storage.size());
    }

    std::size_t Add(Kind_t kind, std::uint32_t type, std::vector<Degrees_t> points, int road)
    {
        Feature_t feature;
        feature.kind = kind;
        feature.type = type;
        feature.points = std::move(points);
        feature.road = road;
        tile.features.push_back(feature);
        return tile.features.size() - 1;
    }

    scposn_type At(double latitude, double longitude) const
    {
        return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
    }

    scposn_type Placed(std::size_t feature, std::size_t point) const
    {
        const auto& p = written.placed[feature].points[point];
        return {p.latitude, p.longitude};
    }

    std::vector<scposn_type> storage = std::vector<scposn_type>(64);
    MDB_feature_type line;
    std::size_t main = 0, highWest = 0, highEast = 0, lane = 0, park = 0;
};

/// One subdivision a level, holding a park (feature 0) and a wood inside it (feature 1), in the walk's order.
void AddParkAndWood(mapfixture::Tile_t& tile)
{
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    mdb::testing::AddFeature(tile, Kind_t::Area, 0x14, "PARK", {{-0.1, -0.1}, {-0.1, 0.0}, {0.0, 0.0}, {0.0, -0.1}});
    mdb::testing::AddFeature(tile, Kind_t::Area, 0x50, "WOOD",
                             {{-0.08, -0.08}, {-0.08, -0.02}, {-0.02, -0.02}, {-0.02, -0.08}});
}

std::string Label(MDB_work_area_tag_type& w, std::uint32_t reference)
{
    char text[64] = {};
    EXPECT_EQ(MDB_read_label(&w, reference, text, sizeof text, 0, nullptr), MDB_ok);
    return text;
}

TEST(NetRoads, ReadTheirLabelsAndWalkTheirSegmentsEitherWay)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    MDB_road_type road;
    road.id = HighStreet;
    ASSERT_EQ(MDB_read_net_road(&w, &road, false, &roads.line, MDB_all_points), MDB_ok);
    EXPECT_EQ(road.labelCount, 2);
    EXPECT_EQ(Label(w, road.labels[0]), "HIGH ST");
    EXPECT_EQ(Label(w, road.labels[1]), "B1234");
    EXPECT_EQ(road.roadClass, 0xF0);
    EXPECT_EQ(road.segmentCount, 2);
    EXPECT_TRUE(road.flags[MDB_road_flag_numbers]);
    EXPECT_TRUE(road.flags[MDB_road_flag_sides]);
    const auto west = roads.Placed(roads.highWest, 0), east = roads.Placed(roads.highEast, 1);
    EXPECT_LE(road.bounds.west, west.lon);
    EXPECT_GE(road.bounds.east, east.lon);

    for (const bool reversed : {false, true}) {
        road.id = HighStreet;
        ASSERT_EQ(MDB_read_net_road(&w, &road, reversed, nullptr, 0), MDB_ok);
        EXPECT_EQ(road.bounds.north, MDB_world_rect.north);
        std::vector<std::uint32_t> ids;
        for (auto s = MDB_first_road_segment(&w, &road, &roads.line, MDB_all_points); s == MDB_ok;
             s = MDB_next_road_segment(&w, &road, &roads.line, MDB_all_points)) {
            ids.push_back(roads.line.id);
            EXPECT_EQ(roads.line.roadOffset, std::uint32_t{HighStreet});
        }
        const std::vector<std::uint32_t> forward{roads.IdOf(roads.highWest), roads.IdOf(roads.highEast)};
        EXPECT_EQ(ids, reversed ? std::vector<std::uint32_t>(forward.rbegin(), forward.rend()) : forward);
        std::uint32_t index = 99;
        ASSERT_EQ(MDB_find_segment_index(&w, &road, roads.IdOf(roads.highEast), &index), MDB_ok);
        EXPECT_EQ(index, reversed ? 0u : 1u);
        EXPECT_EQ(MDB_find_segment_index(&w, &road, roads.IdOf(roads.lane), &index), MDB_error);
    }

    std::uint32_t labels[4] = {};
    ASSERT_EQ(MDB_read_road_labels(&w, HighStreet, MDB_none, 4, labels, nullptr), MDB_ok);
    EXPECT_EQ(labels[0], road.labels[0]);
    EXPECT_EQ(labels[1], road.labels[1]);
    EXPECT_EQ(labels[2], MDB_none);
    EXPECT_EQ(labels[3], MDB_none);
    EXPECT_EQ(MDB_read_road_labels(&w, HighStreet, MDB_none, 2, labels, nullptr), MDB_not_found);
    std::uint32_t first = 0;
    ASSERT_EQ(MDB_read_road_first_line(&w, HighStreet, &first), MDB_ok);
    EXPECT_EQ(first, roads.IdOf(roads.highWest));

    road.id = 3; // past the last road
    EXPECT_EQ(MDB_read_net_road(&w, &road, false, nullptr, 0), MDB_not_found);
    road.id = MDB_none;
    EXPECT_EQ(MDB_read_net_road(&w, &road, false, nullptr, 0), MDB_not_found);
}

TEST(NetRoads, LinesOfARoadTakeTheRoadsLabel)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    for (const auto& [feature, flags, expected] :
         {std::tuple{roads.main, 0u, "Main St"}, std::tuple{roads.highEast, 0u, "High St"},
          std::tuple{roads.highWest, MDB_label_road_choice, "High St"}, std::tuple{roads.lane, 0u, "Lane"}}) {
        MDB_feature_type line;
        line.id = roads.IdOf(feature);
        char16_t text[32] = {};
        ASSERT_EQ(MDB_get_feature_label(&w, &line, MDB_line_label, text, sizeof text, flags | MDB_label_capitalize),
                  MDB_ok);
        EXPECT_EQ(std::u16string(text), std::u16string(expected, expected + std::strlen(expected)));
    }
}

TEST(NetRoads, TheClassWordTellsTheRoadsClassAndWhetherItsLabelsCarryDirectionCodes)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    // High Street's record given a class byte and an options byte before it: the bytes at the end of the slot
    // before its own.
    const std::string plain = roads.written.files.at("12345678.NET");
    const auto at = [&](std::size_t offset) {
        return std::uint32_t{static_cast<std::uint8_t>(plain[offset])} |
               std::uint32_t{static_cast<std::uint8_t>(plain[offset + 1])} << 8 |
               std::uint32_t{static_cast<std::uint8_t>(plain[offset + 2])} << 16 |
               std::uint32_t{static_cast<std::uint8_t>(plain[offset + 3])} << 24;
    };
    const std::size_t record = at(21) + (std::size_t{HighStreet} << static_cast<std::uint8_t>(plain[29]));
    const std::size_t flags = record + 6; // after its two labels
    ASSERT_EQ(plain[flags] & 0x04, 0x04);
    const struct {
        std::uint8_t options;
        std::uint8_t codes; ///< the labels' direction codes, two bits each
        std::uint32_t expected;
    } cases[] = {
        {0x00, 0x00, 0x05},
        {0x02, 0x00, 0x05}, // the further flag alone says nothing of directions
        {0x04, 0x01, 0x0D},
        {0x08, 0x00, 0x0D}, // codes four bits wide, though both are 0
    };
    for (const auto& c : cases) {
        std::string net = plain;
        net[flags] = static_cast<char>((net[flags] & ~0x04) | 0x80);
        net[record - 1] = 0x05;
        net[record - 2] = static_cast<char>(c.options);
        net[record - 3] = static_cast<char>(c.codes);
        mpl::MemoryMapsDatabase_t database{false, 16};
        for (const auto& [name, bytes] : roads.written.files)
            database.Add(name, name == "12345678.NET" ? net : bytes);
        MDB_work_area_tag_type w;
        ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        std::uint32_t labels[4] = {};
        std::uint32_t classWord = 0;
        ASSERT_EQ(MDB_read_road_labels(&w, HighStreet, MDB_none, 4, labels, &classWord), MDB_ok);
        EXPECT_EQ(classWord, c.expected) << int{c.options};
        EXPECT_EQ(Label(w, labels[1]), "B1234");
    }
}

TEST(NetRoads, FoundInTheSortedRoadsByTheirName)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    for (const std::uint32_t id : {MainStreet, HighStreet, Lane}) {
        MDB_road_type road;
        road.id = id;
        ASSERT_EQ(MDB_read_net_road(&roads.w, &road, false, nullptr, 0), MDB_ok);
        MDB_sorted_road_type entry;
        ASSERT_EQ(MDB_find_road_entry_by_name(&roads.w, &road, &entry), MDB_ok) << id;
        EXPECT_EQ(entry.road, id);
        EXPECT_EQ(entry.labelNumber, 0u);
    }
    MDB_road_type unnamed;
    MDB_sorted_road_type entry;
    EXPECT_EQ(MDB_find_road_entry_by_name(&roads.w, &unnamed, &entry), MDB_not_found);
    EXPECT_EQ(entry.road, MDB_none);
}

TEST(NetRoads, HalfwayAlongARoadNumberedOneToTwentyOneOddIsEleven)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    // Main Street runs north from latitude -0.1 to 0.1; halfway is 0.0, a little off the road.
    const auto position = roads.At(0.0, 0.051);
    MDB_nearest_line_type nearest[2];
    MDB_address_type address;
    ASSERT_EQ(MDB_find_nearest_lines_ex(&w, &position, &roads.line, 0, nearest, 2, &address), MDB_ok);
    EXPECT_EQ(nearest[0].id, roads.IdOf(roads.main));
    EXPECT_EQ(roads.line.id, roads.IdOf(roads.main));
    EXPECT_EQ(address.sides[0].number, 11u);
    EXPECT_EQ(address.sides[1].number, 0u);
    EXPECT_EQ(Label(w, address.sides[0].label), "MAIN ST");
    EXPECT_EQ(address.stretch, 0);
    EXPECT_NEAR(double(address.distance) / address.stretchLength, 0.5, 0.01);
    EXPECT_EQ(address.sides[0].city, MDB_none);
    EXPECT_EQ(address.sides[0].zip, MDB_none);

    // High Street numbers both sides, even on side A, from 2 to 40; its first point starts the numbers.
    MDB_nearest_line_type high;
    high.nearest = roads.Placed(roads.highWest, 0);
    roads.line.id = roads.IdOf(roads.highWest);
    roads.line.roadOffset = HighStreet;
    ASSERT_EQ(MDB_locate_on_road(&w, &roads.line, 0, &high, &address), MDB_ok);
    EXPECT_EQ(address.distance, 0u);
    EXPECT_EQ(address.sides[0].number, 2u);
    EXPECT_EQ(address.sides[1].number, 3u);
    EXPECT_EQ(high.position, 0);
    EXPECT_EQ(high.id, 0u); // the first segment
}

TEST(NetRoads, APointAtADistanceAlongTheRoad)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    MDB_road_request_type request;
    request.roadOffset = Lane;
    MDB_address_type address;
    request.distance = 0;
    ASSERT_EQ(MDB_walk_road_position(&w, &roads.line, 0, 0, &request, &address), MDB_ok);
    EXPECT_EQ(address.position.lat, roads.Placed(roads.lane, 0).lat);
    EXPECT_EQ(address.position.lon, roads.Placed(roads.lane, 0).lon);
    request.distance = 0x7FFFFFFF; // beyond the road's end
    ASSERT_EQ(MDB_walk_road_position(&w, &roads.line, 0, 0, &request, &address), MDB_ok);
    EXPECT_EQ(address.position.lat, roads.Placed(roads.lane, 1).lat);
    EXPECT_EQ(address.position.lon, roads.Placed(roads.lane, 1).lon);
    EXPECT_EQ(address.distance, address.stretchLength);
    EXPECT_GT(address.distance, 0u);
    request.roadOffset = MDB_none;
    EXPECT_EQ(MDB_walk_road_position(&w, &roads.line, 0, 0, &request, &address), MDB_not_found);
}

TEST(NetRoads, APositionOnAPieceOfNoLengthAtASegmentsEndTakesTheHeadingOfThePieceBeforeIt)
{
    // High Street's west segment runs east and ends with its last point twice; the east segment turns north.
    Roads_t base;
    mdb::testing::MemoryTile_t map;
    map.tile = base.tile;
    map.tile.features[base.highWest].points = {{0.02, -0.15}, {0.02, 0.05}, {0.02, 0.05}};
    map.tile.features[base.highEast].points = {{0.02, 0.05}, {0.1, 0.05}};
    ASSERT_EQ(map.Open(), MDB_ok);
    auto& w = map.w;
    const auto& written = map.written;
    std::vector<scposn_type> storage(64);
    auto line = WithRoom(storage);
    std::int32_t headings[2] = {};
    for (const std::uint16_t pair : {0, 1}) {
        const auto& p = written.placed[base.highWest].points[pair];
        MDB_road_request_type request;
        request.roadOffset = HighStreet;
        request.position = {p.latitude, p.longitude};
        request.segment = 0;
        request.pairIndex = pair;
        MDB_address_type address;
        ASSERT_EQ(MDB_walk_road_position(&w, &line, 0, 1, &request, &address), MDB_ok);
        headings[pair] = address.heading;
    }
    EXPECT_NEAR(headings[0], 0x40000000, 0x10000) << "east";
    EXPECT_EQ(headings[1], headings[0]) << "not the heading of the next segment";
}

TEST(NetRoads, AWalkThatEndsBeforeADamagedSegmentDoesNotFail)
{
    // High Street without numbers: a walk ends with the segment that holds the position or the point. Its east
    // segment (type 4 here, to find it) announces a geometry that runs past the lines of its subdivision.
    Roads_t base;
    mdb::testing::MemoryTile_t map;
    map.tile = base.tile;
    map.tile.roads[HighStreet].withNumbers = false;
    map.tile.features[base.highEast].type = 0x04;
    ASSERT_EQ(map.Open(), MDB_ok);
    auto& rgn = map.written.files["12345678.RGN"];
    const auto at = rgn.find(std::string("\x04\x01\x00\x80", 4));
    ASSERT_NE(at, std::string::npos);
    rgn[at + 8] = '\xFF';
    mpl::MemoryMapsDatabase_t damaged{false, 16};
    for (const auto& [name, bytes] : map.written.files)
        damaged.Add(name, bytes);
    MDB_work_area_tag_type w;
    ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &damaged), MDB_ok);
    std::vector<scposn_type> storage(64);
    auto line = WithRoom(storage);
    const auto& p = map.written.placed[base.highWest].points;
    MDB_road_request_type toPosition;
    toPosition.roadOffset = HighStreet;
    toPosition.position = {p[0].latitude, p[0].longitude};
    MDB_address_type sound, address;
    ASSERT_EQ(MDB_walk_road_position(&map.w, &line, 0, 1, &toPosition, &sound), MDB_ok);
    ASSERT_GT(sound.stretchLength, 0u);
    EXPECT_EQ(MDB_walk_road_position(&w, &line, 0, 1, &toPosition, &address), MDB_ok);
    EXPECT_EQ(address.stretchLength, sound.stretchLength) << "to the end of the west segment";
    MDB_road_request_type atDistance;
    atDistance.roadOffset = HighStreet;
    atDistance.distance = sound.stretchLength / 2;
    EXPECT_EQ(MDB_walk_road_position(&w, &line, 0, 0, &atDistance, &address), MDB_ok);
    EXPECT_EQ(address.stretchLength, sound.stretchLength);
    // A point past the west segment lies where the walk cannot go: the read's failure, and the length walked.
    atDistance.distance = sound.stretchLength + 1000;
    EXPECT_EQ(MDB_walk_road_position(&w, &line, 0, 0, &atDistance, &address), MDB_error);
    EXPECT_EQ(address.distance, sound.stretchLength);
    EXPECT_EQ(address.position.lat, p[1].latitude);
}

TEST(NetRoads, APointInTheLastPieceOfANumberingStretchIsFoundInThatStretch)
{
    // Main Street's middle point becomes a numbering node: stretch 0 runs from its south end to the node and
    // numbers 1 to 9, stretch 1 runs on to its north end and numbers 11 to 21.
    Roads_t plain;
    mdb::testing::MemoryTile_t map;
    map.tile = plain.tile;
    map.tile.features[plain.main].nodes = {false, true, false};
    map.tile.roads[MainStreet].numbers = {1, 9, {2, 0}, {{11, 21}}};
    ASSERT_EQ(map.Open(), MDB_ok);
    auto& w = map.w;
    const auto& written = map.written;
    std::vector<scposn_type> storage(64);
    auto line = WithRoom(storage);
    const auto point = [&](std::size_t i) {
        const auto& p = written.placed[plain.main].points[i];
        return scposn_type{p.latitude, p.longitude};
    };

    // The length of stretch 0: the distance of the node, walked to as a position in the road's first piece.
    MDB_road_request_type request;
    request.roadOffset = MainStreet;
    request.position = point(1);
    MDB_address_type address;
    ASSERT_EQ(MDB_walk_road_position(&w, &line, 0, 1, &request, &address), MDB_ok);
    EXPECT_EQ(address.stretch, 0);
    const std::uint32_t first = address.distance;
    ASSERT_GT(first, 0u);

    struct Case_t {
        std::uint16_t stretch;
        std::uint32_t distance;
        double north; ///< the expected position's share of the way from the south end to the node (stretch 0) or
                      ///< from the node to the north end (stretch 1)
    };
    for (const Case_t c : {Case_t{0, first * 3 / 4, 0.75}, Case_t{0, first, 1.0}, Case_t{1, 0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "stretch " << c.stretch << ", distance " << c.distance);
        MDB_road_request_type at;
        at.roadOffset = request.roadOffset;
        at.stretch = c.stretch;
        at.distance = c.distance;
        ASSERT_EQ(MDB_walk_road_position(&w, &line, 0, 0, &at, &address), MDB_ok);
        EXPECT_EQ(address.stretch, c.stretch);
        EXPECT_EQ(address.distance, c.distance);
        const auto from = point(c.stretch), to = point(c.stretch + 1);
        EXPECT_NEAR(address.position.lat, from.lat + c.north * (to.lat - from.lat), 256.0 * 2);
        EXPECT_EQ(address.position.lon, from.lon);
        if (c.stretch == 0)
            EXPECT_EQ(address.stretchLength, first);
    }

    // A distance past the end of stretch 0 ends the walk at the node that starts stretch 1: the result is that
    // node, at distance 0 of stretch 1, not the far end of the road.
    MDB_road_request_type past;
    past.roadOffset = request.roadOffset;
    past.distance = first + 10;
    ASSERT_EQ(MDB_walk_road_position(&w, &line, 0, 0, &past, &address), MDB_ok);
    EXPECT_EQ(address.stretch, 1);
    EXPECT_EQ(address.distance, 0u);
    EXPECT_EQ(address.position.lat, point(1).lat);
    EXPECT_EQ(address.position.lon, point(1).lon);
    EXPECT_EQ(address.pieceStart.lat, point(0).lat);
    EXPECT_EQ(address.pieceEnd.lat, point(1).lat);
}

TEST(NetRoads, ARouteIsCutAtItsStartAndEndByTheirDistancesAlongTheRoads)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    const auto start = roads.At(0.02, 0.0), end = roads.At(0.02, 0.1);
    std::uint32_t distance = 0, length = 0;
    ASSERT_EQ(MDB_measure_road(&w, HighStreet, &start, &roads.line, &distance, &length), MDB_ok);
    EXPECT_NEAR(static_cast<double>(distance) / length, 0.5, 0.01); // 0.15 of 0.3 degrees
    // A point past the pole has a negative cosine, which scales east-west distances as its size does: only 0 gives
    // way to the least factor.
    const auto pastPole = roads.At(179.98, 0.0);
    ASSERT_EQ(MDB_measure_road(&w, HighStreet, &pastPole, &roads.line, &distance, &length), MDB_ok);
    ASSERT_NE(length, 0u);
    EXPECT_NEAR(static_cast<double>(distance) / length, 0.5, 0.01);
    EXPECT_EQ(MDB_measure_road(&w, MDB_none, &start, &roads.line, &distance, &length), MDB_not_found);

    const std::vector<std::vector<scposn_type>> expected[] = {
        // High Street east, from the start in its west segment to the end in its east one.
        {{start, roads.Placed(roads.highWest, 1)}, {roads.Placed(roads.highEast, 0), end}},
        // Backward, from the end to the start.
        {{end, roads.Placed(roads.highEast, 0)}, {roads.Placed(roads.highWest, 1), start}},
    };
    // At a level that draws no line of the road, the walk reads it where it has its segments.
    const std::uint8_t lowest = w.currentLevel;
    MDB_select_level(&w, 18, 0);
    const std::uint8_t coarse = w.currentLevel;
    ASSERT_NE(coarse, lowest);
    for (int run = 0; run < 4; ++run) {
        const bool backward = run % 2;
        w.currentLevel = run < 2 ? lowest : coarse;
        const std::uint32_t road = HighStreet | (backward ? 0x400000u : 0);
        MDB_route_type route;
        route.kind = 2;
        route.start = backward ? end : start;
        route.end = backward ? start : end;
        route.roads = &road;
        route.roadCount = 1;
        MDB_road_walk_type walk;
        std::vector<std::vector<scposn_type>> shapes;
        for (auto status = MDB_first_road_shape(&w, &roads.line, MDB_all_points, &route, &walk); status == MDB_ok;
             status = MDB_next_road_shape_step(&w, &roads.line, MDB_all_points, &route, &walk))
            shapes.emplace_back(roads.line.points, roads.line.points + roads.line.count);
        EXPECT_EQ(w.currentLevel, run < 2 ? lowest : coarse);
        ASSERT_EQ(shapes.size(), 2u) << run;
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(shapes[i].size(), expected[backward][i].size()) << backward << " " << i;
            for (std::size_t k = 0; k < shapes[i].size(); ++k) {
                EXPECT_EQ(shapes[i][k].lat, expected[backward][i][k].lat) << backward << " " << i << " " << k;
                EXPECT_EQ(shapes[i][k].lon, expected[backward][i][k].lon) << backward << " " << i << " " << k;
            }
        }
    }
}

TEST(NetRoads, ARoutePassesOverTheSegmentsOfSubdivisionsOutsideTheWindowBetweenItsCuts)
{
    // Two subdivisions at the finest level, west and east of longitude 0. The route runs along road 0 in the east,
    // road 1 with a segment in each half, and road 2 in the east again.
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 2, 1}, {18, 1, 1}};
    map.tile.roads.resize(3);
    map.tile.roads[0].labels = {"NORTH RD"};
    map.tile.roads[1].labels = {"MIDDLE RD"};
    map.tile.roads[2].labels = {"SOUTH RD"};
    for (const auto& [points, road] :
         std::vector<std::pair<std::vector<Degrees_t>, int>>{{{{0.1, 0.05}, {0.1, 0.15}}, 0},
                                                             {{{0.0, -0.15}, {0.0, -0.05}}, 1},
                                                             {{{0.0, 0.05}, {0.0, 0.15}}, 1},
                                                             {{{-0.1, 0.05}, {-0.1, 0.15}}, 2}}) {
        Feature_t feature;
        feature.kind = Kind_t::Line;
        feature.type = 0x06;
        feature.points = points;
        feature.road = road;
        map.tile.features.push_back(feature);
    }
    ASSERT_EQ(map.Open(), MDB_ok);
    ASSERT_NE(map.written.placed[1].subdivision, map.written.placed[2].subdivision);
    auto& w = map.w;
    std::vector<scposn_type> points(64);
    auto shape = WithRoom(points);
    const auto at = [](double latitude, double longitude) {
        return scposn_type{mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
    };
    const std::uint32_t roads[] = {0, 1, 2};
    MDB_route_type route;
    route.kind = 2;
    route.start = at(0.1, 0.08);
    route.end = at(-0.1, 0.12);
    route.roads = roads;
    route.roadCount = 3;
    const auto walk = [&] {
        std::vector<std::vector<scposn_type>> shapes;
        MDB_road_walk_type state;
        for (auto status = MDB_first_road_shape(&w, &shape, MDB_all_points, &route, &state); status == MDB_ok;
             status = MDB_next_road_shape_step(&w, &shape, MDB_all_points, &route, &state))
            shapes.emplace_back(shape.points, shape.points + shape.count);
        return shapes;
    };
    EXPECT_EQ(walk().size(), 4u) << "the whole world: every segment";
    const auto east = at(0.2, 0.2), west = at(-0.2, 0.01);
    w.window = {east.lat, east.lon, west.lat, west.lon};
    const auto shapes = walk();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].front().lon, route.start.lon);
    for (const auto& piece : shapes)
        for (const auto& point : piece)
            EXPECT_GT(point.lon, 0) << "the western segment of road 1 is passed over";
    EXPECT_EQ(shapes[2].back().lat, route.end.lat);
    EXPECT_EQ(shapes[2].back().lon, route.end.lon);
}

TEST(Searches, NearestLinesComeInOrderAndEmptySlotsStayEmpty)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    const auto position = roads.At(-0.12, 0.14);
    MDB_nearest_line_type nearest[6];
    ASSERT_EQ(MDB_find_nearest_lines(&w, &position, &roads.line, 0, nearest, 6, nullptr), MDB_ok);
    EXPECT_EQ(nearest[0].id, roads.IdOf(roads.lane));
    EXPECT_EQ(nearest[0].roadOffset, std::uint32_t{Lane});
    EXPECT_EQ(roads.line.id, roads.IdOf(roads.lane));
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(nearest[i - 1].distance, nearest[i].distance);
    EXPECT_EQ(nearest[4].id, MDB_none);
    EXPECT_EQ(nearest[4].distance, MDB_none);

    // Only the lines of one road.
    MDB_line_match_type match{1, HighStreet};
    ASSERT_EQ(MDB_find_nearest_lines(&w, &position, &roads.line, 0, nearest, 3, &match), MDB_ok);
    EXPECT_EQ(nearest[0].id, roads.IdOf(roads.highEast));
    EXPECT_EQ(nearest[1].id, roads.IdOf(roads.highWest));
    EXPECT_EQ(nearest[2].id, MDB_none);
    // Only the lines of a road with a label.
    std::uint32_t labels[4];
    ASSERT_EQ(MDB_read_road_labels(&w, MainStreet, MDB_none, 4, labels, nullptr), MDB_ok);
    match = {2, labels[0]};
    ASSERT_EQ(MDB_find_nearest_lines(&w, &position, &roads.line, 0, nearest, 3, &match), MDB_ok);
    EXPECT_EQ(nearest[0].id, roads.IdOf(roads.main));
    EXPECT_EQ(nearest[1].id, MDB_none);
    // The window comes back as it was.
    EXPECT_EQ(w.window.north, MDB_world_rect.north);
    EXPECT_EQ(w.window.west, MDB_world_rect.west);

    const auto outside = roads.At(0.5, 0.5);
    w.window = {roads.At(0.2, 0.2).lat, roads.At(0.2, 0.2).lon, roads.At(-0.2, -0.2).lat, roads.At(-0.2, -0.2).lon};
    EXPECT_EQ(MDB_find_nearest_lines(&w, &outside, &roads.line, 0, nearest, 3, nullptr), MDB_not_found);
}

TEST(Searches, NearestLinesAlongTheShapesOfOneRoadAreItsOwnLines)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    // South of High Street's western piece, and nearer (0, 0) than the road; then east of its eastern piece.
    for (const auto& position : {roads.At(0.01, -0.075), roads.At(0.021, 0.16)}) {
        MDB_nearest_line_type byRoad[3], byShape[3];
        const MDB_line_match_type lines{1, HighStreet}, shapes{0, HighStreet};
        ASSERT_EQ(MDB_find_nearest_lines(&w, &position, &roads.line, 0, byRoad, 3, &lines), MDB_ok);
        ASSERT_EQ(MDB_find_nearest_lines(&w, &position, &roads.line, 0, byShape, 3, &shapes), MDB_ok);
        EXPECT_EQ(roads.line.id, byShape[0].id) << "the record holds the nearest line, not the last one walked";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(byShape[i].id, byRoad[i].id) << i;
            EXPECT_EQ(byShape[i].distance, byRoad[i].distance) << i;
            EXPECT_EQ(byShape[i].segment, byRoad[i].segment) << i;
            EXPECT_EQ(byShape[i].position, byRoad[i].position) << i;
            EXPECT_EQ(byShape[i].start.lat, byRoad[i].start.lat) << i;
            EXPECT_EQ(byShape[i].start.lon, byRoad[i].start.lon) << i;
            EXPECT_EQ(byShape[i].nearest.lon, byRoad[i].nearest.lon) << i;
        }
    }
    // A road without lines has no shape to be near.
    MDB_nearest_line_type nearest[2];
    const MDB_line_match_type none{0, 3};
    const auto position = roads.At(0.01, -0.075);
    EXPECT_EQ(MDB_find_nearest_lines(&w, &position, &roads.line, 0, nearest, 2, &none), MDB_not_found);
    EXPECT_EQ(nearest[0].id, MDB_none);
}

TEST(Searches, AJunctionOfOnlyTheQueryRoadsOwnPiecesIsNoJunction)
{
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    map.tile.roads.resize(2);
    map.tile.roads[0].labels = {"MILL RD"};
    map.tile.roads[1].labels = {"BROOK LN"};
    for (const auto& [points, road] : std::vector<std::pair<std::vector<Degrees_t>, int>>{
             {{{0.02, -0.1}, {0.02, 0.0}}, 0}, {{{0.02, 0.0}, {0.02, 0.1}}, 0}, {{{-0.1, 0.05}, {-0.05, 0.05}}, 1}}) {
        Feature_t feature;
        feature.kind = Kind_t::Line;
        feature.type = 0x06;
        feature.points = points;
        feature.road = road;
        map.tile.features.push_back(feature);
    }
    ASSERT_EQ(map.Open(), MDB_ok);
    std::vector<scposn_type> points(64), otherPoints(64);
    MDB_feature_type query, other;
    query.points = points.data();
    query.capacity = 64;
    other.points = otherPoints.data();
    other.capacity = 64;
    const scposn_type position{mapfixture::ToSemicircles(0.021), mapfixture::ToSemicircles(0.001)};
    MDB_junction_type junction;
    MDB_junction_entry_type entries[4];
    for (const std::uint32_t kind : {0u, 0u | MDB_junction_crossings})
        EXPECT_EQ(MDB_find_junctions(&map.w, &query, &other, &position, 0, &junction, entries, 4, kind), MDB_not_found)
            << kind;
    // The two pieces were found meeting there all the same; only the answer says that no other road does.
    EXPECT_EQ(entries[0].roadOffset, 0u);
    EXPECT_EQ(entries[1].roadOffset, 0u);
    EXPECT_EQ(map.w.window.north, MDB_world_rect.north);
}

TEST(Searches, TheLinesMeetingAtTheNearestJunction)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    const auto position = roads.At(0.021, 0.049);
    MDB_feature_type other;
    std::vector<scposn_type> otherPoints(64);
    other.points = otherPoints.data();
    other.capacity = 64;
    MDB_junction_type junction;
    MDB_junction_entry_type entries[4];
    ASSERT_EQ(MDB_find_junctions_ex(&w, &roads.line, &other, &position, 0, &junction, entries, 4, 0), MDB_ok);
    ASSERT_EQ(junction.count, 3);
    EXPECT_EQ(junction.position.lat, roads.Placed(roads.main, 1).lat);
    EXPECT_EQ(junction.position.lon, roads.Placed(roads.main, 1).lon);
    // Sorted by type: High Street's two segments (type 5) before Main Street (type 6).
    EXPECT_EQ(entries[0].type, 5);
    EXPECT_EQ(entries[1].type, 5);
    EXPECT_LT(entries[0].lineId, entries[1].lineId);
    EXPECT_EQ(entries[2].lineId, roads.IdOf(roads.main));
    EXPECT_EQ(entries[2].pointIndex, 1);
    EXPECT_EQ(entries[2].direction, 10);
    EXPECT_EQ(entries[0].after.lat, MDB_no_point_lat); // High Street's western piece ends there
    EXPECT_EQ(entries[1].before.lat, MDB_no_point_lat);

    // The roads just found, listed: found again at the lowest level, with the labels cleared.
    ASSERT_EQ(MDB_find_junctions(&w, &roads.line, &other, &position, 0, &junction, entries, 4, 1), MDB_ok);
    ASSERT_EQ(junction.count, 3);
    for (int i = 0; i < junction.count; ++i)
        EXPECT_EQ(entries[i].label, MDB_none);
    // Nothing listed: no line can meet.
    junction.count = 0;
    EXPECT_EQ(MDB_find_junctions(&w, &roads.line, &other, &position, 0, &junction, entries, 4, 1), MDB_not_found);
    EXPECT_EQ(MDB_find_junctions(&w, &roads.line, &other, &position, 0, &junction, entries, 1, 0), MDB_not_found);
}

TEST(Searches, TheAreaAtAPositionAndTheNearestAreas)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    MDB_feature_type area;
    std::vector<scposn_type> points(16);
    area.points = points.data();
    area.capacity = 16;
    const auto inside = roads.At(-0.05, -0.05), outside = roads.At(0.1, 0.1);
    ASSERT_EQ(MDB_find_area_at(&w, &inside, &area, MDB_all_points, nullptr), MDB_ok);
    EXPECT_EQ(area.id, roads.IdOf(roads.park));
    EXPECT_EQ(MDB_find_area_at(&w, &outside, &area, MDB_all_points, nullptr), MDB_not_found);
    std::uint32_t ids[2] = {};
    ASSERT_EQ(MDB_find_areas_at(&w, &outside, &area, MDB_areas_by_distance | MDB_all_points, ids, nullptr, 0, 2),
              MDB_ok);
    EXPECT_EQ(ids[0], roads.IdOf(roads.park));
    EXPECT_EQ(ids[1], MDB_none);
    EXPECT_EQ(MDB_find_areas_at(&w, &outside, &area, MDB_all_points, ids, nullptr, 0, 2), MDB_not_found);
    EXPECT_EQ(ids[0], MDB_none);

    // The park's record says it runs past its subdivision's block: the walk fails, and so do the searches.
    const auto& s = w.subdivision;
    const std::size_t record = w.region.base + w.region.dataOffset + s.blockOffset + s.cursors[3].start;
    auto rgn = roads.written.files.at("12345678.RGN");
    rgn[record + 8] = '\xFF';
    mpl::MemoryMapsDatabase_t damaged{false, 16};
    for (const auto& [name, bytes] : roads.written.files)
        damaged.Add(name, name == "12345678.RGN" ? rgn : bytes);
    MDB_work_area_tag_type cut;
    ASSERT_EQ(MDB_open_map(&cut, "12345678", nullptr, &damaged), MDB_ok);
    EXPECT_EQ(MDB_find_areas_at(&cut, &inside, &area, MDB_all_points, ids, nullptr, 0, 2), MDB_error);
    EXPECT_EQ(MDB_find_area_at(&cut, &inside, &area, MDB_all_points, nullptr), MDB_error);
}

TEST(Searches, TheAreaAtAPointIsTheFirstOfTheWalkThatHoldsIt)
{
    mdb::testing::MemoryTile_t map;
    AddParkAndWood(map.tile);
    ASSERT_EQ(map.Open(), MDB_ok);
    MDB_feature_type area;
    std::vector<scposn_type> points(16);
    area.points = points.data();
    area.capacity = 16;
    const scposn_type inside{mapfixture::ToSemicircles(-0.05), mapfixture::ToSemicircles(-0.05)};
    // One slot: the walk stops at the park, and no further area is read into the record.
    std::uint8_t extra = 0x55;
    ASSERT_EQ(MDB_find_area_at_point(&map.w, &inside, &area, MDB_all_points, &extra), MDB_ok);
    EXPECT_EQ(area.id, map.IdOf(0));
    EXPECT_NE(extra, 0xFF);
    // Where no area holds the point, the first byte of the extra record says so.
    const scposn_type outside{mapfixture::ToSemicircles(0.05), mapfixture::ToSemicircles(0.05)};
    extra = 0x55;
    EXPECT_EQ(MDB_find_area_at_point(&map.w, &outside, &area, MDB_all_points, &extra), MDB_not_found);
    EXPECT_EQ(extra, 0xFF);
    std::uint32_t ids[3] = {};
    ASSERT_EQ(MDB_find_areas_at(&map.w, &inside, &area, MDB_all_points, ids, nullptr, 0, 3), MDB_ok);
    EXPECT_EQ(ids[0], map.IdOf(0));
    EXPECT_EQ(ids[1], map.IdOf(1));
    EXPECT_EQ(ids[2], MDB_none);
}

TEST(Searches, TheWalksLeaveTheProgressCallbackToTheSearchesAroundThem)
{
    mdb::testing::MemoryTile_t map;
    AddParkAndWood(map.tile);
    mdb::testing::AddFeature(map.tile, Kind_t::Line, 0x06, "MAIN ST", {{-0.1, 0.05}, {0.1, 0.05}});
    ASSERT_EQ(map.Open(), MDB_ok);
    static int asked = 0;
    asked = 0;
    map.w.progress = [](void*) -> std::uint32_t {
        ++asked;
        return 0;
    };
    MDB_feature_type feature;
    std::vector<scposn_type> points(16);
    feature.points = points.data();
    feature.capacity = 16;
    // A walk asks no one: an answer to stop ends only the searches that ask.
    ASSERT_EQ(MDB_first_line(&map.w, &feature, MDB_all_points, nullptr), MDB_ok);
    ASSERT_EQ(MDB_first_area(&map.w, &feature, MDB_all_points, nullptr), MDB_ok);
    EXPECT_EQ(feature.id, map.IdOf(0));
    EXPECT_EQ(asked, 0);
    // The search for the next area at a position asks before each step and goes on whatever the answer.
    const scposn_type inside{mapfixture::ToSemicircles(-0.05), mapfixture::ToSemicircles(-0.05)};
    ASSERT_EQ(MDB_find_next_area_at(&map.w, &inside, &feature, MDB_all_points, nullptr), MDB_ok);
    EXPECT_EQ(feature.id, map.IdOf(1));
    EXPECT_EQ(asked, 1);
    // Like the search for the first area, it walks nothing for a position outside the window.
    const MDB_rect_type window = map.w.window;
    map.w.window = map.w.bounds;
    const scposn_type beyond{mapfixture::ToSemicircles(50.0), mapfixture::ToSemicircles(50.0)};
    EXPECT_EQ(MDB_find_next_area_at(&map.w, &beyond, &feature, MDB_all_points, nullptr), MDB_not_found);
    EXPECT_EQ(asked, 1);
    map.w.window = window;

    // The search by distance asks before each area: stopped after the first, it has found that one; stopped before
    // any, it has found none.
    static int answers = 0;
    map.w.progress = [](void*) -> std::uint32_t { return answers-- > 0 ? 1 : 0; };
    std::uint32_t ids[3] = {};
    answers = 1;
    EXPECT_EQ(MDB_find_areas_at(&map.w, &inside, &feature, MDB_areas_by_distance | MDB_all_points, ids, nullptr, 0, 3),
              MDB_ok);
    EXPECT_EQ(ids[0], map.IdOf(0));
    EXPECT_EQ(ids[1], MDB_none);
    answers = 0;
    EXPECT_EQ(MDB_find_areas_at(&map.w, &inside, &feature, MDB_areas_by_distance | MDB_all_points, ids, nullptr, 0, 3),
              MDB_not_found);
    EXPECT_EQ(ids[0], MDB_none);
}

TEST(Searches, TheNearestPointOfARoadAndWhereOnItsSegmentItLies)
{
    Roads_t roads;
    ASSERT_EQ(roads.status, MDB_ok);
    auto& w = roads.w;
    const std::uint8_t level = w.currentLevel;
    MDB_select_level(&w, 18, 0);
    const std::uint8_t coarse = w.currentLevel;
    struct Case_t {
        int road;
        double lat, lon;
        std::uint32_t segment;
        std::uint16_t pair;
        std::uint8_t position;
    };
    // Main Street's one line: beyond its first point, beside its middle, beyond its last; High Street's second
    // segment; the one-way Lane.
    const Case_t cases[] = {{MainStreet, -0.12, 0.05, 0, 0, 0},
                            {MainStreet, 0.0, 0.051, 0, 0, 1},
                            {MainStreet, 0.12, 0.05, 0, 1, 2},
                            {HighStreet, 0.021, 0.1, 1, 0, 1},
                            {Lane, -0.13, 0.15, 0, 0, 1}};
    for (const auto& c : cases) {
        MDB_nearest_line_type result;
        roads.line.roadOffset = static_cast<std::uint32_t>(c.road);
        const auto position = roads.At(c.lat, c.lon);
        ASSERT_EQ(MDB_find_nearest_road_point(&w, &position, &roads.line, 0, &result), MDB_ok) << c.lat;
        EXPECT_EQ(result.id, c.segment) << c.lat;
        EXPECT_EQ(result.pairIndex, c.pair) << c.lat;
        EXPECT_EQ(result.position, c.position) << c.lat;
        EXPECT_LT(result.distance, MDB_none);
        EXPECT_EQ(w.currentLevel, coarse); // the level asked before comes back
    }
    // The one-way lane's direction is that of its nearest pair; two-way roads say 10.
    MDB_nearest_line_type result;
    roads.line.roadOffset = Lane;
    const auto nearLane = roads.At(-0.13, 0.15);
    ASSERT_EQ(MDB_find_nearest_road_point(&w, &nearLane, &roads.line, 0, &result), MDB_ok);
    EXPECT_EQ(result.direction, MDB_segment_direction(&result.start, &result.end));
    EXPECT_NE(result.direction, 10);
    roads.line.roadOffset = MainStreet;
    ASSERT_EQ(MDB_find_nearest_road_point(&w, &nearLane, &roads.line, 0, &result), MDB_ok);
    EXPECT_EQ(result.direction, 10);

    // A line that is no road, or a road beyond the road section, has no nearest road point.
    roads.line.roadOffset = MDB_none;
    EXPECT_EQ(MDB_find_nearest_road_point(&w, &nearLane, &roads.line, 0, &result), MDB_not_found);
    roads.line.roadOffset = 40;
    EXPECT_EQ(MDB_find_nearest_road_point(&w, &nearLane, &roads.line, 0, &result), MDB_not_found);
    EXPECT_EQ(w.currentLevel, coarse);
    w.currentLevel = level;
}

TEST(Searches, PointInPolygonAcross180Degrees)
{
    MDB_feature_type area;
    const std::int32_t west = mapfixture::ToSemicircles(179.9), east = mapfixture::ToSemicircles(-179.9);
    scposn_type corners[4] = {{0x100000, west}, {0x100000, east}, {-0x100000, east}, {-0x100000, west}};
    area.points = corners;
    area.count = 4;
    const scposn_type onMeridian{0, static_cast<std::int32_t>(0x80000000)};
    EXPECT_TRUE(MDB_point_in_polygon(&area, east, west, &onMeridian));
    const scposn_type away{0, 0};
    EXPECT_FALSE(MDB_point_in_polygon(&area, east, west, &away));
}

TEST(Searches, AnEdgesCrossingIsRoundedWithHalvesUpward)
{
    // The edge from (0, 0) to (10, 19) crosses latitude 5 at longitude 9.5, which counts as 10: at or east of a
    // position at 10, so that the position is outside; at 11 it is inside.
    scposn_type corners[4] = {{0, 0}, {10, 19}, {10, 100}, {0, 100}};
    MDB_feature_type area;
    area.points = corners;
    area.count = 4;
    const scposn_type onCrossing{5, 10}, beyond{5, 11};
    EXPECT_FALSE(MDB_point_in_polygon(&area, 100, 0, &onCrossing));
    EXPECT_TRUE(MDB_point_in_polygon(&area, 100, 0, &beyond));
}

} // namespace

namespace {

/// Reads everything of roads and extended objects that a tile holds; 99 for a walk that never ends.
MDB_status_type ReadRoadsAndSearch(mpl::MapsDatabaseIntf_t& database)
{
    MDB_work_area_tag_type w;
    if (auto status = MDB_open_map(&w, "12345678", nullptr, &database))
        return status;
    w.options = MDB_include_extended_areas | MDB_include_extended_lines;
    std::vector<scposn_type> storage(64), others(64);
    MDB_feature_type line, other;
    line.points = storage.data();
    line.capacity = 64;
    other.points = others.data();
    other.capacity = 64;
    int results = 0;
    for (auto s = MDB_first_line(&w, &line, MDB_all_points, nullptr); s == MDB_ok && results < 1000;
         s = MDB_next_line(&w, &line, MDB_all_points, nullptr))
        ++results;
    for (auto s = MDB_first_area(&w, &line, MDB_all_points, nullptr); s == MDB_ok && results < 1000;
         s = MDB_next_area(&w, &line, MDB_all_points, nullptr))
        ++results;
    for (std::uint32_t id = 0; id < 4; ++id) {
        MDB_road_type road;
        road.id = id;
        if (MDB_read_net_road(&w, &road, id & 1, &line, MDB_all_points) != MDB_ok)
            continue;
        for (auto s = MDB_first_road_segment(&w, &road, &line, MDB_all_points); s == MDB_ok && results < 1000;
             s = MDB_next_road_segment(&w, &road, &line, MDB_all_points))
            ++results;
        MDB_number_block_type block;
        if (MDB_read_road_numbers(&w, &road, &block, road.labelCount, nullptr) == MDB_ok)
            for (int i = 0; i < 16; ++i)
                if (MDB_next_number_stretch(&w, &block.first, 0) || MDB_next_side_item(&w, &block.zips))
                    break;
        MDB_road_request_type request;
        request.roadOffset = id;
        request.distance = 5000;
        MDB_address_type address;
        MDB_walk_road_position(&w, &line, 0, 0, &request, &address);
    }
    const scposn_type middle{0, 0};
    MDB_nearest_line_type nearest[2];
    MDB_address_type address;
    MDB_find_nearest_lines_ex(&w, &middle, &line, 0, nearest, 2, &address);
    MDB_junction_type junction;
    MDB_junction_entry_type entries[4];
    MDB_find_junctions_ex(&w, &line, &other, &middle, 0, &junction, entries, 4, 1 | MDB_junction_crossings);
    MDB_point_row_type rows[3];
    MDB_point_type current;
    MDB_find_nearest_points(&w, &middle, &current, rows, 3, nullptr);
    return results >= 1000 ? 99 : MDB_ok;
}

TEST(DamagedRoads, GiveAStatusAndNeverLoseTheirWay)
{
    Roads_t roads;
    auto tile = roads.tile;
    mapfixture::Feature_t reef;
    reef.kind = Kind_t::ExtendedArea;
    reef.type = 0x86;
    reef.subtype = 19;
    reef.attributes = std::string("\xE1\x21", 2) + std::string(16, '\x01');
    reef.points = {{0.05, 0.05}, {0.05, 0.1}, {0.1, 0.1}};
    tile.features.push_back(reef);
    const auto container = mapfixture::WriteContainer(mapfixture::WriteTile(tile), "12345678");
    const auto run = [&](const std::string& bytes) {
        mpl::MemoryMapsDatabase_t database{true, 7};
        database.Add("12345678.GMP", bytes);
        EXPECT_NE(ReadRoadsAndSearch(database), 99u);
    };
    run(container);
    for (std::size_t length = 0; length < container.size(); length += 5)
        run(container.substr(0, length));
    for (std::size_t at = 0; at < container.size(); ++at)
        for (const unsigned char value : {0x00, 0xFF, 0x81}) {
            auto altered = container;
            altered[at] = static_cast<char>(value);
            run(altered);
        }
}

} // namespace
