#include "mdb/Arith.h"
#include "mdb/Attributes.h"
#include "mdb/Extended.h"
#include "mdb/Features.h"
#include "mdb/Nodes.h"
#include "mdb/Poi.h"
#include "mdb/PointGroups.h"
#include "mdb/Subdivisions.h"

#include "mdb/Layout.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t IndexMask = 0xFFF;
constexpr std::uint32_t ExtendedBit = 0x8000;
constexpr std::uint8_t GroupOpener = 0x0A; ///< the type byte of an extended point that opens a point group
constexpr std::uint32_t PointSize = 8;
constexpr int Points = 0, IndexedPoints = 1, Lines = 2, Areas = 3;

std::uint32_t SubdivisionOf(std::uint32_t id)
{
    return id >> 16;
}

std::uint32_t IndexOf(std::uint32_t id)
{
    return id & IndexMask;
}

std::int32_t FromCentre(std::int32_t centre, std::int32_t units, std::uint8_t bits)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(centre) +
                                     (static_cast<std::uint32_t>(units) << (32 - bits)));
}

/// Loads the subdivision of an object and sets up its sections, unless they are the current ones.
MDB_status_type Prepare(MDB_work_area_tag_type* w, std::uint32_t subdivision)
{
    if (w->subdivision.loaded != subdivision)
        if (auto status = MDB_load_subdivision(w, subdivision, false))
            return status;
    return MDB_open_subdivision_sections(w);
}

/// Bytes of the open subdivision's block, zeros past its end.
template <std::uint32_t length>
void BlockBytes(const MDB_work_area_tag_type* w, std::uint32_t at, std::uint8_t (&out)[length])
{
    const auto& block = w->region.block;
    if (at <= block.size() && block.size() - at >= length) {
        std::memcpy(out, block.data() + at, length);
        return;
    }
    std::memset(out, 0, length);
    if (at < block.size())
        std::memcpy(out, block.data() + at, std::min<std::size_t>(length, block.size() - at));
}

bool UsedUp(const MDB_kind_cursor_type& cursor)
{
    return cursor.current >= cursor.start + cursor.size;
}

/// Clears the active filter when a walk returns.
struct ActiveFilter_t {
    ActiveFilter_t(MDB_work_area_tag_type* w, mpl::Criteria_t* filter) : w_(w) { w->activeFilter = filter; }
    ~ActiveFilter_t() { w_->activeFilter = nullptr; }
    ActiveFilter_t(const ActiveFilter_t&) = delete;
    ActiveFilter_t& operator=(const ActiveFilter_t&) = delete;
    MDB_work_area_tag_type* w_;
};

} // namespace

// Lines and areas

MDB_status_type MDB_read_line_header(MDB_work_area_tag_type* w, MDB_kind_cursor_type* cursor, std::uint8_t head[10],
                                     MDB_kind_cursor_type* precision)
{
    const std::uint32_t end = cursor->start + cursor->size;
    if (cursor->current >= end)
        return MDB_not_found;
    std::uint8_t bytes[10];
    BlockBytes(w, cursor->current, bytes);
    std::memcpy(head, bytes, sizeof bytes);
    const bool longLength = head[0] & 0x80;
    const std::uint32_t length = longLength ? U16(head + 8) : head[8];
    const std::uint32_t size = (longLength ? 10 : 9) + length + 1;
    // A record that its section's end cuts belongs to a damaged map: it fails instead of taking its geometry from the
    // section behind it.
    if (std::uint64_t{cursor->current} + size > end)
        return MDB_error;
    cursor->current += size;
    ++cursor->item;
    // A subdivision whose stream is empty holds no entries: the bytes at its offset belong to the next subdivision.
    if (w->subdivision.extraBits && precision && precision->size > 0) {
        auto offset = static_cast<std::int32_t>(w->region.base + w->region.precision.offset + precision->current);
        const auto before = offset;
        std::uint32_t count = 0;
        if (auto status = MDB_read_prefixed_at(w->region.file, &offset, &count))
            return status;
        precision->current += static_cast<std::uint32_t>(offset - before) + count;
        ++precision->item;
    }
    return MDB_ok;
}

