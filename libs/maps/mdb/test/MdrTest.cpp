/*
 * Writes search index files in memory with the fixture writer, opens them as a map directory and
 * checks the records and names that come back. TwoMaps supplies the common content, which the
 * tests alter before writing or patch and cut afterwards; Directory_t opens the bytes, keeps the
 * status and closes the directory. Names come either from the strings inside the index or from a
 * map, and for the latter the directory calls useMap, which IndexedMap_t answers with a single
 * tile through its static pointer. The later tests cover field widths that follow from other
 * sections' sizes and counts, packed street lists, and reads that must fail with a particular
 * status.
 */
#include "mdb/Mdr.h"
#include "mdb/IndexLookups.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Mdr.h"
#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The entries are deliberately not in name order: the writer sorts them and reports in its result
// which record number each one got. WESTWICK, listed first, becomes city 3 behind EASTON and
// NORTHAM. Regions and countries are numbered per map, so both maps have a country 1.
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

// Opens an index for the length of one test. The sort file is put into the database regardless,
// but it is used only if the test passes its name; a null name opens the index without one. The
// destructor closes the directory also when opening was refused.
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

    // Kind tells the library what type the untyped record pointer has, so the two must agree;
    // nothing here checks it. A failure gives the text "(failed)", which differs from the names in
    // the fixtures and so shows up in a comparison.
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
    // The link counts the fixture's points from 1 and thus means MILL INN. The writer turns it
    // into the number which that point gets in name order, as the check of poi.next shows.
    mdr.points.back().next = 1;
    const auto written = mapfixture::WriteMdr(mdr);
    Directory_t index{written.bytes, "LATIN"};
    ASSERT_EQ(index.status, MDB_ok);
    MDB_mdr_poi_type poi;
    ASSERT_EQ(MDB_read_mdr_poi_chain(&index.directory, &poi, written.points[2], false), MDB_ok);
    // The record keeps the link it was read with, while its text comes from the record at the end
    // of the chain.
    EXPECT_EQ(poi.next, written.points[0]);
    EXPECT_EQ(index.Text(&poi, 0), "MILL INN");
    ASSERT_EQ(MDB_read_mdr_poi_chain(&index.directory, &poi, written.points[1], false), MDB_ok);
    EXPECT_EQ(index.Text(&poi, 0), "CAF\xC9 R\xCA") << "a record without a link names itself";
}

