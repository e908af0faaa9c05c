#include "mdb/Features.h"
#include "mdb/Overviews.h"
#include "mdb/WorkArea.h"

#include "TileParts.h"

#include "mdb/testing/Nodes.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

namespace {

struct NamedId_t {
    const char* name;
    std::array<std::uint8_t, 5> date; // month, day, hour, minute, second
    std::uint32_t id;
};

TEST(TreeHeader, AShortHeaderTakesItsMapIdFromTheNameOrElseTheDate)
{
    const NamedId_t cases[] = {
        {"12345678", {1, 9, 0, 0, 0}, (12345678 & 0x3FFFF) + (1 << 18)},
        {"MAP:I0042", {6, 1, 0, 0, 0}, 42 + (2 << 18)},
        {"A:1f", {4, 1, 0, 0, 0}, 0x1F},
        {"X:", {5, 1, 0, 0, 0}, 1 << 18},
        {"X:I", {7, 1, 0, 0, 0}, 3 << 18},
        // A character that is no hexadecimal digit gives the minutes since the year's start, in 31-day months.
        {"I12", {3, 2, 4, 5, 0}, (((2 * 31 + 1) * 24 + 4) * 60 + 5) & 0xFFFF},
        {"TOWN:12G", {1, 1, 0, 1, 0}, 1},
        {"TOWN:12G", {1, 1, 0, 0, 0}, 0xFFFF},
        {"", {1, 1, 0, 2, 0}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MDB_map_id_from_name(c.name, c.date.data()), c.id) << '"' << c.name << '"';
}

TEST(TreeHeader, TheSpecialHeaderIsKnownByItsDateAndWordsWhateverItsLength)
{
    std::uint8_t header[207] = {};
    header[0] = 116; // stored length: the words at 116 and beyond are not the header's own
    const std::string_view magic = "VELMOR TRE";
    std::copy(magic.begin(), magic.end(), header + 2);
    header[12] = 1;
    header[14] = 2001 & 0xFF;
    header[15] = 2001 >> 8;
    header[16] = 2;
    header[17] = 2;
    header[69] = 0x0B;
    EXPECT_TRUE(MDB_is_special_tre(header));

    auto other = [&](std::size_t at, std::uint8_t value) {
        std::uint8_t changed[207];
        std::memcpy(changed, header, sizeof changed);
        changed[at] = value;
        return MDB_is_special_tre(changed);
    };
    EXPECT_FALSE(other(16, 3)) << "month";
    EXPECT_FALSE(other(17, 1)) << "day";
    EXPECT_FALSE(other(14, 2002 & 0xFF)) << "year";
    EXPECT_FALSE(other(70, 1)) << "word at 69";
    const std::uint8_t excluded[] = {0xFE, 0x6E, 0x20, 0x00};
    std::memcpy(header + 116, excluded, 4);
    EXPECT_FALSE(MDB_is_special_tre(header)) << "the one map id left out";
}

TEST(TreeHeader, TheHeaderFlagsOutputIsCleared)
{
    mdb::testing::MemoryTile_t map;
    ASSERT_EQ(map.Open(), MDB_ok);
    std::string tree = map.written.files.at("12345678.TRE");
    tree[13] = static_cast<char>(0x80); // the version word's top bit, which its check ignores
    map.database.Add("12345678.TRE", tree);
    MDB_work_area_tag_type w;
    std::strcpy(w.mapName, "12345678");
    w.database = &map.database;
    std::uint32_t mapId = 0;
    std::uint8_t headerFlags = 0xFF;
    ASSERT_EQ(MDB_open_tre(&w, &mapId, &headerFlags), MDB_ok);
    EXPECT_EQ(headerFlags, 0);
    EXPECT_EQ(mapId, map.tile.mapId);
    MDB_close_map(&w);

    // The header length is a signed 16-bit word: past 0x7FFF it is negative, no length at all.
    tree[1] = static_cast<char>(tree[1] | 0x80);
    map.database.Add("12345678.TRE", tree);
    EXPECT_EQ(MDB_open_tre(&w, &mapId, &headerFlags), MDB_error);
    MDB_close_map(&w);
}

TEST(TreeHeader, ATypeListThatFillsItsRoomKeepsTheSubtypesOfItsLastType)
{
    mdb::testing::MemoryTile_t map;
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x2A, "INN", {{0.01, 0.01}}).subtype = 1;
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x2A, "CAFE", {{0.02, 0.02}}).subtype = 5;
    ASSERT_EQ(map.Open(), MDB_ok);
    std::uint16_t type = 0;
    std::uint32_t mask = 0;
    std::uint32_t count = 0;
    EXPECT_EQ(MDB_list_point_types(&map.w, &type, 1, &count, &mask), MDB_ok) << "every type found room";
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(type, 0x2A);
    EXPECT_EQ(mask, 1u << 1 | 1u << 5);

