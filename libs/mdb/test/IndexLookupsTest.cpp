/*
 * Checks the index lookups at three levels: on plain item arrays, on a directory that was never
 * opened, and on a small index written by the fixture and opened from memory.
 */
#include "mdb/IndexLookups.h"

#include "mpl/MapsDatabase.h"
#include "tests/mapfixture/Mdr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(IndexLookups, AnEqualRunOfASortedItemList)
{
    const std::vector<MDB_index_item_type> items = {{1, {}}, {3, {}}, {3, {}}, {3, {}}, {7, {}}};
    // Neither 9 is a possible answer, so a result left unset would show. Both bounds are
    // inclusive: key 3 fills items 1 to 3.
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
    // As signed numbers the two large keys would sort before 2. qsort does not promise an order
    // for equal keys, so the two items of key 2 are not told apart.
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
    // Starts at 1 to show that a failing search still clears it.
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
    // Entries count from 1, so 2 is the last of the two maps and 3 is past the end.
    ASSERT_EQ(MDB_read_map_entry(&directory, 2, &id), MDB_ok);
    EXPECT_EQ(id, 0x0A0B0C0Du);
    EXPECT_EQ(MDB_read_map_entry(&directory, 3, &id), MDB_error);
    MDB_close_map_directory(&directory);
}

} // namespace
