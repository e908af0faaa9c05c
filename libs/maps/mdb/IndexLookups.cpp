/*
 * Reads records of the map directory's sections by entry number, counted from 1, and searches the
 * sorted ones by key. The searches halve a range and then widen a hit to its neighbours with the
 * same key, so they rely on ascending keys. The items of a section 29 record come either from one
 * stretch of section 24 or, when the record has no first entry, from several stretches that
 * section 43 names, merged and sorted by key. A failed read ends the call with its status.
 */
#include "mdb/IndexLookups.h"

#include "mdb/Layout.h"

#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <new>
#include <utility>

using namespace mdb::impl;

// The fields lie packed in the record: map index, local index, then an optional string, each
// stored low byte first. With a map index width of 2, a string width of 3 and section flags of 5,
// the local index takes (5 & 3) + 1 = 2 bytes, bit 2 adds the string, and 7 bytes are read.
MDB_status_type MDB_read_zip_entry(MDB_map_directory_type* d, MDB_zip_entry_type* out, std::uint32_t entry)
{
    *out = MDB_zip_entry_type{};
    const auto& s = d->sections[6];
    if (entry == 0 || entry > s.count || !d->file)
        return MDB_error;
    const std::uint32_t mapWidth = d->mapIndexWidth, localWidth = (s.flags & 3) + 1;
    const std::uint32_t stringWidth = (s.flags & 4) ? d->stringWidth : 0;
    const std::uint32_t size = mapWidth + localWidth + stringWidth;
    std::uint8_t bytes[16] = {};
    // Fields that do not fit the stored record size would be read from the next record: the section is damaged.
    if (size > sizeof bytes || size > s.recordSize)
        return MDB_error;
    // Entry 1 lies at the section's offset itself. The step is the stored record size, not the
    // size of the known fields, so longer records are still walked correctly.
    if (auto status = ReadAt(d->file, 0, s.offset + std::uint64_t{entry - 1} * s.recordSize, bytes, size))
        return status;
    const auto value = [&](std::uint32_t at, std::uint32_t width) {
        std::uint32_t v = 0;
        // Bytes 0x34, 0x12 with a width of 2 give 0x1234; a width of 0 gives 0.
        for (std::uint32_t i = 0; i < width; ++i)
            v |= std::uint32_t{bytes[at + i]} << (8 * i);
        return v;
    };
    out->mapIndex = value(0, mapWidth);
    out->localIndex = value(mapWidth, localWidth);
    if (stringWidth)
        out->string = value(mapWidth + localWidth, stringWidth);
    return MDB_ok;
}

// Takes the first four bytes of a record as the value and ignores whatever follows them in a
// longer one. The output is 0 on failure, so the status is what tells a failure from a stored 0.
MDB_status_type MDB_read_map_entry(MDB_map_directory_type* d, std::uint32_t entry, std::uint32_t* out)
{
    *out = 0;
    const auto& s = d->sections[1];
    // A record shorter than the four bytes read would take them from the next record.
    if (entry == 0 || entry > s.count || !d->file || s.recordSize < 4)
        return MDB_error;
    std::uint8_t bytes[4] = {};
    if (auto status = ReadAt(d->file, 0, s.offset + std::uint64_t{entry - 1} * s.recordSize, bytes, 4))
        return status;
    *out = U32(bytes);
    return MDB_ok;
}

