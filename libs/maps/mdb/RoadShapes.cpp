/*
 * Turns the road shape blocks of the network subfile into points, moving two cursors to do it: a
 * bit reader that runs toward lower offsets and a node walker that steps along the road.
 * MDB_read_road_shape brings both to the wanted segment, then hands over to the node, coded or
 * coarse reader. The first two share Shape_t for storing points and Steps_t for the step limit;
 * the coarse one uses the bit reader alone and starts from the subdivision's centre. A block is
 * reached only by skipping those ahead of it, so the order of reads matters throughout.
 */
#include "mdb/RoadShapes.h"

#include "mdb/Coded.h"
#include "mdb/Layout.h"

#include <algorithm>
#include <vector>

namespace {

/// The longest block read: the shape of one segment of a road comes nowhere near it, so a longer length is a
/// damaged head, refused (1) before a buffer of that size is made for it.
constexpr std::uint32_t MostBlockBytes = 0x10000;

struct Head_t {
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    // How many low bits of `flags` the head carried. Readers that continue the flags into the
    // block's bytes need it, because leading zeros are data too: 3 bits holding 1 mean 0, 0, 1.
    std::uint32_t flagBits = 0;
};

MDB_status_type ReadHead(MDB_bit_reader_type* reader, Head_t& head)
{
    return MDB_bits_read_type_code_backward(reader, &head.length, &head.flags, &head.flagBits);
}

// Reads the bytes and drops them, 24 bits at a time and then the one or two left over: 7 bytes go
// as 24, 24 and 8 bits. A count of 0 reads nothing.
MDB_status_type SkipBytes(MDB_bit_reader_type* reader, std::uint32_t count)
{
    std::uint32_t ignored = 0;
    for (; count >= 3; count -= 3)
        if (auto status = MDB_bits_read_backward(reader, &ignored, 24))
            return status;
    return count ? MDB_bits_read_backward(reader, &ignored, 8 * count) : MDB_ok;
}

} // namespace

// A 4-bit code of 0110 gives a count of 1 + 2 = 3 and a width of 2 * 2 + 4 = 8, so two 8-bit
// entries follow and `*widthLess1` is 7. The last segment gets no entry.
MDB_status_type MDB_read_segment_table(MDB_bit_reader_type* reader, std::uint16_t* table, std::uint32_t* widthLess1,
                                       std::uint32_t* count)
{
    std::uint32_t code = 0;
    if (auto status = MDB_bits_read_backward(reader, &code, 4))
        return status;
    std::uint32_t n = ((code >> 2) & 3) + 2;
    // A count field of 3 (n = 5) is an escape: the real count follows in 8 bits and may be
    // anything from 0 to 255.
    if (n == 5)
        if (auto status = MDB_bits_read_backward(reader, &n, 8))
            return status;
    const std::uint32_t width = (code & 3) * 2 + 4;
    *widthLess1 = width - 1;
    *count = n;
    // Written as i + 1 < n because n - 1 would wrap for a count of 0. Entries are read even when
    // `table` is null, so that the reader ends just past them.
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
        // Tested after the body is skipped, so that on either return the reader stands behind the
        // level's last block, where a further level would begin.
        if (head.flags & 1)
            return MDB_ok;
        if (head.flags & 2)
            return MDB_not_found;
    }
}

