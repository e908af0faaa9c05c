#include "mdb/Roads.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/Geometry.h"
#include "mdb/Labels.h"
#include "mdb/Layout.h"
#include "mdb/Nodes.h"
#include "mdb/Sort.h"
#include "mdb/Subdivisions.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t RecordReadLength = 46;
constexpr std::uint32_t ReferenceSize = 3;
constexpr std::uint32_t MaxShift = 24;

bool NodMode(const MDB_work_area_tag_type* w)
{
    return w->nod.networkWord != 0;
}

/// The road's record offset within the road section; false when the id lies outside it. A shift past 24 bits comes
/// from a damaged header (it would place every road but the first beyond any subfile), and a map without a NET
/// subfile has no roads: both read as a road outside the section.
bool RecordOffset(const MDB_work_area_tag_type* w, std::uint32_t id, std::uint32_t& offset)
{
    const auto& network = w->network;
    if (id == MDB_none || !network.file || network.roadShift > MaxShift)
        return false;
    const std::uint64_t at = std::uint64_t{id} << network.roadShift;
    if (at >= network.roads.length)
        return false;
    offset = static_cast<std::uint32_t>(at);
    return true;
}

MDB_status_type ReadNet(const MDB_work_area_tag_type* w, std::uint64_t at, void* buffer, std::uint32_t length)
{
    return ReadAt(w->network.file, w->network.base, at, buffer, length);
}

/// Reads the bytes stored before a plain record, one further toward lower offsets each time.
struct Backward_t {
    const MDB_work_area_tag_type* w;
    std::int64_t at;
    MDB_status_type Byte(std::uint8_t& out)
    {
        // A prefix that would reach before the subfile's start belongs to no record: the record is damaged.
        if (at < 0)
            return MDB_error;
        const auto status = ReadNet(w, static_cast<std::uint64_t>(at), &out, 1);
        --at;
        return status;
    }
};

struct Parsed_t {
    std::uint32_t recordOffset = 0; ///< NET offset of the record
    std::uint32_t countsEnd = 0;    ///< NET offset of the first reference
    std::uint32_t counts[MDB_level_count] = {};
    std::uint32_t countTotal = 0;
    std::uint32_t levels = 0;
    std::uint8_t flags = 0;
};

MDB_status_type ReadPrefix(MDB_work_area_tag_type* w, MDB_road_type* road, const Parsed_t& parsed)
{
    Backward_t back{w, std::int64_t{parsed.recordOffset} - 1};
    std::uint8_t byte = 0;
    if (!(parsed.flags & 0x04)) {
        if (auto status = back.Byte(byte))
            return status;
        road->roadClass = byte;
    }
    if (!(parsed.flags & 0x80))
        return MDB_ok;
    std::uint8_t options = 0;
    if (auto status = back.Byte(options))
        return status;
    road->furtherFlag = options & 0x02;
    if (options & 0x01) {
        if (road->labelCount >= 3) {
            if (auto status = back.Byte(byte))
                return status;
            road->restrictions[2] = byte & 0x0F;
            road->restrictions[3] = byte >> 4;
        }
        if (auto status = back.Byte(byte))
            return status;
        road->restrictions[0] = byte & 0x0F;
        road->restrictions[1] = byte >> 4;
    }
    const std::uint32_t width = 2 * ((options >> 2) & 3);
    road->directionCodes = width != 0;
    if (width != 0) {
        const std::uint32_t bytes = (width * road->labelCount + 7) / 8;
        std::uint8_t stored[4] = {};
        // The bytes lie below the others, the lowest first.
        for (std::uint32_t i = 0; i < bytes; ++i)
            if (auto status = back.Byte(stored[bytes - 1 - i]))
                return status;
        std::uint32_t bits = U32(stored);
        for (std::uint32_t label = 0; label < road->labelCount; ++label, bits >>= width)
            road->labelValues[label] = static_cast<std::uint8_t>(bits & ((1u << width) - 1));
    }
    return MDB_ok;
}

MDB_status_type ParsePlain(MDB_work_area_tag_type* w, MDB_road_type* road, Parsed_t& parsed)
{
    std::uint32_t offset = 0;
    if (!RecordOffset(w, road->id, offset))
        return MDB_not_found;
    const auto& network = w->network;
    const std::uint32_t length = std::min(RecordReadLength, network.roads.length - offset);
    std::uint8_t record[RecordReadLength] = {};
    parsed.recordOffset = network.roads.offset + offset;
    if (auto status = ReadNet(w, parsed.recordOffset, record, length))
        return status;
    std::uint32_t p = 0;
    // A record whose fields run past the bytes read (the section's end, or the 46 bytes that hold the longest
    // record) is damaged, and so is one that names more levels than a map has or references past the section:
    // each gives 1 rather than fields taken from the next record.
    const auto need = [&](std::uint32_t n) { return p + n <= length; };
    road->labelCount = 0;
    for (int i = 0; i < 4; ++i) {
        if (!need(3))
            return MDB_error;
        const std::uint32_t value = U24(record + p);
        p += 3;
        road->labels[i] = value & 0x3FFFFF;
        road->labelCount = static_cast<std::uint8_t>(i + 1);
        if (value & 0x400000) {
            if (!need(3))
                return MDB_error;
            road->labelRefs[i] = U24(record + p);
            p += 3;
        }
        if (value & 0x800000)
            break;
    }
    if (!need(4))
        return MDB_error;
    const std::uint8_t f = record[p++];
    parsed.flags = f;
    road->flags[MDB_road_flag_a] = (f >> 1) & 1;
    road->flags[MDB_road_flag_b] = (network.words[0] & 0x02) ? (f >> 3) & 1 : 0;
    road->flags[MDB_road_flag_numbers] = network.houseNumberWidthValid ? (f >> 4) & 1 : 0;
    road->flags[MDB_road_flag_sides] = (f >> 5) & 1;
    road->flags[MDB_road_flag_extras] = (f >> 6) & 1;
    road->length = U24(record + p) << 8;
    p += 3;
    const bool wide = f & 0x01;
    for (;;) {
        if (parsed.levels >= MDB_level_count || !need(wide ? 2 : 1))
            return MDB_error;
        const std::uint32_t value = wide ? U16(record + p) : record[p];
        p += wide ? 2 : 1;
        const std::uint32_t count = value & (wide ? 0x7FFF : 0x7F);
        parsed.counts[parsed.levels++] = count;
        parsed.countTotal += count;
        if (value & (wide ? 0x8000 : 0x80))
            break;
    }
    parsed.countsEnd = parsed.recordOffset + p;
    const std::uint64_t end = std::uint64_t{parsed.countsEnd} + std::uint64_t{parsed.countTotal} * ReferenceSize;
    if (end > std::uint64_t{network.roads.offset} + network.roads.length)
        return MDB_error;
    road->referencesEnd = static_cast<std::uint32_t>(end);

    // The level that each count belongs to, from the most detailed up.
    const auto& tree = w->tree;
    road->lowestLevel = tree.lowestLevel;
    std::uint32_t level = tree.lowestLevel;
    for (std::uint32_t i = 1; i < parsed.levels; ++i) {
        ++level;
        while (level < MDB_level_count && tree.resolutionBits[level] == 0)
            ++level;
    }
    // More counts than the map has levels above the lowest come from a damaged record: the road ends at the top level.
    road->highestLevel = static_cast<std::uint8_t>(std::min<std::uint32_t>(level, MDB_level_count - 1));
    const std::uint32_t index = w->currentLevel < MDB_level_count ? network.levelIndex[w->currentLevel] : 0xFF;
    std::uint32_t before = 0;
    road->segmentCount = 0;
    if (index < parsed.levels) {
        for (std::uint32_t i = 0; i < index; ++i)
            before += parsed.counts[i];
        road->segmentCount = static_cast<std::uint16_t>(parsed.counts[index]);
    }
    road->referencesPosition = parsed.countsEnd + before * ReferenceSize;
    return ReadPrefix(w, road, parsed);
}

