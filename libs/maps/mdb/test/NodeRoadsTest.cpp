/*
 * Builds a small map in memory whose one road gets its shape from routing nodes, and checks that
 * the line walk, the segment walk, the label calls and the node item list agree about it.
 * NodeRoads_t writes the subfiles, opens the map and lends the line record a point array, which
 * later reads overwrite. Expected shapes are kept as two constant segments that join at a common
 * node. The last test runs WalkRoads over cut and altered copies of the same map, where only a
 * walk that does not end counts as a failure.
 */
#include "mdb/Extended.h"
#include "mdb/Labels.h"
#include "mdb/Nodes.h"
#include "mdb/RoadShapes.h"
#include "mdb/Roads.h"

#include "TileParts.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using mdb::testing::ByteOf;

scposn_type At(double lat, double lon)
{
    // Rounding to multiples of 256 leaves the low 8 of 32 bits zero, as at a level of 24 bits:
    // 1000 / 256 is 3.9, so 1000 becomes 4 * 256 = 1024. The lowest bit is therefore free for the
    // node mark tested below.
    const auto round = [](double degrees) {
        return static_cast<std::int32_t>(std::llround(mapfixture::ToSemicircles(degrees) / 256.0) * 256);
    };
    return {round(lat), round(lon)};
}

// Moves in whole steps of the 24-bit grid, so the result stays on it: (-1, 3) takes 256 from the
// latitude and adds 768 to the longitude.
scposn_type Moved(scposn_type p, int lat, int lon)
{
    return {p.lat + lat * 256, p.lon + lon * 256};
}

/// NET road 0 is reached through routing road 0, which runs through four nodes in two segments: the first of
/// two node steps, the second coded with two shape points after its first node.
struct NodeRoads_t {
    NodeRoads_t()
    {
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        mdb::testing::AddRoadThroughNodes(tile);
        written = mapfixture::WriteTile(tile);
        // The region and node subfiles must be completed here, before the loop hands the files to
        // the database and the map is opened from it.
        mdb::testing::AppendTableStore(written.files["12345678.RGN"], mdb::testing::CodeTable);
        written.files["12345678.NOD"] = mdb::testing::RoadThroughNodesNod();
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        // An ASSERT macro returns from its function, which a constructor does not allow, so a
        // failed open is only recorded and the test body still runs.
        EXPECT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        // The record points into this object's own array, so a copied NodeRoads_t would still read
        // into the array of the first.
        line.points = points;
        line.capacity = 16;
    }

    // Copies the points out, because the next read into the same line overwrites them. The count
    // is that of the last read.
    std::vector<scposn_type> Points() const { return {points, points + line.count}; }

    mapfixture::Written_t written;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    scposn_type points[16];
    MDB_feature_type line;
};

void ExpectPoints(const std::vector<scposn_type>& got, const std::vector<scposn_type>& wanted)
{
    // Ends only this helper, not the calling test, when the sizes differ. It keeps the loop from
    // indexing past the end of the shorter list.
    ASSERT_EQ(got.size(), wanted.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].lat, wanted[i].lat) << i;
        EXPECT_EQ(got[i].lon, wanted[i].lon) << i;
    }
}

const std::vector<scposn_type> FirstSegment{At(0.001, 0.001), At(0.002, 0.003), At(0.004, 0.002)};
// Starts with the point that ends FirstSegment, since both segments include the node between them.
// The two moved points are the coded shape points, and the last is the road's fourth node.
const std::vector<scposn_type> SecondSegment{At(0.004, 0.002), Moved(At(0.004, 0.002), -1, 1),
                                             Moved(At(0.004, 0.002), -1, 3), At(0.005, 0.005)};