// After the start point come the sign bits, then longitude and latitude deltas until a pair of
// zeros, the end of the data or a full buffer. Running out of bits after the start is a normal end
// that keeps the points read so far.
MDB_status_type MDB_read_road_shape_coarse(MDB_work_area_tag_type* w, MDB_bit_reader_type* reader,
                                           MDB_feature_type* line)
{
    line->count = 0;
    Head_t head;
    if (auto status = ReadHead(reader, head))
        return status;
    // The head's flag bits above its lowest two and the bits after it make the start's 16-bit longitude: a head of
    // fewer than two or more than 18 flag bits cannot, and its block is malformed.
    if (head.length > MostBlockBytes || head.flagBits < 2 || head.flagBits > 18)
        return MDB_error;
    std::vector<std::uint8_t> bytes(head.length);
    if (head.length)
        if (auto status = MDB_bits_read_bytes_backward(reader, bytes.data(), head.length))
            return status;
    MDB_msb_reader_type in{bytes.data(), head.length, 0};
    const std::uint64_t total = std::uint64_t{head.length} * 8;
    const auto left = [&] { return total - in.bit; };
    // The head's flag bits above its lowest two are the top of the start's longitude.
    const std::uint32_t rest = 18 - head.flagBits;
    // With 7 flag bits, 5 belong to the longitude and `rest` is 11, so 27 bits must still be
    // there: 11 for the longitude and 16 for the latitude.
    if (left() < rest + 16)
        return MDB_error;
    const auto lon16 = static_cast<std::int16_t>(((head.flags >> 2) << rest | MDB_read_msb_bits(&in, rest)) & 0xFFFF);
    const auto lat16 = static_cast<std::int16_t>(MDB_read_msb_bits(&in, 16));
    const auto& s = w->subdivision;
    // Without a loaded subdivision of a valid level there is no centre to place the start by.
    if (s.bits == 0 || s.bits > 32)
        return MDB_error;
    const std::uint32_t shift = 32 - s.bits;
    // Scales a delta from the level's grid to map units: with 24 bits the shift is 8, and a delta
    // of 3 moves 768 units. The sum is unsigned, so a position that passes the end of the range
    // wraps instead of overflowing a signed value.
    const auto place = [&](std::int32_t base, std::int32_t delta) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                         (shift < 32 ? static_cast<std::uint32_t>(delta) << shift : 0));
    };
    scposn_type point{place(s.centre.lat, lat16), place(s.centre.lon, lon16)};
    // The count goes up even for a point that is not stored, so a caller without a buffer learns
    // how many points the shape has.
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
    std::int32_t signs[2] = {};
    // Longitude first, then latitude. A 0 bit leaves the sign at 0, and each nonzero delta then
    // brings its own sign bit; a 1 bit is followed by one sign for the whole axis. Bits 1 1 0 make
    // all longitude steps negative and leave the latitude steps mixed.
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
    const std::uint32_t capacity = line->points ? line->capacity : 0xFFFFFFFF;
    while (line->count < capacity) {
        std::int32_t delta[2] = {};
        for (int k = 0; k < 2; ++k) {
            // A symbol's length is known only once it is decoded, so a copy of the reader looks 32
            // bits ahead and the real one moves by that length alone. A symbol longer than the
            // bits left was completed from beyond the block and is dropped.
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
        // A step of zero on both axes is the end mark, not a repeated point.
        if (delta[0] == 0 && delta[1] == 0)
            break;
        point = {place(point.lat, delta[1]), place(point.lon, delta[0])};
        add(point);
    }
    if (line->points)
        line->count = std::min(line->count, line->capacity);
    return MDB_ok;
}

namespace {

/// Appends points to a line within its capacity and the wanted count, widening its bounds.
struct Shape_t {
    MDB_feature_type* line;
    // The smaller of the wanted count and the buffer's capacity, or 0 without a buffer: the shape
    // is then full from the start and `count` stays 0.
    std::uint32_t most;
    bool mark;

