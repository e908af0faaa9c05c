/*
 * Writes small map tiles into an in-memory database, opens them and looks up cities, regions,
 * highways and label blocks by index. Two fixtures do the setup in their constructors: one holds
 * places that refer to each other, the other a block table whose bytes a test may alter before the
 * map is opened. Lookups give label references, which the tests turn into text, or byte ranges,
 * which they cut out of the label subfile. Place and highway indices count from 1, block indices
 * from 0.
 */
#include "mdb/Places.h"
#include "mdb/Labels.h"

#include "TileParts.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A tile with one named point, two countries, two regions and three cities. The constructor cannot
// use ASSERT_, which returns from its function, so it keeps the status of the open call for the
// tests to check before they use `w`.
struct Places_t {
    Places_t()
    {
        mapfixture::Feature_t village;
        village.kind = mapfixture::Kind_t::Point;
        village.type = 0x0B;
        village.label = "LITTLE HAMPTON";
        village.points = {{0.05, 0.05}};
        tile.features.push_back(village);
        tile.countries = {{"NORTHLAND", 0}, {"SOUTHLAND", 0}};
        // The number after a region's name is its country's index, so WEST SHIRE belongs to
        // SOUTHLAND and EAST SHIRE to NORTHLAND.
        tile.regions = {{"WEST SHIRE", 2}, {"EAST SHIRE", 1}};
        // A city's number is a region's index, or a country's when `true` follows. The last city
        // is given by feature 0, the village added above.
        tile.cities = {{"TOWNSBURY", 2}, {"PORTSEA", 1, true}, {"", 1, false, 0}};
        written = mapfixture::WriteTile(tile);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
    }

    // A reference of 0 or MDB_none means that there is no label and gives an empty string without
    // a read. A failed read is recorded against the running test, which then goes on.
    std::string Text(std::uint32_t reference)
    {
        char text[40] = {};
        if (reference == 0 || reference == MDB_none)
            return "";
        EXPECT_EQ(MDB_read_label(&w, reference, text, sizeof text, 0, nullptr), MDB_ok);
        return text;
    }

    mapfixture::Tile_t tile;
    mapfixture::Written_t written;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
};

TEST(Places, CitiesNameTheirRegionAndCountry)
{
    Places_t map;
    ASSERT_EQ(map.status, MDB_ok);
    auto& w = map.w;
    MDB_city_names_type names;
    // The index is the input and the other fields are the result. City 1 leads to region 2, EAST
    // SHIRE, and from there to country 1, NORTHLAND.
    names.index = 1;
    ASSERT_EQ(MDB_get_city_names(&w, &names, false), MDB_ok);
    EXPECT_EQ(map.Text(names.label), "TOWNSBURY");
    EXPECT_EQ(map.Text(names.regionLabel), "EAST SHIRE");
    EXPECT_EQ(map.Text(names.countryLabel), "NORTHLAND");
    EXPECT_EQ(names.pointReference, MDB_none);

    // A country as the parent, without a region.
    names.index = 2;
    ASSERT_EQ(MDB_get_city_names(&w, &names, false), MDB_ok);
    EXPECT_EQ(map.Text(names.label), "PORTSEA");
    // `names` still held EAST SHIRE from the lookup before, so this also shows that a call clears
    // a region which the new city does not have.
    EXPECT_EQ(names.regionLabel, 0u);
    EXPECT_EQ(map.Text(names.countryLabel), "NORTHLAND");

    // A city given by a point takes the point's label.
    names.index = 3;
    ASSERT_EQ(MDB_get_city_names(&w, &names, false), MDB_ok);
    const auto& placed = map.written.placed[0];
    // A point reference has the subdivision in its upper 16 bits and the point's index in its
    // lower 16.
    EXPECT_EQ(names.pointReference, std::uint32_t{placed.subdivision} << 16 | placed.index);
    EXPECT_EQ(map.Text(names.label), "LITTLE HAMPTON");
    EXPECT_EQ(map.Text(names.regionLabel), "WEST SHIRE");
    EXPECT_EQ(map.Text(names.countryLabel), "SOUTHLAND");

    // With three cities, 4 is just past the table and 0 just below its first index.
    names.index = 4;
    EXPECT_EQ(MDB_get_city_names(&w, &names, false), MDB_not_found);
    names.index = 0;
    EXPECT_EQ(MDB_get_city_names(&w, &names, false), MDB_not_found);
}

