#include "mdb/PointGroups.h"

#include "mdb/Coded.h"
#include "mdb/Layout.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>

using namespace mdb::impl;

namespace {

// The most group data the format can hold: 256 members with headers of up to 3 + 4095 bytes, their type bytes,
// the road reference, count and flags, and a coordinate stream of at most two 33-bit deltas a member. A longer
// stated length is damage, and is not read into memory.
constexpr std::uint32_t MostGroupBytes = 256 * (3 + 0xFFF) + 256 + 4 + (4 + 255 * 2 * 33 + 7) / 8;

/// The group data after its length field, and where they lie.
MDB_status_type ReadData(MDB_work_area_tag_type* w, std::uint32_t block, std::uint8_t& head, std::uint32_t& start,
                         std::vector<std::uint8_t>& data)
{
    if (auto status = ReadAt(w->region.file, w->region.base, block, &head, 1))
        return status;
    if ((head >> 5) != 7)
        return MDB_error;
    auto offset = static_cast<std::int32_t>(w->region.base + block + 1);
    std::uint32_t length = 0;
    if (auto status = MDB_read_prefixed_at(w->region.file, &offset, &length))
        return status;
    if (length > MostGroupBytes)
        return MDB_error;
    start = static_cast<std::uint32_t>(offset) - w->region.base;
    data.resize(length);
    if (length)
        if (auto status = ReadAt(w->region.file, w->region.base, start, data.data(), length))
            return status;
    return MDB_ok;
}

/// Reads a whole member header at `p` of the group data, which lie at RGN offset `start`, and leaves `p` on the
/// next header.
bool MDB_read_member_reference(MDB_group_member_type& member, const std::vector<std::uint8_t>& data, std::size_t& p,
                               std::uint32_t start, std::uint32_t valueBits)
{
    member.header = start + static_cast<std::uint32_t>(p);
    MDB_member_head_type head;
    if (p >= data.size() ||
        MDB_read_member_head(&head, data.data() + p, static_cast<std::uint32_t>(data.size() - p)) != MDB_ok)
        return false;
    p += head.size;
    const std::size_t next = p + head.further;
    if (next > data.size())
        return false;
    if (head.s & 2) {
        member.hasValue = true;
        std::uint64_t v = head.s >> 2;
        for (std::uint32_t have = head.n - 2; have < valueBits; have += 8) {
            if (p >= next)
                return false;
            v |= std::uint64_t{data[p++]} << have;
        }
        member.value = static_cast<std::uint32_t>(v & ((1u << valueBits) - 1));
    }
    if (head.s & 1) {
        member.label = (start + static_cast<std::uint32_t>(p)) | 0x80000000u;
    } else {
        if (p + 3 > next)
            return false;
        const std::uint32_t label = MDB_read_le_value(data.data() + p, 3) & 0x3FFFFF;
        member.label = label ? label : MDB_none;
    }
    p = next;
    return true;
}

/// The next member's longitude and latitude deltas, each a symbol of the coordinate code table signed by the
/// group's common sign or by a sign bit of its own; a zero delta has no sign bit.
bool MDB_read_group_point_delta(MDB_msb_reader_type& reader, const MDB_code_table_type& table,
                                const MDB_point_group_type& group, std::int32_t (&delta)[2])
{
    const std::uint64_t total = std::uint64_t{reader.length} * 8;
    for (int k = 0; k < 2; ++k) {
        MDB_msb_reader_type peek = reader;
        std::uint32_t symbol = 0;
        std::uint8_t length = 0;
        if (MDB_decode_code_symbol(&table, MDB_read_msb_bits(&peek, 32), &symbol, &length) != MDB_ok ||
            total - reader.bit < length)
            return false;
        reader.bit += length;
        delta[k] = static_cast<std::int32_t>(symbol);
        if (symbol == 0)
            continue;
        std::int32_t sign = k == 0 ? group.lonSign : group.latSign;
        if (sign == 0) {
            if (total - reader.bit < 1)
                return false;
            sign = MDB_read_msb_bits(&reader, 1) ? -1 : 1;
        }
        delta[k] *= sign;
    }
    return true;
}

} // namespace

MDB_status_type MDB_read_member_head(MDB_member_head_type* head, const std::uint8_t* bytes, std::uint32_t available)
{
    *head = MDB_member_head_type{};
    const std::uint8_t first = available ? bytes[0] : 0;
    head->size = !(first & 1) ? 1 : (first & 2) ? 3 : 2;
    if (available < head->size)
        return MDB_no_room;
    if (head->size == 1) {
        head->further = first >> 3;
        head->s = (first >> 1) & 3;
        head->n = 2;
    } else if (head->size == 2) {
        head->further = bytes[1];
        head->s = first >> 2;
        head->n = 6;
    } else {
        const std::uint32_t word = bytes[1] | bytes[2] << 8;
        head->further = (word >> 4) & 0xFFF;
        head->s = (first >> 2) + ((word & 0xF) << 6);
        head->n = 10;
    }
    return MDB_ok;
}

