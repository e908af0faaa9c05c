#include "mic/md2/Builder.h"
#include "mic/mdr/BloomFilter.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/Trimmer.h"
#include "mic/mdr/impl/Work.h"
#include "mic/test/TrimmerSupport.h"

#include "glo/win/Path.h"
#include "mdb/IndexLookups.h"
#include "mdb/WorkArea.h"
#include "mdb/testing/MdrV2.h"
#include "mdb/testing/Tile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace mdr {
namespace {

using namespace trimming;

constexpr std::uint32_t CityFilter = 0x29C;
constexpr std::uint32_t StateFilter = 0x2A8;
constexpr std::uint32_t CountryFilter = 0x2B4;
constexpr std::uint32_t Delimiters = 0x2C0;

std::uint32_t Id(std::uint32_t map)
{
    return 0x70000 + map;
}

/// Four maps: map 3 in ISLE, the others in LAND.
mapfixture::MdrV2_t Countries()
{
    mapfixture::MdrV2_t mdr;
    for (std::uint32_t m = 1; m <= 4; ++m)
        mdr.mapIds.push_back(Id(m));
    mdr.places = {{"ISLE", {3}}, {"LAND", {1, 2, 4}}};
    return mdr;
}

/// Three maps in the states NORTH (maps 1 and 2) and SOUTH (map 3) of the country LAND.
mapfixture::MdrV2_t States()
{
    mapfixture::MdrV2_t mdr;
    mdr.states = true;
    mdr.mapIds = {Id(1), Id(2), Id(3)};
    mdr.places = {{"NORTH", {1, 2}}, {"SOUTH", {3}}};
    return mdr;
}

/// (map id, label) of the streets of the name level's street list.
Entries_t LevelStreetsOf(mpl::MapDirectory_t& d, bool states)
{
    Entries_t streets;
    const int section = states ? 21 : 22;
    for (std::uint32_t i = 1; i <= d.sections[section].count; ++i) {
        MDB_mdr_street_type street;
        EXPECT_EQ(states ? MDB_read_mdr_region_street(&d, &street, i) : MDB_read_mdr_country_street(&d, &street, i),
                  MDB_ok);
        std::uint32_t id = 0;
        mpl::MdbFileRead(d.file, static_cast<std::int32_t>(d.sections[1].offset + (street.mapIndex - 1) * 4), &id, 4);
        streets.emplace('s', id, street.label & 0x3FFFFF);
    }
    return streets;
}

Entries_t Expected(const mapfixture::MdrV2Written_t& written, const std::vector<std::uint32_t>& maps)
{
    Entries_t entries;
    for (const std::uint32_t m : maps) {
        entries.emplace('c', Id(m), written.cityLabels[m]);
        entries.emplace('p', Id(m), written.pointLabels[m]);
    }
    return entries;
}

Entries_t ExpectedStreets(const mapfixture::MdrV2Written_t& written, const std::vector<std::uint32_t>& maps)
{
    Entries_t entries;
    for (const std::uint32_t m : maps)
        entries.emplace('s', Id(m), written.streetLabels[m]);
    return entries;
}

/// The cells that a filter of these names, each without a key, holds.
std::string FilterOf(std::uint32_t bits, const std::vector<std::string>& names)
{
    bloom_filter_t filter{bits};
    for (const auto& name : names)
        filter.add(name, {});
    return {reinterpret_cast<const char*>(filter.cells()), filter.byte_count()};
}

std::string FilterAt(const std::string& bytes, std::uint32_t place)
{
    return bytes.substr(Get(bytes, place, 4), Get(bytes, place + 4, 4));
}

TEST(SecondLayout, KeepsTheCountriesCitiesStreetsAndPointsOfTheKeptMaps)
{
    const auto written = mapfixture::WriteMdrV2(Countries());
    const std::vector<std::uint32_t> ids = {Id(1), Id(3), Id(4)};
    Index_t before{written.bytes};
    const std::uint32_t estimate = trimmer_t{*before.directory}.EstimateSize(ids);
    const auto output = Trim(written.bytes, ids);
    EXPECT_GE(estimate, output.size());
    EXPECT_EQ(Get(output, 0, 2), 708u);
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    EXPECT_EQ(EntriesOf(d), Expected(written, {1, 3, 4}));
    EXPECT_EQ(LevelStreetsOf(d, false), ExpectedStreets(written, {1, 3, 4}));
    EXPECT_EQ(d.sections[7].count, 0u);
    EXPECT_EQ(d.sections[21].count + d.sections[23].count + d.sections[28].count, 0u);

    // Both countries stay, each with its first name, street and city link, and so do their city records.
    ASSERT_EQ(d.sections[24].count, 3u);
    ASSERT_EQ(d.sections[29].count, 2u);
    MDB_mdr_place_type land;
    ASSERT_EQ(MDB_read_mdr_country(&d, &land, 2), MDB_ok);
    EXPECT_EQ(land.nameEntry, 2u);
    EXPECT_EQ(land.streets, 2u);
    EXPECT_EQ(land.section35, 2u);
    EXPECT_EQ(d.sections[36].count, 3u);
    EXPECT_EQ(d.sections[35].count, 3u);
    EXPECT_EQ(d.sections[38].count, 3u);
    // The cities of each country in city order: ISLE's city 2 (map 3), LAND's cities 1 and 3.
    ASSERT_EQ(d.sections[25].count, 3u);
    EXPECT_EQ(Get(output, d.sections[25].offset, 3), 0x030102u);

    // Each city lists its one street by its place in its country's range: LAND's second street is map 4's.
    for (std::uint32_t i = 1; i <= 3; ++i) {
        MDB_mdr_city_type city;
        ASSERT_EQ(MDB_read_mdr_city(&d, &city, i), MDB_ok);
        EXPECT_EQ(city.linkB, i - 1) << i;
        EXPECT_EQ(output[d.sections[20].offset + i - 1], i == 3 ? 1 : 0) << i;
        EXPECT_EQ(city.place, i == 2 ? 1u : 2u) << i;
    }
    EXPECT_EQ(d.sections[20].size, 3u);

    // Word filters of the kept cities and countries, and the delimiters once.
    EXPECT_EQ(FilterAt(output, CityFilter), FilterOf(23, {"CITY 1001", "CITY 1003", "CITY 1004"}));
    EXPECT_EQ(Get(output, CityFilter + 8, 4) & 0x1F, 22u);
    EXPECT_EQ(FilterAt(output, CountryFilter), FilterOf(17, {"ISLE", "LAND"}));
    EXPECT_EQ(Get(output, CountryFilter + 8, 4) & 0x1F, 16u);
    EXPECT_EQ(Get(output, StateFilter + 4, 4), 0u);
    EXPECT_EQ(std::string(output.c_str() + Get(output, Delimiters, 4)), ", -'/.&\\\"");

    // The points of the kept maps by type, each starting a run of its own.
    ASSERT_EQ(d.sections[9].count, 1u);
    std::uint8_t type = 0;
    std::uint32_t first = 0;
    ASSERT_EQ(MDB_read_mdr_section9(&d, &type, &first, 1), MDB_ok);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(first, 1u);
    const std::uint32_t mdr10 = Get(output, 0x9B, 4);
    EXPECT_EQ(Get(output, 0x9B + 4, 4), 6u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(output, mdr10 + 2 * i, 1), 0x2Au);
        EXPECT_EQ(Get(output, mdr10 + 2 * i + 1, 1), 0x80u | (i + 1));
    }
}

