#include "mdb/Numbers.h"
#include "mdb/Roads.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Number blocks of roads in both forms, plain (behind the segment references) and packed (in the road's bit
// stream), read back from tiles that the fixture writes.
namespace {

using mapfixture::HouseNumbers_t;
using mapfixture::Road_t;
using mapfixture::Tile_t;

enum class Form_t { Plain, Packed };

std::string Name(const testing::TestParamInfo<Form_t>& info)
{
    return info.param == Form_t::Plain ? "Plain" : "Packed";
}

/// A tile of roads in one form, with three ZIP codes and two cities; the roads are opened one at a time.
struct Numbers_t {
    explicit Numbers_t(Form_t form)
    {
        tile.packedRoads = form == Form_t::Packed;
        tile.zips = {"8001", "8002", "8003"};
        tile.cities = {{"ALTSTADT"}, {"NEUDORF"}};
    }

    /// Road `labels` numbered `numbers` on its odd side A; further settings through `change`.
    Road_t& Add(const std::string& label, HouseNumbers_t numbers)
    {
        auto& road = tile.roads.emplace_back();
        road.labels = {label};
        road.withNumbers = true;
        road.numbers = std::move(numbers);
        return road;
    }

    /// Writes and opens the tile; `change` may alter the NET subfile's bytes first.
    void Open(const std::function<void(std::string&)>& change = {})
    {
        written = mapfixture::WriteTile(tile);
        if (change)
            change(written.files.at("12345678.NET"));
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
    }

    /// Reads road `id` and its number block.
    MDB_status_type Read(std::uint32_t id, const MDB_number_defaults_type* defaults = nullptr)
    {
        road = MDB_road_type{};
        road.id = id;
        if (auto status = MDB_read_net_road(&w, &road, false, nullptr, 0))
            return status;
        return MDB_read_road_numbers(&w, &road, &block, road.labelCount, defaults);
    }

    /// The next stretch's numbers of side `side` of stream `kind`; {0, 0} for a stretch without numbers.
    std::pair<std::int32_t, std::int32_t> Next(std::uint32_t kind = 0, int side = 0)
    {
        auto& state = kind == 0 ? block.first : block.second;
        EXPECT_EQ(MDB_next_number_stretch(&w, &state, kind), MDB_ok);
        return {state.start[side], state.end[side]};
    }

    /// The next stretch's values of a ZIP or city list, side A and side B.
    std::pair<std::uint32_t, std::uint32_t> Step(MDB_side_item_type& item)
    {
        EXPECT_EQ(MDB_step_side_item(&w, &item), MDB_ok);
        return {item.values[0], item.values[1]};
    }