    Shape_t(MDB_feature_type* l, std::uint32_t flags) : line(l), mark(flags & MDB_mark_node_points)
    {
        most = std::min<std::uint32_t>(flags & MDB_all_points, line->points ? line->capacity : 0);
        line->count = 0;
    }
    bool Full() const { return line->count >= most; }
    // The mark goes into the latitude before `first` and `bounds` take the point, so they carry it
    // too. The bounds also take in a point that is no longer stored because the shape is full.
    void Add(scposn_type p, bool node)
    {
        if (mark)
            p.lat = static_cast<std::int32_t>((static_cast<std::uint32_t>(p.lat) & ~1u) | (node ? 1u : 0u));
        if (line->count == 0) {
            line->first = p;
            line->bounds = {p.lat, p.lon, p.lat, p.lon};
        } else {
            line->bounds.north = std::max(line->bounds.north, p.lat);
            line->bounds.south = std::min(line->bounds.south, p.lat);
            line->bounds.east = std::max(line->bounds.east, p.lon);
            line->bounds.west = std::min(line->bounds.west, p.lon);
        }
        if (!Full())
            line->points[line->count++] = p;
    }
    void Unmark(std::uint32_t i)
    {
        if (mark && i < line->count)
            line->points[i].lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(line->points[i].lat) & ~1u);
    }
};

/// Steps the walker unless the steps are used up: 3 then and at the road's end.
struct Steps_t {
    MDB_node_walker_type* walker;
    // MDB_all_steps means no limit: the walker then goes on until the road ends or a read fails.
    std::uint32_t steps;
    std::uint32_t taken = 0;
    MDB_status_type Step()
    {
        if (steps != MDB_all_steps && taken >= steps)
            return MDB_not_found;
        const auto status = MDB_next_node_arc(walker);
        if (status == MDB_ok)
            ++taken;
        return status;
    }
};

// A sign of -1 takes the delta off again, for runs rebuilt from their far end. A shift of 32
// counts as no movement, since shifting a 32-bit value that far is undefined.
scposn_type Offset(scposn_type p, std::int32_t dlat, std::int32_t dlon, std::uint32_t shift, int sign)
{
    const auto move = [&](std::int32_t base, std::int32_t delta) {
        const std::uint32_t d = shift < 32 ? static_cast<std::uint32_t>(delta) << shift : 0;
        return static_cast<std::int32_t>(sign > 0 ? static_cast<std::uint32_t>(base) + d
                                                  : static_cast<std::uint32_t>(base) - d);
    };
    return {move(p.lat, dlat), move(p.lon, dlon)};
}

} // namespace

MDB_status_type MDB_read_road_shape_nodes(std::uint32_t flags, MDB_node_walker_type* walker, std::uint32_t steps,
                                          MDB_feature_type* line, bool isLast)
{
    Shape_t shape(line, flags);
    Steps_t walk{walker, steps};
    // The start node goes in unmarked and the later ones marked: with room for them, flags of
    // MDB_mark_node_points | 3 give the start and two marked nodes.
    shape.Add(walker->node.position, false);
    while (!shape.Full()) {
        const auto status = walk.Step();
        // Used-up steps and the road's end both arrive as MDB_not_found, and either is the proper
        // end of the shape.
        if (status == MDB_not_found)
            break;
        if (status)
            return status;
        shape.Add(walker->node.position, true);
    }
    if (isLast && line->count)
        shape.Unmark(line->count - 1);
    return MDB_ok;
}

