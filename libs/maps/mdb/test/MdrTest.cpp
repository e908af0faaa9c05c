#include "mdb/Mdr.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Mdr.h"
#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

mapfixture::Mdr_t TwoMaps()
{
    mapfixture::Mdr_t mdr;
    mdr.mapIds = {0x0BC614E, 0x0BC614F};
    mdr.cities = {{1, 3, 0x120, "WESTWICK"}, {2, 1, 0x40, "EASTON"}, {1, 4, 0x88, "NORTHAM"}};
    mdr.streets = {{1, 0x300, "MAIN ST"}, {2, 0x310, "HIGH ST"}};
    mdr.points = {{1, 2, 1, 0x2A, 0x500, "MILL INN"}, {2, 1, 3, 0x2B, 0x510, "CAF\xC9 R\xCA"}};
    mdr.regions = {{1, 1, 1, "WESTSHIRE"}, {2, 1, 1, "EASTSHIRE"}};
    mdr.countries = {{1, 1, "MIDLAND"}, {2, 1, "MIDLAND"}};
    return mdr;
}

struct Directory_t {
    explicit Directory_t(const std::string& mdr, const char* sortName = nullptr) : database(true, 23)
    {
        database.Add("INDEX.MDR", mdr);
        mapfixture::Srt_t srt;
        srt.first.emplace_back();
        database.Add("LATIN.SRT", mapfixture::WriteSrt(srt));
        status = MDB_open_map_directory(&directory, "INDEX", sortName, &database);
    }
    ~Directory_t() { MDB_close_map_directory(&directory); }

    std::string Text(const void* record, std::uint32_t kind)
    {
        char buffer[40] = {};
        if (MDB_get_mdr_record_label(&directory, record, kind, buffer, sizeof buffer, MDB_label_narrow) != MDB_ok)
            return "(failed)";
        return buffer;
    }

    mpl::MemoryMapsDatabase_t database;
    MDB_map_directory_type directory;
    MDB_status_type status = MDB_error;
};

TEST(SearchIndex, APointThatLinksOnIsNamedByTheEndOfItsChain)
{
    auto mdr = TwoMaps();
    mdr.points.push_back({1, 2, 2, 0x2A, 0x520, "OLD MILL"});
    mdr.points.back().next = 1;
    const auto written = mapfixture::WriteMdr(mdr);
    Directory_t index{written.bytes, "LATIN"};
    ASSERT_EQ(index.status, MDB_ok);
    MDB_mdr_poi_type poi;
    ASSERT_EQ(MDB_read_mdr_poi_chain(&index.directory, &poi, written.points[2], false), MDB_ok);
    EXPECT_EQ(poi.next, written.points[0]);
    EXPECT_EQ(index.Text(&poi, 0), "MILL INN");
    ASSERT_EQ(MDB_read_mdr_poi_chain(&index.directory, &poi, written.points[1], false), MDB_ok);
    EXPECT_EQ(index.Text(&poi, 0), "CAF\xC9 R\xCA") << "a record without a link names itself";
}

