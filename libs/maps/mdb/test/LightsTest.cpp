#include "mdb/Lights.h"
#include "mdb/Extended.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A tile whose RGN subfile ends in the given attribute blocks; `at` says where each starts.
struct Blocks_t {
    explicit Blocks_t(const std::vector<std::string>& blocks)
    {
        auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
        auto& rgn = written.files["12345678.RGN"];
        for (const auto& block : blocks) {
            at.push_back(static_cast<std::uint32_t>(rgn.size()));
            rgn += block;
        }
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
    }

    MDB_object_attributes_type Light(std::size_t block)
    {
        MDB_object_attributes_type light;
        std::uint32_t position = at[block];
        EXPECT_EQ(MDB_read_object_attributes(&w, MDB_point_kind, 0x101, 0, &position, &light), MDB_ok);
        return light;
    }

    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
    std::vector<std::uint32_t> at;
};

// A long block of 15 bytes: W (a sector list and a pair list follow), d, two sectors at 100 (colour 1, extra 5)
// and 2000 (colour 2, extra 6, the last), a count of 2 with its list: 5, 7, then 63 + 0x10, 1.
const std::string Sectored("\xE0\x1F\x01\x09\x00\x64\x10\x05\xD0\xA7\x06\x82\x05\x07\x3F\x10\x01", 17);
// A long block of 4 bytes: W without lists, d, then g with code L 3 and code M 4.
const std::string Plain("\xE0\x09\x00\x00\x00\x64", 6);

TEST(LightSectors, RunBetweenTheBearingsOfTheList)
{
    Blocks_t blocks({Sectored, Plain});
    ASSERT_EQ(blocks.status, MDB_ok);
    const auto light = blocks.Light(0);
    ASSERT_EQ(light.attributeClass, 7);
    EXPECT_NE(light.sectorList, 0u);
    MDB_light_sctr_sws_type cursor;
    MDB_light_sctr_type sector;
    ASSERT_EQ(MDB_first_light_sector(&blocks.w, &light, &cursor, &sector), MDB_ok);
    EXPECT_EQ(sector.start, 100);
    EXPECT_EQ(sector.end, 2000);
    EXPECT_EQ(sector.colour, 1);
    EXPECT_EQ(sector.extra, 5);
    ASSERT_EQ(MDB_next_light_sector(&blocks.w, &cursor, &sector), MDB_ok);
    EXPECT_EQ(sector.start, 2000);
    EXPECT_EQ(sector.end, 100);
    EXPECT_EQ(sector.colour, 2);
    EXPECT_EQ(sector.extra, 6);
    EXPECT_EQ(MDB_next_light_sector(&blocks.w, &cursor, &sector), MDB_not_found);

    std::uint16_t pair[2] = {};
    MDB_value_pairs_type pairs;
    ASSERT_EQ(MDB_first_value_pair(&blocks.w, &light, &pairs, pair), MDB_ok);
    EXPECT_EQ(pair[0], 5);
    EXPECT_EQ(pair[1], 79);
    ASSERT_EQ(MDB_next_value_pair(&blocks.w, &pairs, pair), MDB_ok);
    EXPECT_EQ(pair[0], 7);
    EXPECT_EQ(pair[1], 1);
    EXPECT_EQ(MDB_next_value_pair(&blocks.w, &pairs, pair), MDB_not_found);

    const auto plain = blocks.Light(1);
    ASSERT_EQ(MDB_first_light_sector(&blocks.w, &plain, &cursor, &sector), MDB_ok);
    EXPECT_EQ(sector.start, 0);
    EXPECT_EQ(sector.end, 3600);
    EXPECT_EQ(sector.colour, 3);
    EXPECT_EQ(sector.extra, 4);
    EXPECT_EQ(MDB_next_light_sector(&blocks.w, &cursor, &sector), MDB_not_found);
    EXPECT_EQ(MDB_first_value_pair(&blocks.w, &plain, &pairs, pair), MDB_not_found);
}

TEST(LightSectors, AnEntryWithoutColourHasNoExtraByteAndTheColourTableNamesEachSectorsColour)
{
    // Bearings 100 (no colour), 900 (colour 3, extra 7), 900 again (colour 1, extra 8) and 2000 (no colour, the
    // last); then a colour table of one nibble a sector, low nibble first.
    Blocks_t blocks({std::string("\x64\x00\x84\x33\x07\x84\x13\x08\xD0\x87", 10), std::string("\x21\x43\x05", 3)});
    ASSERT_EQ(blocks.status, MDB_ok);
    MDB_object_attributes_type light;
    light.attributeClass = 7;
    light.sectorList = blocks.at[0];
    struct Sector_t {
        std::uint16_t start, end;
        std::uint8_t colour, extra;
    };
    // An entry at the bearing before it keeps the start where it was.
    const std::vector<Sector_t> expected = {{100, 900, 0, 0}, {100, 900, 3, 7}, {900, 2000, 1, 8}, {2000, 100, 0, 0}};
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table);
        light.colourTable = table ? blocks.at[1] : 0;
        MDB_light_sctr_sws_type cursor;
        MDB_light_sctr_type sector;
        std::vector<Sector_t> sectors;
        for (auto status = MDB_first_light_sector(&blocks.w, &light, &cursor, &sector); status == MDB_ok;
             status = MDB_next_light_sector(&blocks.w, &cursor, &sector))
            sectors.push_back({sector.start, sector.end, sector.colour, sector.extra});
        ASSERT_EQ(sectors.size(), expected.size());
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            EXPECT_EQ(sectors[i].start, expected[i].start) << i;
            EXPECT_EQ(sectors[i].end, expected[i].end) << i;
            EXPECT_EQ(sectors[i].colour, table ? i + 1 : expected[i].colour) << i;
            EXPECT_EQ(sectors[i].extra, expected[i].extra) << i;
        }
    }
}

TEST(LightSectors, RepeatedListValues)
{
    Blocks_t blocks({std::string("\xC5\x3F\x10", 3)});
    ASSERT_EQ(blocks.status, MDB_ok);
    std::uint32_t position = blocks.at[0];
    std::uint8_t repeat = 0, last = 0;
    std::uint16_t value = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(MDB_next_list_value(&blocks.w, &position, &repeat, &last, &value), MDB_ok);
        EXPECT_EQ(value, 5);
    }
    ASSERT_EQ(MDB_next_list_value(&blocks.w, &position, &repeat, &last, &value), MDB_ok);
    EXPECT_EQ(value, 79);
}

TEST(LightSectors, OnlyLightsHaveSectors)
{
    MDB_object_attributes_type other;
    other.attributeClass = 8;
    MDB_light_sctr_sws_type cursor;
    MDB_light_sctr_type sector;
    MDB_work_area_tag_type w;
    EXPECT_EQ(MDB_first_light_sector(&w, &other, &cursor, &sector), MDB_not_found);
}

} // namespace
