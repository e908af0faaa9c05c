#include "mdb/RoadShapes.h"

#include "mdb/Nodes.h"

#include "TileParts.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Stream_t = mdb::testing::BitStream_t;
using mdb::testing::CodeTable;

/// A tile whose region subfile has the code table, and a file of the stream's bytes with a reader at its start.
struct Shapes_t {
    explicit Shapes_t(const Stream_t& stream)
    {
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        auto written = mapfixture::WriteTile(tile);
        auto& rgn = written.files["12345678.RGN"];
        mdb::testing::AppendTableStore(rgn, CodeTable);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        const auto bytes = stream.Bytes();
        database.Add("SHAPES.NET", bytes);
        EXPECT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        mpl::MdbFileOpenInImage(&database, &file, "SHAPES.NET");
        EXPECT_EQ(MDB_bits_start_backward(file, static_cast<std::uint32_t>(bytes.size() - 1), 0, &reader), MDB_ok);
        w.subdivision.bits = 24;
        w.subdivision.centre = {0x1000, 0x2000};
        line.points = points;
        line.capacity = 8;
    }
    ~Shapes_t() { mpl::MdbFileClose(&file); }

    mpl::MemoryMapsDatabase_t database{false, 8};
    MDB_work_area_tag_type w;
    MDB_file_type file = nullptr;
    MDB_bit_reader_type reader;
    scposn_type points[8];
    MDB_feature_type line;
};

TEST(RoadShapes, SegmentTablesGiveTheirCountAndEntryWidth)
{
    Stream_t stream;
    stream.Put(0b1101, 4); // an 8-bit count follows; entries of 6 bits
    stream.Byte(3);
    stream.Put(42, 6);
    stream.Put(7, 6);
    stream.Put(0b0000, 4); // two segments, entries of 4 bits
    stream.Put(9, 4);
    Shapes_t shapes(stream);
    std::uint16_t table[MDB_most_road_segments] = {};
    std::uint32_t width = 0, count = 0;
    ASSERT_EQ(MDB_read_segment_table(&shapes.reader, table, &width, &count), MDB_ok);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(width, 5u);
    EXPECT_EQ(table[0], 42);
    EXPECT_EQ(table[1], 7);
    ASSERT_EQ(MDB_read_segment_table(&shapes.reader, table, &width, &count), MDB_ok);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(table[0], 9);
}

TEST(RoadShapes, LevelBlocksEndAtTheBlockThatSaysMoreLevelsFollowOrNone)
{
    Stream_t stream;
    stream.Byte(1 << 3); // one byte of data, no flags
    stream.Byte(0xEE);
    stream.Byte(0 << 3 | 1 << 1); // empty, more levels follow
    stream.Byte(2 << 3 | 2 << 1); // two bytes, the last level
    stream.Byte(0xEE);
    stream.Byte(0xEE);
    stream.Byte(0xAB);
    Shapes_t shapes(stream);
    EXPECT_EQ(MDB_skip_level_blocks(&shapes.reader), MDB_ok);
    EXPECT_EQ(MDB_skip_level_blocks(&shapes.reader), MDB_not_found);
    std::uint32_t marker = 0;
    ASSERT_EQ(MDB_bits_read_backward(&shapes.reader, &marker, 8), MDB_ok);
    EXPECT_EQ(marker, 0xABu);
}

/// A coarse block: a two-byte head whose flag bits above the lowest two start the longitude, the start 5, -3
/// (longitude, latitude) from the centre, a common positive longitude sign, and then the delta pairs.
Stream_t Coarse(const std::vector<std::pair<std::string, std::string>>& deltas)
{
    Stream_t body;
    body.Put(5, 12);
    body.Put(0xFFFD, 16);
    body.Put(0b100, 3);
    for (const auto& [lon, lat] : deltas)
        body.bits += lon + lat;
    Stream_t stream;
    stream.Byte(1); // six flag bits, all clear
    stream.Byte(static_cast<std::uint8_t>((body.bits.size() + 7) / 8));
    stream.bits += body.bits;
    while (stream.bits.size() % 8)
        stream.bits += '0';
    return stream;
}

TEST(RoadShapes, CoarseBlocksStartAtTheirPointAndFollowTheirDeltas)
{
    // Longitude +2 (code 110), latitude 1 (10) with its sign bit 1; then the pair of zeros that ends the shape.
    Shapes_t shapes(Coarse({{"110", "101"}, {"0", "0"}}));
    ASSERT_EQ(MDB_read_road_shape_coarse(&shapes.w, &shapes.reader, &shapes.line), MDB_ok);
    ASSERT_EQ(shapes.line.count, 2u);
    EXPECT_EQ(shapes.points[0].lon, 0x2000 + (5 << 8));
    EXPECT_EQ(shapes.points[0].lat, 0x1000 - (3 << 8));
    EXPECT_EQ(shapes.points[1].lon, 0x2000 + (7 << 8));
    EXPECT_EQ(shapes.points[1].lat, 0x1000 - (4 << 8));
    EXPECT_EQ(shapes.line.bounds.north, shapes.points[0].lat);
    EXPECT_EQ(shapes.line.bounds.west, shapes.points[0].lon);

    Shapes_t alone(Coarse({{"0", "0"}}));
    ASSERT_EQ(MDB_read_road_shape_coarse(&alone.w, &alone.reader, &alone.line), MDB_ok);
    EXPECT_EQ(alone.line.count, 1u);

    Stream_t shortBlock;
    shortBlock.Byte(1);
    shortBlock.Byte(2); // two bytes cannot hold the start point
    shortBlock.Put(0, 16);
    Shapes_t cut(shortBlock);
    EXPECT_EQ(MDB_read_road_shape_coarse(&cut.w, &cut.reader, &cut.line), MDB_error);
}

TEST(RoadShapes, ACodedBlockWhoseFirstRunCountIsZeroYieldsOnlyItsStartNodeAsItStands)
{
    // Six clear head flag bits: plain forward runs with count symbols and no common signs, and then the count
    // symbol 0 that ends the shape. Only a marking reader touches bit 0 of a latitude.
    Stream_t stream;
    stream.Byte(1);
    stream.Byte(1);
    stream.Put(0, 8);
    for (const std::uint32_t flags : {MDB_all_points, MDB_all_points | MDB_mark_node_points}) {
        Shapes_t shapes(stream);
        MDB_node_walker_type walker;
        walker.node.position = {0x1001, 0x2003};
        walker.arc.flags = MDB_arc_shape_follows;
        ASSERT_EQ(MDB_read_road_shape_coded(flags, &shapes.w, &shapes.reader, &walker, MDB_all_steps, false,
                                            &shapes.line, true),
                  MDB_ok);
        ASSERT_EQ(shapes.line.count, 1u);
        EXPECT_EQ(shapes.points[0].lon, 0x2003);
        EXPECT_EQ(shapes.points[0].lat, flags & MDB_mark_node_points ? 0x1000 : 0x1001);
    }
}

} // namespace
