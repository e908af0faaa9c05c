#include "mdb/Numbers.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

using namespace mdb::impl;

namespace {

MDB_status_type ReadNet(const MDB_work_area_tag_type* w, std::uint64_t at, void* buffer, std::uint32_t length)
{
    return ReadAt(w->network.file, w->network.base, at, buffer, length);
}

/// Positioned reads through the NET handle, moving on past each field.
struct Cursor_t {
    const MDB_work_area_tag_type* w;
    std::uint32_t at;

    MDB_status_type Bytes(std::uint32_t count, std::uint32_t& value)
    {
        std::uint8_t bytes[4] = {};
        if (count > 4)
            return MDB_error;
        if (auto status = ReadNet(w, at, bytes, count))
            return status;
        at += count;
        value = U32(bytes);
        return MDB_ok;
    }
    MDB_status_type Byte(std::uint32_t& value) { return Bytes(1, value); }
    std::uint32_t At() const { return at; }
    MDB_status_type Skip(std::uint32_t count)
    {
        at += count;
        return MDB_ok;
    }
    MDB_status_type Prefixed(std::uint32_t& value)
    {
        std::int32_t offset = static_cast<std::int32_t>(w->network.base + at);
        if (auto status = MDB_read_prefixed_at(w->network.file, &offset, &value))
            return status;
        at = static_cast<std::uint32_t>(offset) - w->network.base;
        return MDB_ok;
    }
};

std::uint16_t WidthFor(std::uint64_t count)
{
    return count < 256 ? 1 : count < 65536 ? 2 : 3;
}

std::uint16_t WidthUpTo(std::uint64_t count)
{
    return count <= 256 ? 1 : count <= 65536 ? 2 : 3;
}

/// One extra entry of a number block: a value for every stretch, or a block of bytes that is skipped. `source`
/// gives the next byte (`Byte`), tells where it stands (`At`) and skips bytes (`Skip`).
template <typename Source_t>
MDB_status_type ReadExtraEntry(Source_t& source, std::uint32_t cities, std::uint16_t stretches,
                               MDB_extra_entry_type& entry)
{
    std::uint32_t f = 0;
    if (auto status = source.Byte(f))
        return status;
    entry.kind = static_cast<std::uint8_t>(f & 3);
    entry.flag = (f & 0x1C) == 0x1C;
    const std::uint32_t shift = entry.flag ? 2 : (f & 0x04) ? 0 : 3;
    entry.width = WidthUpTo(std::uint64_t{cities} << shift);
    if (f & 0x04) {
        std::uint32_t length = (f >> 4) + 1;
        if (f & 0x08) {
            std::uint32_t next = 0;
            if (auto status = source.Byte(next))
                return status;
            length = ((f >> 5) & 7) + 8 * next + 1;
        }
        entry.position = source.At();
        entry.length = length;
        return source.Skip(length);
    }
    std::uint32_t value = f >> 3;
    std::uint32_t more = 0;
    if (entry.width >= 2) {
        if (auto status = source.Byte(more))
            return status;
        value += 32 * more;
    }
    if (entry.width == 3) {
        if (auto status = source.Byte(more))
            return status;
        value += 8192 * more;
    }
    entry.value = value + 1;
    entry.count = stretches;
    return MDB_ok;
}

/// A ZIP or city part of the plain block by its 2-bit code.
MDB_status_type ReadSidePart(Cursor_t& cursor, std::uint32_t code, std::uint32_t nextCode, std::uint32_t records,
                             MDB_side_item_type& item)
{
    item = MDB_side_item_type{};
    item.width = WidthFor(records);
    if (code <= 1) {
        std::uint32_t length = 0;
        if (auto status = cursor.Bytes(nextCode + 1, length))
            return status;
        item.position = cursor.at;
        item.remaining = static_cast<std::uint16_t>(std::min<std::uint32_t>(length, 0xFFFF));
        cursor.at += length;
    } else if (code == 2) {
        std::uint32_t value = 0;
        if (auto status = cursor.Bytes(item.width, value))
            return status;
        item.single = value;
    } else {
        item.done = true;
    }
    return MDB_ok;
}

void InitialStyles(const MDB_road_type* road, MDB_number_state_type& state)
{
    const bool evenFirst = road->flags[MDB_road_flag_sides];
    state.style[0] = evenFirst ? 1 : 2;
    state.style[1] = evenFirst ? 2 : 1;
}

MDB_status_type ReadPlainBlock(MDB_work_area_tag_type* w, const MDB_road_type* road, MDB_number_block_type* block,
                               std::uint32_t labelCount)
{
    const auto& label = w->label;
    Cursor_t cursor{w, road->referencesEnd};
    const std::uint32_t start = cursor.at;
    std::uint32_t n = 0;
    if (auto status = cursor.Bytes(2, n))
        return status;
    block->stretches = static_cast<std::uint16_t>((n & 0x3FF) + 1);
    const std::uint32_t zipCode = (n >> 10) & 3, cityCode = (n >> 12) & 3, numberCode = (n >> 14) & 3;
    if (auto status = ReadSidePart(cursor, zipCode, zipCode, label.zips.count, block->zips))
        return status;
    if (auto status = ReadSidePart(cursor, cityCode, cityCode, label.cities.count, block->cities))
        return status;
    auto& first = block->first;
    InitialStyles(road, first);
    first.maskWidth = static_cast<std::uint8_t>(labelCount);
    first.labelMask = road->roadClass >> 4;
    if (numberCode <= 1) {
        std::uint32_t length = 0;
        if (auto status = cursor.Bytes(numberCode + 1, length))
            return status;
        first.position = cursor.at;
        first.remaining = static_cast<std::uint16_t>(std::min<std::uint32_t>(length, 0xFFFF));
        cursor.at += length;
    }
    auto& second = block->second;
    InitialStyles(road, second);
    second.maskWidth = static_cast<std::uint8_t>(labelCount);
    second.labelMask = 0x0F;
    if (road->flags[MDB_road_flag_extras]) {
        std::uint32_t x = 0;
        if (auto status = cursor.Bytes(1, x))
            return status;
        if (x & 3)
            cursor.at += (x & 3) + 1;
        block->extraCount = static_cast<std::uint8_t>((x >> 5) & 3);
        for (std::uint32_t i = 0; i < block->extraCount; ++i)
            if (auto status = ReadExtraEntry(cursor, label.cities.count, block->stretches, block->extras[i]))
                return status;
        if (x & 0x80) {
            std::uint32_t length = 0;
            if (auto status = cursor.Prefixed(length))
                return status;
            const std::uint32_t subStart = cursor.at;
            std::uint32_t y = 0;
            // A sub-block of no bytes holds no first byte: what follows it is the rest of the block.
            if (length > 0) {
                if (auto status = cursor.Bytes(1, y))
                    return status;
                if (y & 1) {
                    std::uint32_t streamLength = 0;
                    if (auto status = cursor.Bytes(((y >> 1) & 1) + 1, streamLength))
                        return status;
                    second.position = cursor.at;
                    second.remaining = static_cast<std::uint16_t>(std::min<std::uint32_t>(streamLength, 0xFFFF));
                }
            }
            cursor.at = subStart + length;
        }
    }
    if ((road->roadClass >> 4) == 0) {
        std::uint32_t length = 0;
        if (auto status = cursor.Prefixed(length))
            return status;
        block->trailingStart = cursor.at;
        block->trailingLength = length;
        cursor.at += length;
    }
    if (road->roadClass & 0x08) {
        std::uint32_t value = 0;
        if (auto status = cursor.Bytes(3, value))
            return status;
        block->roadValue = value;
    }
    block->headerSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(cursor.at - start, 0xFFFF));
    return MDB_ok;
}

