#pragma once

#include "mdb/Mdr.h"

#include <cstdint>
#include <vector>

// Lookups over the sorted sections of a product's search index: the runs of entries with a key, and the entries
// of the map list and of the ZIP section. Entries are numbered from 1.

/// An item of a sorted item list: its key first.
struct MDB_index_item_type {
    std::uint32_t key = 0;
    std::uint32_t values[2] = {};
};

struct MDB_zip_entry_type {
    std::uint32_t mapIndex = 0;
    std::uint32_t localIndex = 0;
    std::uint32_t string = MDB_mdr_no_string;
};

/// Entry `entry` of section 6; 1 for 0 or beyond the section, with the string -1.
MDB_status_type MDB_read_zip_entry(MDB_map_directory_type* index, MDB_zip_entry_type* out, std::uint32_t entry);
/// The first four bytes of entry `entry` of the map list (section 1).
MDB_status_type MDB_read_map_entry(MDB_map_directory_type* index, std::uint32_t entry, std::uint32_t* out);
/// The run of items equal to `key` in a sorted item array: 0 with its first and last positions (from 0), or 3.
MDB_status_type MDB_find_equal_run(MDB_map_directory_type* index, std::uint32_t key, const MDB_index_item_type* items,
                                   std::uint32_t count, std::uint32_t* first, std::uint32_t* last);
/// By key as unsigned values; for std::qsort.
int MDB_compare_items(const void* a, const void* b);

/// Searches `count` entries from `firstEntry` of one section for `key`: kind 1 section 5 (the key is the city
/// number, the value the map index; the run of equal entries is counted and its first entry reported), kind 3
/// section 6 (the map index, the value the local index), kind 9 section 23 and kind 10 section 24 (the map index,
/// the value the 16-bit id). Value -1 and `*found` 0 when no entry has the key; 1 for another kind.
MDB_status_type MDB_search_index_section(MDB_map_directory_type* index, std::uint32_t key, std::uint32_t firstEntry,
                                         std::uint32_t count, std::uint32_t* value, std::uint32_t kind,
                                         std::uint8_t* found, std::uint32_t* entry, std::uint32_t* run);

/// The section 23 entries of region record `entry` of section 28: from its first entry up to the next record's.
/// 1 for an empty range.
MDB_status_type MDB_get_section28_range(MDB_map_directory_type* index, std::uint32_t entry, std::uint32_t* first,
                                        std::uint32_t* count);
/// The run of section 43 entries whose first value is `key`: 0 with its first and last entries, or 3.
MDB_status_type MDB_find_section43_range(MDB_map_directory_type* index, std::uint32_t key, std::uint32_t* first,
                                         std::uint32_t* last);
/// The section 24 records of every country record that the section 43 entries of `key` name, as one list sorted by
/// key: 3 when there are none, 2 without memory; nothing is handed out on failure.
MDB_status_type MDB_collect_section43_items(MDB_map_directory_type* index, std::uint32_t key,
                                            std::vector<MDB_index_item_type>* items);
/// The section 24 records of country record `entry` of section 29 as items: key the map index, values the country
/// id and the text; a country without a first entry of its own gathers them through section 43. 1 for an empty
/// range, 2 without memory.
MDB_status_type MDB_get_section29_items(MDB_map_directory_type* index, std::uint32_t entry,
                                        std::vector<MDB_index_item_type>* items);
