#include "mdb/Nodes.h"
#include "mdb/Features.h"
#include "mdb/RoadShapes.h"

#include "TileParts.h"

#include "mdb/testing/Nodes.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using mapfixture::NodArc_t;
using mapfixture::NodLevel_t;
using mapfixture::NodNode_t;
using mapfixture::NodRoad_t;
using mdb::testing::ByteOf;
using mdb::testing::WithRoom;

/// A position as the walker gives it at a level of 24 bits: in units of 2^8.
scposn_type At(double lat, double lon)
{
    const auto round = [](double degrees) {
        return static_cast<std::int32_t>(std::llround(mapfixture::ToSemicircles(degrees) / 256.0) * 256);
    };
    return {round(lat), round(lon)};
}

/// A tile of one road line (so that it has a NET subfile) with the node subfile of `nod`.
struct Nodes_t {
    explicit Nodes_t(const mapfixture::Nod_t& description, std::string nodBytes = {}, std::uint32_t treeFlags = 0)
    {
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        tile.treeFlags = treeFlags;
        tile.roads.resize(1);
        tile.roads[0].labels = {"MAIN ST"};
        mapfixture::Feature_t road;
        road.kind = mapfixture::Kind_t::Line;
        road.type = 6;
        road.points = {{0.0, 0.0}, {0.01, 0.01}};
        road.road = 0;
        tile.features.push_back(road);
        auto written = mapfixture::WriteTile(tile);
        written.files["12345678.NOD"] = nodBytes.empty() ? mapfixture::WriteNod(description) : std::move(nodBytes);
        layout = mapfixture::LayOutNod(description);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        EXPECT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
    }

    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    mapfixture::NodLayout_t layout;
};

/// Road 0 runs through nodes 0, 1 and 2 at level 0, and on through its node table into node 3 of road 1.
mapfixture::Nod_t TwoRoads()
{
    mapfixture::Nod_t nod;
    NodRoad_t first;
    first.reference = {0.0, 0.0};
    first.netBase = 100;
    NodLevel_t detailed;
    detailed.classByte = 0x0B; // bit 3: one way
    detailed.netValue = 101;
    detailed.firstNode = 0;
    detailed.speed = 5;
    NodLevel_t coarse = detailed;
    coarse.netValue = 105;
    coarse.singleSegment = false;
    coarse.moreLevels = true;
    first.levels = {detailed, coarse};
    first.nodeTable = {3};
    first.classes = {{0, 3}, {1, 5}};
    nod.roads.push_back(first);
    NodRoad_t second;
    second.reference = {0.01, 0.01};
    NodLevel_t only;
    only.netValue = 7;
    only.firstNode = 3;
    second.levels = {only};
    second.classes = {{0, 4}};
    nod.roads.push_back(second);

    NodNode_t n0{0, {0.001, 0.001}};
    n0.arcs = {NodArc_t{1, 0, true, false, 1}};
    NodNode_t n1{0, {0.002, 0.003}};
    // A kind-0 arc back, then the road's arc on: only the first kind-1 arc after the group level is the road's.
    n1.arcs = {NodArc_t{0, 0, false, false, 0}, NodArc_t{1, -1, false, false, 2, true, 0}};
    NodNode_t n2{0, {0.004, 0.002}};
    n2.tableLinks = true;
    n2.arcs = {NodArc_t{1, 0, false, true, 0}};
    NodNode_t n3{1, {0.011, 0.012}};
    n3.arcs = {NodArc_t{2}};
    nod.nodes = {n0, n1, n2, n3};
    return nod;
}

TEST(Nodes, TheWalkerStepsAlongTheRoadsArcsAndIntoTheNextRoadThroughTheNodeTable)
{
    const auto nod = TwoRoads();
    Nodes_t map(nod);
    MDB_node_walker_type walker;
    ASSERT_EQ(MDB_first_node_arc(&map.w, 0, 0, &walker), MDB_ok);
    EXPECT_EQ(walker.classRecord.roadClass, 3);
    EXPECT_EQ(walker.entry.netValue, 101u);
    EXPECT_TRUE(walker.singleSegment);
    EXPECT_FALSE(walker.moreLevels);
    std::vector<scposn_type> seen{walker.node.position};
    EXPECT_EQ(walker.node.number, static_cast<std::int32_t>(map.layout.nodes[0]));
    EXPECT_EQ(walker.arc.flags & MDB_arc_shape_follows, MDB_arc_shape_follows);
    MDB_status_type status = MDB_ok;
    while ((status = MDB_next_node_arc(&walker)) == MDB_ok)
        seen.push_back(walker.node.position);
    EXPECT_EQ(status, MDB_not_found);
    const std::vector<scposn_type> expected{At(0.001, 0.001), At(0.002, 0.003), At(0.004, 0.002), At(0.011, 0.012)};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].lat, expected[i].lat) << i;
        EXPECT_EQ(seen[i].lon, expected[i].lon) << i;
    }
    EXPECT_EQ(walker.road.road, 1u);
}

