#include "mdb/Overviews.h"

#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

struct TableKind_t {
    MDB_overview_index table;
    std::uint32_t mask;
    std::uint32_t addend;
    bool subtypes;
    std::uint32_t groupBit;
};

constexpr TableKind_t Kinds[6] = {{MDB_lines, 0x3F, 0, false, 6},       {MDB_areas, 0x7F, 0, false, 7},
                                  {MDB_points, 0x7F, 0, true, 8},       {MDB_ext_lines, 0xFF, 0x40, true, 9},
                                  {MDB_ext_areas, 0xFF, 0x80, true, 9}, {MDB_ext_points, 0xFF, 0x100, true, 9}};

/// Type codes below these are classic, tested by type alone (points and lines).
constexpr std::uint32_t Thresholds[3] = {0x40, 0x100, 0x80};

int Classic(MDB_overview_index kind)
{
    return kind == MDB_lines || kind == MDB_ext_lines ? 0 : kind == MDB_areas || kind == MDB_ext_areas ? 1 : 2;
}

MDB_status_type ListBoth(MDB_work_area_tag_type* w, int classic, const mpl::Criteria_t* filter, std::uint16_t* types,
                         std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
                         MDB_kind_pair_type* groups = nullptr, std::uint32_t groupCapacity = 0,
                         std::uint32_t* groupCount = nullptr)
{
    *count = 0;
    if (groupCount)
        *groupCount = 0;
    if (auto status = MDB_list_types(w, Kinds[classic].table, filter, types, capacity, count, masks, groups,
                                     groupCapacity, groupCount))
        return status;
    const auto status = MDB_list_types(w, Kinds[classic + 3].table, filter, types, capacity, count, masks, groups,
                                       groupCapacity, groupCount);
    return status == MDB_not_found ? MDB_ok : status;
}

} // namespace

MDB_status_type MDB_list_types(MDB_work_area_tag_type* w, MDB_overview_index tableIndex, const mpl::Criteria_t* filter,
                               std::uint16_t* types, std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
                               MDB_kind_pair_type* groups, std::uint32_t groupCapacity, std::uint32_t* groupCount)
{
    const auto& kind = Kinds[tableIndex];
    const auto& table = w->tree.overviews[tableIndex];
    if (table.offset == 0)
        return MDB_not_found;
    const bool group = w->tree.extended.flags >> kind.groupBit & 1;
    const std::uint32_t needed = 2 + (kind.subtypes ? 1 : 0) + (group ? 1 : 0);
    // Records shorter than their own fields would take the next record's type as this one's level or subtype:
    // the overview is damaged, and a list read from it would be wrong rather than short.
    if (table.count && table.recordSize < needed)
        return MDB_error;
    std::uint8_t window[16];
    MDB_byte_reader_type reader;
    if (auto status = MDB_byte_reader_init(&reader, w->tree.file, 0, window, sizeof window))
        return status;
    bool listedAny = *count > 0;
    std::uint32_t last = *count ? types[*count - 1] : 0x10000;
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const std::uint64_t at = w->tree.base + table.offset + std::uint64_t{i} * table.recordSize;
        // The file hooks take signed 32-bit offsets; a record beyond them cannot be read.
        if (at > 0x7FFFFFFF)
            return MDB_error;
        MDB_byte_reader_seek(&reader, static_cast<std::int32_t>(at));
        std::uint8_t record[4] = {};
        if (auto status = MDB_byte_reader_read(&reader, record, static_cast<std::uint16_t>(needed)))
            return status;
        const std::uint32_t type = (record[0] & kind.mask) + kind.addend;
        const std::uint32_t subtype = kind.subtypes ? record[2] : 0;
        const std::uint32_t groupByte = group ? record[needed - 1] : 0;
        if (record[1] < w->currentLevel || (filter && !filter->Accepts(type, subtype)))
            continue;
        if (tableIndex == MDB_ext_points &&
            ((type == 0x139 && !(w->shownTypes & 1)) || (type == 0x13A && !(w->shownTypes & 2))))
            continue;
        // A full list stops only at a type that finds no room: further records of its last type still add their
        // subtypes, so that a list with room for every type is whole and says so.
        if (!listedAny || type != last) {
            if (*count >= capacity)
                return MDB_no_room;
            types[*count] = static_cast<std::uint16_t>(type);
            if (masks)
                masks[*count] = kind.subtypes ? 0 : 0xFFFFFFFF;
            ++*count;
            last = type;
            listedAny = true;
        }
        const std::uint32_t bit = kind.subtypes ? 1u << (subtype & 31) : 0xFFFFFFFF;
        if (masks && kind.subtypes)
            masks[*count - 1] |= bit;
        if (groupByte && groups && groupCount) {
            auto* end = groups + *groupCount;
            auto* found = std::find_if(
                groups, end, [&](const MDB_kind_pair_type& g) { return g.type == type && g.kind == groupByte - 1; });
            if (found == end) {
                if (*groupCount >= groupCapacity)
                    return MDB_no_room;
                *found = {static_cast<std::uint16_t>(type), static_cast<std::uint8_t>(groupByte - 1), 0};
                ++*groupCount;
            }
            found->mask |= bit;
        }
    }
    return MDB_ok;
}