    // A work area that never held a map has no overview tables: the classic one is missing. Closed, the
    // tables it kept can no longer be read.
    MDB_work_area_tag_type cleared;
    EXPECT_EQ(MDB_list_point_types(&cleared, &type, 1, &count, &mask), MDB_not_found);
    EXPECT_EQ(count, 0u);
    MDB_close_map(&map.w);
    EXPECT_EQ(MDB_list_point_types(&map.w, &type, 1, &count, &mask), MDB_error);
}

TEST(TreeHeader, ATypeListSaysWhichKindOfObjectsEachTypeBelongsTo)
{
    mdb::testing::MemoryTile_t map;
    map.tile.kindMasks = true;
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Area, 0x14, "", {{-0.1, -0.15}, {-0.1, -0.05}, {0.0, -0.05}})
        .group = 0;
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Area, 0x3C, "", {{-0.1, 0.05}, {-0.1, 0.15}, {0.0, 0.15}})
        .group = 2;
    ASSERT_EQ(map.Open(), MDB_ok);
    std::uint16_t types[4] = {};
    std::uint32_t count = 0;
    MDB_kind_pair_type groups[4];
    std::uint32_t groupCount = 0;
    ASSERT_EQ(MDB_list_area_types(&map.w, types, 4, &count, nullptr, groups, 4, &groupCount), MDB_ok);
    ASSERT_EQ(groupCount, 2u);
    EXPECT_EQ(std::tuple(groups[0].type, groups[0].kind, groups[0].mask), std::tuple(0x14, 0, 0xFFFFFFFFu));
    EXPECT_EQ(std::tuple(groups[1].type, groups[1].kind, groups[1].mask), std::tuple(0x3C, 2, 0xFFFFFFFFu));
    EXPECT_EQ(MDB_list_area_types(&map.w, types, 4, &count, nullptr, groups, 1, &groupCount), MDB_no_room);
}

TEST(TreeHeader, ALevelSectionWithAPartRecordAtItsEndKeepsItsWholeRecords)
{
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 2, 2}, {20, 1, 1}};
    mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x2A, "INN", {{0.01, 0.01}});
    map.written = mapfixture::WriteTile(map.tile);
    auto& tre = map.written.files["12345678.TRE"];
    // The level section's length, 4 bytes a level, counts a byte of one more record besides.
    const auto length = static_cast<std::uint8_t>(tre[37]);
    ASSERT_EQ(length % 4, 0);
    tre[37] = static_cast<char>(length + 1);
    for (const auto& [name, bytes] : map.written.files)
        map.database.Add(name, bytes);
    ASSERT_EQ(MDB_open_map(&map.w, "12345678", nullptr, &map.database), MDB_ok);
    EXPECT_EQ(map.w.tree.highestLevel - map.w.tree.lowestLevel + 1, length / 4);
    EXPECT_EQ(MDB_select_level(&map.w, 24, 0), 24);
    EXPECT_EQ(MDB_select_level(&map.w, 20, 0), 20);
}