TEST(Nodes, LevelEntriesClassRecordsAndRoadLevelsDecode)
{
    auto nod = TwoRoads();
    nod.roads[0].classBitByte = 0b101000; // class bits at flag positions 20 and 22
    nod.roads[0].levels[1].classBits = 0b10;
    nod.roads[0].classBitBlock = {0x03, 0x01};
    nod.roads[0].depositMask = 0x00000C00; // an entry's two low bits go to bits 10 and 11
    nod.roads[0].levels[1].classBitEntry = 1;
    Nodes_t map(nod);
    MDB_node_road_type road;
    ASSERT_EQ(MDB_get_node_road(&map.w.nod, 0, &road), MDB_ok);
    EXPECT_EQ(road.record, map.layout.roads[0]);
    EXPECT_EQ(road.levels, 2);
    MDB_node_level_type entry;
    ASSERT_EQ(MDB_decode_node_level(&map.w.nod, &road, 1, &entry, true, true), MDB_ok);
    EXPECT_EQ(entry.netValue, 105u);
    EXPECT_EQ(entry.firstNode, static_cast<std::int32_t>(map.layout.nodes[0]));
    EXPECT_EQ(entry.flags & 0xFF, 0x0Bu);
    EXPECT_EQ(entry.flags >> 8 & 0xF, 5u);
    EXPECT_EQ(entry.flags & (1u << 20 | 1u << 22), 1u << 22);
    EXPECT_EQ(entry.flags & (MDB_node_external | MDB_node_single_segment | MDB_node_more_levels),
              MDB_node_external | MDB_node_more_levels);
    EXPECT_EQ(entry.classBits, 0xC00u);
    EXPECT_EQ(MDB_read_class_bits(&map.w.nod, &road, 2), 0x400u);
    EXPECT_EQ(MDB_read_class_bits(&map.w.nod, &road, 0), 0u);
    EXPECT_EQ(MDB_decode_node_level(&map.w.nod, &road, 2, &entry, true, true), MDB_error);

    MDB_node_class_type roadClass;
    ASSERT_EQ(MDB_find_level_class(&map.w.nod, &road, 0, &roadClass), MDB_ok);
    EXPECT_EQ(roadClass.roadClass, 3);
    EXPECT_EQ(roadClass.nextLevel, 1);
    // A level above the last record's lowest uses the last record, bounded by the road's level count.
    ASSERT_EQ(MDB_find_level_class(&map.w.nod, &road, 4, &roadClass), MDB_ok);
    EXPECT_EQ(roadClass.roadClass, 5);
    EXPECT_EQ(roadClass.lowestLevel, 1);
    EXPECT_EQ(roadClass.nextLevel, 2);

    struct Case_t {
        std::uint32_t netValue;
        MDB_status_type status;
        std::uint32_t level;
    };
    for (const auto& c : {Case_t{101, MDB_ok, 0}, Case_t{104, MDB_ok, 0}, Case_t{105, MDB_ok, 1},
                          Case_t{900, MDB_ok, 1}, Case_t{100, MDB_error, 0}}) {
        std::uint32_t level = 99, segments = 0;
        EXPECT_EQ(MDB_find_road_level(&map.w, c.netValue, 0, &level, c.level == 0 ? &segments : nullptr), c.status)
            << c.netValue;
        if (c.status == MDB_ok) {
            EXPECT_EQ(level, c.level) << c.netValue;
            if (c.level == 0)
                EXPECT_EQ(segments, 1u);
        }
    }

    // Positions to roads: each road's range runs from the record before it to its own.
    std::uint32_t range[3] = {};
    ASSERT_EQ(MDB_find_node_road_number(&map.w.nod, map.layout.nodes[3], range), MDB_ok);
    EXPECT_EQ(range[2], 1u);
    ASSERT_EQ(MDB_find_node_road_number(&map.w.nod, map.layout.nodes[1], range), MDB_ok);
    EXPECT_EQ(range[2], 0u);
    EXPECT_EQ(MDB_find_node_road_number(&map.w.nod, map.layout.roads[1] + 1, range), MDB_error);
}