MDB_status_type ReadReference(MDB_work_area_tag_type* w, std::uint32_t at, std::uint32_t& id)
{
    std::uint8_t bytes[3] = {};
    if (auto status = ReadNet(w, at, bytes, 3))
        return status;
    id = U16(bytes + 1) << 16 | bytes[0];
    return MDB_ok;
}

scposn_type LastPoint(const MDB_feature_type* line)
{
    return line->points && line->count > 0 ? line->points[line->count - 1] : line->first;
}

/// The rectangle of a plain road from its most detailed segments.
MDB_status_type RoadRectangle(MDB_work_area_tag_type* w, MDB_road_type* road, const Parsed_t& parsed,
                              MDB_feature_type* line, std::uint32_t flags)
{
    // Roads reached through routing nodes list no segment lines of their own: their rectangle stays the world, as
    // does that of a road whose most detailed level lists no segment to read.
    if (NodMode(w) || parsed.countTotal == 0 || parsed.counts[0] == 0)
        return MDB_ok;
    std::uint32_t firstId = 0;
    if (auto status = ReadReference(w, parsed.countsEnd, firstId))
        return status;
    line->id = firstId;
    MDB_rect_type rectangle;
    if (parsed.counts[0] == 1) {
        if (auto status = MDB_get_line(w, line, flags, nullptr))
            return status;
        rectangle = line->bounds;
    } else {
        if (auto status = MDB_get_line(w, line, 1, nullptr))
            return status;
        const scposn_type from = line->first;
        std::uint32_t lastId = 0;
        if (auto status = ReadReference(w, parsed.countsEnd + (parsed.counts[0] - 1) * ReferenceSize, lastId))
            return status;
        line->id = lastId;
        if (auto status = MDB_get_line(w, line, flags, nullptr))
            return status;
        const scposn_type to = LastPoint(line);
        MDB_rect_around_segment(&from, &to, static_cast<std::int32_t>(road->length), &rectangle);
    }
    const std::uint8_t bits = w->tree.resolutionBits[std::min<int>(w->currentLevel, MDB_level_count - 1)];
    // A level of no resolution bits has a grid unit of the whole circle (and one past 32 bits comes from a damaged
    // header): widened by it, the rectangle is the world that it already holds.
    if (bits == 0 || bits > 32)
        return MDB_ok;
    const std::uint32_t unit = bits == 32 ? 1u : 1u << (32 - bits);
    const auto down = [&](std::int32_t value) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & ~(unit - 1));
    };
    const auto add = [](std::int32_t v, std::uint32_t d) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + d);
    };
    road->bounds.north = down(add(rectangle.north, unit));
    road->bounds.east = down(add(rectangle.east, unit));
    road->bounds.south = down(add(rectangle.south, 0u - unit));
    road->bounds.west = down(add(rectangle.west, 0u - unit));
    return MDB_ok;
}

std::uint32_t BytePosition(const MDB_bit_reader_type& reader)
{
    return reader.position - reader.bits / 8;
}

/// Skips a block given by a prefixed length; `position` receives where its length starts (its file offset).
MDB_status_type SkipBlock(MDB_bit_reader_type& reader, std::uint32_t& position)
{
    position = BytePosition(reader);
    std::uint32_t length = 0;
    if (auto status = MDB_bits_read_prefixed(&reader, &length))
        return status;
    return MDB_bits_seek_file(&reader, BytePosition(reader) + std::uint64_t{length});
}

} // namespace

MDB_status_type MDB_read_net_road(MDB_work_area_tag_type* w, MDB_road_type* road, bool reversed, MDB_feature_type* line,
                                  std::uint32_t flags)
{
    const std::uint32_t id = road->id;
    *road = MDB_road_type{};
    road->id = id;
    road->reversed = reversed;
    if (id == MDB_none)
        return MDB_not_found;
    if (w->network.packedRoads.length != 0)
        return MDB_read_packed_road(road, w, reversed);
    Parsed_t parsed;
    if (auto status = ParsePlain(w, road, parsed))
        return status;
    road->segmentPosition = reversed ? road->segmentCount - 1 : 0;
    if (line)
        if (auto status = RoadRectangle(w, road, parsed, line, flags)) {
            road->bounds = MDB_world_rect;
            return status;
        }
    return MDB_ok;
}