TEST(NodeRoads, TheLineWalkHandsOutTheRoadsOfTheSubdivisionsNodeItems)
{
    NodeRoads_t map;
    MDB_reset_search_state(&map.w);
    // What an extended line before it decoded is not handed out with the road.
    MDB_object_attributes_type decoded;
    decoded.attributeClass = 7;
    map.line.decoded = &decoded;
    ASSERT_EQ(MDB_first_line(&map.w, &map.line, MDB_all_points, nullptr), MDB_ok);
    EXPECT_EQ(decoded.attributeClass, MDB_object_attributes_type{}.attributeClass);
    map.line.decoded = nullptr;
    EXPECT_EQ(map.line.id, 3u << 16 | 0x2000 | 1);
    EXPECT_EQ(map.line.type, 6);
    // Offset 0 is a real road here, not a sign of none: the other tests read the road with id 0.
    EXPECT_EQ(map.line.roadOffset, 0u);
    ExpectPoints(map.Points(), FirstSegment);
    EXPECT_EQ(MDB_next_line(&map.w, &map.line, MDB_all_points, nullptr), MDB_not_found);

    // Read again by its identifier, from another level.
    MDB_select_level(&map.w, 18, 0);
    // Clearing the record also drops its buffer, so the points and the capacity have to be set
    // again before the read.
    map.line = {};
    map.line.points = map.points;
    map.line.capacity = 16;
    map.line.id = 3u << 16 | 0x2000 | 1;
    ASSERT_EQ(MDB_get_line(&map.w, &map.line, MDB_all_points, nullptr), MDB_ok);
    // The points are still on the 256 grid although the 18-bit level is selected, so the
    // identifier, not the selected level, decides the precision.
    ExpectPoints(map.Points(), FirstSegment);
    map.line.id = 3u << 16 | 0x2000 | 2;
    EXPECT_EQ(MDB_get_line(&map.w, &map.line, MDB_all_points, nullptr), MDB_not_found);
}

TEST(NodeRoads, TheSegmentWalkReadsEachSegmentThroughTheRoutingNodes)
{
    NodeRoads_t map;
    MDB_road_type road;
    road.id = 0;
    ASSERT_EQ(MDB_read_net_road(&map.w, &road, false, nullptr, 0), MDB_ok);
    std::vector<std::vector<scposn_type>> segments;
    MDB_status_type status = MDB_first_road_segment(&map.w, &road, &map.line, MDB_all_points);
    for (; status == MDB_ok; status = MDB_next_road_segment(&map.w, &road, &map.line, MDB_all_points))
        segments.push_back(map.Points());
    // The walk has to stop because it ran out of segments. Any other status would also leave the
    // loop, so it is checked apart from the count.
    EXPECT_EQ(status, MDB_not_found);
    EXPECT_EQ(road.segmentCount, 2);
    ASSERT_EQ(segments.size(), 2u);
    ExpectPoints(segments[0], FirstSegment);
    ExpectPoints(segments[1], SecondSegment);

    // Reversed, the walk starts at the last segment; a segment by index keeps the walk where it was.
    MDB_road_type reversed;
    reversed.id = 0;
    ASSERT_EQ(MDB_read_net_road(&map.w, &reversed, true, nullptr, 0), MDB_ok);
    ASSERT_EQ(MDB_first_road_segment(&map.w, &reversed, &map.line, MDB_all_points), MDB_ok);
    // Reversal turns the order of the segments only: the points inside the segment still run in
    // their forward order.
    ExpectPoints(map.Points(), SecondSegment);
    // The index counts in the direction of the road as read, so index 1 of the reversed road is
    // the forward road's segment 0.
    ASSERT_EQ(MDB_get_road_segment(&map.w, &reversed, 1, &map.line, MDB_all_points), MDB_ok);
    ExpectPoints(map.Points(), FirstSegment);
    // The walk had handed out index 0 only, so it goes on with index 1 and gives the same segment
    // again. Had the indexed read moved the walk, this call would find nothing.
    ASSERT_EQ(MDB_next_road_segment(&map.w, &reversed, &map.line, MDB_all_points), MDB_ok);
    ExpectPoints(map.Points(), FirstSegment);
    EXPECT_EQ(MDB_next_road_segment(&map.w, &reversed, &map.line, MDB_all_points), MDB_not_found);

    std::uint32_t index = 0;
    EXPECT_EQ(MDB_find_segment_index(&map.w, &road, 3u << 16 | 0x2000 | 1, &index), MDB_ok);
    EXPECT_EQ(index, 1u);
    // Without the 0x2000 bit the same number is an error, not merely an identifier that was not
    // found.
    EXPECT_EQ(MDB_find_segment_index(&map.w, &road, 3u << 16 | 1, &index), MDB_error);
}