MDB_status_type MDB_list_line_types(MDB_work_area_tag_type* w, std::uint16_t* types, std::uint32_t capacity,
                                    std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups,
                                    std::uint32_t groupCapacity, std::uint32_t* groupCount)
{
    return ListBoth(w, 0, &w->lineFilter, types, capacity, count, masks, groups, groupCapacity, groupCount);
}

MDB_status_type MDB_list_area_types(MDB_work_area_tag_type* w, std::uint16_t* types, std::uint32_t capacity,
                                    std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups,
                                    std::uint32_t groupCapacity, std::uint32_t* groupCount)
{
    return ListBoth(w, 1, &w->areaFilter, types, capacity, count, masks, groups, groupCapacity, groupCount);
}

MDB_status_type MDB_list_point_types(MDB_work_area_tag_type* w, std::uint16_t* types, std::uint32_t capacity,
                                     std::uint32_t* count, std::uint32_t* masks, MDB_kind_pair_type* groups,
                                     std::uint32_t groupCapacity, std::uint32_t* groupCount)
{
    return ListBoth(w, 2, &w->pointFilter, types, capacity, count, masks, groups, groupCapacity, groupCount);
}

bool MDB_has_point_types(MDB_work_area_tag_type* w, const std::uint16_t* types, std::uint32_t count)
{
    mpl::Criteria_t saved = w->pointFilter;
    MDB_set_type_filter(&w->pointFilter, types, count);
    std::uint16_t found = 0;
    std::uint32_t listed = 0;
    const auto status = MDB_list_point_types(w, &found, 1, &listed, nullptr);
    w->pointFilter = saved;
    return (status == MDB_ok || status == MDB_no_room) && listed == 1;
}

namespace {

struct PresentKey_t {
    std::uint16_t type;
    const std::uint16_t* types;
};

/// The present types are sorted: 1 when the key comes before entry `index`, 2 after it, 0 when they are equal.
std::uint32_t MDB_compare_present_type(void* context, std::int32_t index)
{
    const auto* key = static_cast<const PresentKey_t*>(context);
    const std::uint16_t entry = key->types[index];
    return key->type < entry ? 1 : key->type > entry ? 2 : 0;
}

} // namespace

MDB_status_type MDB_find_present_type(std::uint16_t type, std::uint32_t mask, const std::uint16_t* types,
                                      const std::uint32_t* masks, std::uint32_t count, std::uint32_t* index)
{
    if (!types)
        return MDB_error;
    PresentKey_t key{type, types};
    std::int32_t first = 0;
    if (count == 0 ||
        MDB_search_range(MDB_compare_present_type, &key, 0, static_cast<std::int32_t>(count) - 1, &first) == 0)
        return MDB_not_found;
    const auto at = static_cast<std::uint32_t>(first);
    if (masks && !(masks[at] & (mask ? mask : 0xFFFFFFFF)))
        return MDB_not_found;
    *index = at;
    return MDB_ok;
}