TEST(Nodes, TheTypeFilterAndTheWalkersLevelChooseTheRoadsArc)
{
    const auto nod = TwoRoads();
    Nodes_t map(nod);
    MDB_node_walker_type walker;
    mpl::Criteria_t filter;
    const std::uint16_t wanted[] = {7};
    MDB_set_type_filter(&filter, wanted, 1);
    map.w.activeFilter = &filter;
    EXPECT_EQ(MDB_first_node_arc(&map.w, 0, 0, &walker), MDB_not_found);
    map.w.activeFilter = nullptr;
    // At level 1 no arc of node 0 has group level 1: the road ends at its first node.
    ASSERT_EQ(MDB_first_node_arc(&map.w, 0, 1, &walker), MDB_ok);
    EXPECT_EQ(walker.classRecord.roadClass, 5);
    EXPECT_EQ(walker.arc.target, -1);
    EXPECT_EQ(MDB_next_node_arc(&walker), MDB_not_found);
    // Without a level the arc is the one whose group level's entry names the road's NET value.
    walker.level = -1;
    ASSERT_EQ(MDB_find_node_arc(&walker), MDB_ok);
    EXPECT_EQ(walker.arc.target, -1); // level 1's value is 105, the arc's group level 0 has 101
    walker.entry.netValue = 101;
    ASSERT_EQ(MDB_find_node_arc(&walker), MDB_ok);
    EXPECT_EQ(walker.arc.target, static_cast<std::int32_t>(map.layout.nodes[1]));
}

TEST(Nodes, ANodeIsRoundedToItsLevelsBitsWhateverTheTreeFlagsWordHoldsInBits11To13)
{
    const auto nod = TwoRoads();
    std::vector<scposn_type> starts;
    for (const std::uint32_t treeFlags : {0u, 7u << 11}) {
        Nodes_t map(nod, {}, treeFlags);
        MDB_node_walker_type walker;
        ASSERT_EQ(MDB_first_node_arc(&map.w, 0, 1, &walker), MDB_ok) << treeFlags;
        starts.push_back(walker.node.position);
    }
    // Level 1 has 18 bits: node 0 lies on the grid of 2^14.
    EXPECT_EQ(starts[0].lat % (1 << 14), 0);
    EXPECT_EQ(starts[1].lat, starts[0].lat);
    EXPECT_EQ(starts[1].lon, starts[0].lon);
}

TEST(Nodes, PackedArcListsAndNarrowTableRelativeLinks)
{
    mapfixture::Nod_t nod;
    NodRoad_t road;
    NodLevel_t level;
    level.firstNode = 0;
    road.levels = {level};
    nod.roads.push_back(road);
    // Packed heads: 0xE0 is the last head, of kind 1 with a group level (0) and a link: 9 bits of which the low 3
    // are width code 0, the rest the low 6 bits of +9 (the next node), then 1 more bit.
    NodNode_t p0{0, {0.0, 0.0}};
    p0.oneByteHeads = false;
    p0.packedArcs = std::string("\xE0\x00\x48\x00", 4);
    // A relative link of width code 0 with table links reads 1 + 1 more bits: -9 back to the first node.
    NodNode_t p1{0, {0.001, 0.0}};
    p1.tableLinks = true;
    p1.arcs = {NodArc_t{1, 0, false, false, 0, false, 0}};
    nod.nodes = {p0, p1};
    Nodes_t map(nod);
    ASSERT_EQ(map.layout.nodes[1], 9u);
    MDB_node_walker_type walker;
    ASSERT_EQ(MDB_first_node_arc(&map.w, 0, 0, &walker), MDB_ok);
    EXPECT_EQ(walker.arc.target, 9);
    EXPECT_EQ(walker.arc.flags & MDB_arc_relative, MDB_arc_relative);
    ASSERT_EQ(MDB_next_node_arc(&walker), MDB_ok);
    EXPECT_EQ(walker.node.position.lat, At(0.001, 0).lat);
    EXPECT_EQ(walker.arc.target, 0);
    // A packed head whose bits 4-6 are below 3 ends the list.
    std::string bytes = mapfixture::WriteNod(nod);
    bytes[127 + 5] = '\x20';
    Nodes_t ended(nod, bytes);
    ASSERT_EQ(MDB_first_node_arc(&ended.w, 0, 0, &walker), MDB_ok);
    EXPECT_EQ(walker.arc.target, -1);
}