// The items must be in ascending key order. Both results are positions counted from 0 and
// inclusive, and they stay unwritten when the key is absent. For keys 2, 5, 5, 5, 9 and key 5, the
// first probe hits position 2 and widening gives 1 to 3.
MDB_status_type MDB_find_equal_run(MDB_map_directory_type*, std::uint32_t key, const MDB_index_item_type* items,
                                   std::uint32_t count, std::uint32_t* first, std::uint32_t* last)
{
    // Signed, because hi becomes -1 for an empty list or a key below the first one; an unsigned
    // value would wrap and keep the loop running.
    std::int64_t lo = 0, hi = std::int64_t{count} - 1;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        if (key < items[mid].key) {
            hi = mid - 1;
        } else if (key > items[mid].key) {
            lo = mid + 1;
        } else {
            std::int64_t a = mid, b = mid;
            while (a > 0 && items[a - 1].key == key)
                --a;
            while (b + 1 < count && items[b + 1].key == key)
                ++b;
            *first = static_cast<std::uint32_t>(a);
            *last = static_cast<std::uint32_t>(b);
            return MDB_ok;
        }
    }
    return MDB_not_found;
}

// Gives the ascending order that MDB_find_equal_run needs. The keys are compared rather than
// subtracted: 0xFFFFFFFF minus 0 converted to int would be -1 and put the larger key first.
int MDB_compare_items(const void* a, const void* b)
{
    const auto x = static_cast<const MDB_index_item_type*>(a)->key;
    const auto y = static_cast<const MDB_index_item_type*>(b)->key;
    return x < y ? -1 : x > y ? 1 : 0;
}

namespace {

/// The key and value of entry `entry` for the kind.
MDB_status_type Entry(MDB_map_directory_type* d, std::uint32_t kind, std::uint32_t entry, std::uint32_t& key,
                      std::uint32_t& value)
{
    switch (kind) {
    case 1: {
        MDB_mdr_city_type city;
        if (auto status = MDB_read_mdr_city(d, &city, entry))
            return status;
        key = city.city;
        value = city.mapIndex;
        return MDB_ok;
    }
    case 3: {
        MDB_zip_entry_type zip;
        if (auto status = MDB_read_zip_entry(d, &zip, entry))
            return status;
        key = zip.mapIndex;
        value = zip.localIndex;
        return MDB_ok;
    }
    // Only kinds 9 and 10 arrive here, as MDB_search_index_section refuses the others before it
    // reads an entry.
    default: {
        MDB_mdr_name_entry_type name;
        if (auto status =
                kind == 9 ? MDB_read_mdr_sorted_region(d, &name, entry) : MDB_read_mdr_sorted_country(d, &name, entry))
            return status;
        key = name.mapIndex;
        value = name.id;
        return MDB_ok;
    }
    }
}

} // namespace

// An absent key is no error: the status is MDB_ok, found is 0 and value is MDB_mdr_no_string. The
// entry and run pointers may be null and are written only on a hit. Check the status before found,
// since a read that fails during widening returns after found was set to 1.
MDB_status_type MDB_search_index_section(MDB_map_directory_type* d, std::uint32_t key, std::uint32_t firstEntry,
                                         std::uint32_t count, std::uint32_t* value, std::uint32_t kind,
                                         std::uint8_t* found, std::uint32_t* entry, std::uint32_t* run)
{
    *value = MDB_mdr_no_string;
    *found = 0;
    if (kind != 1 && kind != 3 && kind != 9 && kind != 10)
        return MDB_error;
    if (count == 0)
        return MDB_ok;
    std::int64_t lo = firstEntry, hi = std::int64_t{firstEntry} + count - 1;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        std::uint32_t k = 0, v = 0;
        if (auto status = Entry(d, kind, static_cast<std::uint32_t>(mid), k, v))
            return status;
        if (key < k) {
            hi = mid - 1;
        } else if (key > k) {
            lo = mid + 1;
        } else {
            *value = v;
            *found = 1;
            // For kinds other than 1 both ends stay at the hit, so the run is 1 and the entry is
            // whichever equal one the halving met first.
            std::int64_t a = mid, b = mid;
            if (kind == 1) {
                // The run is widened within the section, past the entries searched.
                const std::int64_t end = d->sections[5].count;
                // These reads overwrite k and v, which is harmless because value was already taken
                // from the hit. That hit need not be the first entry of the run.
                for (; a > 1; --a) {
                    if (auto status = Entry(d, kind, static_cast<std::uint32_t>(a - 1), k, v))
                        return status;
                    if (k != key)
                        break;
                }
                for (; b < end; ++b) {
                    if (auto status = Entry(d, kind, static_cast<std::uint32_t>(b + 1), k, v))
                        return status;
                    if (k != key)
                        break;
                }
            }
            if (entry)
                *entry = static_cast<std::uint32_t>(a);
            if (run)
                *run = static_cast<std::uint32_t>(b - a + 1);
            return MDB_ok;
        }
    }
    return MDB_ok;
}