TEST(NodeRoads, NodePointsAreMarkedWhenAskedAndTheRoadsLastPointIsNot)
{
    NodeRoads_t map;
    MDB_road_type road;
    road.id = 0;
    ASSERT_EQ(MDB_read_net_road(&map.w, &road, false, nullptr, 0), MDB_ok);
    // The mark is the lowest bit of the latitude, which is zero in an unmarked 24-bit point.
    // ExpectPoints compares whole values, so it suits only reads made without this flag.
    ASSERT_EQ(MDB_get_road_segment(&map.w, &road, 1, &map.line, MDB_all_points | MDB_mark_node_points), MDB_ok);
    ASSERT_EQ(map.line.count, 4u);
    EXPECT_EQ(map.points[0].lat & 1, 0); // the first point keeps no mark
    EXPECT_EQ(map.points[1].lat & 1, 0); // a shape point
    EXPECT_EQ(map.points[3].lat & 1, 0); // the road's last point
    ASSERT_EQ(MDB_get_road_segment(&map.w, &road, 0, &map.line, MDB_all_points | MDB_mark_node_points), MDB_ok);
    ASSERT_EQ(map.line.count, 3u);
    EXPECT_EQ(map.points[1].lat & 1, 1);
    // The same node starts segment 1, where it has no mark: a node between two segments is marked
    // only as the end of the earlier one.
    EXPECT_EQ(map.points[2].lat & 1, 1); // not the road's last: the next segment goes on from it
    // Fewer points than the shape has: the first ones, bounds over what was read.
    ASSERT_EQ(MDB_get_road_segment(&map.w, &road, 1, &map.line, 2), MDB_ok);
    EXPECT_EQ(map.line.count, 2u);
}

TEST(NodeRoads, WithoutTwoPointsWantedNoShapeIsReadAndTheBoundsAreTheWorld)
{
    // Only the first node is at hand without the shape, and it starts segment 0 alone: no segment gets it as a point.
    for (const std::uint32_t detail : {0u, 1u})
        for (const std::uint32_t segment : {0u, 1u}) {
            // A new map for each of the four combinations, so that no walk state or points from an
            // earlier read can affect the result.
            NodeRoads_t map;
            MDB_road_type road;
            road.id = 0;
            ASSERT_EQ(MDB_read_net_road(&map.w, &road, false, nullptr, 0), MDB_ok);
            ASSERT_EQ(MDB_get_road_segment(&map.w, &road, segment, &map.line, detail), MDB_ok);
            EXPECT_EQ(map.line.count, 0u) << detail << " " << segment;
            EXPECT_EQ(map.line.bounds.north, MDB_world_rect.north);
            EXPECT_EQ(map.line.bounds.west, MDB_world_rect.west);
            // The type is filled in even though no points are read.
            EXPECT_EQ(map.line.type, 6);
        }
}

TEST(NodeRoads, TheLabelsOfARoadReachedThroughTheNodesComeFromItsWholeRecord)
{
    NodeRoads_t map;
    std::uint32_t labels[4] = {};
    // Starts at a value other than the expected 0, so the check shows that the call wrote it.
    std::uint32_t classWord = 99;
    ASSERT_EQ(MDB_read_road_label_ids(0, 4, labels, &classWord, &map.w), MDB_ok);
    EXPECT_EQ(classWord, 0u);
    char text[32] = {};
    ASSERT_EQ(MDB_read_label(&map.w, labels[0], text, sizeof text, MDB_label_narrow, nullptr), MDB_ok);
    EXPECT_STREQ(text, "NODE RD");
    // Places beyond the road's one label are overwritten with MDB_none; they were 0 before the
    // call.
    EXPECT_EQ(labels[1], MDB_none);
    EXPECT_EQ(labels[3], MDB_none);
    std::uint32_t one = 0;
    // Room for one label gives not found, even though the road has just one and the call with room
    // for four succeeds.
    EXPECT_EQ(MDB_read_road_label_ids(0, 1, &one, nullptr, &map.w), MDB_not_found);
    EXPECT_EQ(MDB_read_road_label_ids(MDB_none, 0, &one, nullptr, &map.w), MDB_not_found);
    // The plain reading of the map answers with the same labels.
    std::uint32_t plain[4] = {};
    ASSERT_EQ(MDB_read_road_labels(&map.w, 0, MDB_none, 4, plain, nullptr), MDB_ok);
    EXPECT_EQ(plain[0], labels[0]);
}

