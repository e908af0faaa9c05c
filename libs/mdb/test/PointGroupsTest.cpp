#include "mdb/PointGroups.h"
#include "mdb/Features.h"

#include "mpl/MapsDatabase.h"
#include "tests/mapfixture/Tile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;

/// Codes 0, 10, 110 and 111 for the values 0 to 3, as record 0 of a table store.
const std::string CodeTable("\x25\x00\x03\x03\x08\x01\x00\x01\x00\x04\x02\x01\x06\x03\x02\x00\x01\x02\x03", 19);

// A group of two members: a road reference; member 0 with a label offset of 0; member 1 with the value 7; their
// type bytes (0x10C subtype 3, 0x10B subtype 4); common positive signs and the deltas (2, 1) of member 1.
const std::string Group("\xE0\x1D\x05\x18\x00\x00\x00\x24\x07\x00\x00\x00\x23\x04\xAD\x00", 16);

struct Grouped_t {
    Grouped_t()
    {
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        Feature_t opener;
        opener.kind = Kind_t::ExtendedPoint;
        opener.type = 0x10A;
        opener.subtype = 1;
        opener.attributes = Group;
        opener.points = {{0.01, 0.02}};
        tile.features.push_back(opener);
        Feature_t after;
        after.kind = Kind_t::ExtendedPoint;
        after.type = 0x110;
        after.points = {{0.03, 0.04}};
        tile.features.push_back(after);
        auto written = mapfixture::WriteTile(tile);
        auto& rgn = written.files["12345678.RGN"];
        const auto put = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                rgn[at + i] = static_cast<char>(v >> (8 * i));
        };
        put(113, static_cast<std::uint32_t>(rgn.size()));
        put(117, static_cast<std::uint32_t>(CodeTable.size()));
        rgn += CodeTable;
        placed = written.placed;
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
    }

    mapfixture::Tile_t tile;
    std::vector<mapfixture::Placed_t> placed;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
};

TEST(PointGroups, MembersComeOutAsPointsFromTheOpenersPosition)
{
    Grouped_t map;
    ASSERT_EQ(map.status, MDB_ok);
    std::vector<MDB_point_type> points;
    MDB_point_type point;
    for (auto s = MDB_first_point_in_window(&map.w, &point, nullptr); s == MDB_ok;
         s = MDB_next_point_in_window(&map.w, &point, nullptr))
        points.push_back(point);
    ASSERT_EQ(points.size(), 3u);
    const auto& opener = map.placed[0].points[0];
    EXPECT_EQ(points[0].type, 0x10C);
    EXPECT_EQ(points[0].subtype, 3);
    EXPECT_EQ(points[0].position.lat, opener.latitude);
    EXPECT_EQ(points[0].position.lon, opener.longitude);
    EXPECT_EQ(points[1].type, 0x10B);
    EXPECT_EQ(points[1].subtype, 4);
    EXPECT_EQ(points[1].position.lat, opener.latitude + (1 << 8));
    EXPECT_EQ(points[1].position.lon, opener.longitude + (2 << 8));
    EXPECT_EQ(points[2].type, 0x110);
    EXPECT_EQ(points[2].position.lat, map.placed[1].points[0].latitude);
    EXPECT_EQ(points[2].id & 0xFFF, 3u); // the members took items 1 and 2

    // Read again by identifier, the second member alone.
    MDB_point_type second;
    second.id = points[1].id;
    ASSERT_EQ(MDB_get_point_by_id(&map.w, &second, nullptr), MDB_ok);
    EXPECT_EQ(second.position.lon, points[1].position.lon);
}

TEST(PointGroups, AGroupWithoutItsMarkerIsRefused)
{
    Grouped_t map;
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_group_type group;
    // The opener's block lies after its six-byte head; reading it one byte later meets no group head.
    const std::uint32_t block = map.w.region.extended[2].offset + 6;
    ASSERT_EQ(MDB_read_point_group(&map.w, block, 1, {}, 24, &group), MDB_ok);
    EXPECT_EQ(group.count, 2u);
    EXPECT_EQ(group.flags & 0x1FFFF, 6u); // the road reference plus one
    EXPECT_TRUE(group.members[1].hasValue);
    EXPECT_EQ(group.members[1].value, 7u);
    EXPECT_EQ(group.members[0].label, MDB_none);
    EXPECT_EQ(MDB_read_point_group(&map.w, block + 1, 1, {}, 24, &group), MDB_error);
}

} // namespace