MDB_status_type MDB_next_line_object(MDB_work_area_tag_type* w, MDB_kind_cursor_type* cursor, MDB_feature_type* feature,
                                     MDB_kind_cursor_type* precision, std::uint32_t flags)
{
    const std::uint32_t wanted = IndexOf(feature->id);
    if (auto status = Prepare(w, SubdivisionOf(feature->id)))
        return status;
    auto& s = w->subdivision;
    // Objects are numbered from 1: number 0 names none, and no record head read could end the search for it.
    if (cursor->size == 0 || wanted == 0)
        return MDB_not_found;
    if (wanted != cursor->item) {
        cursor->current = cursor->start;
        cursor->item = 1;
        if (precision) {
            precision->current = precision->start;
            precision->item = 1;
        }
    }
    std::uint8_t head[10] = {};
    std::uint32_t recordAt = 0;
    std::uint32_t precisionAt = 0;
    while (cursor->item <= wanted) {
        recordAt = cursor->current;
        precisionAt = precision ? precision->current : 0;
        if (auto status = MDB_read_line_header(w, cursor, head, precision))
            return status;
    }
    const bool isLine = cursor == &s.cursors[Lines];
    const std::uint32_t labelField = U24(head + 1);
    feature->type = head[0] & 0x7F;
    feature->subtype = 0;
    feature->oneWay = isLine && (head[0] & 0x40);
    if (isLine && (labelField & 0x800000)) {
        feature->roadOffset = labelField & 0x3FFFFF;
        feature->label = MDB_none;
    } else {
        feature->roadOffset = MDB_none;
        feature->label = labelField & 0x3FFFFF;
    }
    const scposn_type first{FromCentre(s.centre.lat, S16(head + 6), s.bits),
                            FromCentre(s.centre.lon, S16(head + 4), s.bits)};
    feature->first = first;
    std::fill(std::begin(feature->attributes), std::end(feature->attributes), MDB_none);
    feature->count = 0;
    feature->closed = false;
    const std::uint32_t filterType = isLine ? feature->type & 0x3F : feature->type & 0x7F;
    if (w->activeFilter && !w->activeFilter->Accepts(filterType, 0))
        return MDB_not_found;

    const auto callback = isLine ? w->lineCallback : w->areaCallback;
    void* user = isLine ? w->lineUser : w->areaUser;
    const std::uint32_t kind = isLine ? 2 : 0;
    std::uint32_t state = 2;
    if (callback) {
        state = 0;
        if (auto result = callback(w, &state, kind, feature, flags, user))
            return result;
        if (state != 2)
            return MDB_ok;
    }

    const std::uint32_t wantedPoints = flags & MDB_all_points;
    const std::uint32_t capacity = feature->points ? std::min(wantedPoints, feature->capacity) : 0;
    if (wantedPoints == 1) {
        if (capacity)
            feature->points[0] = feature->first;
        feature->count = capacity ? 1 : 0;
        feature->bounds = {feature->first.lat, feature->first.lon, feature->first.lat, feature->first.lon};
    } else {
        // With no points wanted the stream is still decoded, for the bounds alone: the walks test them against
        // the window.
        const bool longLength = head[0] & 0x80;
        MDB_polyline_state_type decoder;
        decoder.shiftBits = s.bits;
        decoder.flags = isLine && (labelField & 0xC00000) == 0xC00000 ? ((flags & MDB_keep_extra_bit) ? 3 : 1) : 0;
        decoder.bytesLeft = (longLength ? U16(head + 8) : head[8]) + 1u;
        decoder.startLat = first.lat;
        decoder.startLon = first.lon;
        const MDB_memory_block_type block{w->region.block.data(), static_cast<std::uint32_t>(w->region.block.size())};
        decoder.block = &block;
        decoder.filePosition = recordAt + (longLength ? 10 : 9);
        const auto decoded = MDB_decode_polyline(&decoder, feature->points, capacity, 0);
        if (decoded == 0)
            return MDB_no_room;
        feature->count = capacity ? decoded : 0;
        // Field by field: the decoder has just stored them one by one.
        feature->bounds.north = decoder.bounds.north;
        feature->bounds.east = decoder.bounds.east;
        feature->bounds.south = decoder.bounds.south;
        feature->bounds.west = decoder.bounds.west;
        // The decoder says nothing of closed shapes: a shape is closed when its last point returns to its first.
        feature->closed = feature->count > 2 && feature->points[0].lat == feature->points[feature->count - 1].lat &&
                          feature->points[0].lon == feature->points[feature->count - 1].lon;
    }
    // The points wanted are refined, the first point too when it is all that is asked for.
    if (s.extraBits && precision && precision->size > 0 && feature->count > 0) {
        auto offset = static_cast<std::int32_t>(w->region.base + w->region.precision.offset + precisionAt);
        std::uint32_t bytes = 0;
        if (auto status = MDB_read_prefixed_at(w->region.file, &offset, &bytes))
            return status;
        std::uint32_t refined = 0;
        if ((w->region.precision.words[mdb::layout::RefinementWord] & 3) == 1) {
            MDB_refinement_state_type refinement;
            refinement.bits = s.extraBits;
            refinement.bytesLeft = bytes;
            refinement.file = w->region.file;
            refinement.filePosition = static_cast<std::uint32_t>(offset);
            refined = MDB_refine_polyline(&refinement, feature->points, feature->count);
            feature->bounds = refinement.bounds;
        } else {
            MDB_polyline_state_type refinement;
            refinement.shiftBits = static_cast<std::uint8_t>(std::min(32, s.bits + s.extraBits));
            refinement.bytesLeft = bytes;
            refinement.file = w->region.file;
            refinement.filePosition = static_cast<std::uint32_t>(offset);
            refined = MDB_decode_polyline(&refinement, feature->points, feature->count, 1);
            feature->bounds = refinement.bounds;
        }
        if (refined == 0)
            return MDB_no_room;
        if (refined + 1 == feature->count)
            --feature->count;
    }
    if (callback) {
        state = 2;
        return callback(w, &state, kind, feature, flags, user);
    }
    return MDB_ok;
}