// Three mode bits and two sign fields come first, then runs of points, each run belonging to one
// arc between two nodes. Arcs without MDB_arc_shape_follows have no run, so their nodes come from
// the walker alone. Bits and steps must stay in agreement: one step too many would put each later
// run on the wrong arc.
MDB_status_type MDB_read_road_shape_coded(std::uint32_t flags, MDB_work_area_tag_type* w, MDB_bit_reader_type* reader,
                                          MDB_node_walker_type* walker, std::uint32_t steps, bool nodeFlagStart,
                                          MDB_feature_type* line, bool isLast)
{
    Shape_t shape(line, flags);
    Head_t head;
    if (auto status = ReadHead(reader, head))
        return status;
    if (head.length > MostBlockBytes)
        return MDB_error;
    std::vector<std::uint8_t> bytes(head.length);
    if (head.length)
        if (auto status = MDB_bits_read_bytes_backward(reader, bytes.data(), head.length))
            return status;
    // The head's flag bits and the block's bytes are one stream, most significant bit first: its header bits,
    // then the points.
    std::vector<std::uint8_t> stream(head.length + 4, 0);
    std::uint64_t put = 0;
    const auto append = [&](std::uint32_t value, std::uint32_t n) {
        for (std::uint32_t i = n; i-- > 0; ++put)
            if (value >> i & 1)
                stream[put / 8] = static_cast<std::uint8_t>(stream[put / 8] | (0x80u >> (put % 8)));
    };
    append(head.flags, head.flagBits);
    for (const auto byte : bytes)
        append(byte, 8);
    MDB_msb_reader_type in{stream.data(), static_cast<std::uint32_t>(stream.size()), 0};
    // The bits appended, not the stream's padded size, mark the end: 5 flag bits and 10 bytes make
    // 85, though the stream has room for 112.
    const std::uint64_t total = put;
    const auto left = [&] { return total - in.bit; };
    bool ok = true;
    // Past the end this gives 0 and clears `ok`, which is never set again, so several bits can be
    // read in a row and checked once afterwards.
    const auto bit = [&]() -> std::uint32_t {
        if (left() < 1) {
            ok = false;
            return 0;
        }
        return MDB_read_msb_bits(&in, 1);
    };
    // Set when each delta pair is followed by a bit that tells whether the point is a node point.
    const bool nodeBits = bit();
    // Set when a run is counted back from the node that it leads to, rather than on from the node
    // that it leaves.
    const bool backward = bit();
    // Set when each point is followed by a bit that is 1 on the run's last point; otherwise a
    // count stands before the run.
    const bool endBits = bit();
    int signs[2] = {};
    for (auto& sign : signs)
        if (bit())
            sign = bit() ? -1 : 1;
    if (!ok)
        return MDB_ok;
    MDB_code_table_type table;
    const std::uint32_t tableNumber = (w->network.words[0] >> (8 * mdb::layout::NetCodingByte) >> 2) & 0xF;
    if (auto status = MDB_load_code_table(w, tableNumber, &table))
        return status;
    // Level and extra bits beyond 32 come from a damaged header: the deltas are then taken unshifted.
    const std::uint32_t bits =
        std::min<std::uint32_t>(32, w->tree.resolutionBits[w->tree.lowestLevel & 7] + w->subdivision.extraBits);
    // 22 level bits and 2 extra bits give a shift of 8.
    const std::uint32_t shift = 32 - bits;
    const auto symbol = [&](std::uint32_t& value) {
        MDB_msb_reader_type peek = in;
        std::uint8_t length = 0;
        if (MDB_decode_code_symbol(&table, MDB_read_msb_bits(&peek, 32), &value, &length) != MDB_ok ||
            left() < length) {
            ok = false;
            return false;
        }
        in.bit += length;
        return true;
    };
    const auto delta = [&](int k, std::int32_t& out) {
        std::uint32_t value = 0;
        if (!symbol(value))
            return false;
        out = static_cast<std::int32_t>(value);
        if (value != 0) {
            int sign = signs[k];
            if (sign == 0)
                sign = bit() ? -1 : 1;
            out *= sign;
        }
        // Not simply true: the sign bit may have been missing.
        return ok;
    };

    Steps_t walk{walker, steps};
    // Holds a real read error until the loop is left; MDB_not_found only ends the shape and is not
    // kept here.
    MDB_status_type failure = MDB_ok;
    // Steps on, appending nodes, until a node from which shape points follow: false at the end of the shape.
    const auto stepToRun = [&](bool once) {
        do {
            const auto status = walk.Step();
            if (status != MDB_ok) {
                if (status != MDB_not_found)
                    failure = status;
                return false;
            }
            shape.Add(walker->node.position, true);
            if (shape.Full())
                return false;
            once = false;
        } while (once || !(walker->arc.flags & MDB_arc_shape_follows));
        return true;
    };
    shape.Add(walker->node.position, nodeFlagStart);
    bool going = true;
    if (!backward && !(walker->arc.flags & MDB_arc_shape_follows))
        going = stepToRun(false);
    // Taken from the walker and not from the stored point, whose latitude may carry the node mark
    // and would put the following points off by a unit.
    scposn_type previous = walker->node.position;
    struct Delta_t {
        std::int32_t lat, lon;
        bool node;
    };
    // A backward run cannot be placed while it is read, so its deltas wait here until the walker
    // has reached the node at its end.
    std::vector<Delta_t> run;
    while (going && !shape.Full()) {
        std::uint32_t count = 0;
        if (!endBits && (!symbol(count) || count == 0))
            break;
        run.clear();
        bool ended = false;
        for (std::uint32_t i = 0; endBits || i < count; ++i) {
            std::int32_t dlon = 0, dlat = 0;
            if (!delta(0, dlon) || !delta(1, dlat)) {
                ended = true;
                break;
            }
            const bool node = nodeBits && bit();
            if (!ok) {
                ended = true;
                break;
            }
            // Only a forward block ends at an unmarked pair of zeros; a backward one keeps it as a
            // point.
            if (!backward && dlon == 0 && dlat == 0 && !node) {
                ended = true;
                break;
            }
            run.push_back({dlat, dlon, node});
            if (!backward) {
                previous = Offset(previous, dlat, dlon, shift, 1);
                shape.Add(previous, node);
            }
            // An end bit of 1 leaves `ended` false, so the next run is still read.
            if (endBits && bit())
                break;
            // A run of end bits that never ends is cut at the most points a shape can have, so that a damaged
            // block does not fill memory.
            if (!ok || run.size() > MDB_all_points) {
                ended = true;
                break;
            }
        }
        if (backward && !run.empty()) {
            // The run leads to the next node: rebuild it from there.
            const auto status = walk.Step();
            if (status != MDB_ok) {
                if (status != MDB_not_found)
                    failure = status;
                break;
            }
            std::vector<scposn_type> points(run.size());
            scposn_type q = walker->node.position;
            // Goes from the last delta to the first, as each leads from its point to the next.
            // With the node at latitude 1000 and shifted steps of 10, 20 and 30, the points become
            // 970, 950 and 940, and are then added in road order: 940, 950, 970.
            for (std::size_t j = run.size(); j-- > 0;) {
                q = Offset(q, run[j].lat, run[j].lon, shift, -1);
                points[j] = q;
            }
            for (std::size_t j = 0; j < points.size(); ++j)
                shape.Add(points[j], run[j].node);
            shape.Add(walker->node.position, true);
            if (!(walker->arc.flags & MDB_arc_shape_follows))
                going = stepToRun(false);
        } else if (!ended) {
            going = stepToRun(true);
        }
        if (ended)
            break;
        // Each run starts afresh from a node's own position, so the rounding of the deltas does
        // not add up along the road.
        previous = walker->node.position;
    }
    if (failure)
        return failure;
    shape.Unmark(0);
    if (nodeFlagStart && line->count && shape.mark)
        line->points[0].lat |= 1;
    // Comes after the start's mark is set: in a shape of one point the first is also the last, and
    // it ends up unmarked.
    if (isLast && line->count)
        shape.Unmark(line->count - 1);
    return MDB_ok;
}