TEST(NodeRoads, ARoadsSegmentCountsInItsNetRecordNameNoLinesOfItsOwn)
{
    NodeRoads_t map;
    // The record's count byte (after one label, the flags and the length) says one segment, whose reference is 0.
    auto net = map.written.files.at("12345678.NET");
    const std::size_t record = 100 + 128;
    // The offset is fixed by the tile's layout: 228 + 7 = 235. If the layout changes, the test
    // stops here instead of altering some other byte.
    ASSERT_EQ(static_cast<unsigned char>(net[record + 7]), 0x80);
    net[record + 7] = '\x81';
    // The map is closed before its NET file is replaced, and opened again so that the changed
    // record is the one read.
    MDB_close_map(&map.w);
    map.database.Add("12345678.NET", net);
    ASSERT_EQ(MDB_open_map(&map.w, "12345678", nullptr, &map.database), MDB_ok);
    MDB_road_type road;
    road.id = 0;
    ASSERT_EQ(MDB_read_net_road(&map.w, &road, false, &map.line, MDB_all_points), MDB_ok);
    // This read is given a line and asks for all points, yet the bounds stay the whole world,
    // because the counted reference adds no line.
    EXPECT_EQ(road.bounds.north, MDB_world_rect.north);
    ASSERT_EQ(MDB_first_road_segment(&map.w, &road, &map.line, MDB_all_points), MDB_ok);
    ExpectPoints(map.Points(), FirstSegment);
}

/// Walks every level's lines with their roads' segments; 99 when a walk does not end.
MDB_status_type WalkRoads(mpl::MapsDatabaseIntf_t& database, int* found = nullptr)
{
    MDB_work_area_tag_type w;
    if (auto status = MDB_open_map(&w, "12345678", nullptr, &database))
        return status;
    scposn_type storage[64];
    MDB_feature_type line, segment;
    line.points = storage;
    line.capacity = 64;
    // Copies the pointer too, so both records share one storage and reading a segment overwrites
    // the line's points. Only the line's roadOffset is used, and it is taken before that.
    segment = line;
    for (const std::uint8_t bits : {24, 18, 16}) {
        MDB_reset_search_state(&w);
        MDB_select_level(&w, bits, 0);
        int results = 0;
        // The count goes up in the loop header, so a road that cannot be read and is skipped by
        // continue still counts towards the limit of 1000.
        for (auto s = MDB_first_line(&w, &line, MDB_all_points | MDB_mark_node_points, nullptr);
             s == MDB_ok && results < 1000; s = MDB_next_line(&w, &line, MDB_all_points, nullptr), ++results) {
            MDB_road_type road;
            road.id = line.roadOffset;
            // The lowest bit of the count makes every second line's road be read reversed, so
            // damaged data meets both directions.
            if (MDB_read_net_road(&w, &road, results & 1, nullptr, 0) != MDB_ok)
                continue;
            int segments = 0;
            for (auto t = MDB_first_road_segment(&w, &road, &segment, MDB_all_points); t == MDB_ok && segments < 1000;
                 t = MDB_next_road_segment(&w, &road, &segment, MDB_all_points))
                ++segments;
            if (segments >= 1000)
                return 99;
            if (found)
                *found += segments;
        }
        if (results >= 1000)
            return 99;
    }
    // An error that ends a line or segment walk early is not passed on: apart from 99, only a
    // failed open gives another status.
    return MDB_ok;
}