    Tile_t tile;
    mapfixture::Written_t written;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_road_type road;
    MDB_number_block_type block;
};

using Pair_t = std::pair<std::uint32_t, std::uint32_t>;
using Range_t = std::pair<std::int32_t, std::int32_t>;

class RoadNumbers : public testing::TestWithParam<Form_t> {};

TEST_P(RoadNumbers, ARoadNumberedOneToTwentyOneOddReadsOneToTwentyOne)
{
    Numbers_t numbers(GetParam());
    numbers.Add("MAIN ST", {1, 21, {2, 0}, {{23, 41}}});
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    EXPECT_EQ(numbers.road.packed, GetParam() == Form_t::Packed);
    EXPECT_EQ(numbers.road.flags[MDB_road_flag_numbers], 1);
    EXPECT_EQ(numbers.Next(), Range_t(1, 21));
    EXPECT_EQ(Range_t(numbers.block.first.start[1], numbers.block.first.end[1]), Range_t(0, 0)); // side B has none
    EXPECT_EQ(numbers.Next(), Range_t(23, 41));
    numbers.Next();
    EXPECT_TRUE(numbers.block.first.ended);
}

TEST_P(RoadNumbers, ZipAndCityListsGiveEachStretchItsSides)
{
    Numbers_t numbers(GetParam());
    auto& road = numbers.Add("MAIN ST", {1, 21, {2, 1}, {{23, 41}, {43, 61}}});
    // The packed form names side B's value only; side A takes the road's ZIP code and city.
    road.zip = 2;
    road.city = 1;
    road.zips = {{1, 3, {2, 3}}, {2, 0, {1, 0}}};
    road.cities = {{2, 1, {1, 0}}, {1, 3, {1, 2}}};
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    auto& zips = numbers.block.zips;
    auto& cities = numbers.block.cities;
    const bool packed = GetParam() == Form_t::Packed;
    EXPECT_EQ(numbers.Step(zips), Pair_t(2, 3));
    EXPECT_EQ(numbers.Step(zips), Pair_t(packed ? 2 : 1, packed ? 2 : 1));
    EXPECT_EQ(numbers.Step(zips), Pair_t(packed ? 2 : 1, packed ? 2 : 1));
    EXPECT_EQ(numbers.Step(zips), Pair_t(MDB_none, MDB_none)); // the list is done
    // Kind 1 sets side A; the plain form keeps side B, the packed one clears it.
    EXPECT_EQ(numbers.Step(cities), Pair_t(1, MDB_none));
    EXPECT_EQ(numbers.Step(cities), Pair_t(1, MDB_none));
    EXPECT_EQ(numbers.Step(cities), Pair_t(1, 2));
}

TEST(PlainRoadNumbers, OneZipCodeStoredForTheRoadIsEveryStretchsOnBothSides)
{
    Numbers_t numbers(Form_t::Plain);
    auto& road = numbers.Add("MAIN ST", {1, 21, {2, 1}, {{23, 41}}});
    road.singleZip = 3;
    road.cities = {{2, 1, {1, 0}}};
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    for (int stretch = 0; stretch < 3; ++stretch)
        EXPECT_EQ(numbers.Step(numbers.block.zips), Pair_t(3, 3)) << stretch;
    // The city list after it is read from where the ZIP code ends.
    EXPECT_EQ(numbers.Step(numbers.block.cities), Pair_t(1, MDB_none));
    EXPECT_EQ(numbers.Next(), Range_t(1, 21));
}

TEST_P(RoadNumbers, ExtraEntriesAndTheSecondStreamFollowTheFirst)
{
    Numbers_t numbers(GetParam());
    auto& road = numbers.Add("MAIN ST", {1, 21, {2, 0}});
    // A value entry of kind 1 (value 4 + 1), then a block entry of kind 2 with three bytes.
    road.extras = {std::string(1, '\x21'), std::string("\x26xyz", 4)};
    road.withSecond = true;
    road.second = {2, 10, {0, 1}};
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    const auto& block = numbers.block;
    ASSERT_EQ(block.extraCount, 2);
    EXPECT_EQ(block.extras[0].kind, 1);
    EXPECT_EQ(block.extras[0].value, 5u);
    EXPECT_EQ(block.extras[0].count, block.stretches);
    EXPECT_EQ(block.extras[1].kind, 2);
    EXPECT_EQ(block.extras[1].length, 3u);
    ASSERT_NE(block.extras[1].position, MDB_none);
    const auto& net = numbers.written.files.at("12345678.NET");
    EXPECT_EQ(net.substr(block.extras[1].position, 3), "xyz");
    EXPECT_EQ(numbers.Next(), Range_t(1, 21));
    EXPECT_EQ(numbers.Next(1, 1), Range_t(2, 10));
}

TEST_P(RoadNumbers, ASkipCommandStandsForItsCountOfStretchesWithoutNumbers)
{
    // The short form holds counts to 32, the long one to 1024.
    for (const std::uint16_t count : {1, 3, 40}) {
        SCOPED_TRACE(count);
        Numbers_t numbers(GetParam());
        numbers.Add("MAIN ST", {1, 5, {2, 0}, {{11, 15}}, {{1, count}}});
        numbers.Open();
        ASSERT_EQ(numbers.Read(0), MDB_ok);
        EXPECT_EQ(numbers.Next(), Range_t(1, 5));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(numbers.Next(), Range_t(0, 0));
            EXPECT_TRUE(numbers.block.first.changed);
        }
        EXPECT_EQ(numbers.Next(), Range_t(11, 15));
        EXPECT_FALSE(numbers.block.first.ended);
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, RoadNumbers, testing::Values(Form_t::Plain, Form_t::Packed), Name);

TEST(PackedRoadNumbers, ZipAndCityWithoutListsComeFromTheCallerOrTheSortedRoads)
{
    Numbers_t numbers(Form_t::Packed);
    numbers.Add("HIGH ST", {2, 40, {1, 0}}).zip = 3;
    numbers.tile.roads.back().city = 2;
    numbers.Add("LANE", {1, 9, {2, 0}});
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    EXPECT_EQ(numbers.Step(numbers.block.zips), Pair_t(3, 3));
    EXPECT_EQ(numbers.Step(numbers.block.cities), Pair_t(2, 2));
    // A road whose entry gives none has none.
    ASSERT_EQ(numbers.Read(1), MDB_ok);
    EXPECT_EQ(numbers.Step(numbers.block.zips), Pair_t(MDB_none, MDB_none));
    // The caller's values come first.
    const MDB_number_defaults_type defaults{1, 1};
    ASSERT_EQ(numbers.Read(0, &defaults), MDB_ok);
    EXPECT_EQ(numbers.Step(numbers.block.zips), Pair_t(1, 1));
    EXPECT_EQ(numbers.Step(numbers.block.cities), Pair_t(1, 1));
}

TEST(PackedRoadNumbers, ABlockAtTheSubfilesEndIsRead)
{
    Numbers_t numbers(Form_t::Packed);
    numbers.Add("MAIN ST", {1, 21, {2, 0}});
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    // The block's length fits in its one prefix byte.
    const auto block = numbers.road.addressBlock;
    const auto& net = numbers.written.files.at("12345678.NET");
    ASSERT_EQ(net[block] & 1, 1);
    const std::size_t end = block + 1 + (static_cast<std::uint8_t>(net[block]) >> 1);
    // The subfile ends with the road's record: no sorted roads after it, no padding of its slot.
    Numbers_t cut(Form_t::Packed);
    cut.tile = numbers.tile;
    cut.Open([&](std::string& bytes) {
        bytes.resize(end);
        for (int i = 80; i < 84; ++i)
            bytes[i] = 0;
    });
    ASSERT_EQ(cut.Read(0), MDB_ok);
    EXPECT_EQ(cut.Next(), Range_t(1, 21));
}

TEST(PackedRoadNumbers, AHeaderLongerThanTheBlocksStatedLengthIsRefused)
{
    Numbers_t numbers(Form_t::Packed);
    numbers.Add("MAIN ST", {1, 21, {2, 0}}).extras = {std::string(1, '\x21')};
    numbers.Open();
    ASSERT_EQ(numbers.Read(0), MDB_ok);
    const auto block = numbers.road.addressBlock;
    // The block states one byte: its flags byte fits, the stream's length and the extra entry do not.
    Numbers_t shorter(Form_t::Packed);
    shorter.tile = numbers.tile;
    shorter.Open([&](std::string& net) { net[block] = static_cast<char>(1 << 1 | 1); });
    EXPECT_EQ(shorter.Read(0), MDB_error);
}

} // namespace
