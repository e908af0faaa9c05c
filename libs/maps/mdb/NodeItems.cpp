#include "mdb/Nodes.h"

#include "mdb/Coded.h"

#include "mdb/impl/Bytes.h"

#include <algorithm>

using namespace mdb::impl;

namespace {

constexpr int RoutingRoads = 4; ///< the subdivision's kind of roads reached through routing nodes
constexpr std::uint32_t ItemBits[4] = {0, 4, 8, 10};

/// The subdivision's item list: its bytes within the open block.
struct List_t {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
};

List_t ItemList(const MDB_work_area_tag_type* w)
{
    const auto& cursor = w->subdivision.cursors[RoutingRoads];
    const auto& block = w->region.block;
    if (cursor.start >= block.size())
        return {};
    return {block.data() + cursor.start,
            static_cast<std::uint32_t>(std::min<std::size_t>(cursor.size, block.size() - cursor.start))};
}

/// A number of 1 to 4 bytes whose first byte's low bits give its length; `*used` receives the bytes.
bool Prefixed(const List_t& list, std::uint32_t at, std::uint32_t* value, std::uint32_t* used)
{
    if (at >= list.size)
        return false;
    const std::uint32_t b = list.bytes[at];
    const std::uint32_t further = (b & 1) ? 0 : (b & 2) ? 1 : (b & 4) ? 2 : 3;
    const std::uint32_t shift = (b & 1) ? 7 : (b & 2) ? 6 : 5;
    if (at + further >= list.size)
        return false;
    std::uint32_t rest = 0;
    for (std::uint32_t i = 0; i < further; ++i)
        rest |= std::uint32_t{list.bytes[at + 1 + i]} << (8 * i);
    *value = (b >> (8 - shift)) | (further ? rest << shift : 0);
    *used = 1 + further;
    return true;
}

std::uint32_t IndexBytes(std::uint32_t roads)
{
    return roads <= 0x100 ? 1 : roads <= 0x10000 ? 2 : roads <= 0x1000000 ? 3 : 0;
}

std::uint32_t Total(const MDB_nod_state_type& nod)
{
    return nod.items.counts[0] + nod.items.counts[1] + nod.items.counts[2];
}

/// The group's end: just past its last byte.
std::uint32_t GroupEnd(const MDB_nod_state_type& nod)
{
    return nod.items.group;
}

} // namespace

MDB_status_type MDB_read_node_items_header(MDB_work_area_tag_type* w, std::uint32_t group)
{
    auto& nod = w->nod;
    auto& items = nod.items;
    if (!nod.file || nod.networkWord == 0)
        return MDB_error;
    const auto list = ItemList(w);
    if (list.size == 0)
        return MDB_error;
    if (group >= list.size)
        return MDB_not_found;
    std::uint32_t length = 0, used = 0;
    if (!Prefixed(list, group, &length, &used) || length == 0 || std::uint64_t{group} + used + length > list.size)
        return MDB_error;
    const std::uint32_t end = group + used + length;
    std::uint32_t at = group + used;
    const std::uint32_t codes = list.bytes[at++];
    const std::uint32_t width = IndexBytes(MDB_node_road_count(&nod));
    if (width == 0 || at + width > end)
        return MDB_error;
    items.node = MDB_read_le_value(list.bytes + at, width);
    at += width;
    // The counts of 1-byte, 10-bit and 2-byte items, least significant first.
    const std::uint32_t widths[3] = {ItemBits[codes & 3], ItemBits[codes >> 2 & 3], ItemBits[codes >> 4 & 3]};
    const std::uint32_t bits = widths[0] + widths[1] + widths[2];
    const std::uint32_t countBytes = (bits + 7) / 8;
    if (bits > 32 || at + countBytes > end)
        return MDB_error;
    std::uint64_t packed = 0;
    for (std::uint32_t i = 0; i < countBytes; ++i)
        packed |= std::uint64_t{list.bytes[at + i]} << (8 * i);
    at += countBytes;
    std::uint32_t counts[3] = {};
    for (int k = 0, shift = 0; k < 3; shift += static_cast<int>(widths[k]), ++k)
        counts[k] = widths[k] ? static_cast<std::uint32_t>((packed >> shift) & ((1u << widths[k]) - 1)) + 1 : 0;
    // Items: the 1-byte ones, the 2-byte ones, then the 10-bit ones packed.
    const std::uint64_t itemBytes = counts[0] + 2ull * counts[2] + (10ull * counts[1] + 7) / 8;
    if (at + itemBytes > end)
        return MDB_error;
    items.position = at;
    items.bit = 0;
    items.rank = 0;
    items.counts[0] = counts[0];
    items.counts[1] = counts[1];
    items.counts[2] = counts[2];
    items.group = end; // the next group starts here
    if (group == 0)
        items.first = 1;
    if (Total(nod) == 0)
        return MDB_error;
    return MDB_ok;
}

MDB_status_type MDB_next_node_item(MDB_work_area_tag_type* w)
{
    auto& nod = w->nod;
    auto& items = nod.items;
    if (items.rank >= Total(nod)) {
        items.first += Total(nod);
        if (auto status = MDB_read_node_items_header(w, GroupEnd(nod)))
            return status;
    }
    const auto list = ItemList(w);
    const std::uint32_t oneByte = items.counts[0], twoByte = items.counts[2];
    const std::uint32_t rank = items.rank;
    if (rank < oneByte) {
        items.arc = list.bytes[items.position + rank];
        items.flag = 0;
    } else if (rank < oneByte + twoByte) {
        const std::uint32_t at = items.position + oneByte + 2 * (rank - oneByte);
        items.arc = list.bytes[at];
        items.flag = list.bytes[at + 1];
    } else {
        const std::uint64_t bit = 10ull * (rank - oneByte - twoByte);
        const std::uint32_t at = items.position + oneByte + 2 * twoByte + static_cast<std::uint32_t>(bit / 8);
        std::uint32_t word = list.bytes[at];
        // The group's header has found all its items inside the list; this only keeps the read there should the
        // list change under a group already read.
        if (at + 1 < list.size)
            word |= std::uint32_t{list.bytes[at + 1]} << 8;
        const std::uint32_t value = (word >> (bit % 8)) & 0x3FF;
        items.arc = value & 0xFF;
        items.flag = (value >> 8) + 1;
    }
    ++items.rank;
    nod.road = items.node;
    return MDB_ok;
}

MDB_status_type MDB_seek_node_item(MDB_work_area_tag_type* w, std::uint32_t number)
{
    if (!w)
        return MDB_error;
    if (number == 0)
        return MDB_not_found;
    auto& items = w->nod.items;
    std::uint32_t group = 0, first = 1;
    // Every group takes at least two bytes, so the walk ends within the list.
    for (;;) {
        if (auto status = MDB_read_node_items_header(w, group))
            return status;
        const std::uint32_t total = Total(w->nod);
        if (number < first + total) {
            items.first = first;
            items.rank = number - first;
            return MDB_next_node_item(w);
        }
        first += total;
        group = items.group;
    }
}