bool HasData(const MDB_number_state_type& s)
{
    return s.remaining > 0 || s.buffered > 0;
}

MDB_width_code_type WithMode(std::uint32_t bits, std::uint32_t mode)
{
    if (mode == 1)
        return static_cast<MDB_width_code_type>((bits & 0x3F) | 0x40);
    if (mode == 2)
        return static_cast<MDB_width_code_type>(((bits + 1) & 0x3F) | 0x80);
    return static_cast<MDB_width_code_type>(bits & 0x3F);
}

/// Bytes of a packed block, read through a bit reader over the NET file; positions are offsets in the subfile.
struct BitSource_t {
    MDB_bit_reader_type& reader;
    std::uint32_t base;

    MDB_status_type Byte(std::uint32_t& value) { return MDB_bits_read(&reader, &value, 8); }
    std::uint32_t At() const { return reader.position - reader.bits / 8 - base; }
    MDB_status_type Skip(std::uint32_t count)
    {
        return MDB_bits_seek_file(&reader, std::uint64_t{base} + At() + count);
    }
};

/// The bytes that hold a value as wide as the bit length of `count`.
std::uint16_t BitLengthBytes(std::uint32_t count)
{
    const std::uint32_t bits = count == 0 ? 0 : 32 - static_cast<std::uint32_t>(__builtin_clz(count));
    return static_cast<std::uint16_t>((bits + 7) / 8);
}

