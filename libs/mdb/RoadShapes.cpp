/*
 * Walks and decodes the road shape streams through a bit reader that the caller owns and that
 * moves toward lower offsets. The reader's position is the state that carries from one call to the
 * next, so the calls must follow the order of the stream, and an error does not rewind it. Blocks
 * that are not wanted are read and dropped. The coarse reader takes its whole block off the reader
 * first and decodes a copy, so the reader stands behind the block however early the shape ends.
 */
#include "mdb/RoadShapes.h"

#include "mdb/Coded.h"
#include "mdb/Layout.h"

#include <algorithm>
#include <vector>

namespace {

// Limits the buffer that a block's head can ask for, since the length comes from the file.
constexpr std::uint32_t MostBlockBytes = 0x10000;

struct Head_t {
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t flagBits = 0;
};

MDB_status_type ReadHead(MDB_bit_reader_type* reader, Head_t& head)
{
    return MDB_bits_read_type_code_backward(reader, &head.length, &head.flags, &head.flagBits);
}

// Reads the bytes away in threes; the one or two left over take a last read of 8 or 16 bits, and a
// count of 0 reads nothing.
MDB_status_type SkipBytes(MDB_bit_reader_type* reader, std::uint32_t count)
{
    std::uint32_t ignored = 0;
    for (; count >= 3; count -= 3)
        if (auto status = MDB_bits_read_backward(reader, &ignored, 24))
            return status;
    return count ? MDB_bits_read_backward(reader, &ignored, 8 * count) : MDB_ok;
}

} // namespace

MDB_status_type MDB_read_segment_table(MDB_bit_reader_type* reader, std::uint16_t* table, std::uint32_t* widthLess1,
                                       std::uint32_t* count)
{
    std::uint32_t code = 0;
    if (auto status = MDB_bits_read_backward(reader, &code, 4))
        return status;
    // The upper two code bits give counts 2 to 4 directly, while 3 (n == 5) announces a count in
    // the next 8 bits. Code 0110 gives n = 3 and width = 8: two entries of 8 bits, with
    // `*widthLess1` = 7.
    std::uint32_t n = ((code >> 2) & 3) + 2;
    if (n == 5)
        if (auto status = MDB_bits_read_backward(reader, &n, 8))
            return status;
    const std::uint32_t width = (code & 3) * 2 + 4;
    *widthLess1 = width - 1;
    *count = n;
    // The entries are read even when `table` is null, to bring the reader to the data after them.
    // A count of 0 or 1 reads none.
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        std::uint32_t entry = 0;
        if (auto status = MDB_bits_read_backward(reader, &entry, width))
            return status;
        if (table && i < MDB_most_road_segments)
            table[i] = static_cast<std::uint16_t>(entry);
    }
    return MDB_ok;
}

MDB_status_type MDB_skip_block(MDB_bit_reader_type* reader)
{
    Head_t head;
    if (auto status = ReadHead(reader, head))
        return status;
    return SkipBytes(reader, head.length);
}

MDB_status_type MDB_skip_level_blocks(MDB_bit_reader_type* reader)
{
    // Every block takes at least its head's byte, so a stream of bad heads ends at the file's start.
    for (;;) {
        Head_t head;
        if (auto status = ReadHead(reader, head))
            return status;
        if (auto status = SkipBytes(reader, head.length))
            return status;
        if (head.flags & 1)
            return MDB_ok;
        if (head.flags & 2)
            return MDB_not_found;
    }
}