namespace {

constexpr std::uint32_t NodeBit = 0x2000;
constexpr int RoutingRoads = 4;
constexpr MDB_status_type ListUsedUp = MDB_stopped + 100;

/// The road of item `item` of the open subdivision's node-road list, at the current level; ListUsedUp past the list.
MDB_status_type ReadNodeRoad(MDB_work_area_tag_type* w, MDB_feature_type* feature, std::uint32_t flags,
                             std::uint32_t item)
{
    if (auto status = MDB_seek_node_item(w, item))
        return status == MDB_not_found ? ListUsedUp : status;
    w->nod.segment = 0;
    return MDB_read_node_road(w, feature, flags);
}

/// The walk of one kind (lines or areas) over the subdivisions of the current level.
MDB_status_type NextFeature(MDB_work_area_tag_type* w, std::uint32_t& walk, int kind, MDB_feature_type* feature,
                            std::uint32_t flags, bool exclude)
{
    auto& s = w->subdivision;
    const int section = kind == Lines ? 1 : 0; // of the extended objects
    const bool withExtended = w->options & (kind == Lines ? MDB_include_extended_lines : MDB_include_extended_areas);
    MDB_status_type failure = MDB_ok;
    // Lines: after each subdivision's classic lines, its extended ones (bit 15 of the walk). Areas: the classic
    // areas of every subdivision first, then the walk starts again for the extended areas (bit 15 marks that
    // phase), so that these are drawn over all classic areas.
    const bool areaPhases = kind == Areas;
    const auto startExtended = [&] {
        if (!withExtended)
            return false;
        // Extended offsets that cannot be read fail the walk: its objects are not passed over.
        if (!s.extendedLoaded) {
            failure = MDB_read_extended_offsets(w, s.loaded);
            if (failure != MDB_ok)
                return false;
        }
        if (s.extendedSize[section] == 0)
            return false;
        failure = MDB_open_subdivision_sections(w);
        if (failure != MDB_ok)
            return false;
        walk = std::uint32_t{s.loaded} << 16 | ExtendedBit | 1;
        return true;
    };
    // Lines: after the classic ones, the roads that the subdivision reaches through the routing nodes (bit 13). A
    // map that came without its routing-node subfile still has its other lines: the subdivision has no such roads
    // to hand out rather than a list that fails the walk. A list whose first group lies past its end holds none.
    const auto startNodes = [&] {
        if (kind != Lines || !(s.kinds >> RoutingRoads & 1) || !w->nod.file || w->nod.networkWord == 0)
            return false;
        failure = MDB_open_subdivision_sections(w);
        if (failure != MDB_ok)
            return false;
        failure = MDB_read_node_items_header(w, 0);
        if (failure != MDB_ok) {
            if (failure == MDB_not_found)
                failure = MDB_ok;
            return false;
        }
        walk = std::uint32_t{s.loaded} << 16 | NodeBit | 1;
        return true;
    };
    for (;;) {
        if (SubdivisionOf(walk) && IndexOf(walk)) {
            // Twelve bits number the objects of a section: past the last number the section ends, rather than the
            // count running into the phase and option bits above it.
            if (IndexOf(walk) == IndexMask)
                walk &= ~IndexMask;
            else
                ++walk;
        }
        if (SubdivisionOf(walk) && !IndexOf(walk) && !(walk & ExtendedBit) && s.loaded == SubdivisionOf(walk) &&
            ((!(walk & NodeBit) && startNodes()) || (failure == MDB_ok && !areaPhases && startExtended()))) {
        } else if (failure) {
            return failure;
        } else if (!SubdivisionOf(walk) || !IndexOf(walk)) {
            const bool extendedPhase = areaPhases && (walk & ExtendedBit);
            if (auto status = MDB_next_subdivision(w, w->currentLevel)) {
                // The extended areas are walked only when the caller asks for them, also in a map that has no
                // classic areas: a caller that leaves them out gets none from any map.
                if (status == MDB_not_found && areaPhases && withExtended && !extendedPhase) {
                    MDB_reset_subdivision_walk(w);
                    walk = ExtendedBit;
                    continue;
                }
                return status;
            }
            walk = std::uint32_t{s.loaded} << 16;
            if (extendedPhase) {
                if (!startExtended()) {
                    if (failure)
                        return failure;
                    walk |= ExtendedBit;
                    continue;
                }
            } else if (!(s.kinds >> kind & 1)) {
                if (!startNodes() && (failure || areaPhases || !startExtended())) {
                    if (failure)
                        return failure;
                    continue;
                }
            } else {
                walk |= 1;
            }
        }
        feature->id = walk;
        if (feature->decoded)
            *feature->decoded = MDB_object_attributes_type{};
        if (walk & NodeBit) {
            const auto status = ReadNodeRoad(w, feature, flags, IndexOf(walk));
            if (status == ListUsedUp) {
                walk &= ~IndexMask;
                continue;
            }
            feature->id = walk;
            if (status == MDB_not_found)
                continue;
            if (status)
                return status;
            if (!MDB_rects_meet(&feature->bounds, &w->window))
                continue;
            return MDB_ok;
        }
        const bool extended = walk & ExtendedBit;
        auto& cursor = extended ? s.extendedCursors[section] : s.cursors[kind];
        const auto status =
            extended ? MDB_read_extended_line(w, &cursor, feature, flags, feature->decoded, nullptr, false)
                     : MDB_next_line_object(w, &cursor, feature,
                                            &s.precisionCursors[kind == Lines ? mdb::layout::ClassicLineStream
                                                                              : mdb::layout::ClassicAreaStream],
                                            flags);
        if (extended)
            feature->id = walk;
        if (status == MDB_ok || status == MDB_not_found) {
            if (s.loaded == SubdivisionOf(walk) && (extended ? cursor.current >= cursor.size : UsedUp(cursor)))
                walk &= ~IndexMask;
        } else {
            return status;
        }
        if (status == MDB_not_found)
            continue;
        if (kind == Lines && !extended)
            feature->type &= 0x3F;
        if (!MDB_rects_meet(&feature->bounds, &w->window))
            continue;
        if (exclude && MDB_rects_meet(&feature->bounds, &w->exclusion))
            continue;
        return MDB_ok;
    }
}

} // namespace