/// ZIP and city of a packed road's stretches where its block gives none: the caller's, or those of the road's
/// entry in the sorted-road table.
MDB_status_type PackedDefaults(MDB_work_area_tag_type* w, const MDB_road_type* road,
                               const MDB_number_defaults_type* defaults, MDB_number_defaults_type& out)
{
    if (defaults) {
        out = *defaults;
        return MDB_ok;
    }
    out = MDB_number_defaults_type{};
    if (!road->flags[MDB_road_flag_numbers])
        return MDB_ok;
    MDB_sorted_road_type entry;
    const auto status = MDB_find_road_entry_by_name(w, road, &entry);
    if (status == MDB_not_found)
        return MDB_ok;
    if (status)
        return status;
    out.zip = entry.zip < 0 ? MDB_none : static_cast<std::uint32_t>(entry.zip);
    out.city = entry.city < 0 ? MDB_none : static_cast<std::uint32_t>(entry.city);
    return MDB_ok;
}

constexpr std::uint32_t LongestPackedTable = 0x8000;
constexpr std::uint32_t LongestPackedStream = 0x10000;

MDB_status_type MDB_read_packed_road_numbers(MDB_work_area_tag_type* w, const MDB_road_type* road,
                                             MDB_number_block_type* block, std::uint32_t labelCount,
                                             const MDB_number_defaults_type* given)
{
    if (road->addressBlock == MDB_none)
        return MDB_error;
    const auto base = w->network.base;
    MDB_bit_reader_type reader;
    if (auto status = MDB_bits_start_file(w->network.file, base + road->addressBlock, 0, &reader))
        return status;
    BitSource_t source{reader, base};
    std::uint32_t length = 0, g = 0;
    if (auto status = MDB_bits_read_prefixed(&reader, &length))
        return status;
    const std::uint32_t start = source.At();
    if (auto status = source.Byte(g))
        return status;
    // The packed block states no count of stretches: a value entry among its extras counts once.
    block->stretches = 1;
    block->extraCount = static_cast<std::uint8_t>((g >> 4) & 7);
    MDB_number_defaults_type defaults;
    if (auto status = PackedDefaults(w, road, given, defaults))
        return status;
    const auto& label = w->label;
    MDB_side_item_type* items[2] = {&block->zips, &block->cities};
    const std::uint32_t counts[2] = {label.zips.count, label.cities.count};
    const std::uint32_t fallbacks[2] = {defaults.zip, defaults.city};
    for (int i = 0; i < 2; ++i) {
        auto& item = *items[i];
        item.packed = true;
        item.width = BitLengthBytes(counts[i]);
        item.fallback = fallbacks[i];
        item.single = fallbacks[i];
    }
    MDB_number_state_type* streams[2] = {&block->first, &block->second};
    for (auto* stream : streams) {
        InitialStyles(road, *stream);
        stream->maskWidth = static_cast<std::uint8_t>(labelCount);
    }
    block->first.labelMask = 0xFF;
    block->second.labelMask = 0x0F;
    for (int part = 0; part < 4; ++part) {
        if (!(g & (1u << part)))
            continue;
        std::uint32_t size = 0;
        if (auto status = MDB_bits_read_prefixed(&reader, &size))
            return status;
        if (size >= (part < 2 ? LongestPackedTable : LongestPackedStream))
            return MDB_error;
        const std::uint32_t at = source.At();
        if (part < 2) {
            auto& item = *items[part];
            item.position = at;
            item.length = static_cast<std::uint16_t>(size);
            item.remaining = 0;
            item.single = MDB_none;
        } else {
            streams[part - 2]->position = at;
            streams[part - 2]->remaining = static_cast<std::uint16_t>(size);
        }
        if (auto status = source.Skip(size))
            return status;
    }
    for (std::uint32_t i = 0; i < block->extraCount; ++i)
        if (auto status = ReadExtraEntry(source, label.cities.count, block->stretches, block->extras[i]))
            return status;
    const std::uint32_t used = source.At() - start;
    if (used > length)
        return MDB_error;
    block->headerSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(used, 0xFFFF));
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_read_road_numbers(MDB_work_area_tag_type* w, const MDB_road_type* road,
                                      MDB_number_block_type* block, std::uint32_t labelCount,
                                      const MDB_number_defaults_type* defaults)
{
    *block = MDB_number_block_type{};
    if (!road->flags[MDB_road_flag_numbers])
        return MDB_not_found;
    if (road->packed)
        return MDB_read_packed_road_numbers(w, road, block, labelCount, defaults);
    return ReadPlainBlock(w, road, block, labelCount);
}