MDB_status_type MDB_next_road_record(MDB_work_area_tag_type* w, MDB_road_type* road)
{
    if (!road->furtherFlag || road->id == MDB_none)
        return MDB_not_found;
    const std::uint32_t next = road->id + mdb::layout::FurtherRecordStep;
    const bool reversed = road->reversed;
    *road = MDB_road_type{};
    road->id = next;
    return MDB_read_net_road(w, road, reversed, nullptr, 0);
}

MDB_status_type MDB_read_packed_road(MDB_road_type* road, MDB_work_area_tag_type* w, bool reversed)
{
    const auto& network = w->network;
    road->packed = true;
    road->reversed = reversed;
    road->bounds = w->bounds;
    // As for plain roads, a shift past 24 bits, like a start beyond the reach of a file offset, comes from a damaged
    // header and places the road outside the section.
    if (road->id == MDB_none || network.packedShift > MaxShift)
        return MDB_error;
    const std::uint64_t at = std::uint64_t{road->id} << network.packedShift;
    if (at >= network.packedRoads.length)
        return MDB_error;
    MDB_bit_reader_type reader;
    const std::uint64_t start = std::uint64_t{network.base} + network.packedRoads.offset + at;
    if (start > 0x7FFFFFFF)
        return MDB_error;
    if (auto status = MDB_bits_start_file(network.file, static_cast<std::uint32_t>(start), 0, &reader))
        return status;
    std::uint32_t head = 0;
    if (auto status = MDB_bits_read(&reader, &head, 8))
        return status;
    road->flags[MDB_road_flag_a] = (head >> 3) & 1;
    road->flags[MDB_road_flag_sides] = (head >> 4) & 1;
    road->flags[MDB_road_flag_extras] = 1;
    road->furtherFlag = (head >> 2) & 1;
    if (head & 0x01) {
        int firstPlain = -1;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t value = 0;
            if (auto status = MDB_bits_read(&reader, &value, 24))
                return status;
            road->labels[i] = value & 0x3FFFFF;
            road->labelCount = static_cast<std::uint8_t>(i + 1);
            if (!(value & 0x400000) && firstPlain < 0)
                firstPlain = i;
            if (value & 0x800000)
                break;
        }
        if (firstPlain > 0)
            road->roadClass = static_cast<std::uint8_t>(firstPlain + 1);
    }
    if (head & 0x02) {
        road->flags[MDB_road_flag_numbers] = 1;
        std::uint32_t position = 0;
        if (auto status = SkipBlock(reader, position))
            return status;
        road->addressBlock = position - network.base;
    }
    if (head & 0x20) {
        if (auto status = MDB_read_packed_road_extras(&reader, road, road->labelCount))
            return status;
        // The extras' positions are kept, like the address block's, as offsets in the subfile.
        for (auto* kept : {&road->extraBlocks[0], &road->extraBlocks[1], &road->codedBlock})
            if (*kept != MDB_none)
                *kept -= network.base;
    }
    return MDB_ok;
}

MDB_status_type MDB_read_packed_road_extras(MDB_bit_reader_type* reader, MDB_road_type* road, std::uint32_t labels)
{
    labels = std::min<std::uint32_t>(labels, 4);
    std::uint32_t x = 0;
    if (auto status = MDB_bits_read(reader, &x, 8))
        return status;
    if (x & 0x01)
        for (std::uint32_t i = 0; i < labels; ++i) {
            std::uint32_t value = 0;
            if (auto status = MDB_bits_read(reader, &value, 4))
                return status;
            road->restrictions[i] = static_cast<std::uint8_t>(value);
        }
    if (const std::uint32_t width = 2 * ((x >> 1) & 3))
        for (std::uint32_t i = 0; i < labels; ++i) {
            std::uint32_t value = 0;
            if (auto status = MDB_bits_read(reader, &value, width))
                return status;
            road->labelValues[i] = static_cast<std::uint8_t>(value);
        }
    if (x & 0x08) {
        std::uint32_t value = 0;
        if (auto status = MDB_bits_read(reader, &value, 24))
            return status;
        road->value = value;
        road->valueFlag = true;
        road->roadClass |= 0x08;
    }
    for (int block = 0; block < 2; ++block)
        if (x & (0x10u << block)) {
            std::uint32_t position = 0;
            if (auto status = SkipBlock(*reader, position))
                return status;
            road->extraBlocks[block] = position;
        }
    if (x & 0xC0) {
        road->code = static_cast<std::uint8_t>(x >> 6);
        road->codedBlock = BytePosition(*reader);
    }
    return MDB_ok;
}

MDB_status_type MDB_read_segment_refs(MDB_work_area_tag_type* w, MDB_road_type* road, std::uint32_t* ids,
                                      std::uint32_t count)
{
    if (road->id == MDB_none || count == 0)
        return MDB_not_found;
    const std::int64_t first = road->reversed ? std::int64_t{road->segmentPosition} - count + 1 : road->segmentPosition;
    if (first < 0 || first + count > road->segmentCount)
        return MDB_not_found;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        if (auto status = ReadReference(w, road->referencesPosition + static_cast<std::uint32_t>(first + i) * 3, id))
            return status;
        ids[road->reversed ? count - 1 - i : i] = id;
    }
    road->segmentPosition += road->reversed ? -static_cast<std::int32_t>(count) : static_cast<std::int32_t>(count);
    return MDB_ok;
}

