#include "mic/md2/Builder.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"

#include "glo/win/Path.h"
#include "mdb/testing/Mdr.h"
#include "mpl/MapsDatabase.h"
#include "mpl_access/IndexedMap.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace md2 {
namespace {

std::uint32_t Get(const std::string& bytes, std::size_t at, std::uint32_t width = 4)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i)
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

mapfixture::Mdr_t Family()
{
    mapfixture::Mdr_t mdr;
    mdr.mapIds = {0x70001, 0x70002, 0x70003};
    mdr.cities = {{1, 1, 0x10, "OLD-TOWN"}, {2, 1, 0x20, "OLDBURY"}, {3, 1, 0x30, "NEWPORT"}};
    mdr.streets = {{1, 0x40, "MILL LANE"}, {2, 0x50, "MILL ROAD"}};
    mdr.points = {{1, 1, 1, 0x2A, 0x60, "THE MILL"}, {2, 1, 2, 0x2A, 0x70, "ST. ANN'S"}, {3, 1, 3, 0x2A, 0x80, "--"}};
    return mdr;
}

/// Map 7 of a database in memory that holds only the index.
mpl::MapDirectory_t Directory(const std::string& mdr)
{
    auto database = std::make_shared<mpl::MemoryMapsDatabase_t>(true, 512);
    database->Add("00000007.MDR", mdr);
    return mpl::MapDirectory_t{7, mpl::MapsDatabase_t{database}, "00000007"};
}

std::string Build(const std::string& mdr)
{
    const auto path = support::MakeFolder() / "00000007.MD2";
    auto directory = Directory(mdr);
    builder_t{directory}.Build(win::FromSystemPath(path.native()), nullptr, nullptr);
    return support::ReadFile(path);
}

/// The keys of three characters of the table whose offset and size are at `at`, each with the number after it.
std::vector<std::pair<std::string, std::uint32_t>> Keys(const std::string& md2, std::size_t at)
{
    const std::uint32_t start = Get(md2, at);
    std::vector<std::pair<std::string, std::uint32_t>> keys;
    for (std::uint32_t offset = 0; offset + 7 <= Get(md2, at + 4); offset += 7)
        keys.emplace_back(md2.substr(start + offset, 3), Get(md2, start + offset + 3));
    return keys;
}

TEST(Md2Builder, ListsMapsCitiesAndTheNamesOfPoints)
{
    const auto md2 = Build(mapfixture::WriteMdr(Family()).bytes);
    EXPECT_EQ(Get(md2, 0, 2), 236u);
    EXPECT_EQ(md2.substr(0x5B, 13), std::string("000-00000-00\0", 13));
    // The map list, with strings.
    EXPECT_EQ(Get(md2, 0x0B), 236u);
    EXPECT_EQ(Get(md2, 0x0F), 12u);
    EXPECT_EQ(Get(md2, 0x17), 0u);
    EXPECT_EQ(Get(md2, 236 + 8), 0x70003u);
    // Cities without street lists.
    const std::uint32_t cities = Get(md2, 0x4B);
    ASSERT_EQ(Get(md2, 0x4F), 24u);
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Get(md2, cities + 4 * i), 0xFFFFFFFFu);
    // City names by their first three characters without separators: NEW, OLD (OLDTOWN and OLDBURY share it).
    ASSERT_EQ(Get(md2, 0xC0), 14u);
    EXPECT_EQ(Keys(md2, 0xBC), (std::vector<std::pair<std::string, std::uint32_t>>{{"NEW", 0}, {"OLD", 1}}));
    EXPECT_EQ(Get(md2, 0xC8), 3u);
    // Point names compacted, those that compact to nothing left out.
    const std::uint32_t points = Get(md2, 0xCC);
    EXPECT_EQ(md2.substr(points, Get(md2, 0xD0)), "STANNSTHEMILL");
    const std::uint32_t index = Get(md2, 0xDC);
    ASSERT_EQ(Get(md2, 0xE0), 16u);
    EXPECT_EQ(Get(md2, index), 0u);
    EXPECT_EQ(Get(md2, index + 4), 2u);
    EXPECT_EQ(Get(md2, index + 8), 6u);
    EXPECT_EQ(Get(md2, index + 12), 3u);
}