MDB_status_type MDB_point_group_count(MDB_work_area_tag_type* w, std::uint32_t block, std::uint8_t subtype,
                                      std::uint32_t* count)
{
    *count = subtype + 1u;
    if (subtype != 31)
        return MDB_ok;
    std::uint8_t head = 0;
    std::uint32_t start = 0;
    std::vector<std::uint8_t> data;
    if (auto status = ReadData(w, block, head, start, data))
        return status;
    const std::size_t at = (head & 2) ? 2 : 1;
    if (at >= data.size())
        return MDB_error;
    *count = data[at] + 1u;
    return MDB_ok;
}

MDB_status_type MDB_read_point_group(MDB_work_area_tag_type* w, std::uint32_t block, std::uint8_t subtype,
                                     scposn_type position, std::uint8_t levelBits, MDB_point_group_type* group,
                                     std::uint32_t last)
{
    *group = MDB_point_group_type{};
    std::uint8_t head = 0;
    std::uint32_t start = 0;
    std::vector<std::uint8_t> data;
    if (auto status = ReadData(w, block, head, start, data))
        return status;
    group->end = start + static_cast<std::uint32_t>(data.size());
    std::size_t p = 0;
    const auto take = [&](std::size_t n, std::uint32_t& out) {
        out = 0;
        if (p + n > data.size())
            return false;
        out = MDB_read_le_value(data.data() + p, static_cast<std::uint32_t>(n));
        p += n;
        return true;
    };
    std::uint32_t road = 0, countByte = 0, flagsByte = 0;
    if (!take((head & 2) ? 2 : 1, road))
        return MDB_error;
    group->count = subtype + 1u;
    if (subtype == 31) {
        if (!take(1, countByte))
            return MDB_error;
        group->count = countByte + 1;
    }
    if ((head & 4) && !take(1, flagsByte))
        return MDB_error;
    group->flags = ((road + 1) & 0x1FFFF) | flagsByte << 17;
    const std::uint32_t valueBits = 4 + 2 * (flagsByte & 3);
    group->members.resize(group->count);
    // Up to the last member wanted the headers are read whole; the headers after it are only stepped over to find
    // where the type bytes start, so that damage behind a member does not take it away.
    const std::uint32_t decoded = std::min(last, group->count - 1) + 1;
    for (std::uint32_t i = 0; i < group->count; ++i) {
        if (i < decoded) {
            if (!MDB_read_member_reference(group->members[i], data, p, start, valueBits))
                return MDB_error;
            continue;
        }
        group->members[i].header = start + static_cast<std::uint32_t>(p);
        MDB_member_head_type head;
        if (p >= data.size() ||
            MDB_read_member_head(&head, data.data() + p, static_cast<std::uint32_t>(data.size() - p)) != MDB_ok ||
            p + head.size + head.further > data.size())
            return MDB_error;
        p += head.size + head.further;
    }
    group->headersEnd = start + static_cast<std::uint32_t>(p);
    const std::size_t types = p;
    for (std::uint32_t i = 0; i < decoded; ++i) {
        std::uint32_t byte = 0;
        if (!take(1, byte))
            return MDB_error;
        group->members[i].type = static_cast<std::uint16_t>(0x10B + ((byte >> 5) & 7));
        group->members[i].subtype = static_cast<std::uint8_t>(byte & 0x1F);
    }
    group->members[0].position = position;
    if (group->count < 2)
        return MDB_ok;
    // The coordinate stream follows all the type bytes.
    p = types + group->count;
    if (p > data.size())
        return MDB_error;
    // The coordinate stream, most significant bit first, with the NET coordinate code table.
    MDB_code_table_type table;
    const std::uint32_t tableNumber = (w->network.words[0] >> (8 * mdb::layout::NetCodingByte) >> 2) & 0xF;
    if (auto status = MDB_load_code_table(w, tableNumber, &table))
        return status;
    MDB_msb_reader_type reader{data.data() + p, static_cast<std::uint32_t>(data.size() - p), 0};
    const std::uint64_t total = std::uint64_t{reader.length} * 8;
    const auto read = [&](std::uint32_t count, std::uint32_t& out) {
        if (total - reader.bit < count)
            return false;
        out = MDB_read_msb_bits(&reader, count);
        return true;
    };
    std::uint32_t bit = 0;
    for (std::int32_t* sign : {&group->lonSign, &group->latSign}) {
        if (!read(1, bit))
            return MDB_error;
        if (bit) {
            if (!read(1, bit))
                return MDB_error;
            *sign = bit ? -1 : 1;
        }
    }
    // The deltas are in units of the subdivision's resolution: with no bits or more than 32 there is no shift
    // that places them, and the subdivision is damaged.
    const std::uint32_t bits = levelBits + w->subdivision.extraBits;
    if (bits == 0 || bits > 32)
        return MDB_error;
    const std::uint32_t shift = 32 - bits;
    for (std::uint32_t i = 1; i < decoded; ++i) {
        std::int32_t delta[2] = {};
        if (!MDB_read_group_point_delta(reader, table, *group, delta))
            return MDB_error;
        const auto& previous = group->members[i - 1].position;
        group->members[i].position = {static_cast<std::int32_t>(static_cast<std::uint32_t>(previous.lat) +
                                                                (static_cast<std::uint32_t>(delta[1]) << shift)),
                                      static_cast<std::int32_t>(static_cast<std::uint32_t>(previous.lon) +
                                                                (static_cast<std::uint32_t>(delta[0]) << shift))};
    }
    return MDB_ok;
}