TEST(SecondLayout, PointsOfOneNameShareARunAndLinksReachPointsWrittenLater)
{
    mapfixture::MdrV2_t mdr = Countries();
    // In name order: ALPHA links to DELTA, written after it; map 2's point goes; the two CAFEs, of maps 1 and 3,
    // share type and name; ECHO links back to DELTA.
    mdr.points = {{1, 1, 1, 0x2A, 0x4101, "ALPHA", 5}, {2, 1, 1, 0x2A, 0x4201, "BETA"},
                  {1, 1, 2, 0x2A, 0x4102, "CAFE"},     {3, 1, 1, 0x2A, 0x4301, "CAFE"},
                  {1, 1, 3, 0x2A, 0x4103, "DELTA"},    {1, 1, 4, 0x2A, 0x4104, "ECHO", 5},
                  {1, 1, 5, 0x2B, 0x4105, "ECHO"}};
    const auto output = Trim(mapfixture::WriteMdrV2(mdr).bytes, {Id(1), Id(3)});
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;

    // Map number, point, label and link: the map number takes one byte for two maps, the string offset stays out.
    const auto& points = d.sections[11];
    ASSERT_EQ(points.recordSize, 1u + 3 + 3 + 2);
    ASSERT_EQ(points.count, 6u);
    const struct {
        std::uint32_t map, label, link;
    } expected[] = {{1, 0x4101, 4}, {1, 0x4102, 0}, {2, 0x4301, 0}, {1, 0x4103, 0}, {1, 0x4104, 4}, {1, 0x4105, 0}};
    for (std::uint32_t i = 0; i < 6; ++i) {
        const std::uint32_t at = points.offset + i * points.recordSize;
        EXPECT_EQ(Get(output, at, 1), expected[i].map) << i;
        EXPECT_EQ(Get(output, at + 4, 3), expected[i].label) << i;
        EXPECT_EQ(Get(output, at + 7, 2), expected[i].link) << i;
    }
    // A run starts at each change of type or name: the second CAFE continues the first's, and the ECHO of
    // another type starts one.
    const std::uint32_t mdr10 = Get(output, 0x9B, 4);
    ASSERT_EQ(Get(output, 0x9B + 4, 4), 12u);
    const bool starts[] = {true, true, false, true, true, true};
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Get(output, mdr10 + 2 * i, 1), i == 5 ? 0x2Bu : 0x2Au) << i;
        EXPECT_EQ(Get(output, mdr10 + 2 * i + 1, 1), (starts[i] ? 0x80u : 0) | (i + 1)) << i;
    }
}