MDB_status_type MDB_first_area(MDB_work_area_tag_type* w, MDB_feature_type* area, std::uint32_t flags, void* extra)
{
    if (!MDB_level_has_wanted_types(w, &w->areaFilter, MDB_areas, &w->presence[1]))
        return MDB_not_found;
    w->walkKindMask = MDB_filter_kind_mask(w, &w->presence[1], &w->areaFilter);
    MDB_reset_subdivision_walk(w);
    return MDB_next_area(w, area, flags, extra);
}

MDB_status_type MDB_next_area(MDB_work_area_tag_type* w, MDB_feature_type* area, std::uint32_t flags, void*)
{
    if (!w->tree.file)
        return MDB_error;
    ActiveFilter_t active{w, &w->areaFilter};
    return NextFeature(w, w->areaWalk, Areas, area, flags, true);
}

MDB_status_type MDB_first_line(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t flags, void* extra)
{
    if (!MDB_level_has_wanted_types(w, &w->lineFilter, MDB_lines, &w->presence[0]))
        return MDB_not_found;
    w->walkKindMask = MDB_filter_kind_mask(w, &w->presence[0], &w->lineFilter);
    MDB_reset_subdivision_walk(w);
    return MDB_next_line(w, line, flags, extra);
}

MDB_status_type MDB_next_line(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t flags, void*)
{
    if (!w->tree.file)
        return MDB_error;
    ActiveFilter_t active{w, &w->lineFilter};
    return NextFeature(w, w->lineWalk, Lines, line, flags, false);
}

namespace {

/// The area or line stored at the identifier's position, by the extended or the classic reader.
MDB_status_type ReadRecord(MDB_work_area_tag_type* w, MDB_feature_type* feature, std::uint32_t flags, int kind)
{
    if (feature->id & ExtendedBit) {
        const std::uint32_t id = feature->id;
        const auto status = MDB_read_extended_line(w, &w->subdivision.extendedCursors[kind == Lines ? 1 : 0], feature,
                                                   flags, feature->decoded, nullptr, false);
        feature->id = id;
        return status;
    }
    if (auto status = Prepare(w, SubdivisionOf(feature->id)))
        return status;
    // A road reached through the routing nodes has no record of its own here: it is read by MDB_get_line.
    if (feature->id & NodeBit)
        return MDB_not_found;
    auto& s = w->subdivision;
    const auto status = MDB_next_line_object(
        w, &s.cursors[kind], feature,
        &s.precisionCursors[kind == Lines ? mdb::layout::ClassicLineStream : mdb::layout::ClassicAreaStream], flags);
    if (status == MDB_ok && kind == Lines)
        feature->type &= 0x3F;
    return status;
}

MDB_status_type MDB_read_area_record(MDB_work_area_tag_type* w, MDB_feature_type* area, std::uint32_t flags)
{
    return ReadRecord(w, area, flags, Areas);
}

MDB_status_type MDB_read_line_record(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t flags)
{
    return ReadRecord(w, line, flags, Lines);
}

/// Reading by identifier applies no type filter.
bool StartRead(MDB_work_area_tag_type* w, MDB_feature_type* feature)
{
    if (!w->tree.file)
        return false;
    w->activeFilter = nullptr;
    if (feature->decoded)
        *feature->decoded = MDB_object_attributes_type{};
    return true;
}

} // namespace