TEST(Nodes, DamagedRecordsFailWithoutReadingOutsideTheNodeData)
{
    const auto nod = TwoRoads();
    const std::string good = mapfixture::WriteNod(nod);
    const auto layout = mapfixture::LayOutNod(nod);
    MDB_node_walker_type walker;
    {
        Nodes_t map(nod);
        EXPECT_EQ(MDB_first_node_arc(&map.w, 2, 0, &walker), MDB_error); // no road 2
        EXPECT_EQ(MDB_first_node_arc(&map.w, 0, 5, &walker), MDB_error); // no such level
    }
    {
        // The index names a record beyond the node data.
        std::string bytes = good;
        const std::size_t index = bytes.size() - 4;
        bytes[index] = '\xFF';
        bytes[index + 1] = '\x7F';
        Nodes_t map(nod, bytes);
        EXPECT_EQ(MDB_first_node_arc(&map.w, 0, 0, &walker), MDB_error);
    }
    {
        // Size code 7 of the first node.
        std::string bytes = good;
        bytes[127 + layout.nodes[0]] = '\x27';
        Nodes_t map(nod, bytes);
        EXPECT_EQ(MDB_first_node_arc(&map.w, 0, 0, &walker), MDB_error);
    }
    {
        // A level count that the record's bytes cannot hold.
        std::string bytes = good;
        bytes[127 + layout.roads[1] + 16] = '\xFF';
        Nodes_t map(nod, bytes);
        EXPECT_EQ(MDB_first_node_arc(&map.w, 1, 0, &walker), MDB_error);
    }
    for (std::size_t cut = 127; cut < good.size(); cut += 7) {
        Nodes_t map(nod, good.substr(0, cut));
        if (MDB_first_node_arc(&map.w, 0, 0, &walker) == MDB_ok)
            for (int i = 0; i < 8 && MDB_next_node_arc(&walker) == MDB_ok; ++i) {
            }
    }
}

TEST(Nodes, ASingleSegmentRoadWithoutCoarserShapesShowsItsNodesAtEveryLevelOfIt)
{
    // One road of two levels, each a single segment of node points from node 0 to node 1, with no shape blocks
    // for coarser levels: its nodes are its shape at both.
    mapfixture::Nod_t nod;
    NodRoad_t road;
    road.reference = {0.0, 0.0};
    NodLevel_t level;
    level.firstNode = 0;
    road.levels = {level, level};
    road.classes = {{0, 3}};
    nod.roads.push_back(road);
    NodNode_t from{0, {0.001, 0.001}};
    from.arcs = {NodArc_t{1, 0, false, false, 1}, NodArc_t{1, 1, false, false, 1}};
    NodNode_t to{0, {0.002, 0.003}};
    to.arcs = {NodArc_t{2}};
    nod.nodes = {from, to};
    Nodes_t map(nod);
    for (const std::int32_t roadLevel : {0, 1})
        for (const std::uint32_t segment : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "level " << roadLevel << ", segment " << segment);
            MDB_node_walker_type walker;
            ASSERT_EQ(MDB_first_node_arc(&map.w, 0, roadLevel, &walker), MDB_ok);
            ASSERT_TRUE(walker.singleSegment);
            ASSERT_FALSE(walker.moreLevels);
            walker.segment = segment;
            std::vector<scposn_type> points(8);
            auto line = WithRoom(points);
            ASSERT_EQ(MDB_read_road_shape(&map.w, &walker, &line, MDB_all_points),
                      segment == 0 ? MDB_ok : MDB_not_found);
            if (segment != 0)
                continue;
            // The nodes as the walker gives them at that level, rounded to its bits.
            MDB_node_walker_type nodes;
            ASSERT_EQ(MDB_first_node_arc(&map.w, 0, roadLevel, &nodes), MDB_ok);
            const scposn_type first = nodes.node.position;
            ASSERT_EQ(MDB_next_node_arc(&nodes), MDB_ok);
            ASSERT_EQ(line.count, 2u);
            EXPECT_EQ(points[0], first);
            EXPECT_EQ(points[1], nodes.node.position);
            if (roadLevel == 0)
                EXPECT_EQ(points[1], At(0.002, 0.003));
        }
}

TEST(Nodes, ALevelEntryGivesTheValueOfTheTwoByteEntryThatItNames)
{
    // A road record of one internal level whose entry names 2-byte entry n of three: a 12-bit head, an 8-bit NET
    // value, then n in 2 bits (the width of the entry count).
    for (const std::uint32_t n : {0u, 1u, 3u}) {
        MDB_node_road_type road;
        road.record = 0;
        road.flags = 0x800;
        road.levels = 1;
        road.levelEntryBits = 22;
        road.shortCount = 3;
        const std::uint32_t entry = 0x0B | 0xA5u << 12 | n << 20;
        road.bytes = {ByteOf(entry, 0), ByteOf(entry, 1), ByteOf(entry, 2), 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A};
        road.shortEntries = 3;
        MDB_nod_state_type nod;
        MDB_node_level_type level;
        ASSERT_EQ(MDB_decode_node_level(&nod, &road, 0, &level, true, false), MDB_ok) << n;
        EXPECT_EQ(level.netValue, 0xA5u) << n;
        const std::uint32_t expected[] = {0, 0x1234, 0x5678, 0x9ABC};
        EXPECT_EQ(level.shortEntry, expected[n]) << "entry " << n << ", 0 naming none";
    }
}

} // namespace