TEST(SecondLayout, ThePointTableNamesItsOwnPrefixSubsectionWhateverTheInputNamed)
{
    // The input's point table names a prefix sub-section of its own (bits 5-7): the trimmed one names the one that
    // the trim adds, or none.
    auto written = mapfixture::WriteMdrV2(Countries());
    constexpr std::uint32_t PointFlags = 0xB1;
    Put(written.bytes, PointFlags, Get(written.bytes, PointFlags, 4) | 0xE0, 4);
    const auto output = Trim(written.bytes, {Id(1), Id(3)});
    EXPECT_EQ(Get(output, PointFlags, 4) & 0xE0, 3u << 5) << "the third sub-section of the trimmed index";
    // Points without string offsets store no prefixes; their table still names its sub-section, an empty one.
    auto unnamed = written;
    Put(unnamed.bytes, PointFlags, Get(unnamed.bytes, PointFlags, 4) & ~2u, 4);
    const auto withoutNames = Trim(unnamed.bytes, {Id(1), Id(3)});
    EXPECT_EQ(Get(withoutNames, PointFlags, 4) & 0xE0, 3u << 5);
    ExpectSectionsApart(withoutNames);
    EXPECT_EQ(Index_t{withoutNames}.directory->sections[11].count, Index_t{output}.directory->sections[11].count);
    Put(written.bytes, Get(written.bytes, 0x8D, 4), 2, 1); // a first type group of another type: no points
    EXPECT_EQ(Get(Trim(written.bytes, {Id(1), Id(3)}), PointFlags, 4) & 0xE0, 0u);
}