TEST(SearchIndex, RecordsInNameOrderWithTheirStrings)
{
    const auto written = mapfixture::WriteMdr(TwoMaps());
    Directory_t index{written.bytes, "LATIN"};
    ASSERT_EQ(index.status, MDB_ok);
    auto& d = index.directory;
    EXPECT_TRUE(MDB_srt_is_open(&d.sort));
    EXPECT_EQ(d.sections[1].count, 2u);
    EXPECT_EQ(d.sections[1].flags & 1, 1u);
    EXPECT_EQ(d.sections[5].count, 3u);
    EXPECT_EQ(d.mapIndexWidth, 1);
    EXPECT_EQ(d.stringWidth, 3);

    MDB_mdr_city_type city;
    ASSERT_EQ(MDB_read_mdr_city(&d, &city, written.cities[0]), MDB_ok);
    EXPECT_EQ(city.mapIndex, 1u);
    EXPECT_EQ(city.city, 3u);
    EXPECT_EQ(city.label, 0x120u);
    EXPECT_TRUE(city.canonical);
    EXPECT_EQ(index.Text(&city, 1), "WESTWICK");
    ASSERT_EQ(MDB_read_mdr_city(&d, &city, 1), MDB_ok);
    EXPECT_EQ(index.Text(&city, 1), "EASTON");
    EXPECT_EQ(MDB_read_mdr_city(&d, &city, 0), MDB_error);
    EXPECT_EQ(city.string, MDB_mdr_no_string);
    EXPECT_EQ(MDB_read_mdr_city(&d, &city, 4), MDB_error);

    MDB_mdr_street_type street;
    ASSERT_EQ(MDB_read_mdr_street(&d, &street, written.streets[1]), MDB_ok);
    EXPECT_EQ(street.mapIndex, 2u);
    EXPECT_EQ(index.Text(&street, 2), "HIGH ST");

    MDB_mdr_poi_type poi;
    ASSERT_EQ(MDB_read_mdr_poi_chain(&d, &poi, written.points[1], true), MDB_ok);
    EXPECT_EQ(poi.point, (1u << 16) | 3);
    EXPECT_EQ(index.Text(&poi, 0), "CAF\xC9 R\xCA");
    std::uint8_t type = 0;
    std::uint32_t record = 0;
    ASSERT_EQ(MDB_read_mdr_section10(&d, &type, &record, 1), MDB_ok);
    EXPECT_EQ(record, 1u);

    std::uint32_t region = 0, country = 0;
    ASSERT_EQ(MDB_get_region_name(2, &d, 1, &region, &country), MDB_ok);
    EXPECT_EQ(index.Text(&region, 6), "EASTSHIRE");
    EXPECT_EQ(index.Text(&country, 6), "MIDLAND");
    EXPECT_EQ(MDB_get_country_name(7, 1, &d, &country), MDB_not_found);
    std::uint32_t cityName = 1;
    ASSERT_EQ(MDB_get_place_names(&d, 1, 0x4001, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(index.Text(&country, 6), "MIDLAND");
    EXPECT_EQ(cityName, 0u);
    EXPECT_EQ(region, 0u);
    ASSERT_EQ(MDB_get_place_names(&d, 1, 1, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(index.Text(&region, 6), "WESTSHIRE");
    ASSERT_EQ(MDB_get_place_names(&d, 1, 0, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(country, 0u);
    // Labels in maps need a map to read them from.
    const MDB_mdr_map_label_type label{1, 0x120};
    EXPECT_EQ(index.Text(&label, 7), "(failed)");
}

/// The tile that every map of the index stands for, with one labelled point.
struct IndexedMap_t {
    IndexedMap_t() : database(false, 16)
    {
        mapfixture::Tile_t tile;
        mapfixture::Feature_t inn;
        inn.kind = mapfixture::Kind_t::Point;
        inn.type = 0x2A;
        inn.label = "MILL INN";
        inn.points = {{0.01, 0.01}};
        tile.features.push_back(inn);
        const auto written = mapfixture::WriteTile(tile);
        for (const auto& [file, bytes] : written.files)
            database.Add(file, bytes);
        MDB_open_map(&w, "12345678", nullptr, &database);
        label = (static_cast<std::uint32_t>(written.files.at("12345678.LBL").find("MILL INN")) - w.label.dataOffset) >>
                w.label.shift;
    }

    static MDB_status_type Use(MDB_map_directory_type* d, std::uint32_t mapIndex)
    {
        if (mapIndex == 0 || mapIndex > d->sections[1].count)
            return MDB_error;
        d->currentMap = &current->w;
        return MDB_ok;
    }

    static IndexedMap_t* current;
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type w;
    std::uint32_t label = 0;
};
IndexedMap_t* IndexedMap_t::current = nullptr;

TEST(SearchIndex, LabelsPointIntoTheMapsOfTheIndex)
{
    IndexedMap_t map;
    IndexedMap_t::current = &map;
    auto mdr = TwoMaps();
    mdr.points[0].label = map.label;
    Directory_t index{mapfixture::WriteMdr(mdr).bytes};
    index.directory.useMap = IndexedMap_t::Use;
    ASSERT_EQ(MDB_open_map_directory(&index.directory, "INDEX", nullptr, &index.database), MDB_ok);
    const MDB_mdr_map_label_type label{1, map.label};
    EXPECT_EQ(index.Text(&label, 7), "MILL INN");
    const MDB_mdr_map_label_type beyond{3, map.label};
    EXPECT_EQ(index.Text(&beyond, 7), "(failed)");
    IndexedMap_t::current = nullptr;
}

TEST(SearchIndex, HeaderLengthsDecideWhatIsRead)
{
    auto mdr = TwoMaps();
    mdr.headerLength = 28;
    {
        Directory_t index{mapfixture::WriteMdr(mdr).bytes};
        ASSERT_EQ(index.status, MDB_ok);
        EXPECT_EQ(index.directory.codePage, 0);
        EXPECT_EQ(index.directory.sections[1].count, 0u);
    }
    mdr.headerLength = 29;
    {
        Directory_t index{mapfixture::WriteMdr(mdr).bytes};
        ASSERT_EQ(index.status, MDB_ok);
        EXPECT_EQ(index.directory.codePage, 1252);
        EXPECT_EQ(index.directory.sections[1].count, 0u);
    }
    mdr = TwoMaps();
    mdr.mapIds.resize(300, 7);
    Directory_t wide{mapfixture::WriteMdr(mdr).bytes};
    ASSERT_EQ(wide.status, MDB_ok);
    EXPECT_EQ(wide.directory.mapIndexWidth, 2);
    MDB_mdr_city_type city;
    ASSERT_EQ(MDB_read_mdr_city(&wide.directory, &city, 3), MDB_ok);
    EXPECT_EQ(wide.Text(&city, 1), "WESTWICK");

    auto bad = mapfixture::WriteMdr(TwoMaps()).bytes;
    bad[12] = 2;
    Directory_t refused{bad};
    EXPECT_EQ(refused.status, MDB_error);
    EXPECT_EQ(refused.directory.file, nullptr);
    Directory_t noSort{mapfixture::WriteMdr(TwoMaps()).bytes, "ABSENT"};
    EXPECT_NE(noSort.status, MDB_ok);
}

TEST(SearchIndex, CountryIndexRecordsHoldTheirStateListBeforeTheirPrefixStart)
{
    auto bytes = mapfixture::WriteMdr(TwoMaps()).bytes;
    auto put = [&](std::size_t at, std::uint32_t value, std::uint32_t width) {
        for (std::uint32_t i = 0; i < width; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    auto section = [&](std::size_t place, const std::string& records, std::uint32_t recordSize, std::uint32_t flags) {
        put(place, static_cast<std::uint32_t>(bytes.size()), 4);
        put(place + 4, static_cast<std::uint32_t>(records.size()), 4);
        put(place + 8, recordSize, 2);
        put(place + 10, flags, 4);
        bytes += records;
    };
    constexpr std::size_t Mdr26 = 0x172;
    constexpr std::size_t Mdr29 = 0x19C;
    section(Mdr26, std::string("\x01\x02", 2), 1, 0);
    // First name, the list of state-index entries (flag 8) and then the one-byte prefix start (flags bits 4-5).
    section(Mdr29, std::string("\x01\x05\x09", 3), 3, 0x08 | 1 << 4);
    Directory_t index{bytes};
    ASSERT_EQ(index.status, MDB_ok);
    MDB_mdr_place_type country;
    ASSERT_EQ(MDB_read_mdr_country(&index.directory, &country, 1), MDB_ok);
    EXPECT_EQ(country.nameEntry, 1u);
    EXPECT_EQ(country.valueZ, 5u);
    EXPECT_EQ(country.valueY, 9u);
}

TEST(SearchIndex, CutIndexesGiveAStatus)
{
    const auto good = mapfixture::WriteMdr(TwoMaps()).bytes;
    for (std::size_t cut = 0; cut < good.size(); cut += 3) {
        Directory_t index{good.substr(0, cut)};
        if (index.status != MDB_ok)
            continue;
        for (std::uint32_t i = 0; i <= 4; ++i) {
            MDB_mdr_city_type city;
            if (MDB_read_mdr_city(&index.directory, &city, i) == MDB_ok)
                index.Text(&city, 1);
            MDB_mdr_poi_type poi;
            MDB_read_mdr_poi_chain(&index.directory, &poi, i, true);
        }
    }
}

} // namespace