MDB_status_type MDB_read_road_shape_coarse(MDB_work_area_tag_type* w, MDB_bit_reader_type* reader,
                                           MDB_feature_type* line)
{
    line->count = 0;
    Head_t head;
    if (auto status = ReadHead(reader, head))
        return status;
    // Two flag bits are the least the head has, and 18 leave no longitude bits for the block, so
    // `rest` below stays within 0 to 16.
    if (head.length > MostBlockBytes || head.flagBits < 2 || head.flagBits > 18)
        return MDB_error;
    std::vector<std::uint8_t> bytes(head.length);
    if (head.length)
        if (auto status = MDB_bits_read_bytes_backward(reader, bytes.data(), head.length))
            return status;
    MDB_msb_reader_type in{bytes.data(), head.length, 0};
    const std::uint64_t total = std::uint64_t{head.length} * 8;
    // Every read that moves `in` is checked against this first, which keeps the unsigned
    // subtraction from wrapping.
    const auto left = [&] { return total - in.bit; };
    // The head's flag bits above its lowest two are the top of the start's longitude.
    const std::uint32_t rest = 18 - head.flagBits;
    if (left() < rest + 16)
        return MDB_error;
    // With 7 flag bits, the upper 5 are joined by rest = 11 bits from the block to make 16, and
    // the cast then gives the sign.
    const auto lon16 = static_cast<std::int16_t>(((head.flags >> 2) << rest | MDB_read_msb_bits(&in, rest)) & 0xFFFF);
    const auto lat16 = static_cast<std::int16_t>(MDB_read_msb_bits(&in, 16));
    const auto& s = w->subdivision;
    if (s.bits == 0 || s.bits > 32)
        return MDB_error;
    const std::uint32_t shift = 32 - s.bits;
    // Scales a delta from the subdivision's grid to full coordinates: with 24 bits the shift is 8,
    // and a delta of -2 subtracts 512. The sum is unsigned so that negative deltas and a crossing
    // of the 180th meridian wrap without overflow.
    const auto place = [&](std::int32_t base, std::int32_t delta) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                         (shift < 32 ? static_cast<std::uint32_t>(delta) << shift : 0));
    };
    scposn_type point{place(s.centre.lat, lat16), place(s.centre.lon, lon16)};
    const auto add = [&](const scposn_type& p) {
        if (line->points && line->count < line->capacity)
            line->points[line->count] = p;
        if (line->count == 0) {
            line->first = p;
            line->bounds = {p.lat, p.lon, p.lat, p.lon};
        } else {
            line->bounds.north = std::max(line->bounds.north, p.lat);
            line->bounds.south = std::min(line->bounds.south, p.lat);
            line->bounds.east = std::max(line->bounds.east, p.lon);
            line->bounds.west = std::min(line->bounds.west, p.lon);
        }
        ++line->count;
    };
    add(point);
    // A common sign for longitude, then latitude. 0 means that there is none and each nonzero
    // delta brings its own sign bit.
    std::int32_t signs[2] = {};
    for (auto& sign : signs) {
        if (left() < 1)
            return MDB_ok;
        if (MDB_read_msb_bits(&in, 1)) {
            if (left() < 1)
                return MDB_ok;
            sign = MDB_read_msb_bits(&in, 1) ? -1 : 1;
        }
    }
    MDB_code_table_type table;
    const std::uint32_t tableNumber = (w->network.words[0] >> (8 * mdb::layout::NetCodingByte) >> 2) & 0xF;
    if (auto status = MDB_load_code_table(w, tableNumber, &table))
        return status;
    // Without a point buffer the shape is only counted and measured, up to its end.
    const std::uint32_t capacity = line->points ? line->capacity : 0xFFFFFFFF;
    while (line->count < capacity) {
        std::int32_t delta[2] = {};
        for (int k = 0; k < 2; ++k) {
            // Decoding looks ahead on a copy because a symbol's length is known only afterwards;
            // `in` then moves by that length alone.
            MDB_msb_reader_type peek = in;
            std::uint32_t symbol = 0;
            std::uint8_t length = 0;
            if (MDB_decode_code_symbol(&table, MDB_read_msb_bits(&peek, 32), &symbol, &length) != MDB_ok ||
                left() < length)
                return MDB_ok; // the block ends inside a delta: the shape is what was read
            in.bit += length;
            delta[k] = static_cast<std::int32_t>(symbol);
            if (symbol != 0) {
                std::int32_t sign = signs[k];
                if (sign == 0) {
                    if (left() < 1)
                        return MDB_ok;
                    sign = MDB_read_msb_bits(&in, 1) ? -1 : 1;
                }
                delta[k] *= sign;
            }
        }
        if (delta[0] == 0 && delta[1] == 0)
            break;
        // Each delta counts from the point before it, longitude first in the stream. A pair of
        // zeros has ended the loop above.
        point = {place(point.lat, delta[1]), place(point.lon, delta[0])};
        add(point);
    }
    if (line->points)
        line->count = std::min(line->count, line->capacity);
    return MDB_ok;
}