TEST(SecondLayout, DropsTheCountriesAndCityLinksOfTheDroppedMaps)
{
    auto mdr = Countries();
    mdr.countryPairs = {{1, 2}};
    const auto written = mapfixture::WriteMdrV2(mdr);
    const auto both = Trim(written.bytes, {Id(2), Id(3)});
    EXPECT_EQ(Get(both, 0x288, 4), 2u);
    EXPECT_EQ(Get(both, Get(both, 0x284, 4), 2), 0x0201u);
    {
        // The engine reads a pair's first field as its second value, and finds pairs by the other field.
        Index_t pairs{both};
        std::uint32_t pair[2] = {};
        ASSERT_EQ(MDB_read_mdr_section43(pairs.directory.get(), 1, pair), MDB_ok);
        EXPECT_EQ(pair[1], 1u);
        EXPECT_EQ(pair[0], 2u);
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        ASSERT_EQ(MDB_find_section43_range(pairs.directory.get(), 2, &first, &last), MDB_ok);
        EXPECT_EQ(first, 1u);
        EXPECT_EQ(last, 1u);
        EXPECT_EQ(MDB_find_section43_range(pairs.directory.get(), 1, &first, &last), MDB_not_found);
    }

    const auto output = Trim(written.bytes, {Id(2), Id(4)});
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    EXPECT_EQ(EntriesOf(d), Expected(written, {2, 4}));
    EXPECT_EQ(LevelStreetsOf(d, false), ExpectedStreets(written, {2, 4}));
    // ISLE is gone, and with it the pair that names it; LAND's links close up.
    ASSERT_EQ(d.sections[29].count, 1u);
    EXPECT_EQ(Get(output, 0x288, 4), 0u);
    MDB_mdr_place_type land;
    ASSERT_EQ(MDB_read_mdr_country(&d, &land, 1), MDB_ok);
    EXPECT_EQ(land.nameEntry, 1u);
    EXPECT_EQ(land.streets, 1u);
    EXPECT_EQ(land.section35, 1u);
    EXPECT_EQ(FilterAt(output, CountryFilter), FilterOf(17, {"LAND"}));
    // The city records name the new maps and the new name entry; the attribute records the new cities.
    ASSERT_EQ(d.sections[36].count, 2u);
    const std::uint32_t city36 = d.sections[36].offset;
    // Map 1, city 2, entry 1 (2, 8 and 1 bits); then map 2, city 4, entry 1.
    EXPECT_EQ(Get(output, city36, 3), 1u | 2u << 2 | 1u << 10 | (2u | 4u << 2 | 1u << 10) << 11);
    ASSERT_EQ(d.sections[35].count, 2u);
    // City 0 with value 0x42, city 1 with 0x44 (1 and 8 bits).
    EXPECT_EQ(Get(output, d.sections[35].offset, 3), 0u | 0x42u << 1 | (1u | 0x44u << 1) << 9);
}

TEST(SecondLayout, PointsAnotherNameAtItsPrimaryName)
{
    auto mdr = Countries();
    mdr.places.push_back({"MAINLAND", {4}, 2});
    const auto written = mapfixture::WriteMdrV2(mdr);
    const auto output = Trim(written.bytes, {Id(3), Id(4)});
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    EXPECT_EQ(EntriesOf(d), Expected(written, {3, 4}));
    ASSERT_EQ(d.sections[29].count, 3u);
    MDB_mdr_place_type other;
    ASSERT_EQ(MDB_read_mdr_country(&d, &other, 3), MDB_ok);
    EXPECT_FALSE(other.canonical);
    EXPECT_EQ(other.canonicalIndex, 2u) << "LAND's entry";
    EXPECT_EQ(other.valueX, 0u) << "no cities of its own";
    EXPECT_EQ(other.section35, 0u);
    MDB_mdr_place_type land;
    ASSERT_EQ(MDB_read_mdr_country(&d, &land, 2), MDB_ok);
    EXPECT_TRUE(land.canonical);
    EXPECT_EQ(land.streets, 2u);
    EXPECT_EQ(FilterAt(output, CountryFilter), FilterOf(17, {"ISLE", "LAND", "MAINLAND"}));

    // Without its map the other name goes with it, and its primary stays.
    Index_t without{Trim(written.bytes, {Id(1), Id(3)})};
    EXPECT_EQ(without.directory->sections[29].count, 2u);
}

TEST(SecondLayout, NumbersASingleKeptCityInOneBit)
{
    const auto output = Trim(mapfixture::WriteMdrV2(Countries()).bytes, {Id(3)});
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[29].count, 1u);
    EXPECT_EQ(d.sections[36].recordSize, 1u + 8 + 1);
    ASSERT_EQ(d.sections[35].count, 1u);
    EXPECT_EQ(d.sections[35].recordSize, 1u + 8);
    EXPECT_EQ(Get(output, d.sections[35].offset, 2), 0x43u << 1);
    ASSERT_EQ(d.sections[38].count, 1u);
    EXPECT_EQ(d.sections[38].recordSize, 1u);
    EXPECT_EQ(Get(output, d.sections[38].offset, 1), 1u);
    ASSERT_EQ(d.sections[25].count, 1u);
    EXPECT_EQ(Get(output, d.sections[25].offset, 1), 1u);
}