// Reads the common index with its strings. Record numbers start at 1, so 0 and a number one past
// the count are errors, and a failed city read leaves MDB_mdr_no_string in place of a string.
// Sections are indexed by their own number, which leaves entry 0 of the array out of use here.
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
    // Two maps can be counted in one byte; 300 maps need two, as a later test shows.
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
    // The point is packed with the fixture's second value above bit 16 and its third below: 1 and
    // 3 give 0x10003.
    EXPECT_EQ(poi.point, (1u << 16) | 3);
    EXPECT_EQ(index.Text(&poi, 0), "CAF\xC9 R\xCA");
    std::uint8_t type = 0;
    std::uint32_t record = 0;
    ASSERT_EQ(MDB_read_mdr_section10(&d, &type, &record, 1), MDB_ok);
    EXPECT_EQ(record, 1u);

    std::uint32_t region = 0, country = 0;
    // The first argument is the map and the third the region within it, so this is region 1 of map
    // 2. The country call takes its arguments the other way round: country first, then map.
    ASSERT_EQ(MDB_get_region_name(2, &d, 1, &region, &country), MDB_ok);
    EXPECT_EQ(index.Text(&region, 6), "EASTSHIRE");
    EXPECT_EQ(index.Text(&country, 6), "MIDLAND");
    EXPECT_EQ(MDB_get_country_name(7, 1, &d, &country), MDB_not_found);
    // Starts as 1, so the check for 0 further down proves that the call clears the outputs it has
    // no name for.
    std::uint32_t cityName = 1;
    // Bit 14 of a place reference marks a country, so 0x4001 is country 1 and gives no region.
    // Without that bit, 1 is region 1, whose country comes along. A reference of 0 names nothing
    // and still succeeds.
    ASSERT_EQ(MDB_get_place_names(&d, 1, 0x4001, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(index.Text(&country, 6), "MIDLAND");
    EXPECT_EQ(cityName, 0u);
    EXPECT_EQ(region, 0u);
    ASSERT_EQ(MDB_get_place_names(&d, 1, 1, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(index.Text(&region, 6), "WESTSHIRE");
    ASSERT_EQ(MDB_get_place_names(&d, 1, 0, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(country, 0u);
    // A country reference whose id is 0 names no place either.
    ASSERT_EQ(MDB_get_place_names(&d, 1, 0x4000, &cityName, &region, &country, false), MDB_ok);
    EXPECT_EQ(country, 0u);
    EXPECT_EQ(region, 0u);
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
        tile.zips = {"SW1"};
        auto written = mapfixture::WriteTile(tile);
        // The same name stored next to the features, as labels with bit 31 are.
        auto& rgn = written.files.at("12345678.RGN");
        // Bit 31 marks a label that is an offset into the region subfile. The offset is the size
        // before the text is appended, so these two steps cannot change places.
        stored = 0x80000000 | static_cast<std::uint32_t>(rgn.size());
        rgn += "MILL INN";
        rgn += '\0';
        for (const auto& [file, bytes] : written.files)
            database.Add(file, bytes);
        MDB_open_map(&w, "12345678", nullptr, &database);
        // Label values count from the start of the label data in units of 1 << shift bytes. Both
        // numbers come from the opened work area, so this has to follow MDB_open_map.
        label = (static_cast<std::uint32_t>(written.files.at("12345678.LBL").find("MILL INN")) - w.label.dataOffset) >>
                w.label.shift;
    }

    /// As the map-access layer's: 3 for a map that the index does not list.
    static MDB_status_type Use(MDB_map_directory_type* d, std::uint32_t mapIndex)
    {
        // Map indexes start at 1, and the count of section 1 is the last one accepted.
        if (mapIndex == 0 || mapIndex > d->sections[1].count)
            return MDB_not_found;
        // Whichever listed map is asked for, the same work area becomes current.
        d->currentMap = &current->w;
        return MDB_ok;
    }

    static IndexedMap_t* current;
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type w;
    std::uint32_t label = 0;
    std::uint32_t stored = 0;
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
    // Opens the index a second time, now with useMap set. The text read below depends on the
    // callback still being there after opening.
    ASSERT_EQ(MDB_open_map_directory(&index.directory, "INDEX", nullptr, &index.database), MDB_ok);
    const MDB_mdr_map_label_type label{1, map.label};
    EXPECT_EQ(index.Text(&label, 7), "MILL INN");
    // The index lists two maps, so map 3 is turned down by Use and the label cannot be read.
    const MDB_mdr_map_label_type beyond{3, map.label};
    EXPECT_EQ(index.Text(&beyond, 7), "(failed)");
    IndexedMap_t::current = nullptr;
}

// A name lookup must hand on the status that useMap returns. Map 3 is not listed, so each of the
// four calls gives MDB_not_found rather than a general error.
TEST(SearchIndex, PlaceNamesInAMapThatCannotBeMadeCurrentGiveTheStatusOfThatMap)
{
    IndexedMap_t map;
    IndexedMap_t::current = &map;
    mapfixture::Mdr_t mdr;
    mdr.mapIds = {0x0BC614E, 0x0BC614F};
    Directory_t index{mapfixture::WriteMdr(mdr).bytes};
    ASSERT_EQ(index.status, MDB_ok);
    // No region or country entries: their names are the maps' own.
    ASSERT_EQ(index.directory.sections[13].count, 0u);
    // With entries in the index the names would come from there, and the map would not be asked
    // for; both counts have to be 0 for the calls below to reach useMap.
    ASSERT_EQ(index.directory.sections[14].count, 0u);
    index.directory.useMap = IndexedMap_t::Use;
    auto* d = &index.directory;
    std::uint32_t city = 0, region = 0, country = 0;
    EXPECT_EQ(MDB_get_country_name(1, 3, d, &country), MDB_not_found);
    EXPECT_EQ(MDB_get_region_name(3, d, 1, &region, &country), MDB_not_found);
    EXPECT_EQ(MDB_get_place_names(d, 3, 0x4001, &city, &region, &country, false), MDB_not_found);
    EXPECT_EQ(MDB_get_index_city_names(d, 3, 1, &city, &region, &country, false), MDB_not_found);
    // In a map that it can make current, a country that the map does not have.
    EXPECT_EQ(MDB_get_country_name(7, 1, d, &country), MDB_not_found);
    // Without a callback the map cannot be reached at all, which is an error and not a missing
    // name.
    index.directory.useMap = nullptr;
    EXPECT_EQ(MDB_get_country_name(1, 1, d, &country), MDB_error);
    IndexedMap_t::current = nullptr;
}

// Reads one text through the different record kinds, with and without capitals, in UTF-16 and in
// the code page. The sections are filled by hand so that their labels point into the tile of
// IndexedMap_t; the braces hold records, record size, flags and count.
TEST(SearchIndex, TextsOfEveryKindComeAsTheRequestSays)
{
    IndexedMap_t map;
    IndexedMap_t::current = &map;
    auto mdr = TwoMaps();
    mdr.headerLength = 708;
    // Cities, streets in their prefix form and regions named in the map; postcodes in the index's strings.
    mdr.sections[5] = {std::string{1, 3, 0} +
                           std::string{static_cast<char>(map.label), static_cast<char>(map.label >> 8), 0},
                       6, 0x1, 1};
    // The last byte is the length of the prefix. Kind 8 leaves out that many characters, so 5
    // takes "MILL " off and leaves "INN", while kind 2 gives the whole name.
    mdr.sections[7] = {std::string{1, static_cast<char>(map.label), static_cast<char>(map.label >> 8), 0, 5}, 5, 0x22,
                       1};
    mdr.sections[23] = {std::string{1, 1, 0, 0, 0, static_cast<char>(map.label), static_cast<char>(map.label >> 8), 0},
                        8, 0, 1};
    // The region's single byte names entry 1 of section 23, and the label is stored there.
    mdr.sections[28] = {std::string{1}, 1, 0, 1};
    mdr.sections[35] = {"", 4, 0x1, 1};
    // A point named next to its feature: bit 23 of its label.
    const std::uint32_t rgn = map.stored & 0x7FFFFF;
    // A point has three bytes for its label, so bit 31 does not fit and bit 23 stands for it.
    // Reading the point turns it back into bit 31, which is why its label is compared with
    // map.stored.
    mdr.sections[11] = {std::string{1, 1, 1, 0, static_cast<char>(rgn), static_cast<char>(rgn >> 8),
                                    static_cast<char>(rgn >> 16 | 0x80)},
                        7, 0, 1};
    const auto written = mapfixture::WriteMdr(mdr);
    Directory_t index{written.bytes};
    index.directory.useMap = IndexedMap_t::Use;
    auto* d = &index.directory;
    MDB_mdr_city_type city;
    ASSERT_EQ(MDB_read_mdr_city(d, &city, 1), MDB_ok);
    MDB_mdr_street_type street;
    ASSERT_EQ(MDB_read_mdr_street(d, &street, 1), MDB_ok);
    EXPECT_EQ(street.prefix, 5);
    MDB_mdr_place_type region;
    ASSERT_EQ(MDB_read_mdr_region(d, &region, 1), MDB_ok);
    const MDB_mdr_map_label_type label{1, map.label};
    MDB_mdr_poi_type poi;
    ASSERT_EQ(MDB_read_mdr_poi(d, &poi, 1), MDB_ok);
    EXPECT_EQ(poi.label, map.stored);
    const MDB_mdr_map_label_type stored{1, map.stored};
    MDB_zip_entry_type zip;
    zip.mapIndex = 1;
    // Names the first postcode of map 1, the SW1 that the tile was written with.
    zip.localIndex = 1;
    MDB_mdr_postcode_type postcode;
    // A postcode record needs a string number of the index; the one of the country name serves, so
    // the expected text is MIDLAND.
    ASSERT_EQ(MDB_get_country_name(1, 1, d, &postcode.string), MDB_ok);

    struct Case_t {
        const void* record;
        std::uint32_t kind;
        std::uint32_t flags;
        std::u16string text;
    };
    const std::vector<Case_t> cases = {
        {&label, 7, 0, u"MILL INN"},    {&label, 7, MDB_label_capitalize, u"Mill Inn"},
        {&city, 1, 0, u"MILL INN"},     {&street, 2, 0, u"MILL INN"},
        {&street, 8, 0, u"INN"},        {&street, 8, MDB_label_capitalize, u"Inn"},
        {&region, 9, 0, u"MILL INN"},   {&poi, 0, 0, u"MILL INN"},
        {&stored, 7, 0, u"MILL INN"},   {&zip, 3, 0, u"SW1"},
        {&postcode, 16, 0, u"MIDLAND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << std::hex << c.flags);
        char16_t buffer[40] = {};
        // The buffer size is given in bytes, 80 for 40 UTF-16 units, and not in characters.
        ASSERT_EQ(MDB_get_mdr_record_label(d, c.record, c.kind, buffer, sizeof buffer, c.flags), MDB_ok);
        EXPECT_EQ(std::u16string(buffer), c.text);
        char narrow[40] = {};
        ASSERT_EQ(MDB_get_mdr_record_label(d, c.record, c.kind, narrow, sizeof narrow, c.flags | MDB_label_narrow),
                  MDB_ok);
        // Code page 1252 holds these characters at their Unicode values.
        const auto* bytes = reinterpret_cast<const unsigned char*>(narrow);
        // Widens byte by byte. The pointer is to unsigned char, because a plain char above 0x7F
        // may be negative and would widen to a different character.
        EXPECT_EQ(std::u16string(bytes, bytes + std::strlen(narrow)), c.text) << "in the code page";
    }
    IndexedMap_t::current = nullptr;
}

// Shorter headers open as well, but fields beyond their length stay 0: 28 bytes have no code page,
// 29 have one and still no sections.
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
    // Brings the list to 300 maps, more than one byte can count. The map index grows to two bytes
    // in the records that hold one, and the fields behind it move; reading city 3 with its name
    // shows that the reader follows.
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
    // After a refused opening the directory holds no file.
    EXPECT_EQ(refused.directory.file, nullptr);
    Directory_t noSort{mapfixture::WriteMdr(TwoMaps()).bytes, "ABSENT"};
    EXPECT_NE(noSort.status, MDB_ok);
}

// Places two more sections into a written index by hand. The width of the state list entry follows
// from the record size of section 26, which is why that section is there; with one byte each, the
// record 01 05 09 splits into name entry 1, state entry 5 and prefix start 9.
TEST(SearchIndex, CountryIndexRecordsHoldTheirStateListBeforeTheirPrefixStart)
{
    auto bytes = mapfixture::WriteMdr(TwoMaps()).bytes;
    auto put = [&](std::size_t at, std::uint32_t value, std::uint32_t width) {
        for (std::uint32_t i = 0; i < width; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    // Appends the records at the end of the file and fills the 14-byte descriptor at the given
    // place: offset, size, record size and flags. The offset must be taken before the records are
    // added, as it is the file's size at that time.
    auto section = [&](std::size_t place, const std::string& records, std::uint32_t recordSize, std::uint32_t flags) {
        put(place, static_cast<std::uint32_t>(bytes.size()), 4);
        put(place + 4, static_cast<std::uint32_t>(records.size()), 4);
        put(place + 8, recordSize, 2);
        put(place + 10, flags, 4);
        bytes += records;
    };
    // The two descriptors are 42 bytes apart, three times 14, which fits section numbers three
    // apart.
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

// Cuts the file at each possible length. Opening either succeeds or fails with MDB_error and no
// file; after that a record must read the same as in the whole index or give an error, depending
// on whether its last byte is before the cut.
TEST(SearchIndex, CutIndexesGiveAStatus)
{
    const auto good = mapfixture::WriteMdr(TwoMaps()).bytes;
    Directory_t whole{good};
    ASSERT_EQ(whole.status, MDB_ok);
    const auto& cities = whole.directory.sections[5];
    const auto& points = whole.directory.sections[11];
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        Directory_t index{good.substr(0, cut)};
        if (index.status != MDB_ok) {
            EXPECT_EQ(index.status, MDB_error);
            EXPECT_EQ(index.directory.file, nullptr);
            continue;
        }
        // A record read whole is the same record; one that the cut reaches gives 1.
        for (std::uint32_t i = 1; i <= cities.count && index.directory.sections[5].count == cities.count; ++i) {
            MDB_mdr_city_type city, expected;
            ASSERT_EQ(MDB_read_mdr_city(&whole.directory, &expected, i), MDB_ok);
            // Records count from 1, so i * recordSize is the end of record i, and a cut exactly
            // there still leaves it whole.
            const bool inside = cities.offset + i * cities.recordSize <= cut;
            ASSERT_EQ(MDB_read_mdr_city(&index.directory, &city, i), inside ? MDB_ok : MDB_error);
            if (inside)
                EXPECT_EQ(city.label, expected.label);
        }
        for (std::uint32_t i = 1; i <= points.count && index.directory.sections[11].count == points.count; ++i) {
            MDB_mdr_poi_type poi, expected;
            ASSERT_EQ(MDB_read_mdr_poi(&whole.directory, &expected, i), MDB_ok);
            const bool inside = points.offset + i * points.recordSize <= cut;
            ASSERT_EQ(MDB_read_mdr_poi_chain(&index.directory, &poi, i, true), inside ? MDB_ok : MDB_error);
            if (inside)
                EXPECT_EQ(poi.point, expected.point);
        }
    }
}

// The name has 5006 characters, so a buffer of a few kilobytes would not hold it.
TEST(SearchIndex, IndexNamesOfAnyLengthAreKept)
{
    auto mdr = TwoMaps();
    mdr.headerLength = 708;
    mdr.indexName = std::string(5000, 'N') + " INDEX";
    const auto bytes = mapfixture::WriteMdr(mdr).bytes;
    {
        Directory_t index{bytes};
        ASSERT_EQ(index.status, MDB_ok);
        ASSERT_NE(index.directory.indexName, nullptr);
        EXPECT_EQ(std::string(index.directory.indexName), mdr.indexName);
    }
    // The name is what the file ends with, so dropping the last byte takes its terminator away and
    // leaves no end to find.
    Directory_t unended{bytes.substr(0, bytes.size() - 1)};
    EXPECT_EQ(unended.status, MDB_error) << "a name that the file ends in";
}

// Runs the city, region and country records through optional fields and widths that depend on
// other sections. The sections are first given sizes, flags and counts with empty records, from
// which ShapeOf works out the widths; the records are then written in that shape and put in their
// place. Changing a count after the call to ShapeOf would make the records and the index disagree.
TEST(SearchIndex, CityAndPlaceRecordsInEveryWidth)
{
    constexpr std::uint32_t F = 0x1 | 0x4 | 0x8 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000;
    constexpr std::uint32_t R = 0x1 | 0x2 | 0x4 | 2 << 3 | 0x20 | 0x40 | 0x80 | 0x100;
    constexpr std::uint32_t C = 0x1 | 0x2 | 0x4 | 0x8 | 1 << 4 | 0x40 | 0x80 | 0x100 | 0x200;
    // The count of section 42 decides how a record refers to it: with 0 there is nothing to refer
    // to, with 1 the answer is 1 and needs no stored value, and with 300 two bytes are stored.
    for (const std::uint32_t count42 : {0u, 1u, 300u}) {
        SCOPED_TRACE(count42);
        auto mdr = TwoMaps();
        mdr.headerLength = 708;
        if (count42)
            mdr.sections[42] = {"", 1, 0, count42};
        mdr.sections[20] = {"", 1, 0, 300}; // street-list positions of two bytes
        mdr.sections[21] = {"", 2, 0, 3};
        mdr.sections[22] = {"", 1, 0, 70000}; // country street links of three bytes
        mdr.sections[23] = {"", 1, 0, 2};
        mdr.sections[24] = {"", 1, 0, 2};
        mdr.sections[25] = {"", 2, 0, 1};
        mdr.sections[26] = {"", 4, 0, 1};
        mdr.sections[27] = {"", 3, 0, 1};
        mdr.sections[35] = {"", 1, 0, 2};
        mdr.sections[5] = {"", 1, F, 2};
        mdr.sections[28] = {"", 1, R, 2};
        mdr.sections[29] = {"", 1, C, 1};
        const auto shape = mapfixture::ShapeOf(mdr);
        const std::uint32_t wide42 = count42 > 1 ? 0x0102 : 0;
        // The first city packs 0x85 as the canonical mark in bit 7 and the value 5; the second has
        // 0x40, which is flag B alone.
        const std::string cities =
            mapfixture::WriteMdrCity(shape, F, {2, 0x1234, true, 0x800120, 0x4001, 0xABCD, 0, 0x123, 2, 0x85, wide42}) +
            mapfixture::WriteMdrCity(shape, F, {1, 7, false, 0x40, 0, 5, 0, 0x20, 1, 0x40, wide42 ? 0x2Bu : 0u});
        // Both records have the same layout and therefore the same length, so half of the bytes is
        // the record size.
        mdr.sections[5] = {cities, static_cast<std::uint32_t>(cities.size() / 2), F, 2};
        const std::string regions =
            mapfixture::WriteMdrPlace(shape, true, R, {2, 0x10, 3, 0x030201, 0x0201, 0, 0xBEEF, 0x83, 2, wide42}) +
            mapfixture::WriteMdrPlace(shape, true, R, {1, 0x20, 1, 7, 9, 0, 1, 0x00, 1, wide42 ? 0x2Cu : 0u});
        mdr.sections[28] = {regions, static_cast<std::uint32_t>(regions.size() / 2), R, 2};
        const std::string country = mapfixture::WriteMdrPlace(
            shape, false, C, {1, 0x30, 0x011170, 0x0102, 0x7F, 0x01020304, 0x1234, 0xC0, 2, 0, 0x011171});
        mdr.sections[29] = {country, static_cast<std::uint32_t>(country.size()), C, 1};
        Directory_t index{mapfixture::WriteMdr(mdr).bytes};
        ASSERT_EQ(index.status, MDB_ok);
        auto* d = &index.directory;
        // What the reader has to return for the first record of cities and regions: 0, 1 or the
        // stored 0x0102.
        const std::uint32_t section42 = count42 == 0 ? 0 : count42 == 1 ? 1 : wide42;

        MDB_mdr_city_type city;
        ASSERT_EQ(MDB_read_mdr_city(d, &city, 1), MDB_ok);
        EXPECT_EQ(city.mapIndex, 2u);
        EXPECT_EQ(city.city, 0x1234u);
        EXPECT_TRUE(city.marked);
        EXPECT_EQ(city.label, 0x800120u);
        EXPECT_EQ(city.extra, 0x4001);
        EXPECT_EQ(city.string, 0xABCDu);
        EXPECT_EQ(city.linkB, 0x123u);
        EXPECT_EQ(city.place, 2u);
        EXPECT_TRUE(city.canonical);
        EXPECT_FALSE(city.flagB);
        EXPECT_EQ(city.value, 5);
        EXPECT_EQ(city.section42, section42);
        // A canonical city gives its own number, although its link holds 0x123.
        EXPECT_EQ(city.canonicalIndex, 1u);
        ASSERT_EQ(MDB_read_mdr_city(d, &city, 2), MDB_ok);
        EXPECT_FALSE(city.marked);
        EXPECT_FALSE(city.canonical);
        EXPECT_TRUE(city.flagB);
        EXPECT_EQ(city.canonicalIndex, 0x20u) << "a city that is not canonical names its canonical one";
        EXPECT_EQ(city.section42, count42 > 1 ? 0x2Bu : section42);

        MDB_mdr_place_type region;
        ASSERT_EQ(MDB_read_mdr_region(d, &region, 1), MDB_ok);
        EXPECT_EQ(region.nameEntry, 2u);
        EXPECT_EQ(region.string, 0x10u);
        EXPECT_EQ(region.streets, 3u);
        EXPECT_EQ(region.valueX, 0x030201u);
        EXPECT_EQ(region.valueY, 0x0201u);
        EXPECT_EQ(region.value16, 0xBEEF);
        EXPECT_TRUE(region.canonical);
        EXPECT_EQ(region.value, 3);
        EXPECT_EQ(region.section35, 2u);
        EXPECT_EQ(region.section42, section42) << "as for cities";
        EXPECT_EQ(region.canonicalIndex, 1u);
        ASSERT_EQ(MDB_read_mdr_region(d, &region, 2), MDB_ok);
        EXPECT_FALSE(region.canonical);
        EXPECT_FALSE(region.flagB);
        // The stored 1 is not a street position here: in a region that is not canonical the same
        // field names the canonical region, so it appears in canonicalIndex and streets stays 0.
        EXPECT_EQ(region.streets, 0u);
        EXPECT_EQ(region.canonicalIndex, 1u);
        EXPECT_EQ(region.section35, 1u);
        EXPECT_EQ(region.section42, count42 > 1 ? 0x2Cu : section42);

        MDB_mdr_place_type place;
        ASSERT_EQ(MDB_read_mdr_country(d, &place, 1), MDB_ok);
        EXPECT_EQ(place.nameEntry, 1u);
        EXPECT_EQ(place.string, 0x30u);
        EXPECT_EQ(place.streets, 0x011170u);
        EXPECT_EQ(place.valueX, 0x0102u);
        EXPECT_EQ(place.valueZ, 0x01020304u);
        EXPECT_EQ(place.valueY, 0x7Fu);
        EXPECT_EQ(place.value16, 0x1234);
        EXPECT_TRUE(place.canonical);
        EXPECT_TRUE(place.flagB);
        EXPECT_EQ(place.section35, 2u);
        EXPECT_EQ(place.section22, 0x011171u);
    }
}

// Streets in index form hold a street number with marker bits above it. The number gets what the
// markers leave: 0x3FFFFFFF fills 30 bits of four bytes with two markers, 0x7F fills 7 bits of one
// byte with one, and 0xFF needs the whole byte and has none.
TEST(SearchIndex, StreetsInIndexFormCarryTheirMarkers)
{
    struct Case_t {
        int section;
        std::uint32_t flags, recordSize, street;
        bool a, b;
        // A set of bits: a gives 1, while b gives 4 or 2 depending on the flags. The first case
        // has both and expects 1 + 4 = 5; the second has b alone in the other form and expects 2.
        std::uint8_t markers;
        MDB_status_type status = MDB_ok;
    };
    const std::vector<Case_t> cases = {
        {20, 0x800 | 0x8000 | 0x10000, 2, 300, true, true, 5},
        {20, 0x800 | 0x10000, 1, 9, false, true, 2},
        {21, 0x1000 | 0x10000 | 0x20000, 3, 0x1234, false, true, 4},
        {22, 0x1000 | 0x10000 | 0x20000, 4, 0x3FFFFFFF, true, false, 1},
        {21, 0x1000 | 0x10000, 1, 0x7F, true, false, 1},
        {20, 0x20000, 1, 0xFF, false, false, 0},
        {20, 0x20000 | 0x40000, 1, 1, false, false, 0, MDB_error},
        {21, 0x1000, 5, 1, false, false, 0, MDB_error}, // a street number wider than four bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section << " flags " << std::hex << c.flags);
        auto mdr = TwoMaps();
        mdr.sections[c.section] = {
            mapfixture::WriteMdrIndexStreet(c.section, c.flags, c.recordSize, c.street, c.a, c.b), c.recordSize,
            c.flags, 1};
        Directory_t index{mapfixture::WriteMdr(mdr).bytes};
        ASSERT_EQ(index.status, MDB_ok);
        MDB_mdr_street_type street;
        // The three readers share one signature, so the section number can pick the function to
        // call.
        const auto read = c.section == 20   ? MDB_read_mdr_city_street
                          : c.section == 21 ? MDB_read_mdr_region_street
                                            : MDB_read_mdr_country_street;
        ASSERT_EQ(read(&index.directory, &street, 1), c.status);
        if (c.status != MDB_ok)
            continue;
        EXPECT_TRUE(street.indexForm);
        EXPECT_EQ(street.street, c.street);
        EXPECT_EQ(street.markers, c.markers);
    }
}

// Some fields are as wide as the records of another section. Section 28 takes one width from
// section 27, and section 29 takes two, from 25 and 26. Four bytes are the widest that fit the
// result; with 5 the read is refused instead of dropping a byte.
TEST(SearchIndex, ValuesWiderThanFourBytesGiveAStatus)
{
    struct Case_t {
        int section, sizing;
        std::uint32_t flags, recordSize;
        MDB_status_type status;
    };
    // Records of zeros: the field that the sizing section makes wider than four bytes is refused.
    const std::vector<Case_t> cases = {
        {28, 27, 0x4, 5, MDB_error}, {28, 27, 0x4, 4, MDB_ok}, {29, 25, 0x4, 5, MDB_error}, {29, 26, 0x8, 5, MDB_error},
        {29, 26, 0x8, 4, MDB_ok},    {9, 9, 0, 6, MDB_error},  {9, 9, 0, 5, MDB_ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section << " by " << c.sizing << ", " << c.recordSize);
        auto mdr = TwoMaps();
        mdr.headerLength = 708;
        mdr.sections[c.sizing] = {"", c.recordSize, 0, 1};
        // Section 9 sizes itself: its first byte is read apart, so records of 6 bytes leave 5 for
        // the rest and are refused, and records of 5 leave 4. Writing it again here would replace
        // the size under test.
        if (c.section != c.sizing)
            mdr.sections[c.section] = {"", 12, c.flags, 1};
        Directory_t index{mapfixture::WriteMdr(mdr).bytes};
        ASSERT_EQ(index.status, MDB_ok);
        MDB_mdr_place_type place;
        std::uint8_t first = 0;
        std::uint32_t rest = 0;
        const auto status = c.section == 28   ? MDB_read_mdr_region(&index.directory, &place, 1)
                            : c.section == 29 ? MDB_read_mdr_country(&index.directory, &place, 1)
                                              : MDB_read_mdr_section9(&index.directory, &first, &rest, 1);
        EXPECT_EQ(status, c.status);
    }
}

TEST(SearchIndex, BitRecordHeadsAreReadWithinTheirRecords)
{
    // Two heads: offset, size, bits per record, a word of 6-bit values and bits 30-31, and (in records of 20
    // bytes or more) a word of further values. A shorter record has no such word: it reads as 0 rather than as
    // the bytes of the next record or past the file's end.
    for (const std::uint32_t recordSize : {16u, 20u, 24u}) {
        SCOPED_TRACE(recordSize);
        auto mdr = TwoMaps();
        mdr.headerLength = 616;
        std::string records;
        for (std::uint32_t i = 0; i < 2; ++i) {
            std::string r(recordSize, '\0');
            // The fourth word has 7 in bits 18-23 and both of its top bits set. The second and
            // third give the record count: 40 bytes of 5 bits each hold 320 / 5 = 64 records.
            const std::uint32_t words[] = {100 + i, 40, 5, 0xC0000000u | 7u << 18, 9};
            // A word is written only if it fits whole, so records of 16 bytes end after four words
            // and those of 24 bytes end in four zeros.
            for (std::size_t k = 0; k < 5 && 4 * k + 4 <= recordSize; ++k)
                for (std::size_t b = 0; b < 4; ++b)
                    r[4 * k + b] = static_cast<char>(words[k] >> (8 * b));
            records += r;
        }
        mdr.sections[41] = {records, recordSize, 0, 2};
        auto bytes = mapfixture::WriteMdr(mdr).bytes;
        Directory_t index{bytes};
        ASSERT_EQ(index.status, MDB_ok);
        MDB_mdr_section41_type heads;
        ASSERT_EQ(MDB_read_mdr_section41(&index.directory, &heads), MDB_ok);
        ASSERT_EQ(heads.count, 2u);
        for (std::uint32_t i = 0; i < 2; ++i) {
            const auto& e = heads.entries[i];
            EXPECT_EQ(e.offset, 100 + i);
            EXPECT_EQ(e.bitRecords, 64u);
            EXPECT_EQ(e.values[0], 7);
            EXPECT_EQ(e.highBits, 3);
            EXPECT_EQ(e.values[5], recordSize >= 20 ? 9 : 0) << i;
        }
        // The same heads as the last bytes of the file.
        const auto& s = index.directory.sections[41];
        // Ends the file right behind the second head. With records of 16 bytes, reading a fifth
        // word would go past the end and fail.
        Directory_t last{bytes.substr(0, s.offset + s.count * s.recordSize)};
        ASSERT_EQ(last.status, MDB_ok);
        EXPECT_EQ(MDB_read_mdr_section41(&last.directory, &heads), MDB_ok);
        EXPECT_EQ(heads.count, 2u);
    }
}

} // namespace

namespace {

// Follows a city's streets through three sections: its range in section 20 holds packed entries,
// an entry selects one of the region's streets in section 21, and that one names a street of
// section 7. The range gathers what the later reads need: start, length, entry width and the
// region's first street.
TEST(SearchIndex, TheStreetsOfACityComeThroughItsRangeOfPackedEntries)
{
    constexpr std::uint32_t F = 0x10 | 0x400 | 0x800, R = 0x2;
    auto mdr = TwoMaps();
    mdr.headerLength = 708;
    // Thirteen entries of 3 bits in 5 bytes, least significant first; the last two are 0.
    const std::vector<std::uint32_t> entries = {1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 0, 0};
    // Thirteen entries of 3 bits take 39 bits, more than a 32-bit value holds; hence the 64-bit
    // sum.
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        bits |= std::uint64_t{entries[i]} << (3 * i);
    std::string packed;
    for (int i = 0; i < 5; ++i)
        packed += static_cast<char>(bits >> (8 * i));
    // The two flags together mark the section as packed, and its five records are then plain
    // bytes.
    mdr.sections[20] = {packed, 1, 0x20000 | 0x40000, 5};
    // Eight region streets in index form, naming the two streets of section 7 in turn.
    mdr.sections[21] = {std::string{1, 2, 1, 2, 1, 2, 1, 2}, 1, 0x1000, 8};
    mdr.sections[23] = {"", 8, 0, 1};
    mdr.sections[5] = {"", 1, F, 2};
    mdr.sections[28] = {"", 1, R, 1};
    const auto shape = mapfixture::ShapeOf(mdr);
    // The second city starts the next street list 5 bytes on.
    const std::string cities = mapfixture::WriteMdrCity(shape, F, {1, 1, false, 0x800040, 0, 0, 0, 0, 1}) +
                               mapfixture::WriteMdrCity(shape, F, {1, 2, false, 0x800050, 0, 0, 0, 5, 1});
    mdr.sections[5] = {cities, static_cast<std::uint32_t>(cities.size() / 2), F, 2};
    mdr.sections[28] = {mapfixture::WriteMdrPlace(shape, true, R, {1, 0, 1}), 0, R, 1};
    // The record size is known only once the record is written, so it is set afterwards in place
    // of the 0.
    mdr.sections[28].recordSize = static_cast<std::uint32_t>(mdr.sections[28].records.size());
    Directory_t index{mapfixture::WriteMdr(mdr).bytes};
    ASSERT_EQ(index.status, MDB_ok);
    auto* d = &index.directory;

    MDB_street_range_type range;
    ASSERT_EQ(MDB_get_city_street_range(d, 1, &range), MDB_ok);
    EXPECT_EQ(range.start, 0u);
    EXPECT_EQ(range.place, 1u);
    EXPECT_EQ(range.length, 5u);
    // Entries run from 0 to 7 for eight streets, and 3 bits hold just that.
    EXPECT_EQ(range.width, 3) << "eight streets of the region";
    EXPECT_EQ(range.firstStreet, 1u);
    // Zeros at the end count as padding, since 39 bits do not fill the range. The 0 at place eight
    // has entries behind it and counts as a street.
    EXPECT_EQ(range.count, 11u) << "13 entries less the two zeros at the end";
    // Goes up to 13, past the count of the range: reading a packed entry does not stop at the
    // zeros left out there.
    for (std::uint32_t i = 0; i < 13; ++i) {
        std::uint32_t value = 99;
        ASSERT_EQ(MDB_read_mdr_packed_entry(d, &value, 0, 3, i), MDB_ok);
        EXPECT_EQ(value, entries[i]) << i;
    }
    for (const std::uint32_t i : {1u, 2u, 8u}) {
        MDB_mdr_street_type street;
        // Entry 1 has the value 1 and leads to region street 2, thus street 2, MAIN ST; entry 8
        // has the value 0 and leads to region street 1, thus street 1, HIGH ST.
        ASSERT_EQ(MDB_read_mdr_street_by_kind(d, &street, i, 1, true, &range), MDB_ok) << i;
        // Entry value e names region street 1 + e, which names street (e % 2) + 1 of section 7.
        EXPECT_EQ(index.Text(&street, 2), entries[i - 1] % 2 ? "MAIN ST" : "HIGH ST") << i;
    }
    // The second city's list starts at byte 5, where the section ends. That is an empty range and
    // not an error, unlike city numbers 0 and 3, which do not exist.
    EXPECT_EQ(MDB_get_city_street_range(d, 2, &range), MDB_ok);
    EXPECT_EQ(range.length, 0u) << "its list starts at the end of section 20";
    EXPECT_EQ(MDB_get_city_street_range(d, 3, &range), MDB_error);
    EXPECT_EQ(MDB_get_city_street_range(d, 0, &range), MDB_error);

    // Entries of no bits hold 0; more than 32 bits are refused.
    std::uint32_t value = 99;
    EXPECT_EQ(MDB_read_mdr_packed_entry(d, &value, 0, 0, 4), MDB_ok);
    EXPECT_EQ(value, 0u);
    // Set again so that the 0 below comes from the refused call and not from the one before.
    value = 99;
    EXPECT_EQ(MDB_read_mdr_packed_entry(d, &value, 0, 33, 0), MDB_error);
    EXPECT_EQ(value, 0u);
    // With one of the two flags gone the section no longer counts as packed, so both the entry and
    // the range are refused.
    d->sections[20].flags = 0x20000;
    EXPECT_EQ(MDB_read_mdr_packed_entry(d, &value, 0, 3, 0), MDB_error);
    EXPECT_EQ(MDB_get_city_street_range(d, 1, &range), MDB_error);
}

} // namespace

namespace {

// Tells two outcomes apart: a key that the entries do not contain gives MDB_not_found, and entries
// that cannot be read give MDB_error. Mixing them up would make a damaged index look like one
// without that name.
TEST(SearchIndex, ANameEntryThatCannotBeReadIsAFailureNotAMissingName)
{
    const auto whole = mapfixture::WriteMdr(TwoMaps()).bytes;
    std::uint32_t countries = 0;
    {
        Directory_t index{whole};
        ASSERT_EQ(index.status, MDB_ok);
        ASSERT_NE(index.directory.sections[14].count, 0u);
        // The whole index is checked first for entries and strings, so that the failure below can
        // only come from the cut.
        ASSERT_NE(index.directory.sections[15].size, 0u);
        countries = index.directory.sections[14].offset;
        std::uint32_t name = 0;
        EXPECT_EQ(MDB_get_country_name(1, 1, &index.directory, &name), MDB_ok);
        EXPECT_EQ(MDB_get_country_name(9, 1, &index.directory, &name), MDB_not_found);
    }
    // The file ends inside the first country entry: the entries cannot be compared with the key.
    Directory_t cut{whole.substr(0, countries + 1)};
    ASSERT_EQ(cut.status, MDB_ok);
    std::uint32_t name = 0;
    EXPECT_EQ(MDB_get_country_name(1, 1, &cut.directory, &name), MDB_error);
    std::uint32_t region = 0;
    // A region's name comes with its country's, and this lookup has to report the failure as well.
    EXPECT_EQ(MDB_get_region_name(1, &cut.directory, 1, &region, &name), MDB_error);
}

} // namespace