MDB_status_type MDB_next_side_item(MDB_work_area_tag_type* w, MDB_side_item_type* item)
{
    if (item->single != MDB_none) {
        item->values[0] = item->values[1] = item->single;
        return MDB_ok;
    }
    if (item->done || item->run == 0xFFFF) {
        item->done = true;
        item->values[0] = item->values[1] = MDB_none;
        return MDB_ok;
    }
    if (item->run == 0) {
        if (item->remaining == 0) {
            item->done = true;
            item->values[0] = item->values[1] = MDB_none;
            return MDB_ok;
        }
        Cursor_t cursor{w, item->position};
        // A run whose values its list's bytes do not hold is a format error: its values would come from the bytes
        // behind the list.
        const auto take = [&](std::uint32_t count, std::uint32_t& value) -> MDB_status_type {
            if (item->remaining < count)
                return MDB_error;
            item->remaining = static_cast<std::uint16_t>(item->remaining - count);
            return cursor.Bytes(count, value);
        };
        std::uint32_t c = 0;
        if (auto status = take(1, c))
            return status;
        std::uint32_t run = (c & 0x1F) + 1;
        std::uint32_t kind = c >> 5;
        if (kind == 7) {
            std::uint32_t c2 = 0;
            if (auto status = take(1, c2))
                return status;
            run += (c2 & 0x1F) << 5;
            kind = c2 >> 5;
        }
        static constexpr std::uint32_t Values[8] = {1, 1, 1, 2, 0, 0, 0, 0};
        std::uint32_t v[2] = {MDB_none, MDB_none};
        for (std::uint32_t i = 0; i < Values[kind]; ++i)
            if (auto status = take(item->width, v[i]))
                return status;
        switch (kind) {
        case 0:
            item->values[0] = item->values[1] = v[0];
            break;
        case 1:
            item->values[0] = v[0];
            break;
        case 2:
            item->values[1] = v[0];
            break;
        case 3:
            item->values[0] = v[0];
            item->values[1] = v[1];
            break;
        case 4:
            item->values[0] = item->values[1] = MDB_none;
            break;
        case 5:
            item->values[0] = MDB_none;
            break;
        case 6:
            item->values[1] = MDB_none;
            break;
        default:
            break;
        }
        item->position = cursor.at;
        item->run = static_cast<std::uint16_t>(std::min<std::uint32_t>(run, 0xFFFF));
    }
    --item->run;
    return MDB_ok;
}

MDB_status_type MDB_step_side_item(MDB_work_area_tag_type* w, MDB_side_item_type* item)
{
    if (!item->packed || item->single != MDB_none)
        return MDB_next_side_item(w, item);
    if (item->done || (item->run == 0 && item->remaining >= item->length)) {
        item->done = true;
        item->values[0] = item->values[1] = MDB_none;
        return MDB_ok;
    }
    MDB_bit_reader_type reader;
    if (item->run == 0)
        if (auto status =
                MDB_bits_start_file(w->network.file, w->network.base + item->position + item->remaining, 0, &reader))
            return status;
    return MDB_next_packed_side_item(item, &reader, item->fallback);
}