MDB_status_type MDB_get_area(MDB_work_area_tag_type* w, MDB_feature_type* area, std::uint32_t flags, void*)
{
    return StartRead(w, area) ? MDB_read_area_record(w, area, flags) : MDB_error;
}

MDB_status_type MDB_get_line(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t flags, void*)
{
    if (!StartRead(w, line))
        return MDB_error;
    if ((line->id & ExtendedBit) || !(line->id & NodeBit))
        return MDB_read_line_record(w, line, flags);
    if (auto status = Prepare(w, SubdivisionOf(line->id)))
        return status;
    // A map without routing nodes has no road through them: nothing is there (not a failure), so that the address of
    // a point group whose road is reached through them reads as one whose road is not found.
    if (!w->nod.file || w->nod.networkWord == 0)
        return MDB_not_found;
    // Read at the subdivision's own level.
    const std::uint32_t id = line->id;
    const std::uint8_t level = w->currentLevel;
    w->currentLevel = w->subdivision.level;
    auto status = ReadNodeRoad(w, line, flags, IndexOf(id));
    w->currentLevel = level;
    line->id = id;
    return status == ListUsedUp ? MDB_not_found : status;
}

// Points

namespace {

/// One stored point at `at` within the subdivision's block; `size` becomes 8 or 9.
MDB_status_type MDB_read_rgn_point(MDB_work_area_tag_type* w, std::uint32_t at, std::uint32_t end, bool indexed,
                                   MDB_point_type* point, std::uint32_t& size)
{
    std::uint8_t bytes[9] = {};
    const auto& s = w->subdivision;
    // A record that its section's end cuts, its subtype byte included, belongs to a damaged map: it fails instead of
    // taking its bytes from the section behind it.
    if (at + PointSize > end)
        return MDB_error;
    BlockBytes(w, at, bytes);
    const std::uint32_t value = U24(bytes + 1);
    const bool subtype = !indexed && (value & 0x800000);
    size = subtype ? 9 : 8;
    if (at + size > end)
        return MDB_error;
    point->type = bytes[0];
    point->subtype = subtype ? bytes[8] & 0x3F : 0;
    point->group = 0;
    if (!indexed && (value & 0x400000)) {
        point->poiReference = value & 0x3FFFFF;
        point->label = MDB_none;
    } else {
        point->label = value & 0x3FFFFF;
        point->poiReference = MDB_none;
    }
    point->position = {FromCentre(s.centre.lat, S16(bytes + 6), s.bits),
                       FromCentre(s.centre.lon, S16(bytes + 4), s.bits)};
    return MDB_ok;
}

/// Indexed point `index` (from 1), read in place; the indexed cursor moves past it.
MDB_status_type MDB_read_indexed_point(MDB_work_area_tag_type* w, MDB_point_type* point, std::uint32_t index)
{
    auto& s = w->subdivision;
    auto& regular = s.cursors[Points];
    auto& indexed = s.cursors[IndexedPoints];
    std::uint32_t size = 0;
    const std::uint32_t at = indexed.start + PointSize * (index - 1);
    if (auto status = MDB_read_rgn_point(w, at, indexed.start + indexed.size, true, point, size))
        return status;
    indexed.current = at + PointSize;
    indexed.item = static_cast<std::uint16_t>(index + 1);
    if (index == 1) {
        regular.current = regular.start;
        regular.item = 1;
    }
    return MDB_ok;
}

/// Regular point `wanted` (from 1): its records vary in size, so the section is walked from the cursor when it is
/// at that point, else from the start.
MDB_status_type MDB_read_regular_point(MDB_point_type* point, MDB_work_area_tag_type* w, std::uint32_t wanted)
{
    auto& regular = w->subdivision.cursors[Points];
    if (regular.item != wanted) {
        regular.current = regular.start;
        regular.item = 1;
    }
    const std::uint32_t end = regular.start + regular.size;
    while (regular.item <= wanted) {
        // An index past the section's last point names no point, rather than one read from the bytes behind it.
        if (regular.current >= end)
            return MDB_not_found;
        std::uint32_t size = 0;
        if (auto status = MDB_read_rgn_point(w, regular.current, end, false, point, size))
            return status;
        regular.current += size;
        ++regular.item;
    }
    return MDB_ok;
}

/// Adds the extra bits that record `index` (from 1) of a subdivision's points owns in the stream at `stream`:
/// 2e + 2 bits a record, a signed longitude and then a signed latitude correction of e + 1 bits each.
void Refine(MDB_work_area_tag_type* w, scposn_type& position, std::uint32_t index, int stream)
{
    const auto& s = w->subdivision;
    const std::uint32_t e = s.extraBits;
    if (!e || !(w->region.flags & 1) || s.precisionCursors[stream].size == 0 || index == 0)
        return; // the subdivision has no refinements of these points
    const std::uint32_t width = 2 * e + 2;
    const std::uint64_t bit = std::uint64_t{index - 1} * width;
    // A point past the bits of the subdivision's part keeps its position: bits behind that part refine the points
    // of the next subdivision.
    if (bit + width > std::uint64_t{s.precisionCursors[stream].size} * 8)
        return;
    MDB_bit_reader_type reader;
    const std::uint64_t byte =
        std::uint64_t{w->region.base} + w->region.precision.offset + s.precisionCursors[stream].start + bit / 8;
    if (byte > 0x7FFFFFFF || MDB_bits_start_file(w->region.file, static_cast<std::uint32_t>(byte),
                                                 static_cast<std::uint32_t>(bit % 8), &reader) != MDB_ok)
        return;
    std::uint32_t lon = 0, lat = 0;
    if (MDB_bits_read(&reader, &lon, e + 1) || MDB_bits_read(&reader, &lat, e + 1))
        return;
    const auto signExtend = [&](std::uint32_t v) { return static_cast<std::int32_t>(v << (31 - e)) >> (31 - e); };
    position.lon += signExtend(lon) * (1 << (8 - e));
    position.lat += signExtend(lat) * (1 << (8 - e));
}

} // namespace