TEST(SecondLayout, KeepsTheStatesOfTheKeptMaps)
{
    auto written = mapfixture::WriteMdrV2(States());
    for (const std::uint32_t filter : {CityFilter, StateFilter, CountryFilter})
        Put(written.bytes, filter + 8, 0xABCD00, 4);
    const auto output = Trim(written.bytes, {Id(1), Id(3)});
    // A filter that is written replaces the low five bits of its parameter word; the rest stays.
    EXPECT_EQ(Get(output, CityFilter + 8, 4), 0xABCD00u | 22);
    EXPECT_EQ(Get(output, StateFilter + 8, 4), 0xABCD00u | 16);
    EXPECT_EQ(Get(output, CountryFilter + 8, 4), 0xABCD00u);
    EXPECT_EQ(Get(output, 0, 2), 708u);
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    EXPECT_EQ(EntriesOf(d), Expected(written, {1, 3}));
    EXPECT_EQ(LevelStreetsOf(d, true), ExpectedStreets(written, {1, 3}));
    EXPECT_EQ(d.sections[22].count + d.sections[24].count + d.sections[29].count, 0u);
    ASSERT_EQ(d.sections[23].count, 2u);
    ASSERT_EQ(d.sections[28].count, 2u);
    MDB_mdr_place_type south;
    ASSERT_EQ(MDB_read_mdr_region(&d, &south, 2), MDB_ok);
    EXPECT_EQ(south.nameEntry, 2u);
    EXPECT_EQ(south.streets, 2u);
    EXPECT_EQ(south.valueX, 2u);
    EXPECT_EQ(south.section35, 2u);
    // The cities of each state: NORTH's city 1, SOUTH's city 2.
    ASSERT_EQ(d.sections[27].count, 2u);
    EXPECT_EQ(Get(output, d.sections[27].offset, 2), 0x0201u);
    EXPECT_EQ(d.sections[37].count, 2u);
    EXPECT_EQ(d.sections[38].count, 0u);
    EXPECT_EQ(FilterAt(output, StateFilter), FilterOf(17, {"NORTH", "SOUTH"}));
    EXPECT_EQ(Get(output, CountryFilter + 4, 4), 0u);
    EXPECT_EQ(FilterAt(output, CityFilter), FilterOf(23, {"CITY 1001", "CITY 1003"}));
}

/// The tile that every map of an index stands for, labelled with street names.
struct StreetTile_t {
    explicit StreetTile_t(const std::vector<std::string>& names) : database(false, 16)
    {
        mapfixture::Tile_t tile;
        for (const auto& name : names) {
            mapfixture::Feature_t street;
            street.kind = mapfixture::Kind_t::Point;
            street.type = 0x2A;
            street.label = name;
            street.points = {{0.01, 0.01}};
            tile.features.push_back(street);
        }
        const auto written = mapfixture::WriteTile(tile);
        for (const auto& [file, bytes] : written.files)
            database.Add(file, bytes);
        EXPECT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        const std::string& labels = written.files.at("12345678.LBL");
        for (const auto& name : names)
            this->labels.push_back(
                (static_cast<std::uint32_t>(labels.find('\0' + name + '\0') + 1) - w.label.dataOffset) >>
                w.label.shift);
    }
    ~StreetTile_t() { MDB_close_map(&w); }

    static MDB_status_type Use(MDB_map_directory_type* d, std::uint32_t mapIndex)
    {
        if (mapIndex == 0 || mapIndex > d->sections[1].count)
            return MDB_error;
        d->currentMap = &current->w;
        return MDB_ok;
    }

    static StreetTile_t* current;
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type w;
    std::vector<std::uint32_t> labels;
};
StreetTile_t* StreetTile_t::current = nullptr;

