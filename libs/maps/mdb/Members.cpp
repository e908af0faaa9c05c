#include "mdb/PointGroups.h"

#include "mdb/Coded.h"
#include "mdb/Labels.h"
#include "mdb/Properties.h"
#include "mdb/RoadShapes.h"
#include "mdb/Roads.h"
#include "mdb/impl/Bytes.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t MostRecordBytes = 3 + 0xFFF;
constexpr std::uint32_t RoadThroughNodes = 0x2000; ///< the line phase of roads reached through routing nodes

/// Bits least significant first into bytes.
struct Stream_t {
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    void Put(std::uint64_t value, std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i, ++bits) {
            if (bits % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() = static_cast<std::uint8_t>(bytes.back() | (1u << (bits % 8)));
        }
    }
};

/// The points marked as nodes over all the road's segments, read into a temporary line: 2 when it cannot be had.
MDB_status_type CountNodePoints(MDB_work_area_tag_type* w, MDB_road_type* road, std::uint32_t* count)
{
    *count = 0;
    void* storage = nullptr;
    MDB_alloc(MDB_all_points * sizeof(scposn_type), &storage);
    if (!storage)
        return MDB_no_room;
    MDB_feature_type segment;
    segment.points = static_cast<scposn_type*>(storage);
    segment.capacity = MDB_all_points;
    constexpr std::uint32_t Flags = MDB_all_points | MDB_mark_node_points;
    MDB_status_type status = MDB_first_road_segment(w, road, &segment, Flags);
    for (; status == MDB_ok; status = MDB_next_road_segment(w, road, &segment, Flags))
        for (std::uint32_t i = 0; i < segment.count; ++i)
            *count += static_cast<std::uint32_t>(segment.points[i].lat) & 1;
    MDB_free(&storage);
    return status == MDB_not_found ? MDB_ok : status;
}

/// Maps a bit of the composed property stream back to the member's record: the composed stream is `prefix` bits
/// of the header and the label, then the record's bytes from `after` (an RGN offset) on.
struct Origin_t {
    std::uint32_t prefix = 0;
    std::uint32_t after = 0;
};

void NestedInRecord(std::uint64_t bit, const void* context, MDB_poi_info_type* info)
{
    const auto& origin = *static_cast<const Origin_t*>(context);
    const std::uint64_t inRecord = bit > origin.prefix ? bit - origin.prefix : 0;
    info->nested.position = static_cast<std::uint32_t>(origin.after + inRecord / 8);
    info->nested.bit = static_cast<std::uint32_t>(inRecord % 8) + 8;
}

} // namespace