MDB_status_type MDB_read_point(void*, MDB_point_type* point, MDB_work_area_tag_type* w)
{
    const std::uint32_t id = point->id;
    auto* const decoded = point->decoded;
    *point = MDB_point_type{};
    point->id = id;
    point->decoded = decoded;
    if (decoded)
        *decoded = MDB_object_attributes_type{};
    // A work area with no map open has no subdivision to load.
    if (!w->tree.file)
        return MDB_error;
    if (id & 0x8000)
        return MDB_next_point_object(w, point, nullptr);
    if (auto status = Prepare(w, SubdivisionOf(id)))
        return status;
    auto& s = w->subdivision;
    auto& regular = s.cursors[Points];
    auto& indexed = s.cursors[IndexedPoints];
    const std::uint32_t indexedCount = indexed.size / PointSize;
    const std::uint32_t index = IndexOf(id);
    // Indices count from 1: index 0 names no point, where reading it would take the bytes before the section.
    if ((regular.size == 0 && indexedCount == 0) || index == 0)
        return MDB_not_found;
    if (auto status = index <= indexedCount ? MDB_read_indexed_point(w, point, index)
                                            : MDB_read_regular_point(point, w, index - indexedCount))
        return status;
    point->id = id;
    Refine(w, point->position, index, mdb::layout::ClassicPointStream);
    if (w->activeFilter && !w->activeFilter->Accepts(point->type, point->subtype))
        return MDB_not_found;
    return MDB_ok;
}