MDB_status_type MDB_next_packed_side_item(MDB_side_item_type* item, MDB_bit_reader_type* reader,
                                          std::uint32_t defaultValue)
{
    if (item->run == 0) {
        const std::uint32_t before = reader->position - reader->bits / 8;
        std::uint32_t run = 0, kind = 0;
        if (auto status = MDB_bits_read(reader, &run, 5))
            return status;
        if (auto status = MDB_bits_read(reader, &kind, 3))
            return status;
        ++run;
        if (kind == 7) {
            std::uint32_t more = 0;
            if (auto status = MDB_bits_read(reader, &more, 5))
                return status;
            run += more << 5;
            if (auto status = MDB_bits_read(reader, &kind, 3))
                return status;
        }
        switch (kind) {
        case 0:
            item->values[0] = item->values[1] = defaultValue;
            break;
        case 1:
            item->values[0] = defaultValue;
            item->values[1] = MDB_none;
            break;
        case 2:
            item->values[0] = MDB_none;
            item->values[1] = defaultValue;
            break;
        case 3: {
            item->values[0] = defaultValue;
            std::uint32_t value = 0;
            const std::uint32_t bits = 8u * item->width;
            // The width is the bytes of a record count, at most four; a map without such records gives a width
            // of 0, and its values take no bits.
            if (bits > 32)
                return MDB_error;
            if (bits > 0)
                if (auto status = MDB_bits_read(reader, &value, bits))
                    return status;
            item->values[1] = value;
            break;
        }
        case 4:
            item->values[0] = item->values[1] = MDB_none;
            break;
        default:
            return MDB_error;
        }
        if (const std::uint32_t odd = reader->bits % 8) {
            std::uint32_t discard = 0;
            if (auto status = MDB_bits_read(reader, &discard, odd))
                return status;
        }
        const std::uint32_t after = reader->position - reader->bits / 8;
        item->remaining = static_cast<std::uint16_t>(item->remaining + (after - before));
        item->run = static_cast<std::uint16_t>(std::min<std::uint32_t>(run, 0xFFFF));
    }
    --item->run;
    return MDB_ok;
}

MDB_status_type MDB_next_value_run(MDB_work_area_tag_type* w, MDB_value_run_type* run, std::uint32_t shift)
{
    if (run->run == 0) {
        if (run->remaining == 0) {
            run->value = 15;
            return MDB_ok;
        }
        Cursor_t cursor{w, run->position};
        std::uint32_t c = 0;
        if (auto status = cursor.Bytes(1, c))
            return status;
        --run->remaining;
        run->run = static_cast<std::uint16_t>((c & 0x3F) + 1);
        if (c >= 64) {
            const std::uint32_t count = c >> 6;
            // A count of value bytes that the list no longer holds ends it: the value is 1, and the bytes left,
            // too few for the value, are not taken for runs.
            if (run->remaining < count) {
                run->value = 1;
                run->remaining = 0;
            } else {
                if (auto status = cursor.Bytes(count, run->value))
                    return status;
                run->remaining = static_cast<std::uint16_t>(run->remaining - count);
            }
        } else {
            run->value = shift < 32 ? run->value >> shift : 0;
        }
        run->position = cursor.at;
    }
    --run->run;
    return MDB_ok;
}

MDB_status_type MDB_read_number_bits(MDB_work_area_tag_type* w, MDB_number_state_type* s, std::uint32_t* out,
                                     std::uint32_t count)
{
    *out = 0;
    // The value is one 32-bit word: a wider field is not one that a stream can hold.
    if (count > 32)
        return MDB_error;
    std::uint32_t got = 0;
    while (got < count) {
        if (s->buffered == 0) {
            const std::uint32_t n = std::min<std::uint32_t>(s->remaining, 4);
            if (n == 0)
                break; // a used-up stream gives zeros
            std::uint8_t bytes[4] = {};
            if (auto status = ReadNet(w, s->position, bytes, n))
                return status;
            s->position += n;
            s->remaining = static_cast<std::uint16_t>(s->remaining - n);
            s->buffer = U32(bytes);
            s->buffered = static_cast<std::uint8_t>(8 * n);
        }
        const std::uint32_t take = std::min<std::uint32_t>(count - got, s->buffered);
        const std::uint64_t mask = (std::uint64_t{1} << take) - 1;
        *out |= static_cast<std::uint32_t>((s->buffer & mask) << got);
        s->buffer = static_cast<std::uint32_t>(std::uint64_t{s->buffer} >> take);
        s->buffered = static_cast<std::uint8_t>(s->buffered - take);
        got += take;
    }
    return MDB_ok;
}