MDB_status_type MDB_read_road_shape(MDB_work_area_tag_type* w, MDB_node_walker_type* walker, MDB_feature_type* line,
                                    std::uint32_t flags)
{
    line->count = 0;
    if (!w->network.file)
        return MDB_error;
    MDB_bit_reader_type reader;
    // The file hooks take signed 32-bit positions: one past them cannot be read.
    const std::uint64_t start = std::uint64_t{w->network.base} + walker->netPosition;
    if (start > 0x7FFFFFFF)
        return MDB_error;
    if (auto status = MDB_bits_start_backward(w->network.file, static_cast<std::uint32_t>(start), 0, &reader))
        return status;
    const std::uint32_t segment = walker->segment;
    const bool lowest = walker->level <= 0;
    // A single segment without blocks for coarser levels has the one shape at every level of the road.
    if (walker->singleSegment && !walker->moreLevels) {
        // This form has no number or table in front: the reader already stands at the one block,
        // if the road is coded.
        if (segment != 0)
            return MDB_not_found;
        return walker->coded ? MDB_read_road_shape_coded(flags, w, &reader, walker, MDB_all_steps, false, line, true)
                             : MDB_read_road_shape_nodes(flags, walker, MDB_all_steps, line, true);
    }
    std::uint32_t length = 0;
    if (auto status = MDB_bits_read_prefixed_backward(&reader, &length))
        return status;
    std::uint16_t table[MDB_most_road_segments] = {};
    std::uint32_t widthLess1 = 0, count = 1;
    if (!walker->singleSegment)
        if (auto status = MDB_read_segment_table(&reader, table, &widthLess1, &count))
            return status;
    if (count == 0)
        return MDB_not_found;
    const std::uint32_t stepMask = (1u << widthLess1) - 1;
    // With `widthLess1` at 7, an entry of 0x85 means 5 steps (0x85 & 0x7F), and its top bit says
    // that the segment is coded. The last segment has no entry and takes all the steps left.
    const auto steps = [&](std::uint32_t k) {
        return walker->singleSegment || k + 1 >= count || k >= MDB_most_road_segments ? MDB_all_steps
                                                                                      : table[k] & stepMask;
    };
    // Where there is no entry, the walker's own flag answers.
    const auto coded = [&](std::uint32_t k) {
        if (walker->singleSegment)
            return walker->coded;
        return k + 1 < count && k < MDB_most_road_segments ? (table[k] >> widthLess1 & 1) != 0 : walker->coded;
    };
    if (lowest) {
        if (segment >= count)
            return MDB_not_found;
        // Walker and reader move together: an earlier segment's nodes are stepped over, and its
        // block too if it has one, so that both stand at the start of the wanted segment. `k`
        // stays below count - 1, so `steps(k)` is a table entry and not MDB_all_steps.
        for (std::uint32_t k = 0; k < segment; ++k) {
            for (std::uint32_t i = 0, n = steps(k); i < n; ++i) {
                const auto status = MDB_next_node_arc(walker);
                if (status == MDB_not_found)
                    return MDB_not_found;
                if (status)
                    return status;
            }
            if (coded(k))
                if (auto status = MDB_skip_block(&reader))
                    return status;
        }
        const bool last = segment + 1 == count;
        return coded(segment) ? MDB_read_road_shape_coded(flags, w, &reader, walker, steps(segment), false, line, last)
                              : MDB_read_road_shape_nodes(flags, walker, steps(segment), line, last);
    }
    if (!walker->moreLevels)
        return MDB_not_found;
    // The coarser blocks lie behind the detailed ones, of which only coded segments have one.
    for (std::uint32_t k = 0; k < count; ++k)
        if (coded(k))
            if (auto status = MDB_skip_block(&reader))
                return status;
    // For level 3 this passes levels 1 and 2. MDB_not_found from here means that the road's blocks
    // end below the wanted level.
    for (std::int32_t level = 1; level < walker->level; ++level)
        if (auto status = MDB_skip_level_blocks(&reader))
            return status;
    // Within a coarse level blocks are counted by segment number, whether or not the table calls a
    // segment coded.
    for (std::uint32_t k = 0; k < segment; ++k)
        if (auto status = MDB_skip_block(&reader))
            return status;
    const auto status = MDB_read_road_shape_coarse(w, &reader, line);
    // The coarse reader knows only the buffer's capacity, so the wanted count is applied here. The
    // bounds still take in the points cut off.
    if (status == MDB_ok && line->points)
        line->count = std::min(line->count, std::min<std::uint32_t>(flags & MDB_all_points, line->capacity));
    return status;
}