MDB_status_type MDB_next_point_object(MDB_work_area_tag_type* w, MDB_point_type* point, void*)
{
    const std::uint32_t id = point->id;
    const std::uint32_t wanted = IndexOf(id);
    if (w->subdivision.loaded != SubdivisionOf(id))
        if (auto status = MDB_load_subdivision(w, SubdivisionOf(id), true))
            return status;
    auto& s = w->subdivision;
    if (!s.extendedLoaded)
        if (auto status = MDB_read_extended_offsets(w, s.loaded))
            return status;
    if (auto status = MDB_open_subdivision_sections(w))
        return status;
    auto& cursor = s.extendedCursors[2];
    // As for lines and areas, number 0 names no point.
    if (cursor.size == 0 || wanted == 0)
        return MDB_not_found;
    // The item number of the corrections' cursor numbers the records: a point group's opener counts once, its
    // members not at all.
    auto& corrections = s.precisionCursors[mdb::layout::ExtendedPointStream];
    // Only a smaller number rewinds: for a larger one the records up to it are read from where the last request
    // ended, which finds the same record without reading the section's start again. A point group keeps no state
    // between requests: each member is read from its opener, so a rewind has no group state to clear.
    if (wanted < cursor.item) {
        cursor.current = cursor.start;
        cursor.item = 1;
        corrections.current = corrections.start;
        corrections.item = 1;
    }
    const std::uint64_t base = std::uint64_t{w->region.extended[2].offset} + s.extendedStart[2];
    bool member = false;
    std::uint32_t record = 0;
    while (cursor.item <= wanted) {
        if (cursor.current >= cursor.size)
            return MDB_not_found;
        record = corrections.item;
        std::uint8_t head[9] = {};
        const std::uint32_t left = cursor.size - cursor.current;
        // As with lines and areas, a record that the section's end cuts fails rather than reading past it.
        if (left < 6)
            return MDB_error;
        if (auto status = ReadAt(w->region.file, w->region.base, base + cursor.current, head, std::min(left, 9u)))
            return status;
        const std::uint32_t flags = head[1];
        std::uint32_t size = 6;
        std::uint32_t attributes = MDB_none;
        std::uint32_t label = 0;
        if (flags & 0x20) {
            if (left < 9)
                return MDB_error;
            const std::uint32_t value = U24(head + 6);
            label = (value & 0xC00000) ? 0 : value;
            size += 3;
        }
        if (flags & 0x80) {
            // The attribute block: a head byte and the attribute bytes that its length form announces.
            const std::uint64_t start = base + cursor.current;
            if (start + size > 0xFFFFFFFF)
                return MDB_error;
            auto at = static_cast<std::uint32_t>(start + size);
            attributes = at;
            if (auto status =
                    MDB_read_object_attributes(w, MDB_point_kind, 0x100u + head[0], flags & 0x1F, &at, nullptr))
                return status;
            // A block that does not decode leaves the point without attributes rather than unreadable.
            std::uint32_t again = attributes;
            if (point->decoded && cursor.item == wanted && head[0] != GroupOpener &&
                MDB_read_object_attributes(w, MDB_point_kind, 0x100u + head[0], flags & 0x1F, &again, point->decoded) !=
                    MDB_ok)
                *point->decoded = MDB_object_attributes_type{};
            size = static_cast<std::uint32_t>(at - start);
        }
        MDB_property_record_type references;
        references.kind = 4;
        bool referenced = false;
        if (flags & 0x40) {
            // The reference list, by the type's property layout.
            const std::uint64_t start = base + cursor.current;
            if (start + size > 0xFFFFFFFF)
                return MDB_error;
            auto at = static_cast<std::uint32_t>(start + size);
            if (auto status = MDB_read_reference_list(w, 2, head[0], &at, &references))
                return status;
            size = static_cast<std::uint32_t>(at - start);
            referenced = true;
        }
        MDB_skip_trailing_fields(w, 2, &size);
        if (size > left)
            return MDB_error;
        if (head[0] == GroupOpener && (flags & 0x80)) {
            // A point group: its members take the item numbers from the opener's on.
            const auto block = static_cast<std::uint32_t>(base + cursor.current + 6 + ((flags & 0x20) ? 3 : 0));
            std::uint32_t count = 0;
            if (auto status = MDB_point_group_count(w, block, static_cast<std::uint8_t>(flags & 0x1F), &count))
                return status;
            if (wanted >= cursor.item + count) {
                cursor.current += size;
                cursor.item = static_cast<std::uint16_t>(cursor.item + count);
                ++corrections.item;
                continue;
            }
            MDB_point_group_type group;
            scposn_type at{FromCentre(s.centre.lat, S16(head + 4), s.bits),
                           FromCentre(s.centre.lon, S16(head + 2), s.bits)};
            // The members lie around the opener's refined position.
            Refine(w, at, record, mdb::layout::ExtendedPointStream);
            if (auto status = MDB_read_point_group(w, block, static_cast<std::uint8_t>(flags & 0x1F), at, s.bits,
                                                   &group, wanted - cursor.item))
                return status;
            const auto& found = group.members[wanted - cursor.item];
            point->type = found.type;
            point->subtype = found.subtype;
            point->label = found.label;
            point->position = found.position;
            point->poiReference = found.header;
            point->group = group.flags;
            member = true;
            break;
        }
        cursor.current += size;
        ++corrections.item;
        if (cursor.item++ != wanted)
            continue;
        point->type = static_cast<std::uint16_t>(0x100 + head[0]);
        point->group = 0;
        // The property record of an address-carrying point is its attribute block.
        point->poiReference = MDB_poi_is_extended(point->type) ? attributes : MDB_none;
        point->subtype = static_cast<std::uint8_t>(flags & 0x1F);
        point->label = label;
        point->position = {FromCentre(s.centre.lat, S16(head + 4), s.bits),
                           FromCentre(s.centre.lon, S16(head + 2), s.bits)};
        if (referenced) {
            const std::uint32_t slots[7] = {references.a, references.b, references.c, references.d,
                                            references.e, references.f, references.h};
            std::copy(std::begin(slots), std::end(slots), std::begin(point->references));
            point->code = references.code;
            point->languageList = references.e;
        }
        // An address-carrying point is named by its attribute block (a label offset, or its name in place); a
        // block that names nothing leaves it without a label.
        if (attributes != MDB_none && MDB_poi_is_extended(point->type)) {
            MDB_object_attributes_type named;
            std::uint32_t at = attributes;
            point->label =
                MDB_read_object_attributes(w, MDB_point_kind, point->type, point->subtype, &at, &named) == MDB_ok &&
                        named.attributeClass == 14
                    ? named.value
                    : MDB_none;
        }
        // Maps that say so give a point its type in its property record: the code's low byte and its subtype.
        if ((w->region.flags & mdb::layout::TypeInProperties) && referenced && references.code != 0) {
            point->type = static_cast<std::uint16_t>(0x100 + (references.code & 0xFF));
            point->subtype = static_cast<std::uint8_t>((references.code >> 8) & 0x1F);
        }
    }
    point->id = id;
    // An opener without members' data is no point of its own.
    if (point->type == 0x10A && !member)
        return MDB_not_found;
    if (w->activeFilter && !w->activeFilter->Accepts(point->type, point->subtype)) {
        if (member) {
            // A member passed over keeps nothing of its group.
            point->poiReference = MDB_none;
            point->group = 0;
        }
        return MDB_not_found;
    }
    if ((point->type == 0x139 && !(w->shownTypes & 1)) || (point->type == 0x13A && !(w->shownTypes & 2)))
        return MDB_not_found;
    if (!member)
        Refine(w, point->position, record, mdb::layout::ExtendedPointStream);
    return MDB_ok;
}