TEST(TreeHeader, AnExtendedOffsetTableWithoutRecordsCoversNoSubdivision)
{
    // A record size of 12 and a table length of 0, or a record size of 0, with the extended flags that let the
    // walks look for extended objects and pass over subdivisions whose kinds mask lacks the kinds wanted.
    for (const std::uint8_t recordSize : {12, 0}) {
        mdb::testing::MemoryTile_t map;
        map.tile.levels = {{24, 2, 2}, {20, 1, 1}};
        for (const double at : {0.01, -0.01, 0.15})
            mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x2A, "INN", {{at, at}});
        map.written = mapfixture::WriteTile(map.tile);
        auto& tre = map.written.files["12345678.TRE"];
        tre[128] = tre[129] = tre[130] = tre[131] = 0;
        tre[132] = static_cast<char>(recordSize);
        tre[133] = 0;
        tre[134] = 7;
        tre[135] = 4;
        for (const auto& [name, bytes] : map.written.files)
            map.database.Add(name, bytes);
        ASSERT_EQ(MDB_open_map(&map.w, "12345678", nullptr, &map.database), MDB_ok);
        EXPECT_GT(map.w.tree.extended.firstCovered, map.w.tree.subdivisionCount) << int{recordSize};
        MDB_select_level(&map.w, 24, 0);
        int found = 0;
        MDB_point_type point;
        auto status = MDB_first_point_in_window(&map.w, &point, nullptr);
        for (; status == MDB_ok && found < 10; status = MDB_next_point_in_window(&map.w, &point, nullptr))
            ++found;
        EXPECT_EQ(found, 3) << int{recordSize};
        EXPECT_EQ(status, MDB_not_found) << "the walk ends without an error";
    }
}

TEST(TreeHeader, TheRoutingNodesSayWhetherTheTreeFlagsHoldBitFive)
{
    for (const auto& [treeFlags, nodFlags, expected] :
         {std::tuple{0x20u, 0x000u, 0x00u}, std::tuple{0x00u, 0x100u, 0x20u}, std::tuple{0x21u, 0x100u, 0x21u}}) {
        mdb::testing::MemoryTile_t map;
        map.tile.treeFlags = treeFlags;
        mdb::testing::AddFeature(map.tile, mapfixture::Kind_t::Point, 0x2A, "INN", {{0.01, 0.01}});
        mapfixture::Nod_t nod;
        nod.flags = nodFlags;
        map.written = mapfixture::WriteTile(map.tile);
        map.written.files["12345678.NOD"] = mapfixture::WriteNod(nod);
        for (const auto& [name, bytes] : map.written.files)
            map.database.Add(name, bytes);
        ASSERT_EQ(MDB_open_map(&map.w, "12345678", nullptr, &map.database), MDB_ok);
        ASSERT_TRUE(map.w.nod.file) << "routable";
        EXPECT_EQ(map.w.tree.flags & 0x21, expected) << treeFlags << " " << nodFlags;
    }
}

