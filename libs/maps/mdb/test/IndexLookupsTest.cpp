#include "mdb/IndexLookups.h"

#include "mdb/testing/Mdr.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(IndexLookups, AnEqualRunOfASortedItemList)
{
    const std::vector<MDB_index_item_type> items = {{1, {}}, {3, {}}, {3, {}}, {3, {}}, {7, {}}};
    std::uint32_t first = 9, last = 9;
    ASSERT_EQ(MDB_find_equal_run(nullptr, 3, items.data(), 5, &first, &last), MDB_ok);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 3u);
    ASSERT_EQ(MDB_find_equal_run(nullptr, 7, items.data(), 5, &first, &last), MDB_ok);
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(last, 4u);
    EXPECT_EQ(MDB_find_equal_run(nullptr, 4, items.data(), 5, &first, &last), MDB_not_found);
    EXPECT_EQ(MDB_find_equal_run(nullptr, 4, items.data(), 0, &first, &last), MDB_not_found);

    std::vector<MDB_index_item_type> unsorted = {
        {0x80000000u, {1, 0}}, {2, {2, 0}}, {0xFFFFFFFFu, {3, 0}}, {2, {4, 0}}};
    std::qsort(unsorted.data(), unsorted.size(), sizeof(MDB_index_item_type), MDB_compare_items);
    EXPECT_EQ(unsorted[0].key, 2u);
    EXPECT_EQ(unsorted[2].key, 0x80000000u); // unsigned order
    EXPECT_EQ(unsorted[3].key, 0xFFFFFFFFu);
}

TEST(IndexLookups, EntriesOutsideTheirSectionAreRefused)
{
    MDB_map_directory_type directory;
    MDB_zip_entry_type zip;
    EXPECT_EQ(MDB_read_zip_entry(&directory, &zip, 1), MDB_error);
    EXPECT_EQ(zip.string, MDB_mdr_no_string);
    std::uint32_t value = 0;
    EXPECT_EQ(MDB_read_map_entry(&directory, 0, &value), MDB_error);
    std::uint8_t found = 1;
    EXPECT_EQ(MDB_search_index_section(&directory, 1, 1, 3, &value, 2, &found, nullptr, nullptr), MDB_error);
    EXPECT_EQ(found, 0);
}

TEST(IndexLookups, TheMapListNamesItsMaps)
{
    mapfixture::Mdr_t mdr;
    mdr.mapIds = {0x01020304, 0x0A0B0C0D};
    mpl::MemoryMapsDatabase_t database{true, 23};
    database.Add("INDEX.MDR", mapfixture::WriteMdr(mdr).bytes);
    MDB_map_directory_type directory;
    ASSERT_EQ(MDB_open_map_directory(&directory, "INDEX", nullptr, &database), MDB_ok);
    std::uint32_t id = 0;
    ASSERT_EQ(MDB_read_map_entry(&directory, 2, &id), MDB_ok);
    EXPECT_EQ(id, 0x0A0B0C0Du);
    EXPECT_EQ(MDB_read_map_entry(&directory, 3, &id), MDB_error);
    MDB_close_map_directory(&directory);
}

/// A directory whose sections 23, 24, 28, 29 and 43 are laid out by hand: two regions over the section 23 entries
/// 1-2 and 3-4, two countries over the section 24 entries 1-2 and 3, and a third country through section 43.
struct Places_t {
    Places_t()
    {
        std::string bytes;
        const auto section = [&](int k, std::uint32_t recordSize, const std::string& records, std::uint32_t flags = 0) {
            auto& s = directory.sections[k];
            s.flags = flags;
            s.offset = static_cast<std::uint32_t>(bytes.size());
            s.recordSize = recordSize;
            s.size = static_cast<std::uint32_t>(records.size());
            s.count = static_cast<std::uint32_t>(records.size() / recordSize);
            bytes += records;
        };
        section(28, 1, std::string("\x01\x03", 2));
        section(23, 8,
                std::string("\x01\x0A\x00\x00\x00\x00\x00\x00\x02\x14\x00\x00\x00\x00\x00\x00"
                            "\x01\x1E\x00\x00\x00\x00\x00\x00\x03\x28\x00\x00\x00\x00\x00\x00",
                            32));
        // Country 3 has no entries of its own: section 43 gives it those of countries 2 and 1.
        section(29, 1, std::string("\x01\x03\x00", 3));
        section(43, 2, std::string("\x02\x03\x01\x03\x01\x05", 6), 3);
        section(24, 6, std::string("\x01\x07\x00\x00\x00\x00\x02\x08\x00\x00\x00\x00\x02\x09\x00\x00\x00\x00", 18));
        database.Add("PLACES.MDR", bytes);
        mpl::MdbFileOpenInImage(&database, &directory.file, "PLACES.MDR");
        directory.mapIndexWidth = 1;
    }
    ~Places_t() { mpl::MdbFileClose(&directory.file); }