namespace {

/// The routing road of a road reached through the routing nodes, and its segment count at the road's level. The
/// road's arc in its first node is not looked for here: the node road reader finds it itself for every segment
/// that it reads, and needs no more of the road than its routing road.
MDB_status_type PrepareNodeRoad(MDB_work_area_tag_type* w, MDB_road_type* road)
{
    if (road->nodeRoad != MDB_none)
        return MDB_ok;
    std::int32_t position = 0;
    if (auto status = MDB_find_road_in_index(w, road->id, &position))
        return status;
    std::uint32_t level = 0, segments = 0;
    if (auto status = MDB_find_road_level(w, road->id, static_cast<std::uint32_t>(position), &level, &segments))
        return status;
    road->nodeRoad = static_cast<std::uint32_t>(position);
    road->nodeLevel = level;
    road->segmentCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(segments, 0xFFFF));
    return MDB_ok;
}

/// Segment `road->segmentPosition` of a road reached through the routing nodes, read at the lowest level.
MDB_status_type NextNodeSegment(MDB_work_area_tag_type* w, MDB_road_type* road, MDB_feature_type* line,
                                std::uint32_t flags)
{
    if (road->id == MDB_none)
        return MDB_not_found;
    if (auto status = PrepareNodeRoad(w, road))
        return status;
    if (road->segmentPosition < 0 || road->segmentPosition >= road->segmentCount)
        return MDB_not_found;
    const std::uint8_t level = w->currentLevel;
    const std::uint32_t kept[2] = {w->nod.road, w->nod.segment};
    w->currentLevel = w->tree.lowestLevel;
    w->nod.road = road->nodeRoad;
    w->nod.segment = static_cast<std::uint32_t>(road->segmentPosition);
    const auto status = MDB_read_node_road(w, line, flags);
    w->currentLevel = level;
    w->nod.road = kept[0];
    w->nod.segment = kept[1];
    if (status)
        return status;
    road->segmentPosition += road->reversed ? -1 : 1;
    line->id = MDB_none;
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_next_road_segment(MDB_work_area_tag_type* w, MDB_road_type* road, MDB_feature_type* line,
                                      std::uint32_t flags)
{
    if (NodMode(w))
        return NextNodeSegment(w, road, line, flags);
    if (road->packed)
        return MDB_error; // packed roads list no segments of their own
    std::uint32_t id = 0;
    if (auto status = MDB_read_segment_refs(w, road, &id, 1))
        return status;
    line->id = id;
    // The line keeps the identifier it was read by: it is a line of the map, and the road-shape walk hands it on,
    // so that the nearest-line search reports the line that it found. Only a segment from the routing nodes, which
    // is no line of the map, is left without one.
    return MDB_get_line(w, line, flags, nullptr);
}

MDB_status_type MDB_first_road_segment(MDB_work_area_tag_type* w, MDB_road_type* road, MDB_feature_type* line,
                                       std::uint32_t flags)
{
    if (NodMode(w) && road->id != MDB_none)
        if (auto status = PrepareNodeRoad(w, road))
            return status;
    road->segmentPosition = road->reversed ? road->segmentCount - 1 : 0;
    return MDB_next_road_segment(w, road, line, flags);
}

MDB_status_type MDB_get_road_segment(MDB_work_area_tag_type* w, MDB_road_type* road, std::uint32_t index,
                                     MDB_feature_type* line, std::uint32_t flags)
{
    if (NodMode(w) && road->id != MDB_none)
        if (auto status = PrepareNodeRoad(w, road))
            return status;
    const std::int32_t kept = road->segmentPosition;
    road->segmentPosition = road->reversed
                                ? static_cast<std::int32_t>(road->segmentCount) - 1 - static_cast<std::int32_t>(index)
                                : static_cast<std::int32_t>(index);
    const auto status = MDB_next_road_segment(w, road, line, flags);
    road->segmentPosition = kept;
    return status;
}

MDB_status_type MDB_find_segment_index(MDB_work_area_tag_type* w, MDB_road_type* road, std::uint32_t lineId,
                                       std::uint32_t* index)
{
    if (NodMode(w)) {
        // The line's item in its subdivision's list of roads reached through the routing nodes. A line without the
        // node-item bit in its id is a line of the subdivision's own, which no such road has among its segments.
        if (!(lineId & 0x2000) || lineId == MDB_none)
            return MDB_error;
        if (w->subdivision.loaded != lineId >> 16)
            if (auto status = MDB_load_subdivision(w, lineId >> 16, false))
                return status;
        if (auto status = MDB_open_subdivision_sections(w))
            return status;
        // A line that the subdivision's node items do not hold is no segment of the road: 1, as when no reference
        // matches.
        if (auto status = MDB_seek_node_item(w, lineId & 0xFFF))
            return status == MDB_not_found ? MDB_error : status;
        *index = lineId & 0xFFF;
        return MDB_ok;
    }
    if (road->packed)
        return MDB_error;
    bool found = false;
    for (std::uint32_t i = 0; i < road->segmentCount; ++i) {
        std::uint32_t id = 0;
        if (auto status = ReadReference(w, road->referencesPosition + i * 3, id))
            return status;
        if (id != lineId)
            continue;
        const std::uint32_t walkIndex = road->reversed ? road->segmentCount - 1u - i : i;
        if (!found || walkIndex > *index)
            *index = walkIndex;
        found = true;
    }
    return found ? MDB_ok : MDB_error;
}

std::uint32_t MDB_compare_road_index(void* context, std::int32_t index)
{
    auto* search = static_cast<MDB_road_index_search_type*>(context);
    const auto& network = search->workArea->network;
    const std::uint32_t width = (network.words[1] & 3) + 1;
    std::uint8_t bytes[4] = {};
    const std::uint64_t at =
        network.roadIndex.offset + std::uint64_t{static_cast<std::uint32_t>(index)} * network.roadIndex.recordSize;
    if (auto status = ReadNet(search->workArea, at, bytes, width)) {
        search->error = status;
        return 3;
    }
    const std::uint32_t value = U32(bytes);
    return search->key == value ? 0 : search->key < value ? 1 : 2;
}

MDB_status_type MDB_find_road_in_index(MDB_work_area_tag_type* w, std::uint32_t roadId, std::int32_t* position)
{
    const auto& index = w->network.roadIndex;
    // Records narrower than the value that each holds come from a damaged header: the values would overlap.
    if (index.count == 0 || roadId == MDB_none || index.recordSize < (w->network.words[1] & 3) + 1)
        return MDB_error;
    MDB_road_index_search_type search{w, roadId + 1};
    std::int32_t first = 0;
    const auto matches =
        MDB_search_range(MDB_compare_road_index, &search, 0, static_cast<std::int32_t>(index.count) - 1, &first);
    if (search.error)
        return search.error;
    if (matches <= 0 || first < 0)
        return MDB_error;
    *position = first;
    return MDB_ok;
}

// Road labels and first lines

MDB_status_type MDB_read_road_labels(MDB_work_area_tag_type* w, std::uint32_t roadOffset, std::uint32_t selector,
                                     std::uint32_t number, std::uint32_t* labels, std::uint32_t* classWord)
{
    if (roadOffset == MDB_none)
        return MDB_not_found;
    // The reader of label ids knows labels only by their number. A search by the value that follows a label is
    // answered from the road's record even where the roads are reached through the node network: answered by
    // number, it would give whichever label that number names.
    if (NodMode(w) && selector == MDB_none)
        return MDB_read_road_label_ids(roadOffset, number, labels, classWord, w);
    MDB_road_type road;
    road.id = roadOffset;
    if (NodMode(w) || w->network.packedRoads.length != 0) {
        if (auto status = MDB_read_net_road(w, &road, false, nullptr, 0))
            return status;
    } else {
        // The record is parsed whole rather than only as far as the wanted label: the class word needs the flags
        // byte after the labels and the bytes before the record, and one parse of a road record serves every
        // reader. A record damaged past its labels (counts or references beyond the section) is refused with 1.
        Parsed_t parsed;
        if (auto status = ParsePlain(w, &road, parsed))
            return status;
    }
    if (classWord) {
        // Bit 3 tells that the road's labels carry direction codes: by the options byte of a plain record, by the
        // codes themselves when the full record reader answers.
        *classWord = road.roadClass & 0x07;
        bool directions = road.directionCodes;
        if (road.packed)
            directions = std::any_of(road.labelValues, road.labelValues + std::min<std::uint8_t>(road.labelCount, 4),
                                     [](std::uint8_t code) { return code != 0; });
        if (directions)
            *classWord |= 0x08;
    }
    if (selector != MDB_none) {
        for (std::uint32_t i = 0; i < road.labelCount; ++i)
            if (road.labelRefs[i] != MDB_none && (road.labelRefs[i] & 0x3FFFFF) == (selector & 0x3FFFFF)) {
                *labels = road.labels[i];
                return MDB_ok;
            }
        return MDB_not_found;
    }
    if (number >= 4) {
        for (std::uint32_t i = 0; i < 4; ++i)
            labels[i] = i < road.labelCount ? road.labels[i] : MDB_none;
        return MDB_ok;
    }
    if (number >= road.labelCount)
        return MDB_not_found;
    *labels = road.labels[number];
    return MDB_ok;
}

MDB_status_type MDB_read_road_label_ids(std::uint32_t roadId, std::uint32_t number, std::uint32_t* labels,
                                        std::uint32_t* classWord, MDB_work_area_tag_type* w)
{
    if (roadId == MDB_none)
        return MDB_not_found;
    MDB_road_type road;
    road.id = roadId;
    if (auto status = MDB_read_net_road(w, &road, false, nullptr, 0))
        return status;
    if (classWord) {
        const std::uint8_t count = std::min<std::uint8_t>(road.labelCount, 4);
        *classWord = road.roadClass & 0x07;
        if (std::any_of(road.labelValues, road.labelValues + count, [](std::uint8_t code) { return code != 0; }))
            *classWord |= 0x08;
    }
    if (number >= 4) {
        for (std::uint32_t i = 0; i < 4; ++i)
            labels[i] = i < road.labelCount ? road.labels[i] : MDB_none;
        return MDB_ok;
    }
    *labels = number < road.labelCount ? road.labels[number] : MDB_none;
    return *labels == MDB_none ? MDB_not_found : MDB_ok;
}

MDB_status_type MDB_read_road_first_line(MDB_work_area_tag_type* w, std::uint32_t roadOffset, std::uint32_t* lineId)
{
    *lineId = MDB_none;
    MDB_road_type road;
    road.id = roadOffset;
    Parsed_t parsed;
    // A packed road lists no line references, and a plain road whose counts are all 0 has none: the bytes where
    // the first reference would stand belong to the next record.
    if (w->network.packedRoads.length != 0)
        return MDB_not_found;
    if (auto status = ParsePlain(w, &road, parsed))
        return status;
    if (parsed.countTotal == 0)
        return MDB_not_found;
    return ReadReference(w, parsed.countsEnd, *lineId);
}

// Road shapes

namespace {

/// Reads at another level for as long as it lives.
class LevelScope_t {
public:
    LevelScope_t(MDB_work_area_tag_type* w, std::uint8_t level) : w_(w), kept_(w->currentLevel)
    {
        w->currentLevel = level;
    }
    ~LevelScope_t() { w_->currentLevel = kept_; }
    LevelScope_t(const LevelScope_t&) = delete;
    LevelScope_t& operator=(const LevelScope_t&) = delete;

private:
    MDB_work_area_tag_type* w_;
    std::uint8_t kept_;
};

void Reverse(MDB_feature_type* shape)
{
    if (shape->points && shape->count > 1)
        std::reverse(shape->points, shape->points + shape->count);
    if (shape->points && shape->count > 0)
        shape->first = shape->points[0];
}

void StraightShape(MDB_feature_type* shape, const scposn_type& from, const scposn_type& to)
{
    shape->count = 0;
    if (shape->points && shape->capacity >= 2) {
        shape->points[0] = from;
        shape->points[1] = to;
        shape->count = 2;
    }
    shape->first = from;
    MDB_rect_around_segment(&from, &to, 0, &shape->bounds);
}

bool Before(std::uint32_t segmentA, std::uint32_t pointA, std::uint32_t segmentB, std::uint32_t pointB)
{
    return segmentA < segmentB || (segmentA == segmentB && pointA < pointB);
}

std::uint32_t PieceLength(const scposn_type& a, const scposn_type& b, std::int32_t factor)
{
    return MDB_scaled_distance(static_cast<std::int32_t>(static_cast<std::uint32_t>(b.lon) - a.lon),
                               static_cast<std::int32_t>(static_cast<std::uint32_t>(b.lat) - a.lat), factor);
}

void Bounds(MDB_feature_type* shape)
{
    if (!shape->points || shape->count == 0)
        return;
    shape->first = shape->points[0];
    shape->bounds = {shape->points[0].lat, shape->points[0].lon, shape->points[0].lat, shape->points[0].lon};
    for (std::uint32_t i = 1; i < shape->count; ++i)
        MDB_rect_extend(&shape->bounds, &shape->points[i]);
}

MDB_status_type MDB_next_road_shape(MDB_work_area_tag_type* w, MDB_feature_type* shape, std::uint32_t flags,
                                    const MDB_route_type* route, MDB_road_walk_type* walk)
{
    for (;;) {
        if (walk->done)
            return MDB_not_found;
        if (route->roadOffset == MDB_none) {
            walk->done = true;
            StraightShape(shape, route->start, route->end);
            return MDB_ok;
        }
        std::uint32_t firstSegment = route->firstSegment, firstPoint = route->firstPoint;
        std::uint32_t lastSegment = route->lastSegment, lastPoint = route->lastPoint;
        scposn_type from = route->start, to = route->end;
        if (walk->startRoad) {
            walk->startRoad = false;
            walk->reversed = Before(lastSegment, lastPoint, firstSegment, firstPoint);
            const std::uint8_t kept = w->currentLevel;
            w->currentLevel = w->tree.lowestLevel;
            walk->road = MDB_road_type{};
            walk->road.id = route->roadOffset;
            const auto status = MDB_read_net_road(w, &walk->road, false, nullptr, 0);
            w->currentLevel = kept;
            if (status)
                return status;
            walk->segmentCount = walk->road.segmentCount;
            if (walk->segmentCount == 0) {
                walk->done = true;
                StraightShape(shape, from, to);
                return MDB_ok;
            }
            // Either way the walk starts at the route's first segment; reversed, it counts down from there.
            walk->segment = firstSegment;
        }
        if (walk->reversed) {
            std::swap(firstSegment, lastSegment);
            std::swap(firstPoint, lastPoint);
            std::swap(from, to);
        }
        // Segments are counted in stored order; a reversed walk goes from the higher number down.
        const std::uint32_t segment = walk->segment;
        const bool isFirst = segment == (walk->reversed ? lastSegment : firstSegment);
        const bool isLast = segment == (walk->reversed ? firstSegment : lastSegment);
        // A route whose segment numbers lie past the road's segments names none of them: the walk ends there.
        if (segment >= walk->segmentCount) {
            walk->done = true;
            return MDB_not_found;
        }
        const std::uint8_t kept = w->currentLevel;
        w->currentLevel = w->tree.lowestLevel;
        const auto status = MDB_get_road_segment(w, &walk->road, segment, shape, flags);
        w->currentLevel = kept;
        if (status)
            return status;
        if (isLast)
            walk->done = true;
        else if (walk->reversed)
            --walk->segment;
        else
            ++walk->segment;
        if (!shape->points)
            return MDB_ok;
        // In stored order: the segment runs from `firstPoint` (first segment) to `lastPoint` (last segment).
        if (segment == lastSegment && shape->count > 0) {
            // An end index past the segment's points keeps them all before the end point.
            const std::uint32_t keep = std::min(shape->count, lastPoint + 1);
            shape->count = keep;
            // A caller's buffer that the segment fills takes no further point: the end point is left out rather
            // than written past it (and below, the start point takes the first point's place).
            if (shape->count < shape->capacity)
                shape->points[shape->count++] = to;
        }
        if (segment == firstSegment && shape->count > 0) {
            // A start index past the segment's points (a damaged route or record) keeps the segment's last point,
            // which the start point then replaces, rather than dropping more points than the segment has.
            const std::uint32_t drop = std::min(firstPoint, shape->count - 1);
            if (drop > 0) {
                std::memmove(shape->points, shape->points + drop, (shape->count - drop) * sizeof(scposn_type));
                shape->count -= drop;
                shape->points[0] = from;
            } else if (shape->points[0].lat != from.lat || shape->points[0].lon != from.lon) {
                if (shape->count < shape->capacity) {
                    std::memmove(shape->points + 1, shape->points, shape->count * sizeof(scposn_type));
                    ++shape->count;
                }
                shape->points[0] = from;
            }
        }
        if (walk->reversed)
            Reverse(shape);
        Bounds(shape);
        (void)isFirst;
        if (walk->skipOutside && !MDB_rects_meet(&shape->bounds, &w->window))
            continue;
        return MDB_ok;
    }
}

/// The road measure before its scaling to the stated length, in scaled distances of `factor`.
MDB_status_type Measure(MDB_work_area_tag_type* w, std::uint32_t roadId, const scposn_type& point, std::int32_t factor,
                        MDB_feature_type* line, std::uint32_t& distance, std::uint32_t& length, MDB_road_type& road)
{
    distance = length = 0;
    if (roadId == MDB_none)
        return MDB_not_found;
    road = MDB_road_type{};
    road.id = roadId;
    if (auto status = MDB_read_net_road(w, &road, false, nullptr, 0))
        return status;
    if (road.segmentCount == 0)
        return MDB_not_found;
    std::uint64_t run = 0, along = 0;
    std::uint32_t best = 0xFFFFFFFF;
    for (std::uint32_t i = 0; i < road.segmentCount; ++i) {
        line->count = 0;
        // Each segment through the road-segment reader rather than by its line reference: in a map with routing
        // nodes the NET record's references name no lines of the map, and the segments come from the nodes.
        // Without routing nodes the reader reads the reference and the line by it, as a direct read would.
        if (auto status = MDB_get_road_segment(w, &road, i, line, MDB_all_points))
            return status;
        for (std::uint32_t k = 0; k + 1 < line->count; ++k) {
            scposn_type nearest;
            const auto d = MDB_nearest_on_segment(&line->points[k], &line->points[k + 1], &point, &nearest, factor);
            if (d < best) {
                best = d;
                along = run + PieceLength(line->points[k], nearest, factor);
            }
            run += PieceLength(line->points[k], line->points[k + 1], factor);
        }
    }
    // Both go on into the signed fixed-point divide; a road of more than 2^31 units (half the earth's girth) only
    // comes from damaged lines, and is held at the largest length that divide takes.
    distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(along, 0x7FFFFFFF));
    length = static_cast<std::uint32_t>(std::min<std::uint64_t>(run, 0x7FFFFFFF));
    return MDB_ok;
}

MDB_status_type MDB_next_route_shape(MDB_work_area_tag_type* w, MDB_feature_type* shape, std::uint32_t flags,
                                     const MDB_route_type* route, MDB_road_walk_type* walk)
{
    const std::int32_t factor = std::max(MDB_cos(route->start.lat), 1);
    for (;;) {
        if (walk->done)
            return MDB_not_found;
        if (walk->startRoad) {
            if (walk->roadsStarted >= route->roadCount || !route->roads) {
                walk->done = true;
                return MDB_not_found;
            }
            const std::uint32_t entry = route->roads[walk->roadsStarted++];
            walk->reversed = entry & 0x400000;
            // A road drawn at no line of this level is read again where it has its segments.
            for (const std::uint8_t level : {w->currentLevel, walk->retryLevel}) {
                const LevelScope_t scope{w, level};
                walk->road = MDB_road_type{};
                walk->road.id = entry & 0x3FFFFF;
                if (auto status = MDB_read_net_road(w, &walk->road, walk->reversed, nullptr, 0))
                    return status;
                walk->roadLevel = level;
                if (walk->road.segmentCount != 0)
                    break;
            }
            walk->segment = 0;
            walk->segmentCount = walk->road.segmentCount;
            walk->startRoad = false;
            walk->distance = 0;
            // The start and end distances along the first and last roads, from the end the route enters them.
            const bool first = walk->roadsStarted == 1, last = walk->roadsStarted == route->roadCount;
            for (const auto& [wanted, point, out] : {std::tuple{first, &route->start, &walk->startDistance},
                                                     std::tuple{last, &route->end, &walk->endDistance}}) {
                if (!wanted || !shape->points)
                    continue;
                MDB_road_type measured;
                std::uint32_t along = 0, length = 0;
                const LevelScope_t scope{w, walk->roadLevel};
                if (auto status = Measure(w, walk->road.id, *point, factor, shape, along, length, measured))
                    return status;
                *out = walk->reversed ? length - std::min(along, length) : along;
            }
            walk->beforeStart = first;
            if (walk->segmentCount == 0) {
                walk->startRoad = true;
                continue;
            }
        }
        if (walk->segment >= walk->segmentCount) {
            walk->startRoad = true;
            continue;
        }
        const bool lastRoad = walk->roadsStarted == route->roadCount;
        const bool lastSegment = walk->segment + 1 == walk->segmentCount;
        {
            const LevelScope_t scope{w, walk->roadLevel};
            if (auto status = MDB_get_road_segment(w, &walk->road, walk->segment, shape, flags))
                return status;
        }
        ++walk->segment;
        // A segment of a subdivision outside the window is passed over, but only between the cuts: on the first
        // road up to the start and on the last road the cuts add up the segments' lengths, and one left out would
        // put the start or the end in the wrong place.
        if (!walk->beforeStart && !lastRoad) {
            MDB_rect_type bounds;
            if (MDB_get_subdivision_bounds(w, &bounds, shape->id >> 16) == MDB_ok &&
                !MDB_rects_meet(&bounds, &w->window))
                continue;
        }
        if (walk->reversed)
            Reverse(shape);
        if (shape->points && shape->count > 0) {
            auto* p = shape->points;
            std::uint64_t run = walk->distance;
            if (walk->beforeStart) {
                // Up to the piece that reaches the start distance; that piece's first point becomes the start.
                std::uint32_t i = 0;
                for (; i + 1 < shape->count; ++i) {
                    const auto piece = PieceLength(p[i], p[i + 1], factor);
                    if (run + piece >= walk->startDistance)
                        break;
                    run += piece;
                }
                if (i + 1 >= shape->count && !lastSegment) {
                    walk->distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(run, 0xFFFFFFFF));
                    continue;
                }
                run += PieceLength(p[i], route->start, factor);
                std::memmove(p, p + i, (shape->count - i) * sizeof(scposn_type));
                shape->count -= i;
                p[0] = route->start;
                walk->beforeStart = false;
            }
            if (lastRoad) {
                // Up to the piece that reaches the end distance; the end point follows its first point.
                std::uint32_t j = 0;
                bool reached = false;
                for (; j + 1 < shape->count; ++j) {
                    const auto piece = PieceLength(p[j], p[j + 1], factor);
                    if (run + piece >= walk->endDistance) {
                        reached = true;
                        break;
                    }
                    run += piece;
                }
                if (reached || lastSegment) {
                    shape->count = j + 1;
                    if (shape->count < shape->capacity)
                        p[shape->count++] = route->end;
                    walk->done = true;
                }
            } else {
                for (std::uint32_t j = 0; j + 1 < shape->count; ++j)
                    run += PieceLength(p[j], p[j + 1], factor);
            }
            walk->distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(run, 0xFFFFFFFF));
            Bounds(shape);
            walk->last = shape->points[shape->count - 1];
        }
        if (walk->skipOutside && !MDB_rects_meet(&shape->bounds, &w->window))
            continue;
        return MDB_ok;
    }
}

} // namespace