TEST(SecondLayout, TheSecondaryIndexWalksTheStreetListsOfTheTrimmedCities)
{
    StreetTile_t tile{{"MILL LANE", "OAK WAY"}};
    StreetTile_t::current = &tile;
    auto mdr = Countries();
    mdr.mapIds.push_back(Id(5));
    mdr.places[1].maps.push_back(5);
    const std::uint32_t mill = tile.labels[0];
    const std::uint32_t oak = tile.labels[1];
    mdr.streetLabels = {0, mill, oak, mill, mill, oak};
    const auto output = Trim(mapfixture::WriteMdrV2(mdr).bytes, {Id(1), Id(3), Id(4), Id(5)});
    Index_t after{output};
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[20].flags & 0x40000, 0x40000u) << "street lists by city packed";
    ASSERT_EQ(d.sections[15].size, 0u);
    d.useMap = StreetTile_t::Use;
    const auto path = support::MakeFolder() / "00000007.MD2";
    md2::builder_t{d}.Build(win::FromSystemPath(path.native()), nullptr, nullptr);
    StreetTile_t::current = nullptr;
    const auto md2 = support::ReadFile(path);

    EXPECT_EQ(Get(md2, 0x17, 4), 1u) << "no strings";
    // One street for each city, in city order (maps 1, 3, 4, 5): a new name, then the same name twice (a city's
    // first street is no run of its own when the city before ends with its name), then another name.
    ASSERT_EQ(Get(md2, 0x2B, 4), 1u);
    EXPECT_EQ(Get(md2, Get(md2, 0x27, 4), 1), 0x09u);
    ASSERT_EQ(Get(md2, 0x4F, 4), 32u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Get(md2, Get(md2, 0x4B, 4) + 8 * i, 4), i) << i;
        EXPECT_EQ(Get(md2, Get(md2, 0x4B, 4) + 8 * i + 4, 4), 0xFFFFFFFFu) << i;
    }
    // The country streets: ISLE's (map 3), LAND's (maps 1, 4, 5). The first of each country is a run.
    ASSERT_EQ(Get(md2, 0x43, 4), 1u);
    EXPECT_EQ(Get(md2, Get(md2, 0x3F, 4), 1), 0x0Bu);
}

TEST(SecondLayout, TheSecondaryIndexGivesACityOf2500StreetsPrefixesFromItsOwnFirstStreet)
{
    StreetTile_t tile{{"MILL LANE", "MILL ROAD", "OAK WAY", "OAK LANE", "PINE ROAD", "PINE WAY"}};
    StreetTile_t::current = &tile;
    // A city's list holds a street once where it follows itself: two names take turns.
    const auto turns = [&](std::uint32_t first, std::uint32_t count) {
        std::vector<std::uint32_t> labels;
        for (std::uint32_t i = 0; i < count; ++i)
            labels.push_back(tile.labels[first + i % 2]);
        return labels;
    };
    // In city order (maps 1, 3, 4, 5): a MILL LANE, an OAK WAY, then 1000 MILL streets and 1500 OAK streets, then
    // 2499 PINE streets.
    auto mdr = Countries();
    mdr.mapIds.push_back(Id(5));
    mdr.places[1].maps.push_back(5);
    mdr.streetLabels = {0, tile.labels[0], tile.labels[2], tile.labels[2], 0, 0};
    mdr.moreStreetLabels.resize(6);
    mdr.moreStreetLabels[4] = turns(0, 1000);
    const auto oaks = turns(2, 1500);
    mdr.moreStreetLabels[4].insert(mdr.moreStreetLabels[4].end(), oaks.begin(), oaks.end());
    mdr.moreStreetLabels[5] = turns(4, 2499);
    const auto output = Trim(mapfixture::WriteMdrV2(mdr).bytes, {Id(1), Id(3), Id(4), Id(5)});
    Index_t after{output};
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[20].flags & 0x40000, 0x40000u) << "street lists by city packed";
    d.useMap = StreetTile_t::Use;
    const auto path = support::MakeFolder() / "00000007.MD2";
    md2::builder_t{d}.Build(win::FromSystemPath(path.native()), nullptr, nullptr);
    StreetTile_t::current = nullptr;
    const auto md2 = support::ReadFile(path);

    const std::uint32_t records = Get(md2, 0x4B, 4);
    ASSERT_EQ(Get(md2, 0x4F, 4), 32u);
    const std::uint32_t expected[][2] = {{0, 0xFFFFFFFF}, {1, 0xFFFFFFFF}, {2, 0}, {2502, 0xFFFFFFFF}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Get(md2, records + 8 * i, 4), expected[i][0]) << i;
        EXPECT_EQ(Get(md2, records + 8 * i + 4, 4), expected[i][1]) << i;
    }
    // The big city's keys where its runs change their first letters, counted from its own first street.
    const std::uint32_t prefixes = Get(md2, 0x6C, 4);
    ASSERT_EQ(Get(md2, 0x70, 4), 14u);
    EXPECT_EQ(Get(md2, 0x74, 4), 7u);
    EXPECT_EQ(md2.substr(prefixes, 3), "MIL");
    EXPECT_EQ(Get(md2, prefixes + 3, 4), 0u);
    EXPECT_EQ(md2.substr(prefixes + 7, 3), "OAK");
    EXPECT_EQ(Get(md2, prefixes + 10, 4), 1000u);
}