// Region 7 and country 5 do not exist in tables of one row each. The lookup still succeeds with
// the city's own label, and the parents it cannot resolve come back as 0.
TEST(Places, ACityWhoseParentIsNotInItsTableKeepsItsName)
{
    mdb::testing::MemoryTile_t map;
    map.tile.countries = {{"NORTHLAND", 0}};
    map.tile.regions = {{"WEST SHIRE", 1}};
    // A region and a country beyond their tables, and a region whose country is.
    map.tile.cities = {{"FARWAY", 7}, {"OUTPOST", 5, true}};
    ASSERT_EQ(map.Open(), MDB_ok);
    auto& w = map.w;
    for (const std::uint32_t index : {1u, 2u}) {
        MDB_city_names_type names;
        names.index = index;
        ASSERT_EQ(MDB_get_city_names(&w, &names, false), MDB_ok) << index;
        char text[16] = {};
        ASSERT_EQ(MDB_read_label(&w, names.label, text, sizeof text, MDB_label_narrow, nullptr), MDB_ok);
        EXPECT_STREQ(text, index == 1 ? "FARWAY" : "OUTPOST");
        EXPECT_EQ(names.regionLabel, 0u);
        EXPECT_EQ(names.countryLabel, 0u);
    }
}

TEST(Places, RecordsOutsideALanguageGroupHaveNoNeighbours)
{
    Places_t map;
    ASSERT_EQ(map.status, MDB_ok);
    MDB_place_type region;
    region.kind = MDB_region;
    region.index = 1;
    ASSERT_EQ(MDB_read_place(&map.w, &region), MDB_ok);
    EXPECT_EQ(region.parent, 2u);
    EXPECT_EQ(MDB_step_place(&map.w, &region, true), MDB_not_found);
    EXPECT_EQ(MDB_step_place(&map.w, &region, false), MDB_not_found);
    // Without a language group the search succeeds and leaves the index where it was, while a step
    // in either direction finds nothing.
    EXPECT_EQ(MDB_find_place_language(&map.w, &region, 5), MDB_ok);
    EXPECT_EQ(region.index, 1u);
    // A kind that is no place kind gives MDB_error, as opposed to MDB_not_found for a missing row.
    region.kind = 9;
    EXPECT_EQ(MDB_read_place(&map.w, &region), MDB_error);
    MDB_highway_type highway;
    highway.index = 1;
    EXPECT_EQ(MDB_read_highway(&map.w, &highway), MDB_not_found);
    EXPECT_EQ(highway.label, MDB_none);
}

TEST(Places, AHighwaysEntriesRunToTheNextHighwaysFirstAndTheLastsToTheEndOfTheData)
{
    Places_t map;
    map.tile.highways = {{"A1", 1}, {"M4", 4}, {"B12", 4}};
    map.tile.highwayEntries = 6;
    // The constructor has already written and opened a tile without highways. The changed tile
    // goes into the database under the same file names and must be opened again before `w` shows
    // its highways.
    map.written = mapfixture::WriteTile(map.tile);
    for (const auto& [name, bytes] : map.written.files)
        map.database.Add(name, bytes);
    ASSERT_EQ(MDB_open_map(&map.w, "12345678", nullptr, &map.database), MDB_ok);
    struct Case_t {
        std::uint32_t index;
        std::string label;
        std::uint32_t first, entries;
    };
    // A1 has 4 - 1 = 3 entries. M4 starts where B12 does and so has none. B12 is the last and runs
    // through entry 6, which makes 6 - 4 + 1 = 3.
    for (const auto& c : {Case_t{1, "A1", 1, 3}, Case_t{2, "M4", 4, 0}, Case_t{3, "B12", 4, 3}}) {
        MDB_highway_type highway;
        highway.index = c.index;
        ASSERT_EQ(MDB_read_highway(&map.w, &highway), MDB_ok) << c.index;
        EXPECT_EQ(map.Text(highway.label), c.label);
        EXPECT_EQ(highway.firstEntry, c.first) << c.index;
        EXPECT_EQ(highway.entries, c.entries) << c.index;
    }
    for (const std::uint32_t index : {0u, 4u}) {
        MDB_highway_type highway;
        highway.index = index;
        EXPECT_EQ(MDB_read_highway(&map.w, &highway), MDB_not_found);
        EXPECT_EQ(highway.label, MDB_none);
        EXPECT_EQ(highway.firstEntry, MDB_none);
        EXPECT_EQ(highway.entries, 0u);
    }
}