MDB_status_type MDB_measure_road(MDB_work_area_tag_type* w, std::uint32_t roadId, const scposn_type* point,
                                 MDB_feature_type* line, std::uint32_t* distance, std::uint32_t* length)
{
    // A caller without a buffer for the line's points gets an error rather than a write through null.
    if (!w || !point || !line || !line->points || !distance || !length)
        return MDB_error;
    const std::int32_t cosine = MDB_cos(point->lat);
    const std::int32_t factor = cosine == 0 ? 1 : cosine;
    MDB_road_type road;
    if (auto status = Measure(w, roadId, *point, factor, line, *distance, *length, road))
        return status;
    if (w->currentLevel == w->tree.lowestLevel && *length != 0) {
        // The signed product takes at most 2^31 - 1: a stated length past half the earth's girth is damaged and is
        // held there, where it would turn negative.
        const auto stated = static_cast<std::int32_t>(std::min<std::uint32_t>(road.length, 0x7FFFFFFF));
        *distance = static_cast<std::uint32_t>(
            MDB_mul_q31(MDB_div_q31(static_cast<std::int32_t>(*distance), static_cast<std::int32_t>(*length)), stated));
        *length = static_cast<std::uint32_t>(stated);
    }
    return MDB_ok;
}

MDB_status_type MDB_first_road_shape(MDB_work_area_tag_type* w, MDB_feature_type* shape, std::uint32_t flags,
                                     const MDB_route_type* route, MDB_road_walk_type* walk)
{
    const bool skip = walk->skipOutside;
    *walk = MDB_road_walk_type{};
    walk->skipOutside = skip;
    walk->retryLevel = w->tree.lowestLevel;
    return MDB_next_road_shape_step(w, shape, flags, route, walk);
}