/// A subfile header written by hand: the common header of `length` bytes, then room up to `size` bytes.
std::string SubfileHeader(const char* kind, std::uint16_t length, std::size_t size)
{
    std::string h(size, '\0');
    h[0] = static_cast<char>(length & 0xFF);
    h[1] = static_cast<char>(length >> 8);
    h.replace(2, 10, std::string("VELMOR ") + kind);
    h[12] = 1;
    return h;
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(SubfileHeaders, EachReaderKeepsOnlyWhatItsHeaderLengthHolds)
{
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    std::strcpy(w.mapName, "HEADERS");
    w.database = &database;

    // The region header: 126 bytes open with the extra-precision flag clear, and fail with it set.
    for (const std::uint32_t flags : {0u, 1u}) {
        auto rgn = SubfileHeader("RGN", 126, 160);
        Put32(rgn, 121, flags);
        database.Add("HEADERS.RGN", rgn);
        EXPECT_EQ(MDB_open_rgn(&w), flags ? MDB_error : MDB_ok) << flags;
        mpl::MdbFileClose(&w.region.file);
    }

    // The label header of 170 bytes keeps the highway data but not the code page that follows it.
    auto lbl = SubfileHeader("LBL", 170, 200);
    Put32(lbl, 156, 77);
    Put32(lbl, 160, 10);
    lbl[164] = 5;
    lbl[170] = static_cast<char>(1250 & 0xFF);
    lbl[171] = static_cast<char>(1250 >> 8);
    database.Add("HEADERS.LBL", lbl);
    ASSERT_EQ(MDB_open_lbl(&w), MDB_ok);
    EXPECT_EQ(std::tuple(w.label.highwayData.offset, w.label.highwayData.count), std::tuple(77u, 2u));
    EXPECT_EQ(w.label.codePage, 1252);
    mpl::MdbFileClose(&w.label.file);

    // The network header of 60 bytes keeps its road-class bits (bit 6 widens the flags) and no packed roads; a
    // sorted-road record size of 0 counts no records.
    auto net = SubfileHeader("NET", 60, 100);
    Put32(net, 21, 300);
    Put32(net, 43, 40);
    net[59] = 0x40;
    Put32(net, 67, 500);
    database.Add("HEADERS.NET", net);
    ASSERT_EQ(MDB_open_net(&w), MDB_ok);
    EXPECT_EQ(w.network.roads.offset, 300u);
    EXPECT_EQ(w.network.sortedRoads.count, 0u);
    EXPECT_EQ(w.network.roadClasses, 0x40u);
    EXPECT_EQ(w.network.flags, 0x400010u);
    EXPECT_EQ(w.network.packedRoads.offset, 0u);

    // The routing-node header: 103 bytes fill the caller's table from offset 71 and leave the node cache as it was
    // cleared; one byte more sets the cache up.
    for (const std::uint16_t length : {103, 104}) {
        auto nod = SubfileHeader("NOD", length, 141);
        for (std::uint32_t i = 0; i < 8; ++i)
            Put32(nod, 71 + 4 * i, 100 + i);
        database.Add("HEADERS.NOD", nod);
        MDB_nod_state_type state;
        std::uint32_t table[9];
        std::fill(std::begin(table), std::end(table), 9u);
        ASSERT_EQ(MDB_open_nod(&state, "HEADERS", &database, table, 9), MDB_ok);
        EXPECT_EQ(std::tuple(table[0], table[7], table[8]), std::tuple(100u, 107u, 0u)) << length;
        EXPECT_EQ(state.cursors[0], length > 103 ? -1 : 0) << length;
        mpl::MdbFileClose(&state.file);
        mpl::MdbFileClose(&state.walkFile);
    }

    // The trailing block at 127 is as long as the length at 47 says, up to 14 bytes, and is read from the file even
    // where it runs past a header of 128 bytes.
    for (const auto& [blockLength, expected] :
         {std::pair<std::uint16_t, std::array<std::uint32_t, 4>>{4, {0x11, 0, 0, 0}},
          {14, {0x11, 0x22, 0x33, 0x44}},
          {40, {0x11, 0x22, 0x33, 0x44}}}) {
        auto nod = SubfileHeader("NOD", 128, 160);
        nod[47] = static_cast<char>(blockLength);
        Put32(nod, 127, 0x11);
        Put32(nod, 131, 0x22);
        nod[135] = 0x33;
        Put32(nod, 137, 0x44);
        Put32(nod, 141, 0x55);
        database.Add("HEADERS.NOD", nod);
        MDB_nod_state_type state;
        ASSERT_EQ(MDB_open_nod(&state, "HEADERS", &database, nullptr, 0), MDB_ok);
        EXPECT_EQ(state.trailingLength, blockLength);
        EXPECT_EQ(
            (std::array<std::uint32_t, 4>{state.trailing[0], state.trailing[1], state.trailing[2], state.trailing[3]}),
            expected)
            << blockLength;
        mpl::MdbFileClose(&state.file);
        mpl::MdbFileClose(&state.walkFile);
    }
}

} // namespace