std::uint32_t MDB_level_has_wanted_types(MDB_work_area_tag_type* w, const mpl::Criteria_t* filter,
                                         MDB_overview_index kind, MDB_presence_type* presence)
{
    if (!w->tree.file)
        return 0;
    const int classic = Classic(kind);
    const auto& plain = w->tree.overviews[Kinds[classic].table];
    const auto& extended = w->tree.overviews[Kinds[classic + 3].table];
    if (filter->Count() == 0 || plain.count + extended.count == 0)
        return 1;
    MDB_presence_type local;
    auto& cache = presence ? *presence : local;
    if (cache.level != w->currentLevel) {
        const std::uint32_t room = plain.count + extended.count;
        // The counts come from the map file's header and may ask for more than can be had. A cache that cannot be
        // made proves nothing, as a damaged overview proves nothing: the level then shows everything. No test forces
        // this: the largest counts ask for some tens of gigabytes, which a large machine grants and fills with zeros,
        // and the sanitizers' allocator stops the program instead of failing the allocation.
        try {
            cache.types.assign(room, 0);
            cache.masks.assign(room, 0);
            cache.pairs.assign(room, {});
        } catch (const std::bad_alloc&) {
            cache = MDB_presence_type{};
            return 1;
        }
        // Each overview record adds at most one kind pair, so room for one a record is room for all: the caller
        // names no capacity of pairs of its own.
        std::uint32_t count = 0, pairs = 0;
        const auto status = ListBoth(w, classic, nullptr, cache.types.data(), room, &count, cache.masks.data(),
                                     cache.pairs.data(), room, &pairs);
        // A damaged overview proves nothing: the walk then looks at every subdivision.
        if (status != MDB_ok) {
            cache.level = -1;
            return 1;
        }
        cache.types.resize(count);
        cache.masks.resize(count);
        cache.pairs.resize(pairs);
        cache.level = w->currentLevel;
    }
    if (filter->GetMode() == mpl::Criteria_t::Exclude) {
        for (std::size_t i = 0; i < cache.types.size(); ++i) {
            const std::uint32_t type = cache.types[i];
            const std::uint32_t mask = cache.masks[i];
            // Classic lines and areas list no subtypes (their mask is all ones), but an extended type with all
            // 32 subtypes present has that mask too: the code, not the mask, tells which is tested by type alone.
            // On the area list that holds for the classic areas (below 0x80, the extended ones follow from there):
            // the walk reads them with subtype 0 and tests them so, and a filter that lets through only subtypes
            // they never have must not make the level look as if it held one that passes.
            if (type < (classic == 1 ? 0x80 : Thresholds[classic])) {
                if (filter->Accepts(type, 0))
                    return 1;
                continue;
            }
            for (std::uint32_t subtype = 0; subtype < 32; ++subtype)
                if ((mask >> subtype & 1) && filter->Accepts(type, subtype))
                    return 1;
        }
        return 0;
    }
    // The filter hands out its entries itself, each as its type and subtype mask, so no reader of one entry is
    // needed here. An entry's type beyond 16 bits is never among the present types.
    for (const auto& [type, mask] : filter->Entries()) {
        std::uint32_t index = 0;
        if (type <= 0xFFFF &&
            MDB_find_present_type(static_cast<std::uint16_t>(type), mask, cache.types.data(), cache.masks.data(),
                                  static_cast<std::uint32_t>(cache.types.size()), &index) == MDB_ok)
            return 1;
    }
    return 0;
}

std::uint32_t MDB_filter_kind_mask(MDB_work_area_tag_type* w, const MDB_presence_type* presence,
                                   const mpl::Criteria_t* filter)
{
    if (!presence || filter->Count() == 0 || filter->GetMode() == mpl::Criteria_t::Exclude ||
        !(w->tree.extended.flags >> 10 & 1))
        return 0;
    std::uint32_t result = 0;
    for (const auto& [type, wanted] : filter->Entries()) {
        std::uint32_t index = 0;
        if (type > 0xFFFF ||
            MDB_find_present_type(static_cast<std::uint16_t>(type), wanted, presence->types.data(),
                                  presence->masks.data(), static_cast<std::uint32_t>(presence->types.size()),
                                  &index) != MDB_ok)
            continue;
        std::uint32_t remaining = (wanted ? wanted : 0xFFFFFFFF) & presence->masks[index];
        for (const auto& pair : presence->pairs) {
            if (pair.type != type || !(pair.mask & remaining))
                continue;
            // The walk's masks hold kinds 0 to 31: a kind past them names none, and a subdivision could hold its
            // objects whatever its mask says, so the walk may not skip by kind.
            if (pair.kind >= 32)
                return 0;
            result |= 1u << pair.kind;
            remaining &= ~pair.mask;
            if (!remaining)
                break;
        }
        if (remaining)
            return 0; // a wanted subtype of the level belongs to no kind: the walk may not skip by kind
    }
    return result;
}