    mpl::MemoryMapsDatabase_t database{false, 8};
    MDB_map_directory_type directory;
};

TEST(IndexLookups, RegionsGiveTheirRangeOfSection23)
{
    Places_t places;
    auto* d = &places.directory;
    std::uint32_t first = 0, count = 0;
    ASSERT_EQ(MDB_get_section28_range(d, 1, &first, &count), MDB_ok);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(MDB_get_section28_range(d, 2, &first, &count), MDB_ok); // the last takes section 23's count
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(MDB_get_section28_range(d, 3, &first, &count), MDB_error);
    // The entry of map 2 among region 1's, and of map 3 among region 2's.
    std::uint32_t id = 0, entry = 0, run = 0;
    std::uint8_t found = 0;
    ASSERT_EQ(MDB_search_index_section(d, 2, 1, 2, &id, 9, &found, &entry, &run), MDB_ok);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(id, 20u);
    ASSERT_EQ(MDB_search_index_section(d, 3, 3, 2, &id, 9, &found, &entry, &run), MDB_ok);
    EXPECT_EQ(id, 40u);
    ASSERT_EQ(MDB_search_index_section(d, 5, 3, 2, &id, 9, &found, &entry, &run), MDB_ok);
    EXPECT_EQ(found, 0);
}

TEST(IndexLookups, ACitySearchWidensItsRunOverTheWholeSection)
{
    // Five city records of a map-index byte, a city byte and a label; the fifth lies past the file's end.
    mpl::MemoryMapsDatabase_t database{false, 8};
    database.Add("CITIES.MDR", std::string("\x01\x02\x00\x00\x00\x02\x02\x00\x00\x00"
                                           "\x03\x03\x00\x00\x00\x04\x03\x00\x00\x00",
                                           20));
    MDB_map_directory_type directory;
    mpl::MdbFileOpenInImage(&database, &directory.file, "CITIES.MDR");
    directory.mapIndexWidth = 1;
    auto& cities = directory.sections[5];
    cities.recordSize = 5;
    cities.size = 25;
    cities.count = 5;
    std::uint32_t value = 0, entry = 0, run = 0;
    std::uint8_t found = 0;
    // Searched among entries 2 and 3, city 2's run reaches back to entry 1: the values are those of the entry hit.
    ASSERT_EQ(MDB_search_index_section(&directory, 2, 2, 2, &value, 1, &found, &entry, &run), MDB_ok);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(entry, 1u);
    EXPECT_EQ(run, 2u);
    // City 3's run goes on into the entry that cannot be read: its failure is the answer.
    EXPECT_EQ(MDB_search_index_section(&directory, 3, 1, 5, &value, 1, &found, &entry, &run), MDB_error);
    mpl::MdbFileClose(&directory.file);
}

TEST(IndexLookups, CountriesListTheirSection24Items)
{
    Places_t places;
    std::vector<MDB_index_item_type> items;
    ASSERT_EQ(MDB_get_section29_items(&places.directory, 1, &items), MDB_ok);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].key, 2u);
    EXPECT_EQ(items[1].values[0], 8u);
    ASSERT_EQ(MDB_get_section29_items(&places.directory, 2, &items), MDB_ok);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].values[0], 9u);
    std::uint32_t first = 0, last = 0;
    ASSERT_EQ(MDB_find_equal_run(&places.directory, 2, items.data(), 1, &first, &last), MDB_ok);
    EXPECT_EQ(MDB_get_section29_items(&places.directory, 4, &items), MDB_error);
    EXPECT_TRUE(items.empty());
}

TEST(IndexLookups, ACountryWithoutEntriesGathersThemThroughSection43)
{
    Places_t places;
    auto* d = &places.directory;
    std::uint32_t first = 0, last = 0;
    ASSERT_EQ(MDB_find_section43_range(d, 3, &first, &last), MDB_ok);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    ASSERT_EQ(MDB_find_section43_range(d, 5, &first, &last), MDB_ok);
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(last, 3u);
    EXPECT_EQ(MDB_find_section43_range(d, 4, &first, &last), MDB_not_found);
    std::vector<MDB_index_item_type> items = {{1, {}}};
    EXPECT_EQ(MDB_collect_section43_items(d, 4, &items), MDB_not_found);
    EXPECT_TRUE(items.empty());

    // Country 2's entry (map 2, id 9) and country 1's (map 1, id 7; map 2, id 8), sorted by map, equal maps in
    // the order gathered.
    ASSERT_EQ(MDB_get_section29_items(d, 3, &items), MDB_ok);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, 1u);
    EXPECT_EQ(items[0].values[0], 7u);
    EXPECT_EQ(items[1].values[0], 9u);
    EXPECT_EQ(items[2].values[0], 8u);

    // Without section 43 entries the country has none.
    d->sections[43].count = 0;
    EXPECT_EQ(MDB_get_section29_items(d, 3, &items), MDB_not_found);
}

} // namespace