// A record stores only where its section 23 entries begin; they end where the next record's begin.
// An empty stretch is an error, and both outputs are then 0.
MDB_status_type MDB_get_section28_range(MDB_map_directory_type* d, std::uint32_t entry, std::uint32_t* first,
                                        std::uint32_t* count)
{
    *first = *count = 0;
    MDB_mdr_place_type place;
    if (auto status = MDB_read_mdr_region(d, &place, entry))
        return status;
    // One past the last entry, for the last record. With 50 entries in section 23 and a first
    // entry of 41, the end is 51 and the count 10.
    std::uint32_t end = d->sections[23].count + 1;
    if (entry < d->sections[28].count) {
        MDB_mdr_place_type next;
        if (auto status = MDB_read_mdr_region(d, &next, entry + 1))
            return status;
        end = next.nameEntry;
    }
    // Also keeps the unsigned subtraction below from wrapping when the next record starts earlier.
    if (end <= place.nameEntry)
        return MDB_error;
    *first = place.nameEntry;
    *count = end - place.nameEntry;
    return MDB_ok;
}

namespace {

/// The section 24 entries of country record `entry`: from its first entry up to the next record that has one,
/// or to the section's end. 1 for a record without entries. A record that gathers its entries through section 43
/// has no first entry (0) and so cannot end the range before it: the range ends at the next record that has one.
MDB_status_type CountryRange(MDB_map_directory_type* d, std::uint32_t entry, std::uint32_t& first, std::uint32_t& end)
{
    MDB_mdr_place_type place;
    if (auto status = MDB_read_mdr_country(d, &place, entry))
        return status;
    end = d->sections[24].count + 1;
    // With first entries 1, 0 and 7, the range of record 1 passes over record 2 and ends before
    // entry 7.
    for (std::uint32_t next = entry + 1; next <= d->sections[29].count; ++next) {
        MDB_mdr_place_type after;
        if (auto status = MDB_read_mdr_country(d, &after, next))
            return status;
        if (after.nameEntry != 0) {
            end = after.nameEntry;
            break;
        }
    }
    first = place.nameEntry;
    return first == 0 || end <= first ? MDB_error : MDB_ok;
}

// Appends without clearing, so calls for several ranges build one list. A failure leaves the items
// read so far in it, which is why the callers pass a local list.
MDB_status_type ReadCountryItems(MDB_map_directory_type* d, std::uint32_t first, std::uint32_t end,
                                 std::vector<MDB_index_item_type>& list)
{
    for (std::uint32_t e = first; e < end; ++e) {
        MDB_mdr_name_entry_type name;
        if (auto status = MDB_read_mdr_sorted_country(d, &name, e))
            return status;
        list.push_back({name.mapIndex, {name.id, name.text}});
    }
    return MDB_ok;
}

} // namespace