MDB_status_type MDB_read_number_delta(MDB_work_area_tag_type* w, MDB_width_code_type code, MDB_number_state_type* s,
                                      std::int32_t* value)
{
    // A width code counts up to 63 bits, a value holds 32: a damaged code past 32 reads one whole word, which
    // gives a wrong number for that stretch of a damaged map but no read of more bits than the value can take.
    const std::uint32_t bits = std::min<std::uint32_t>(code & 0x3F, 32);
    std::uint32_t raw = 0;
    if (auto status = MDB_read_number_bits(w, s, &raw, bits))
        return status;
    if (code & 0x80) {
        if (bits > 0 && bits < 32 && (raw >> (bits - 1) & 1))
            raw |= ~((1u << bits) - 1);
        *value = static_cast<std::int32_t>(raw);
    } else if (code & 0x40) {
        *value = -static_cast<std::int32_t>(raw);
    } else {
        *value = static_cast<std::int32_t>(raw);
    }
    return MDB_ok;
}

void MDB_fix_range_parity(std::int32_t* end, std::int32_t* start, std::uint32_t style)
{
    if (*start > *end) {
        *end += 1;
        std::swap(*start, *end);
    } else if (*start < *end) {
        *end -= 1;
    }
    std::int32_t& low = *start;
    std::int32_t& high = *end;
    const auto even = [](std::int32_t v) { return (v & 1) == 0; };
    switch (style) {
    case 1:
        if (!even(low))
            ++low;
        if (!even(high))
            --high;
        break;
    case 2:
        if (even(low))
            ++low;
        if (even(high))
            --high;
        break;
    case 0:
        low = high = 0;
        break;
    default:
        break;
    }
}

std::int32_t MDB_interpolate_number(std::int32_t end, std::uint32_t distance, std::uint32_t total, std::int32_t start,
                                    std::uint32_t style)
{
    // A style is two bits: a value beyond them numbers nothing, as style 0.
    if (style == 0 || style > 3)
        return 0;
    const int stepShift = style == 3 ? 0 : 1;
    std::int32_t lower = start, higher = end;
    std::int64_t along = distance;
    if (end < start) {
        std::swap(lower, higher);
        along = std::int64_t{total} - distance;
    }
    if (total == 0)
        return lower;
    const std::int32_t steps = static_cast<std::int32_t>(static_cast<std::uint32_t>(higher - lower)) >> stepShift;
    // The rounding division takes signed operands: distances and totals beyond their range stop at its ends.
    const auto clamped = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return lower + (MDB_muldiv_round(steps, clamped(along), clamped(total)) << stepShift);
}