MDB_status_type MDB_next_road_shape_step(MDB_work_area_tag_type* w, MDB_feature_type* shape, std::uint32_t flags,
                                         const MDB_route_type* route, MDB_road_walk_type* walk)
{
    if (!route)
        return MDB_error;
    return route->kind == 1 ? MDB_next_road_shape(w, shape, flags, route, walk)
                            : MDB_next_route_shape(w, shape, flags, route, walk);
}

// Roads by name

namespace {

constexpr std::uint32_t NameSize = 151;
constexpr std::uint32_t SearchForm = MDB_label_narrow | MDB_label_short | MDB_label_shield;

MDB_status_type SortedRoadText(MDB_work_area_tag_type* w, std::int32_t index, std::uint32_t flags, char* text)
{
    MDB_sorted_road_type entry;
    if (auto status = MDB_read_sorted_road(w, static_cast<std::uint32_t>(index), &entry))
        return status;
    std::uint32_t label = MDB_none;
    if (auto status = MDB_read_road_labels(w, entry.road, MDB_none, entry.labelNumber, &label, nullptr))
        return status;
    return MDB_get_feature_label(w, &label, MDB_bare_label, text, NameSize, flags);
}

} // namespace

std::uint32_t MDB_compare_road_name(void* context, std::int32_t index)
{
    auto* search = static_cast<MDB_road_name_search_type*>(context);
    auto* w = search->workArea;
    char text[NameSize] = {};
    if (auto status = SortedRoadText(w, index, SearchForm, text)) {
        search->error = status;
        return 3;
    }
    const std::uint32_t n =
        std::max(MDB_srt_char_count(&w->sort, search->key1, nullptr), MDB_srt_char_count(&w->sort, text, nullptr));
    auto order = MDB_collate_compare(&w->sort, search->key1, text, n, 0);
    if (order == 0 && search->key2) {
        if (auto status = SortedRoadText(w, index, MDB_label_narrow, text)) {
            search->error = status;
            return 3;
        }
        order = MDB_collate_compare(
            &w->sort, search->key2, text,
            std::max(MDB_srt_char_count(&w->sort, search->key2, nullptr), MDB_srt_char_count(&w->sort, text, nullptr)),
            0);
    }
    return order < 0 ? 1 : order > 0 ? 2 : 0;
}