void Put(std::string& bytes, std::size_t at, std::uint32_t value, std::uint32_t width)
{
    for (std::uint32_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

TEST(Md2Builder, APointThatCannotBeReadEndsThePointNamesWithoutTheirIndex)
{
    // The last point by name links to a record that the index does not hold: the names before it stay, and the
    // index of names, which would leave out the rest, is not written.
    auto mdr = Family();
    mdr.points[0].next = 2;
    auto bytes = mapfixture::WriteMdr(mdr).bytes;
    constexpr std::size_t Points = 0xA7;
    const std::uint32_t size = Get(bytes, Points + 8, 2);
    Put(bytes, Get(bytes, Points) + 3 * size - 2, 40, 2);
    const auto md2 = Build(bytes);
    const std::uint32_t points = Get(md2, 0xCC);
    EXPECT_EQ(md2.substr(points, Get(md2, 0xD0)), "STANNS");
    EXPECT_EQ(Get(md2, 0xDC), 0u);
    EXPECT_EQ(Get(md2, 0xE0), 0u);
    EXPECT_EQ(Get(md2, 0xBC + 4), 14u) << "the sections before stand";
}

/// An index of three cities and the streets MILL LANE, MILL ROAD and OAK WAY, with a list of streets by city: each
/// city's start in it (0: none) and the list's records, the street numbers, in record order.
std::string WithStreetsByCity(const std::vector<std::uint32_t>& starts, const std::vector<std::uint8_t>& list)
{
    auto mdr = Family();
    mdr.cities = {{1, 1, 0x10, "ALDER"}, {2, 1, 0x20, "BIRCH"}, {3, 1, 0x30, "CEDAR"}};
    mdr.streets = {{1, 0x40, "MILL LANE"}, {2, 0x50, "MILL ROAD"}, {3, 0x60, "OAK WAY"}};
    auto bytes = mapfixture::WriteMdr(mdr).bytes;
    constexpr std::size_t Cities = 0x55;
    constexpr std::size_t StreetsByCity = 0x11E;
    const std::uint32_t size = Get(bytes, Cities + 8, 2);
    const std::uint32_t width = list.size() < 0x100 ? 1 : 2;
    std::string cities;
    for (std::uint32_t i = 0; i < 3; ++i) {
        cities += bytes.substr(Get(bytes, Cities) + i * size, size);
        for (std::uint32_t b = 0; b < width; ++b)
            cities += static_cast<char>(starts[i] >> (8 * b));
    }
    Put(bytes, Cities, static_cast<std::uint32_t>(bytes.size()), 4);
    Put(bytes, Cities + 4, 3 * (size + width), 4);
    Put(bytes, Cities + 8, size + width, 2);
    Put(bytes, Cities + 10, Get(bytes, Cities + 10) | 0x100, 4);
    bytes += cities;
    Put(bytes, StreetsByCity, static_cast<std::uint32_t>(bytes.size()), 4);
    Put(bytes, StreetsByCity + 4, static_cast<std::uint32_t>(list.size()), 4);
    Put(bytes, StreetsByCity + 8, 1, 2);
    Put(bytes, StreetsByCity + 10, 0x800, 4);
    bytes.append(list.begin(), list.end());
    return bytes;
}

TEST(Md2Builder, MarksEachStreetOfTheCitiesThatStartsANewName)
{
    // ALDER's streets are MILL LANE and MILL ROAD, BIRCH has none, CEDAR's are MILL ROAD and OAK WAY.
    const auto md2 = Build(WithStreetsByCity({1, 0, 3}, {1, 2, 2, 3}));
    // A new name starts a run, also at a city's first street; CEDAR's first street repeats ALDER's last.
    ASSERT_EQ(Get(md2, 0x2B), 1u);
    EXPECT_EQ(md2[Get(md2, 0x27)], '\x0B');
    const std::uint32_t records = Get(md2, 0x4B);
    ASSERT_EQ(Get(md2, 0x4F), 24u);
    const std::uint32_t expected[] = {0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2, 0xFFFFFFFF};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Get(md2, records + 4 * i), expected[i]) << i;
}

TEST(Md2Builder, ACityOf2500StreetsGetsPrefixesOfItsOwn)
{
    // ALDER lists 1000 MILL LANE, 1000 MILL ROAD and 500 OAK WAY; CEDAR 2499 OAK WAY.
    std::vector<std::uint8_t> list(1000, 1);
    list.resize(2000, 2);
    list.resize(4999, 3);
    const auto md2 = Build(WithStreetsByCity({1, 0, 2501}, list));
    const std::uint32_t records = Get(md2, 0x4B);
    EXPECT_EQ(Get(md2, records + 4), 0u) << "ALDER's prefixes start the list";
    EXPECT_EQ(Get(md2, records + 16), 2500u);
    EXPECT_EQ(Get(md2, records + 20), 0xFFFFFFFFu) << "2499 streets make no big city";
    // One key for each run start of ALDER whose first three characters change: MIL at 0, OAK at 2000.
    ASSERT_EQ(Get(md2, 0x70), 14u);
    EXPECT_EQ(Keys(md2, 0x6C), (std::vector<std::pair<std::string, std::uint32_t>>{{"MIL", 0}, {"OAK", 2000}}));
    EXPECT_EQ(Get(md2, 0x74), 7u);
}

TEST(Md2Builder, TellsEachPercentageOnceFromTheZeroItStartsWith)
{
    std::vector<std::uint8_t> list(4999, 1);
    auto directory = Directory(WithStreetsByCity({1, 0, 2501}, list));
    const auto path = support::MakeFolder() / "00000007.MD2";
    std::vector<int> percents;
    builder_t{directory}.Build(
        win::FromSystemPath(path.native()),
        [](std::uint8_t percent, void* context) {
            static_cast<std::vector<int>*>(context)->push_back(percent);
            return true;
        },
        &percents);
    ASSERT_GE(percents.size(), 2u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_TRUE(std::adjacent_find(percents.begin(), percents.end()) == percents.end()) << "no percentage twice";
}

TEST(Md2Builder, ATrimmedIndexWithoutStringsGivesTheMapListAndCitiesOnly)
{
    const auto path = support::MakeFolder() / "00000007.MDR";
    auto directory = Directory(mapfixture::WriteMdr(Family()).bytes);
    mdr::trimmer_t{directory}.Run(win::FromSystemPath(path.native()), {0x70001, 0x70003}, nullptr, nullptr);
    const auto md2 = Build(support::ReadFile(path));
    EXPECT_EQ(Get(md2, 0x0F), 8u);
    EXPECT_EQ(Get(md2, 0x17), 1u);
    EXPECT_EQ(Get(md2, 236 + 4), 0x70003u);
    EXPECT_EQ(Get(md2, 0x4F), 16u);
    for (const std::uint32_t at : {0x7Cu, 0x8Cu, 0x9Cu, 0xACu, 0xBCu, 0xCCu, 0xDCu})
        EXPECT_EQ(Get(md2, at + 4), 0u) << at;
    EXPECT_EQ(md2.size(), 236u + 8 + 16);
}

TEST(Md2Builder, StopsWhenTheCallbackAsks)
{
    auto directory = Directory(mapfixture::WriteMdr(Family()).bytes);
    const auto path = support::MakeFolder() / "00000007.MD2";
    auto stop = [](std::uint8_t, void*) { return false; };
    try {
        builder_t{directory}.Build(win::FromSystemPath(path.native()), stop, nullptr);
        ADD_FAILURE();
    } catch (const mdr::Exception_t& failure) {
        EXPECT_STREQ(failure.what(), "User Cancellation");
    }
}

/// An index whose streets by state list MILL LANE twice and then MILL ROAD, with states that start at `firsts` in
/// that list (0: a state without streets).
std::string WithStates(const std::string& firsts)
{
    auto mdr = Family();
    mdr.headerLength = 700;
    mdr.sections[21] = {"\x01\x01\x02", 1, 0x1000, 3};
    std::string records;
    for (const char first : firsts)
        records += std::string{'\x01', first};
    mdr.sections[28] = {records, 2, 2, static_cast<std::uint32_t>(firsts.size())};
    return mapfixture::WriteMdr(mdr).bytes;
}

TEST(Md2Builder, MarksTheFirstStreetOfEachStateAndGivesEachStateItsRecord)
{
    using Numbers = std::vector<std::uint32_t>;
    const struct {
        std::string firsts;
        std::uint8_t bits;
        Numbers records;
    } cases[] = {
        {{'\x01', '\x02'}, 0x07, {0, 1}}, // the second state's first street repeats the name before it
        {{'\x01', '\x00', '\x03'}, 0x05, {0, 0xFFFFFFFF, 1}},
        {{'\x00', '\x00'}, 0x05, {0xFFFFFFFF, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        const auto md2 = Build(WithStates(c.firsts));
        ASSERT_EQ(Get(md2, 0x37), 1u);
        EXPECT_EQ(static_cast<std::uint8_t>(md2[Get(md2, 0x33)]), c.bits);
        Numbers records;
        for (std::uint32_t i = 0; i < Get(md2, 0x80) / 4; ++i)
            records.push_back(Get(md2, Get(md2, 0x7C) + 4 * i));
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(Keys(md2, 0x9C), (std::vector<std::pair<std::string, std::uint32_t>>{{"MIL", 0}}));
    }
    // A state whose first street lies past the list never starts: it has no record.
    try {
        Build(WithStates({'\x01', '\x05'}));
        ADD_FAILURE();
    } catch (const mdr::Exception_t& failure) {
        EXPECT_STREQ(failure.what(), "The number of MD2 states does not match the number of MDR states");
    }
}

} // namespace
} // namespace md2