/// A tile whose label subfile's block table holds `blocks`, in records of `recordSize` bytes; `change` may alter
/// the label subfile first.
struct Blocks_t {
    // `change` works on the written subfile before it is copied and added, so `label` and the
    // database hold the same bytes.
    Blocks_t(std::vector<std::string> blocks, std::uint16_t recordSize,
             const std::function<void(std::string&)>& change = {})
    {
        tile.images = std::move(blocks);
        tile.imageRecordSize = recordSize;
        auto written = mapfixture::WriteTile(tile);
        auto& lbl = written.files.at("12345678.LBL");
        if (change)
            change(lbl);
        label = lbl;
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
    }

    // The offset counts from the start of the label subfile. An offset past its end makes substr
    // throw, while a length past it is cut short.
    std::string Block(std::uint32_t offset, std::uint32_t length) const { return label.substr(offset, length); }

    mapfixture::Tile_t tile;
    std::string label;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
};

// Reads four bytes, least significant first. The cast to unsigned keeps a byte of 0x80 or more
// from filling the higher bits with ones. The caller must make sure that `at` + 4 is within the
// string.
std::uint32_t Word(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

TEST(BlockTable, ABlockEndsWhereTheNextStartsAndTheLastAtTheTablesEnd)
{
    Blocks_t map({"abc", "defgh"}, 4);
    ASSERT_EQ(map.status, MDB_ok);
    MDB_block_range_type range;
    ASSERT_EQ(MDB_get_block_range(&map.w, 0, &range), MDB_ok);
    EXPECT_EQ(map.Block(range.offset, range.length), "abc");
    // Records of four bytes hold a single start, so there is no second block.
    EXPECT_EQ(range.secondLength, 0u);
    ASSERT_EQ(MDB_get_block_range(&map.w, 1, &range), MDB_ok);
    EXPECT_EQ(map.Block(range.offset, range.length), "defgh") << "the last block ends at the end value";
    // Two entries are followed by an end value, which closes block 1 but does not count as a block
    // itself.
    EXPECT_EQ(MDB_get_block_range(&map.w, 2, &range), MDB_error) << "no such block";
}

TEST(BlockTable, InTheTwoPartFormAnEntryHasTwoBlocks)
{
    // Each entry's second start one byte after its first: its first block is one byte long.
    Blocks_t map({"abc", "defgh"}, 8, [](std::string& lbl) {
        lbl[398] = 1;
        const std::uint32_t table = Word(lbl, 388);
        for (std::uint32_t entry = 0; entry < 2; ++entry) {
            // An entry takes eight bytes: its first start, then its second. The second is set to
            // the first plus one and stored low byte first, in the order Word reads.
            const std::uint32_t second = Word(lbl, table + 8 * entry) + 1;
            for (int i = 0; i < 4; ++i)
                lbl[table + 8 * entry + 4 + i] = static_cast<char>(second >> (8 * i));
        }
    });
    ASSERT_EQ(map.status, MDB_ok);
    MDB_block_range_type range;
    ASSERT_EQ(MDB_get_block_range(&map.w, 0, &range), MDB_ok);
    EXPECT_EQ(map.Block(range.offset, range.length), "a");
    // The second block runs on to the next entry's first start, so "abc" splits into "a" and "bc".
    // That of the last entry runs to the end value, which gives "efgh".
    EXPECT_EQ(map.Block(range.secondOffset, range.secondLength), "bc");
    ASSERT_EQ(MDB_get_block_range(&map.w, 1, &range), MDB_ok);
    EXPECT_EQ(map.Block(range.offset, range.length), "d");
    EXPECT_EQ(map.Block(range.secondOffset, range.secondLength), "efgh");
}

} // namespace