MDB_status_type MDB_get_point_by_id(MDB_work_area_tag_type* w, MDB_point_type* point, void* extra)
{
    w->activeFilter = nullptr;
    return MDB_read_point(extra, point, w);
}

MDB_status_type MDB_first_point_in_window(MDB_work_area_tag_type* w, MDB_point_type* point, void* extra)
{
    if (!MDB_level_has_wanted_types(w, &w->pointFilter, MDB_points, &w->presence[2]))
        return MDB_not_found;
    w->walkKindMask = MDB_filter_kind_mask(w, &w->presence[2], &w->pointFilter);
    MDB_reset_subdivision_walk(w);
    return MDB_next_point_in_window(w, point, extra);
}

MDB_status_type MDB_next_point_in_window(MDB_work_area_tag_type* w, MDB_point_type* point, void* extra)
{
    if (!w->tree.file)
        return MDB_error;
    ActiveFilter_t active{w, &w->pointFilter};
    auto& s = w->subdivision;
    auto& walk = w->pointWalk;
    constexpr std::uint32_t ExtendedPass = 0x8000;
    const bool extendedAllowed = w->tree.extended.flags & 4;
    const auto& overview = w->tree.overviews[MDB_points];
    // A map whose point overview lists no classic types goes straight to its extended points at the walk's start,
    // but only when its flags allow an extended pass, the same test as at the end of the classic pass. Without that
    // bit the extended-subdivision records hold no offsets of extended points, so a pass would skip every
    // subdivision and find nothing: the walk ends with 3 all the same, without reading the records (and failing on a
    // damaged one) for points that cannot be there.
    if (!(walk & ExtendedPass) && !SubdivisionOf(walk) && overview.offset && overview.count == 0 && extendedAllowed) {
        MDB_reset_subdivision_walk(w);
        walk = ExtendedPass;
    }
    for (;;) {
        const bool extended = walk & ExtendedPass;
        if (SubdivisionOf(walk) && IndexOf(walk))
            ++walk;
        else {
            const auto status = MDB_next_subdivision(w, w->currentLevel);
            if (status == MDB_not_found && !extended && extendedAllowed) {
                MDB_reset_subdivision_walk(w);
                walk = ExtendedPass;
                continue;
            }
            if (status)
                return status;
            walk = std::uint32_t{s.loaded} << 16 | (extended ? ExtendedPass : 0);
            if (extended) {
                if (!s.extendedLoaded)
                    if (auto offsets = MDB_read_extended_offsets(w, s.loaded); offsets != MDB_ok)
                        return offsets;
                if (s.extendedSize[2] == 0)
                    continue;
            } else if (!(s.kinds & 3)) {
                continue;
            }
            walk |= 1;
        }
        point->id = walk;
        const auto status = MDB_read_point(extra, point, w);
        if (status != MDB_ok && status != MDB_not_found)
            return status;
        // Past the subdivision, or with its points used up, the walk goes on to the next subdivision. The last index
        // that 12 bits hold ends the subdivision too, as the next one would wrap round to 0, which names no point.
        if (s.loaded != SubdivisionOf(walk) || IndexOf(walk) == IndexMask ||
            (extended ? s.extendedCursors[2].current >= s.extendedCursors[2].size
                      : IndexOf(walk) >= s.cursors[IndexedPoints].size / PointSize && UsedUp(s.cursors[Points])))
            walk &= ~IndexMask;
        if (status == MDB_not_found)
            continue;
        std::uint8_t inside = 0, excluded = 0;
        MDB_point_in_rect(&w->window, &point->position, &inside);
        MDB_point_in_rect(&w->exclusion, &point->position, &excluded);
        if (inside && !excluded)
            return MDB_ok;
    }
}