// Section 43 must be in ascending order of the first number of its pairs. The results are entry
// numbers counted from 1, both inclusive, and are written only on success.
MDB_status_type MDB_find_section43_range(MDB_map_directory_type* d, std::uint32_t key, std::uint32_t* first,
                                         std::uint32_t* last)
{
    const std::uint32_t count = d->sections[43].count;
    if (count == 0)
        return MDB_not_found;
    std::uint32_t pair[2] = {};
    // Each call overwrites the shared pair; only its first number, the key, matters to the search.
    const auto keyOf = [&](std::int64_t entry, std::uint32_t& k) {
        const auto status = MDB_read_mdr_section43(d, static_cast<std::uint32_t>(entry), pair);
        k = pair[0];
        return status;
    };
    std::int64_t lo = 1, hi = count;
    while (lo <= hi) {
        const std::int64_t mid = (lo + hi) / 2;
        std::uint32_t k = 0;
        if (auto status = keyOf(mid, k))
            return status;
        if (key < k) {
            hi = mid - 1;
        } else if (key > k) {
            lo = mid + 1;
        } else {
            std::int64_t a = mid, b = mid;
            for (; a > 1; --a) {
                if (auto status = keyOf(a - 1, k))
                    return status;
                if (k != key)
                    break;
            }
            for (; b < count; ++b) {
                if (auto status = keyOf(b + 1, k))
                    return status;
                if (k != key)
                    break;
            }
            *first = static_cast<std::uint32_t>(a);
            *last = static_cast<std::uint32_t>(b);
            return MDB_ok;
        }
    }
    return MDB_not_found;
}

// Works in two passes: the first resolves all the ranges, so that the room can be reserved at once
// and a bad range fails before any item is read. The output stays empty unless the whole
// collection succeeds.
MDB_status_type MDB_collect_section43_items(MDB_map_directory_type* d, std::uint32_t key,
                                            std::vector<MDB_index_item_type>* items)
{
    items->clear();
    std::uint32_t first = 0, last = 0;
    if (auto status = MDB_find_section43_range(d, key, &first, &last))
        return status;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    std::uint64_t total = 0;
    for (std::uint32_t e = first; e <= last; ++e) {
        std::uint32_t pair[2] = {};
        if (auto status = MDB_read_mdr_section43(d, e, pair))
            return status;
        std::uint32_t from = 0, end = 0;
        // The second number of the pair is a country record. One that has no entries of its own
        // makes CountryRange fail, and that ends the whole collection.
        if (auto status = CountryRange(d, pair[1], from, end))
            return status;
        ranges.emplace_back(from, end);
        total += end - from;
    }
    std::vector<MDB_index_item_type> list;
    try {
        list.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
        return MDB_no_room;
    }
    for (const auto& [from, end] : ranges)
        if (auto status = ReadCountryItems(d, from, end, list))
            return status;
    // Equal keys keep the order gathered, so that the same index always gives the same list.
    std::stable_sort(list.begin(), list.end(), [](const MDB_index_item_type& a, const MDB_index_item_type& b) {
        return MDB_compare_items(&a, &b) < 0;
    });
    *items = std::move(list);
    return MDB_ok;
}

MDB_status_type MDB_get_section29_items(MDB_map_directory_type* d, std::uint32_t entry,
                                        std::vector<MDB_index_item_type>* items)
{
    items->clear();
    MDB_mdr_place_type place;
    if (auto status = MDB_read_mdr_country(d, &place, entry))
        return status;
    // The record's own number serves as the key in section 43. Where the layout constant is off, a
    // record without a first entry goes on to CountryRange, which returns MDB_error for it.
    if (place.nameEntry == 0 && mdb::layout::CountryWithoutEntryInSection43)
        return MDB_collect_section43_items(d, entry, items);
    std::uint32_t first = 0, end = 0;
    if (auto status = CountryRange(d, entry, first, end))
        return status;
    std::vector<MDB_index_item_type> list;
    // The range comes from the file and may ask for more than can be had: that is 2, as for the collection
    // through section 43. No test forces it: the largest range asks for some tens of gigabytes, which a large
    // machine grants.
    try {
        // CountryRange succeeds only with end above first, so the difference cannot wrap.
        list.reserve(end - first);
    } catch (const std::bad_alloc&) {
        return MDB_no_room;
    }
    // Items from a single range keep the order of section 24; only the collection through section
    // 43 sorts.
    if (auto status = ReadCountryItems(d, first, end, list))
        return status;
    *items = std::move(list);
    return MDB_ok;
}