MDB_status_type MDB_next_number_stretch(MDB_work_area_tag_type* w, MDB_number_state_type* s, std::uint32_t kind)
{
    s->changed = kind == 0;
    if (s->skip != 0) {
        --s->skip;
        s->changed = true;
        return MDB_ok;
    }
    const auto bits = [&](std::uint32_t n, std::uint32_t& out) { return MDB_read_number_bits(w, s, &out, n); };
    const auto delta = [&](MDB_width_code_type code, std::int32_t& out) {
        return MDB_read_number_delta(w, code, s, &out);
    };
    const std::uint32_t widthBase = w->network.houseNumberWidth;
    // The header is read once, at the stream's start: a second stream's start-delta code may itself be 0, and
    // taking that for "no header yet" would read the header again in the middle of the stretches.
    if (HasData(*s) && !s->started) {
        s->started = true;
        std::uint32_t h = 0, first = 0;
        if (kind == 0) {
            if (auto status = bits(17, h))
                return status;
            s->deltaCode = WithMode(((h >> 2) & 0x0F) + 5, h & 3);
            s->lengthCode = WithMode(((h >> 8) & 0x0F) + 2, (h >> 6) & 3);
            if (h & 0x1000) {
                // A width base that its byte took round past 255 has no width left for the number.
                if (widthBase < 4)
                    return MDB_error;
                if (auto status = bits(widthBase - 4, first))
                    return status;
                first = first << 4 | (h >> 13);
            } else if (auto status = bits((h >> 13) + 5, first)) {
                return status;
            }
        } else {
            if (auto status = bits(20, h))
                return status;
            s->deltaCode = WithMode((h >> 2) & 0x1F, h & 3);
            s->lengthCode = WithMode((h >> 9) & 0x1F, (h >> 7) & 3);
            if (h & 0x4000) {
                // As for the first stream.
                if (widthBase < 5)
                    return MDB_error;
                if (auto status = bits(widthBase - 5, first))
                    return status;
                first = first << 5 | (h >> 15);
            } else if (auto status = bits(h >> 15, first)) {
                return status;
            }
        }
        s->current[0] = s->current[1] = static_cast<std::int32_t>(first);
    }
    MDB_width_code_type deltaCode = s->deltaCode, lengthCode = s->lengthCode;
    for (;;) {
        if (!HasData(*s)) {
            s->ended = true;
            s->start[0] = s->start[1] = s->end[0] = s->end[1] = 0;
            return MDB_ok;
        }
        std::uint32_t c = 0;
        if (auto status = bits(3, c))
            return status;
        if (c & 1) {
            std::int32_t d[2] = {}, length[2] = {};
            if (s->style[0] == 0 || s->style[1] == 0) {
                const int numbered = s->style[0] == 0 ? 1 : 0;
                s->current[1 - numbered] = s->current[numbered];
                s->lastLength[1 - numbered] = s->lastLength[numbered];
                std::int32_t dd = 0, ll = s->lastLength[numbered];
                if (!(c & 2))
                    if (auto status = delta(deltaCode, dd))
                        return status;
                if (!(c & 4))
                    if (auto status = delta(lengthCode, ll))
                        return status;
                d[0] = d[1] = dd;
                length[0] = length[1] = ll;
            } else {
                std::uint32_t v = 0, more = 0;
                if (c & 2) {
                    if (auto status = bits(3, more))
                        return status;
                    v = c | more << 3;
                } else {
                    if (auto status = bits(2, more))
                        return status;
                    v = (c & 3) | (c & 4) << 1 | more << 4;
                }
                if (v & 2) {
                    if (v & 4)
                        s->current[1] = s->current[0];
                    else
                        s->current[0] = s->current[1];
                }
                if (!(v & 0x10))
                    if (auto status = delta(deltaCode, d[0]))
                        return status;
                length[0] = s->lastLength[0];
                if (!(v & 0x20))
                    if (auto status = delta(lengthCode, length[0]))
                        return status;
                std::uint32_t groupDelta = 0, groupLength = 0;
                if (!(v & 2))
                    if (auto status = bits(1, groupDelta))
                        return status;
                if (!(v & 8))
                    if (auto status = bits(1, groupLength))
                        return status;
                if (v & 2)
                    d[1] = d[0];
                else if (!groupDelta)
                    if (auto status = delta(deltaCode, d[1]))
                        return status;
                if (v & 8)
                    length[1] = (v & 0x20) ? s->lastLength[1] : length[0];
                else if (groupLength)
                    length[1] = s->lastLength[1];
                else if (auto status = delta(lengthCode, length[1]))
                    return status;
            }
            for (int side = 0; side < 2; ++side) {
                const auto from = static_cast<std::int32_t>(static_cast<std::uint32_t>(s->current[side]) +
                                                            static_cast<std::uint32_t>(d[side]));
                const auto to = static_cast<std::int32_t>(static_cast<std::uint32_t>(from) +
                                                          static_cast<std::uint32_t>(length[side]));
                s->current[side] = to;
                s->lastLength[side] = length[side];
                s->start[side] = from;
                s->end[side] = to;
                MDB_fix_range_parity(&s->end[side], &s->start[side], s->style[side]);
            }
            if (kind == 1) {
                std::uint32_t flag = 0;
                if (auto status = bits(1, flag))
                    return status;
                if (flag)
                    s->changed = true;
            }
            return MDB_ok;
        }
        if (c == 2) {
            std::uint32_t more = 0;
            if (auto status = bits(kind == 0 ? 7 : 8, more))
                return status;
            const std::uint32_t v = c | more << 3;
            const bool length = v & 0x08;
            const std::uint32_t count = kind == 0 ? ((v >> 6) & 0x0F) + (length ? 2 : 5) : (v >> 6) & 0x1F;
            const auto code = WithMode(count, (v >> 4) & 3);
            (length ? lengthCode : deltaCode) = code;
        } else if (c == 6) {
            std::uint32_t more = 0;
            if (auto status = bits(6, more))
                return status;
            std::uint32_t v = c | more << 3;
            if (((v >> 1) & 7) == 7) {
                if (auto status = bits(5, more))
                    return status;
                v |= more << 9;
            }
            // The command stands for field + 1 stretches without numbers, of which this call's is the first: so
            // the numbers that follow fall on the pieces of road between the numbering nodes that the map's
            // compiler gave them, as house numbers placed by other compilers show (counted the other way, every
            // stretch after a skip would move one piece along the road).
            const std::uint32_t stretches = ((v >> 4) & 0x3FF) + 1;
            s->skip = static_cast<std::uint16_t>(stretches - 1);
            s->start[0] = s->start[1] = s->end[0] = s->end[1] = 0;
            s->changed = true;
            return MDB_ok;
        } else {
            std::uint32_t more = 0;
            if (auto status = bits(3, more))
                return status;
            const std::uint32_t v = c | more << 3;
            s->style[0] = static_cast<std::uint8_t>((v >> 2) & 3);
            s->style[1] = static_cast<std::uint8_t>((v >> 4) & 3);
            if (kind == 1) {
                std::uint32_t f = 0, value = 0;
                if (auto status = bits(3, f))
                    return status;
                for (int i = 0; i < 2; ++i)
                    if (f & (1u << i)) {
                        if (auto status = bits(8, value))
                            return status;
                        s->extra[i] = static_cast<std::uint8_t>(value);
                    }
                if (f & 4) {
                    // One bit a label: a road has at most four labels, which the 16-bit mask always holds.
                    if (auto status = bits(std::min<std::uint32_t>(s->maskWidth, 16), value))
                        return status;
                    s->labelMask = static_cast<std::uint16_t>(value);
                }
            }
        }
    }
}