MDB_status_type MDB_find_road_entry_by_name(MDB_work_area_tag_type* w, const MDB_road_type* road,
                                            MDB_sorted_road_type* entry)
{
    *entry = MDB_sorted_road_type{};
    entry->road = MDB_none;
    if (road->labels[0] == MDB_none)
        return MDB_not_found;
    std::uint32_t label = road->labels[0];
    // The keys in the order that `MDB_compare_road_name` takes them: the first is compared with each entry's
    // search form (short form, shields expanded) and the second, for entries equal in that, with its plain text. Taking
    // the plain text as the first key would compare it with the entries' search forms, and miss every road whose two
    // forms differ.
    char key1[NameSize] = {}, key2[NameSize] = {};
    if (auto status = MDB_get_feature_label(w, &label, MDB_bare_label, key1, NameSize, SearchForm))
        return status;
    if (auto status = MDB_get_feature_label(w, &label, MDB_bare_label, key2, NameSize, MDB_label_narrow))
        return status;
    MDB_road_name_search_type search{w, key1, key2, MDB_srt_char_count(&w->sort, key1, nullptr) + 1};
    const auto count = w->network.sortedRoads.count;
    if (count == 0)
        return MDB_not_found;
    std::int32_t first = 0;
    const auto matches =
        MDB_search_range(MDB_compare_road_name, &search, 0, static_cast<std::int32_t>(count) - 1, &first);
    if (search.error)
        return search.error;
    for (std::int32_t i = 0; i < matches; ++i) {
        MDB_sorted_road_type candidate;
        // A failed read is passed up rather than taken for "no entry names the road": a damaged table would
        // otherwise read as a road without ZIP code and city.
        if (auto status = MDB_read_sorted_road(w, static_cast<std::uint32_t>(first + i), &candidate))
            return status;
        if (candidate.road == road->id) {
            *entry = candidate;
            return MDB_ok;
        }
    }
    return MDB_not_found;
}