MDB_status_type MDB_read_member_properties(MDB_member_properties_type* out, MDB_work_area_tag_type* w,
                                           const MDB_poi_point_type* point)
{
    if (!out || !w || !point || point->info == MDB_poi_none || !(point->group & 0x1FFFF))
        return MDB_error;
    *out = MDB_member_properties_type{};
    const std::uint32_t flagsByte = point->group >> 17;
    const std::uint32_t valueBits = 4 + 2 * (flagsByte & 3);
    std::uint8_t head[3] = {};
    if (auto status = ReadAt(w->region.file, w->region.base, point->info, head, 1))
        return status;
    MDB_member_head_type member;
    if (MDB_read_member_head(&member, head, 1) == MDB_no_room) {
        if (auto status = ReadAt(w->region.file, w->region.base, point->info + 1, head + 1, member.size - 1))
            return status;
        MDB_read_member_head(&member, head, member.size);
    }
    const std::uint32_t headSize = member.size, further = member.further, s = member.s, n = member.n;
    if (headSize + further > MostRecordBytes)
        return MDB_error;
    std::vector<std::uint8_t> body(further);
    if (further)
        if (auto status = ReadAt(w->region.file, w->region.base, point->info + headSize, body.data(), further))
            return status;
    // The header's bits after its two flags, and the value's bytes.
    std::uint64_t bits = s >> 2;
    std::uint32_t have = n - 2, p = 0;
    if (s & 2) {
        while (have < valueBits) {
            if (p >= body.size())
                return MDB_error;
            bits |= std::uint64_t{body[p++]} << have;
            have += 8;
        }
        out->value = static_cast<std::uint32_t>(bits & ((1u << valueBits) - 1));
        bits >>= valueBits;
        have -= valueBits;
    }
    Stream_t stream;
    stream.Put(bits, have);
    std::uint32_t after = 0; // the record's first byte after the label
    if (s & 1) {
        out->label = (point->info + headSize + p) | 0x80000000u;
        char text[256] = {};
        std::uint32_t end = 0;
        if (auto status = MDB_read_label(w, out->label, text, sizeof text, MDB_label_extra | MDB_label_narrow, &end))
            return status;
        if (end < w->region.base + point->info + headSize + p)
            return MDB_error;
        after = end - w->region.base;
    } else {
        if (p + 3 > body.size())
            return MDB_error;
        const std::uint32_t label = body[p] | body[p + 1] << 8 | std::uint32_t{body[p + 2]} << 16;
        out->label = (label & 0x3FFFFF) ? label & 0x3FFFFF : MDB_none;
        stream.Put(label >> 22, 2);
        after = point->info + headSize + p + 3;
    }
    const std::uint32_t recordEnd = point->info + headSize + further;
    if (after > recordEnd)
        return MDB_error;
    Origin_t origin{stream.bits, after};
    for (std::uint32_t at = after - point->info - headSize; at < further; ++at)
        stream.Put(body[at], 8);
    stream.bytes.resize(stream.bytes.size() + 4); // the reader loads whole words; these bytes lie outside
    const MDB_memory_block_type block{stream.bytes.data(), static_cast<std::uint32_t>(stream.bytes.size())};
    MDB_bit_reader_type reader;
    if (auto status = MDB_bits_start_memory(&block, 0, 0, &reader))
        return status;
    const std::uint64_t end = (std::uint64_t{stream.bits} + 7) / 8;
    const auto read = [&](std::uint32_t count, std::uint32_t& value) -> MDB_status_type {
        value = 0;
        return count ? MDB_bits_read(&reader, &value, count) : MDB_ok;
    };
    std::uint32_t v = 0;
    if (auto status = read(1, v))
        return status;
    out->side = static_cast<std::uint8_t>(v);
    out->sideKind = static_cast<std::uint8_t>((flagsByte >> 2) & 3);
    if (out->sideKind == 3) {
        if (auto status = read(2, v))
            return status;
        out->sideKind = static_cast<std::uint8_t>(v);
    }
    if (flagsByte & 0x10) {
        if (auto status = read(3, v))
            return status;
        out->roadSteps = static_cast<std::uint8_t>(v);
    }
    // The house number's length code: 0, 10, 110, 1110 or 1111.
    std::uint32_t ones = 0;
    for (; ones < 4; ++ones) {
        if (auto status = read(1, v))
            return status;
        if (!v)
            break;
    }
    static constexpr std::uint32_t Widths[] = {8, 12, 16, 22};
    if (ones < 4) {
        if (auto status = read(Widths[ones], out->number))
            return status;
        out->hasNumber = true;
        out->numberIsLabel = ones == 3;
    }
    if (flagsByte & 0x20) {
        if (auto status = read(1, v))
            return status;
        if (v) {
            if (auto status = read(22, v))
                return status;
            out->street = v;
        }
    }
    if (auto status = read(1, v))
        return status;
    if (v)
        if (auto status = MDB_read_coded_number_label(w, &reader, out->fields.phone, sizeof out->fields.phone, nullptr))
            return status;
    MDB_property_tail_type tail;
    tail.nestedAt = NestedInRecord;
    tail.nestedContext = &origin;
    return MDB_read_property_tail(w, &reader, end, &out->fields, &tail);
}

MDB_status_type MDB_get_member_value(MDB_work_area_tag_type* w, const MDB_poi_point_type* point, std::uint32_t* valueA)
{
    if (!valueA)
        return MDB_error;
    MDB_member_properties_type properties;
    if (auto status = MDB_read_member_properties(&properties, w, point))
        return status;
    *valueA = properties.fields.valueA;
    return MDB_ok;
}

std::uint32_t MDB_member_house_number(std::uint32_t start, std::uint32_t end, std::uint32_t number)
{
    return start < end ? start + number : start - number;
}

MDB_status_type MDB_advance_number_streams(MDB_work_area_tag_type* w, MDB_number_block_type* block, std::uint32_t node,
                                           std::uint32_t sideKindBit)
{
    if (!block)
        return MDB_error;
    MDB_number_state_type* streams[2] = {&block->first, &block->second};
    const int last = block->second.position ? 1 : 0;
    for (int kind = 0; kind <= last; ++kind) {
        auto* state = streams[kind];
        for (std::uint32_t entry = 0; entry <= node && !state->ended; ++entry)
            if (auto status = MDB_next_number_stretch(w, state, static_cast<std::uint32_t>(kind)))
                return status;
        // A label mask has 16 bits: a side-kind past them is found in no stretch. A stream that never sets the
        // bit ends at its own end, and the count only bounds a damaged stream that would never say it ended.
        if (kind == last && sideKindBit < 16)
            for (std::uint32_t guard = 0; guard < 0x10000 && !state->ended && !((state->labelMask >> sideKindBit) & 1);
                 ++guard)
                if (auto status = MDB_next_number_stretch(w, state, static_cast<std::uint32_t>(kind)))
                    return status;
    }
    return MDB_ok;
}