void MDB_format_number_label(char* buffer, std::uint32_t size, std::int32_t n, std::uint8_t format)
{
    // A buffer of no bytes has no room even for the terminator: it is left untouched.
    if (!buffer || size == 0)
        return;
    char text[16] = {};
    const std::uint32_t code = format & 0x1F;
    const std::uint32_t d = (format >> 5) & 7;
    static constexpr char Compass[8] = {'N', 'S', 'E', 'W', ' ', ' ', ' ', ' '};
    static constexpr char Pairs[8][2] = {{'N', 'W'}, {'N', 'E'}, {'S', 'W'}, {'S', 'E'},
                                         {'E', 'S'}, {'E', 'N'}, {'W', 'N'}, {'W', 'S'}};
    const auto letter = [](std::int32_t offset) { return static_cast<char>('A' + offset); };
    switch (code) {
    case 0:
        std::snprintf(text, sizeof text, "%d", n);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        std::snprintf(text, sizeof text, "%c%d", letter(static_cast<std::int32_t>(8 * (code - 1) + d)), n);
        break;
    case 5:
        std::snprintf(text, sizeof text, "%c%d", Compass[d], n);
        break;
    case 6:
        std::snprintf(text, sizeof text, "%d%c", n, d == 0 ? 'E' : d == 1 ? 'W' : ' ');
        break;
    case 7:
        std::snprintf(text, sizeof text, "%d%c%03d", n / 1000, Compass[d], n % 1000);
        break;
    case 8:
        std::snprintf(text, sizeof text, "%c%d%c%03d", Pairs[d][0], n / 1000, Pairs[d][1], n % 1000);
        break;
    case 9:
        std::snprintf(text, sizeof text, "%c%d%c%04d", Pairs[d][0], n / 10000, Pairs[d][1], n % 10000);
        break;
    case 10:
        std::snprintf(text, sizeof text, "%c%d%c%05d", Pairs[d][0], n / 100000, Pairs[d][1], n % 100000);
        break;
    case 11:
        std::snprintf(text, sizeof text, "%d-%02d", n / 100, n % 100);
        break;
    case 12:
        std::snprintf(text, sizeof text, "%d-%03d", n / 1000, n % 1000);
        break;
    case 13:
        std::snprintf(text, sizeof text, "%d-%04d", n / 10000, n % 10000);
        break;
    case 14:
        std::snprintf(text, sizeof text, n < 100 ? "%03d" : n < 1000 ? "%04d" : "%05d", n);
        break;
    case 15:
        std::snprintf(text, sizeof text, "%d%c%d", n / 26000, letter((n % 26000) / 1000), (n % 26000) % 1000);
        break;
    case 16:
        if (format & 0x80)
            break;
        if (d <= 1)
            std::snprintf(text, sizeof text, d == 0 ? "%c%c%d" : "%c%c-%d", letter(n / 26000),
                          letter((n % 26000) / 1000), n % 1000);
        else if (d <= 3)
            std::snprintf(text, sizeof text, d == 2 ? "%c%c%c%d" : "%c%c%c-%d", letter(n / 676000),
                          letter((n % 676000) / 26000), letter((n % 26000) / 1000), n % 1000);
        break;
    default:
        break;
    }
    const std::size_t length = std::min<std::size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
}