TEST(NodeRoads, TheItemListReadsItsThreeKindsOfItemsGroupByGroup)
{
    NodeRoads_t map;
    auto& w = map.w;
    MDB_reset_search_state(&w);
    // Puts the work area into a real subdivision first. The test then swaps in its own bytes for
    // the block and the item list's cursor.
    ASSERT_EQ(MDB_first_line(&w, &map.line, MDB_all_points, nullptr), MDB_ok);
    ASSERT_EQ(MDB_node_road_count(&w.nod), 1u); // one byte of node index
    // Three 10-bit items: arc 0x33 with flag 1 + 1, arc 0x44 with flag 0 + 1, arc 0xFF with flag 3 + 1.
    const std::uint32_t tenBit = 0x133 | 0x044 << 10 | 0x3FF << 20;
    // Group 1: 13 bytes; counts of 4, 10 and 8 bits (2 one-byte items, 3 ten-bit ones, 1 two-byte one) for node 5.
    // Group 2: 4 bytes; one 1-byte item for node 6. The width byte's two spare bits are set in the first group.
    std::vector<std::uint8_t> list = {0x1B,
                                      0xED,
                                      0x05,
                                      0x21,
                                      0x00,
                                      0x00,
                                      0x11,
                                      0x12,
                                      0x21,
                                      0xF1,
                                      ByteOf(tenBit, 0),
                                      ByteOf(tenBit, 1),
                                      ByteOf(tenBit, 2),
                                      ByteOf(tenBit, 3),
                                      0x09,
                                      0x01,
                                      0x06,
                                      0x00,
                                      0x77};
    w.region.block = std::span<const std::uint8_t>(list);
    w.subdivision.cursors[4].start = 0;
    w.subdivision.cursors[4].size = static_cast<std::uint32_t>(list.size());
    struct Item_t {
        std::uint32_t arc, flag, node;
    };
    const Item_t items[] = {{0x11, 0, 5}, {0x12, 0, 5}, {0x21, 0xF1, 5}, {0x33, 2, 5},
                            {0x44, 1, 5}, {0xFF, 4, 5}, {0x77, 0, 6}};
    // Items are numbered from 1 across the groups, so item 7 is the first and only one of group 2.
    for (std::uint32_t n = 1; n <= 7; ++n) {
        ASSERT_EQ(MDB_seek_node_item(&w, n), MDB_ok) << n;
        EXPECT_EQ(w.nod.items.arc, items[n - 1].arc) << n;
        EXPECT_EQ(w.nod.items.flag, items[n - 1].flag) << n;
        EXPECT_EQ(w.nod.road, items[n - 1].node) << n;
    }
    EXPECT_EQ(MDB_seek_node_item(&w, 0), MDB_not_found);
    EXPECT_EQ(MDB_seek_node_item(&w, 8), MDB_not_found);
    EXPECT_EQ(MDB_seek_node_item(nullptr, 1), MDB_error);
    // Starts over at the first group, so that stepping through the list is checked against the
    // same items as seeking.
    ASSERT_EQ(MDB_read_node_items_header(&w, 0), MDB_ok);
    for (std::uint32_t n = 1; n <= 7; ++n) {
        ASSERT_EQ(MDB_next_node_item(&w), MDB_ok) << n;
        EXPECT_EQ(w.nod.items.arc, items[n - 1].arc) << n;
    }
    EXPECT_EQ(MDB_next_node_item(&w), MDB_not_found);

    // A group of length 0, one that the list cuts, one of no items, and an empty list.
    const std::vector<std::vector<std::uint8_t>> bad = {
        {0x01, 0x01, 0x06, 0x00, 0x77}, {0x09, 0x01, 0x06, 0x00}, {0x07, 0x00, 0x06, 0x00}, {}};
    // In numbers: 0x01 gives length 0, 0x09 asks for 4 bytes where 3 follow, and 0x07 gives 3
    // bytes whose width byte 0 announces no counts.
    for (const auto& bytes : bad) {
        w.region.block = std::span<const std::uint8_t>(bytes);
        w.subdivision.cursors[4].size = static_cast<std::uint32_t>(bytes.size());
        EXPECT_EQ(MDB_read_node_items_header(&w, 0), MDB_error) << bytes.size();
    }
    // The span does not own its bytes, and the vectors behind it are destroyed before the map, so
    // it is emptied first.
    w.region.block = {};
}

TEST(NodeRoads, DamagedNodeAndShapeDataGiveAStatusAndNeverLoseTheirWay)
{
    NodeRoads_t map;
    const auto container = mapfixture::WriteContainer(map.written, "12345678");
    const auto run = [&](const std::string& bytes, int* found = nullptr) {
        mpl::MemoryMapsDatabase_t database{true, 5};
        database.Add("12345678.GMP", bytes);
        return WalkRoads(database, found);
    };
    int segments = 0;
    ASSERT_EQ(run(container, &segments), MDB_ok);
    // Proves that the undamaged map takes the walk through the node data; otherwise the loops
    // below could pass without reading any of it.
    EXPECT_EQ(segments, 2); // the one road through nodes, at the finest level
    for (std::size_t length = 0; length < container.size(); length += 5)
        EXPECT_NE(run(container.substr(0, length)), 99u) << length;
    // Changes one byte at a time in a fresh copy, to all bits clear, all bits set, or only the top
    // bit set. Any status but 99 is accepted, since a changed byte may do no harm.
    for (std::size_t at = 0; at < container.size(); ++at)
        for (const unsigned char value : {0x00, 0xFF, 0x80}) {
            auto altered = container;
            altered[at] = static_cast<char>(value);
            EXPECT_NE(run(altered), 99u) << at;
        }
}

} // namespace