MDB_status_type MDB_read_address_point(MDB_work_area_tag_type* w, const MDB_poi_point_type* point,
                                       MDB_poi_info_type* info, std::uint32_t flags)
{
    if (!w || !point || !info)
        return MDB_error;
    MDB_member_properties_type properties;
    *info = MDB_poi_info_type{};
    if (auto status = MDB_read_member_properties(&properties, w, point))
        return status;
    info->info = point->info;
    info->name = properties.label;
    std::memcpy(info->phone, properties.fields.phone, sizeof info->phone);
    std::memcpy(info->formattedPhone, properties.fields.formattedPhone, sizeof info->formattedPhone);
    info->valueA = properties.fields.valueA;
    info->valueB = properties.fields.valueB;
    info->nested = properties.fields.nested;
    info->street = properties.street;

    char number[152] = {};
    if (properties.hasNumber && properties.numberIsLabel)
        if (auto status = MDB_read_label(w, properties.number, number, sizeof number, MDB_label_narrow, nullptr))
            return status;
    const auto finish = [&](const char* street) -> MDB_status_type {
        if (auto status = MDB_compose_address(w, info, number, street))
            return status;
        // MDB_label_narrow keeps every text in the map's code page, MDB_label_extra the address text.
        if (!(flags & MDB_label_narrow)) {
            if (!(flags & MDB_label_extra))
                MDB_code_page_to_wide(info->address, sizeof info->address, w->label.codePage);
            MDB_code_page_to_wide(info->phone, sizeof info->phone, w->label.codePage);
            MDB_code_page_to_wide(info->formattedPhone, sizeof info->formattedPhone, w->label.codePage);
        }
        return MDB_ok;
    };
    char street[152] = {};
    if (info->street != MDB_poi_none) {
        std::uint32_t reference = info->street;
        if (auto status =
                MDB_get_feature_label(w, &reference, MDB_bare_label, street, sizeof street, flags | MDB_label_narrow))
            return status;
    }

    // The group's road, in the subdivision's list of roads reached through the routing nodes.
    // The reference is the road's 1-based place in that list, as line identifiers number their objects.
    const std::uint32_t reference = point->group & 0x1FFFF;
    MDB_feature_type line;
    line.id = (point->id & 0xFFFF0000u) | RoadThroughNodes | (reference & 0xFFF);
    // A line identifier numbers its object in 12 bits: a road beyond them cannot be in the list.
    const auto found = reference > 0xFFF ? MDB_not_found : MDB_get_line(w, &line, 0, nullptr);
    if (auto status = found) {
        if (auto composed = finish(street))
            return composed;
        return status;
    }
    MDB_road_type road;
    road.id = line.roadOffset;
    if (auto status = MDB_read_net_road(w, &road, false, nullptr, 0))
        return status;
    std::uint32_t nodePoints = 0;
    if (auto status = CountNodePoints(w, &road, &nodePoints))
        return status;
    // The road steps lead on through the road's further records; the numbers and the street are the last one's.
    for (std::uint32_t step = 0; step < properties.roadSteps; ++step)
        if (auto status = MDB_next_road_record(w, &road))
            return status;
    MDB_number_block_type block;
    const auto numbers = MDB_read_road_numbers(w, &road, &block, road.labelCount, nullptr);
    if (numbers != MDB_ok && numbers != MDB_not_found)
        return numbers;
    if (numbers == MDB_not_found) {
        if (properties.hasNumber && !properties.numberIsLabel)
            return MDB_error;
    } else {
        const std::uint32_t node = nodePoints + properties.value;
        std::uint32_t zip = MDB_none, city = MDB_none;
        // A list that cannot be stepped fails the address: its stretch's ZIP code or city would be the one before.
        for (std::uint32_t i = 0; i <= node; ++i) {
            if (!block.zips.done) {
                if (auto status = MDB_step_side_item(w, &block.zips))
                    return status;
                zip = block.zips.values[properties.side];
            }
            if (!block.cities.done) {
                if (auto status = MDB_step_side_item(w, &block.cities))
                    return status;
                city = block.cities.values[properties.side];
            }
        }
        info->zip = zip;
        info->city = city;
        if (auto status = MDB_advance_number_streams(w, &block, node, properties.sideKind))
            return status;
        if (properties.hasNumber && !properties.numberIsLabel) {
            const MDB_number_state_type* set = &block.first;
            if (set->start[properties.side] == 0 && set->end[properties.side] == 0)
                set = &block.second;
            if (set->start[properties.side] == 0 && set->end[properties.side] == 0)
                return MDB_error;
            std::snprintf(number, sizeof number, "%u",
                          MDB_member_house_number(static_cast<std::uint32_t>(set->start[properties.side]),
                                                  static_cast<std::uint32_t>(set->end[properties.side]),
                                                  properties.number));
        }
    }
    // A member that names a street of its own is addressed by it, as a point beside a junction may lie on another
    // street than the group's road; the others take the road's label of their side-kind.
    if (info->street == MDB_poi_none && road.labels[properties.sideKind] != MDB_none) {
        std::uint32_t reference = road.labels[properties.sideKind];
        if (auto status =
                MDB_get_feature_label(w, &reference, MDB_bare_label, street, sizeof street, flags | MDB_label_narrow))
            return status;
    }
    return finish(street);
}