/// Trims `input` to the maps of `ids` into the file at `path`, noting how far the output reaches at each report of
/// its progress.
std::vector<std::uint32_t> TrimNotingOutputSizes(const std::string& input, const std::vector<std::uint32_t>& ids,
                                                 const std::filesystem::path& path)
{
    struct Seen_t {
        impl::Work_t* work;
        std::vector<std::uint32_t> sizes;
    };
    Index_t index{input};
    impl::Work_t work{*index.directory};
    Seen_t seen{&work, {}};
    auto note = [](std::uint8_t, void* context) {
        auto& seen = *static_cast<Seen_t*>(context);
        seen.sizes.push_back(seen.work->GetOutputSize());
        return true;
    };
    work.Run(win::FromSystemPath(path.native()), ids, note, &seen);
    return std::move(seen.sizes);
}

TEST(SecondLayout, TellsTheProgressAfterEveryKilobyteOfStreetListsByCity)
{
    StreetTile_t tile{{"MILL LANE", "MILL ROAD", "OAK WAY", "OAK LANE"}};
    StreetTile_t::current = &tile;
    // Four cities, two of them with 2000 streets each: their lists fill several blocks of 8192 bits.
    auto mdr = Countries();
    mdr.streetLabels = {0, tile.labels[0], tile.labels[2], tile.labels[2], 0};
    mdr.moreStreetLabels.resize(5);
    for (std::uint32_t i = 0; i < 2000; ++i) {
        mdr.moreStreetLabels[2].push_back(tile.labels[i % 2]);
        mdr.moreStreetLabels[4].push_back(tile.labels[2 + i % 2]);
    }
    const std::vector<std::uint32_t> ids{Id(1), Id(2), Id(3), Id(4)};
    const std::string input = mapfixture::WriteMdrV2(mdr).bytes;

    const auto path = support::MakeFolder() / "00000007.MDR";
    const std::vector<std::uint32_t> sizes = TrimNotingOutputSizes(input, ids, path);
    StreetTile_t::current = nullptr;
    const auto output = support::ReadFile(path);
    // The header's stamp of the time the index was written, seven bytes from 0x0E, differs between two trims that
    // end in different seconds.
    const auto unstamped = [](std::string bytes) {
        std::fill_n(bytes.begin() + 0x0E, 7, '\0');
        return bytes;
    };
    EXPECT_EQ(unstamped(output), unstamped(Trim(input, ids))) << "the bytes do not depend on the callback";

    Index_t after{output};
    const auto& lists = after.directory->sections[20];
    ASSERT_GT(lists.size, 3 * 1024u);
    // From the lists' start to their end, no stretch of more than a block goes by untold.
    std::vector<std::uint32_t> inside{lists.offset};
    for (const std::uint32_t size : sizes) {
        if (size > lists.offset && size <= lists.offset + lists.size)
            inside.push_back(size);
    }
    EXPECT_GE(inside.size(), lists.size / 1024 + 1);
    EXPECT_TRUE(std::is_sorted(inside.begin(), inside.end()));
    for (std::size_t i = 1; i < inside.size(); ++i)
        EXPECT_LE(inside[i] - inside[i - 1], 1024u) << i;
}

TEST(SecondLayout, TellsTheProgressAfterEachCitySectionAndEachListOfTheCityLinks)
{
    const auto input = mapfixture::WriteMdrV2(Countries()).bytes;
    const std::vector<std::uint32_t> ids{Id(1), Id(3), Id(4)};
    const auto path = support::MakeFolder() / "00000007.MDR";
    const std::vector<std::uint32_t> sizes = TrimNotingOutputSizes(input, ids, path);
    Index_t after{support::ReadFile(path)};
    const auto& d = *after.directory;
    ASSERT_LT(d.sections[36].offset, d.sections[35].offset);
    ASSERT_LT(d.sections[35].offset, d.sections[38].offset);
    ASSERT_LT(d.sections[38].offset, d.sections[20].offset);
    // After the city bits, after the list of kept city attributes is made, after the attributes, after the two
    // lists of kept city links are made, after the links of the countries, after those of the states (none here)
    // and after the attributes' list is let go.
    const auto at = std::ranges::find(sizes, d.sections[35].offset);
    ASSERT_GE(sizes.end() - at, 7);
    EXPECT_EQ(std::vector(at, at + 7),
              (std::vector<std::uint32_t>{d.sections[35].offset, d.sections[35].offset, d.sections[38].offset,
                                          d.sections[38].offset, d.sections[20].offset, d.sections[20].offset,
                                          d.sections[20].offset}));
}

TEST(SecondLayout, TheSecondaryIndexStartsARunAtEachState)
{
    StreetTile_t tile{{"MILL LANE"}};
    StreetTile_t::current = &tile;
    auto mdr = States();
    mdr.streetLabels.assign(4, tile.labels[0]);
    Index_t after{Trim(mapfixture::WriteMdrV2(mdr).bytes, {Id(1), Id(2), Id(3)})};
    auto& d = *after.directory;
    d.useMap = StreetTile_t::Use;
    const auto path = support::MakeFolder() / "00000007.MD2";
    md2::builder_t{d}.Build(win::FromSystemPath(path.native()), nullptr, nullptr);
    StreetTile_t::current = nullptr;
    const auto md2 = support::ReadFile(path);
    // One name throughout: only the first street is a run by city; by state, each state's first is one too.
    EXPECT_EQ(Get(md2, Get(md2, 0x27, 4), 1), 0x01u);
    ASSERT_EQ(Get(md2, 0x37, 4), 1u);
    EXPECT_EQ(Get(md2, Get(md2, 0x33, 4), 1), 0x05u);
    EXPECT_EQ(Get(md2, 0x43, 4), 0u) << "no countries";
}

TEST(SecondLayout, AStartOfCityLinksIsAsWideAsTheCityAttributesCount)
{
    // 256 cities and 255 city links: the last map's city is not linked from LAND.
    mapfixture::MdrV2_t mdr;
    mdr.places = {{"ISLE", {1}}, {"LAND", {}}};
    for (std::uint32_t m = 1; m <= 256; ++m) {
        mdr.mapIds.push_back(Id(m));
        if (m > 1)
            mdr.places[1].maps.push_back(m);
    }
    auto input = mapfixture::WriteMdrV2(mdr).bytes;
    constexpr std::uint32_t Links = 0x22A;
    ASSERT_EQ(Get(input, Links + 8, 4), 9u) << "bits of a link";
    Put(input, Links + 4, 255 * 9, 4);

    const auto output = Trim(input, std::vector<std::uint32_t>(mdr.mapIds.begin(), mdr.mapIds.end()));
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[35].count, 256u);
    ASSERT_EQ(d.sections[38].count, 255u);
    ASSERT_EQ(d.sections[29].count, 2u);
    MDB_mdr_place_type isle;
    MDB_mdr_place_type land;
    ASSERT_EQ(MDB_read_mdr_country(&d, &isle, 1), MDB_ok);
    ASSERT_EQ(MDB_read_mdr_country(&d, &land, 2), MDB_ok);
    EXPECT_EQ(isle.section35, 1u);
    EXPECT_EQ(land.section35, 2u);
    EXPECT_EQ(land.nameEntry, 2u);
    EXPECT_EQ(land.streets, 2u);
}

TEST(SecondLayout, RefusesACopiedTableBeyondTheFile)
{
    auto input = mapfixture::WriteMdrV2(Countries()).bytes;
    Put(input, 0x270, static_cast<std::uint32_t>(input.size()) + 16, 4);
    Put(input, 0x274, 8, 4);
    Put(input, 0x278, 4, 4);
    Index_t index{input};
    const auto path = support::MakeFolder() / "00000007.MDR";
    EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), {Id(1)}, nullptr, nullptr),
                 Exception_t);
}

TEST(SecondLayout, RefusesAnIndexWithoutExactlyOneNameLevel)
{
    auto input = mapfixture::WriteMdr(Family(2)).bytes;
    Put(input, 0x1D + 10, 1 | 2, 4);
    Index_t index{input};
    const auto path = support::MakeFolder() / "00000007.MDR";
    EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), {Id(1)}, nullptr, nullptr),
                 Exception_t);
}

} // namespace
} // namespace mdr
