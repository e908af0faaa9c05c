/*
 * Answers questions about a position on the map: which areas contain it or lie nearest, which
 * lines pass closest, where lines meet near it, and where one road comes closest. The area, line
 * and junction searches walk features through the readers of the work area, test each feature's
 * points, and keep the best hits in tables owned by the caller. Their shared state is the work
 * area's window, which they narrow before or during a walk, and its current level. Guard objects
 * or explicit resets put these back, so a caller finds them as they were. The caller's feature
 * record is the reading buffer of a walk, so what must outlive the next read is copied or read
 * again by id.
 */
#include "mdb/Searches.h"

#include "mdb/Arith.h"
#include "mdb/Geometry.h"
#include "mdb/Roads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// Puts the search window back when a search returns.
struct SavedWindow_t {
    explicit SavedWindow_t(MDB_work_area_tag_type* w) : w_(w), window_(w->window) {}
    // Runs on every way out of a search, including an exception from a vector that cannot grow, so
    // a narrowed window does not reach the caller.
    ~SavedWindow_t() { w_->window = window_; }
    // A copy would write the window back a second time, possibly over a later change.
    SavedWindow_t(const SavedWindow_t&) = delete;
    SavedWindow_t& operator=(const SavedWindow_t&) = delete;
    MDB_work_area_tag_type* w_;
    MDB_rect_type window_;
};

/// False when the caller's progress callback asks to stop.
bool GoOn(MDB_work_area_tag_type* w)
{
    // Without a callback the search goes on; with one, a return of 0 means stop.
    return !w->progress || w->progress(w->progressUser) != 0;
}

// A zero cosine is replaced by 1, so that the distance and clipping functions are not handed a
// zero factor.
std::int32_t CosineFactor(std::int32_t latitude)
{
    const std::int32_t factor = MDB_cos(latitude);
    return factor == 0 ? 1 : factor;
}

bool Inside(const MDB_rect_type& rectangle, const scposn_type& position)
{
    std::uint8_t inside = 0;
    MDB_point_in_rect(&rectangle, &position, &inside);
    return inside != 0;
}

// A rectangle without extent: both corners are the position, so walks that use it concern just the
// features around that one point.
MDB_rect_type PointWindow(const scposn_type& position)
{
    return {position.lat, position.lon, position.lat, position.lon};
}

/// The points of a feature, or its first point alone.
const scposn_type* PointsOf(const MDB_feature_type* feature, std::uint32_t& count)
{
    // With no point list the feature's first point stands in, so `count` is at least 1 and the
    // result is not null. The pointer leads to the feature's own data, not to a copy, and must not
    // be relied on after the record is read into again.
    if (feature->points && feature->count > 0) {
        count = feature->count;
        return feature->points;
    }
    count = 1;
    return &feature->first;
}

bool Same(const scposn_type& a, const scposn_type& b)
{
    return a.lat == b.lat && a.lon == b.lon;
}

void ClearResults(MDB_nearest_line_type* results, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        results[i] = MDB_nearest_line_type{};
}

} // namespace

std::uint32_t MDB_type_filter_accepts(const mpl::Criteria_t* filter, std::uint32_t type, std::uint32_t subtype)
{
    // A null filter accepts everything.
    return !filter || filter->Accepts(type, subtype) ? 1 : 0;
}

// Counts the edges that cross the position's latitude at or east of its longitude; an odd number
// means inside. The box matters just for its east and west sides, which tell whether the area
// spans the 180 degree meridian.
bool MDB_point_in_polygon(const MDB_feature_type* area, std::int32_t boxEast, std::int32_t boxWest,
                          const scposn_type* position)
{
    std::uint32_t count = 0;
    const scposn_type* points = PointsOf(area, count);
    // Fewer than three points enclose nothing; the even-odd rule, whose edges then cancel, gives the same.
    if (count < 3)
        return false;
    // A box whose east is below its west wraps around. Subtracting this offset moves the west side
    // to the smallest signed value, so longitudes rise eastward without a jump. With west
    // 0x70000000 and east 0x90000000 the offset is 0xF0000000: west becomes 0x80000000 and east
    // 0xA0000000, which as signed values are in order.
    const std::uint32_t reduce = boxEast < boxWest ? static_cast<std::uint32_t>(boxWest) - 0x80000000u : 0;
    const auto lonOf = [&](std::int32_t lon) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) - reduce);
    };
    const std::int32_t px = lonOf(position->lon), py = position->lat;
    bool inside = false;
    // `j` trails `i` by one and starts at the last point, so the closing edge is tested too and
    // the outline need not repeat its first point.
    for (std::uint32_t i = 0, j = count - 1; i < count; j = i++) {
        const std::int32_t ax = lonOf(points[j].lon), ay = points[j].lat;
        const std::int32_t bx = lonOf(points[i].lon), by = points[i].lat;
        // An edge counts when exactly one end is at or north of the position. A corner lying on
        // that latitude is thus counted once where the outline passes through it, and not at all
        // or twice where it merely touches. Edges along the latitude drop out here, which also
        // keeps `dy` below from being zero.
        if ((ay >= py) == (by >= py))
            continue;
        // With both ends at or east of the position the crossing must be too, so the division is
        // spared.
        if (ax >= px && bx >= px) {
            inside = !inside;
            continue;
        }
        // The longitude where the edge crosses the position's latitude, rounded as MDB_muldiv_round rounds (halves
        // upward); the product of two 33-bit differences needs more than 64 bits.
        const std::int64_t dx = std::int64_t{bx} - ax, dy = std::int64_t{by} - ay;
        const __int128 twice = 2 * __int128{dx} * (std::int64_t{py} - ay) / dy;
        const auto crossing = ax + static_cast<std::int64_t>((twice + 1) >> 1);
        // A crossing exactly at the position's longitude counts as east of it.
        if (crossing >= px)
            inside = !inside;
    }
    return inside;
}

// Starts a new walk and stops at the first area whose outline holds the position, leaving that
// area in the record. The end of the walk comes back as the reader's own MDB_not_found.
MDB_status_type MDB_find_area_at(MDB_work_area_tag_type* w, const scposn_type* position, MDB_feature_type* area,
                                 std::uint32_t flags, void* extra)
{
    // This test must come before the window is narrowed: afterwards the caller's limits are gone.
    if (!Inside(w->window, *position))
        return MDB_not_found;
    SavedWindow_t saved{w};
    w->window = PointWindow(*position);
    for (auto status = MDB_first_area(w, area, flags, extra);; status = MDB_next_area(w, area, flags, extra)) {
        if (status)
            return status;
        if (MDB_point_in_polygon(area, area->bounds.east, area->bounds.west, position))
            return MDB_ok;
    }
}

// Carries on the walk begun by MDB_find_area_at, since it calls MDB_next_area without a first
// read. Call it with the same work area, record and position to get further areas at that
// position.
MDB_status_type MDB_find_next_area_at(MDB_work_area_tag_type* w, const scposn_type* position, MDB_feature_type* area,
                                      std::uint32_t flags, void* extra)
{
    if (!Inside(w->window, *position))
        return MDB_not_found;
    SavedWindow_t saved{w};
    // The earlier call restored the caller's window when it returned, so the narrowing has to be
    // repeated for each continued search.
    w->window = PointWindow(*position);
    for (;;) {
        // The callback is just informed here; its return value does not end the walk.
        if (w->progress)
            w->progress(w->progressUser);
        if (auto status = MDB_next_area(w, area, flags, extra))
            return status;
        if (MDB_point_in_polygon(area, area->bounds.east, area->bounds.west, position))
            return MDB_ok;
    }
}

// Works in two ways. Normally it lists up to `count` areas that contain the position, in walk
// order. With MDB_areas_by_distance and an id table it ranks the areas of the caller's whole
// window by distance, nearest first, and an area that contains the position has distance 0.
// Without an id table the distance flag has no effect.
MDB_status_type MDB_find_areas_at(MDB_work_area_tag_type* w, const scposn_type* position, MDB_feature_type* area,
                                  std::uint32_t flags, std::uint32_t* ids, void* extras, std::uint32_t extraSize,
                                  std::uint32_t count)
{
    auto* extraBytes = static_cast<std::uint8_t*>(extras);
    const auto extraOf = [&](std::uint32_t i) {
        return extraBytes ? extraBytes + std::size_t{i} * extraSize : nullptr;
    };
    SavedWindow_t saved{w};
    // The distance flag is meant for this function and is removed before the flags go to the area
    // readers.
    const std::uint32_t readFlags = flags & ~MDB_areas_by_distance;
    if (!(flags & MDB_areas_by_distance) || !ids) {
        if (!Inside(w->window, *position))
            return MDB_not_found;
        w->window = PointWindow(*position);
        std::uint32_t found = 0;
        MDB_status_type result = MDB_not_found;
        std::vector<std::uint8_t> extra(extraSize);
        MDB_status_type status = MDB_ok;
        // The walk ends with the last area that fills the table, which the record then holds.
        for (status = count > 0 ? MDB_first_area(w, area, readFlags, extra.data()) : MDB_not_found; status == MDB_ok;
             status = MDB_next_area(w, area, readFlags, extra.data())) {
            if (!MDB_point_in_polygon(area, area->bounds.east, area->bounds.west, position))
                continue;
            if (ids)
                ids[found] = area->id;
            if (auto* out = extraOf(found); out && extraSize)
                std::memcpy(out, extra.data(), extraSize);
            result = MDB_ok;
            if (++found == count)
                break;
        }
        // Slots left over are marked empty: id MDB_none, and 0xFF in the first byte of the extra
        // record. The other bytes of that record are not touched.
        for (std::uint32_t i = found; i < count; ++i) {
            if (ids)
                ids[i] = MDB_none;
            if (auto* out = extraOf(i); out && extraSize)
                out[0] = 0xFF;
        }
        // A walk that fails is the search's failure, whatever it found before.
        return status == MDB_ok || status == MDB_not_found ? result : status;
    }

    struct Slot_t {
        // The id, not the distance, tells whether a slot is taken, so an area at any distance can
        // still enter an empty slot.
        std::uint32_t id = MDB_none;
        std::uint32_t distance = 0x7FFFFFFF;
        std::vector<std::uint8_t> extra;
    };
    // The slot table is a vector rather than a block from MDB_alloc, as each slot owns a copy of its area's extra
    // record: running out of memory for it throws the allocator's exception where a failed MDB_alloc would raise the
    // engine's assertion, and either ends the search with an exception.
    std::vector<Slot_t> slots(count);
    for (auto& slot : slots)
        slot.extra.assign(extraSize, 0xFF);
    const std::int32_t factor = CosineFactor(position->lat);
    std::vector<std::uint8_t> extra(extraSize);
    bool handled = false;
    MDB_status_type status = MDB_ok;
    for (status = MDB_first_area(w, area, readFlags | MDB_all_points, extra.data()); status == MDB_ok;
         status = MDB_next_area(w, area, readFlags | MDB_all_points, extra.data())) {
        // A stop from the progress callback is no failure of this search: the nearest of the areas handled so far
        // are its answer (0), and with none handled it found nothing (3), as at the end of the walk.
        if (!GoOn(w))
            break;
        handled = true;
        std::uint32_t distance = 0;
        // Containment settles the distance as 0 and spares the edge walk. Otherwise the distance
        // is the least over the outline's edges.
        if (!MDB_point_in_polygon(area, area->bounds.east, area->bounds.west, position)) {
            std::uint32_t n = 0;
            const scposn_type* points = PointsOf(area, n);
            distance = 0xFFFFFFFF;
            for (std::uint32_t i = 0; i < n; ++i) {
                scposn_type q;
                const scposn_type& a = points[i];
                // The index wraps so that the edge from the last point to the first is measured. A
                // single point becomes an edge from itself to itself.
                const scposn_type& b = points[(i + 1) % n];
                distance = std::min(distance, MDB_nearest_on_segment(&a, &b, position, &q, factor));
            }
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            // Passes the taken slots that are no farther away, so areas at equal distance stay in
            // walk order. With three slots holding 5, 9 and nothing, a new 5 goes second, giving
            // 5, 5, 9.
            if (slots[i].id != MDB_none && slots[i].distance <= distance)
                continue;
            slots.insert(slots.begin() + i, Slot_t{area->id, distance, extra});
            // The insertion made the table one too long; dropping the last slot, empty or
            // farthest, brings it back to `count`.
            slots.pop_back();
            break;
        }
    }
    // The tables are filled before the status is looked at, so even a failed walk hands over what
    // it had ranked.
    for (std::uint32_t i = 0; i < count; ++i) {
        ids[i] = slots[i].id;
        if (auto* out = extraOf(i); out && extraSize)
            std::memcpy(out, slots[i].extra.data(), extraSize);
    }
    if (status != MDB_not_found && status != MDB_ok)
        return status;
    return handled ? MDB_ok : MDB_not_found;
}

// One slot is enough to end the walk at the first area that contains the position, so `area` then
// holds that area.
MDB_status_type MDB_find_area_at_point(MDB_work_area_tag_type* w, const scposn_type* position, MDB_feature_type* area,
                                       std::uint32_t flags, void* extra)
{
    // The caller's extra record is of a size not given here: its first byte, which marks an empty slot, is the
    // part of it that the search writes.
    return MDB_find_areas_at(w, position, area, flags & ~MDB_areas_by_distance, nullptr, extra, extra ? 1 : 0, 1);
}

// Nearest lines

namespace {

// False has two meanings: the line does not match, or its labels could not be read. Just the
// second sets `error`, so the caller must set it to MDB_ok beforehand and look at it after a false
// result.
bool LineMatches(MDB_work_area_tag_type* w, const MDB_feature_type* line, const MDB_line_match_type* match,
                 MDB_status_type& error)
{
    // Kind 0 needs no test here, because the caller then walks the shapes of the wanted road
    // alone.
    if (!match || match->kind == 0)
        return true;
    // A value of MDB_none selects the lines that belong to no road.
    if (match->kind == 1)
        return line->roadOffset == match->value;
    if (line->roadOffset == MDB_none)
        return false;
    std::uint32_t labels[4] = {};
    const auto status = MDB_read_road_labels(w, line->roadOffset, MDB_none, 4, labels, nullptr);
    // A road for which no labels are found is an ordinary mismatch, not an error that should end
    // the search.
    if (status == MDB_not_found)
        return false;
    if (status) {
        error = status;
        return false;
    }
    return std::find(std::begin(labels), std::end(labels), match->value) != std::end(labels);
}

/// The walk of road `roadOffset` whole, read as the shape walker reads it: from the first point of its first
/// segment, never cut at its end. The walker begins a road's first shape with the route's start point, so the start
/// must be that point, or a point the road does not have comes in front of it. 3 for a road without segments.
MDB_status_type WholeRoad(MDB_work_area_tag_type* w, std::uint32_t roadOffset, MDB_feature_type* line,
                          std::uint32_t flags, MDB_route_type& route)
{
    route.kind = 1;
    route.roadOffset = roadOffset;
    // Segment counts are 16 bits wide, so the highest possible index is 0xFFFE and this value lies
    // past any real segment.
    route.lastSegment = 0xFFFF;
    route.lastPoint = 0xFFFF;
    const std::uint8_t kept = w->currentLevel;
    // A road's segment count and references belong to the current level, so the most detailed
    // level must be set before the road is read. The steps below are chained through `status`
    // without a return between them, so the level is always put back.
    w->currentLevel = w->tree.lowestLevel;
    MDB_road_type road;
    road.id = roadOffset;
    auto status = MDB_read_net_road(w, &road, false, nullptr, 0);
    if (!status && road.segmentCount == 0)
        status = MDB_not_found;
    if (!status)
        status = MDB_get_road_segment(w, &road, 0, line, flags);
    w->currentLevel = kept;
    if (status)
        return status;
    std::uint32_t n = 0;
    if (const scposn_type* points = PointsOf(line, n); n > 0)
        route.start = route.end = points[0];
    return MDB_ok;
}

} // namespace

// Keeps the `count` closest lines sorted by distance, nearest first, and finally leaves the
// nearest in `line`. A match of kind 0 replaces the walk of the window's lines by a walk along the
// shapes of road `match->value`.
MDB_status_type MDB_find_nearest_lines(MDB_work_area_tag_type* w, const scposn_type* position, MDB_feature_type* line,
                                       std::uint32_t flags, MDB_nearest_line_type* results, std::uint32_t count,
                                       const MDB_line_match_type* match)
{
    const std::int32_t factor = CosineFactor(position->lat);
    SavedWindow_t saved{w};
    // Done before any return, so that a caller who looks at the table after a failure finds empty
    // slots instead of old results.
    ClearResults(results, count);
    // A table of no slots keeps no line, and has no first slot to read the nearest from.
    if (!Inside(w->window, *position) || count == 0)
        return MDB_not_found;
    const bool shapes = match && match->kind == 0;
    const std::uint32_t readFlags = flags | MDB_all_points;
    MDB_route_type route;
    MDB_road_walk_type walk;
    if (shapes) {
        if (auto status = WholeRoad(w, match->value, line, readFlags, route))
            return status;
        walk.skipOutside = true;
    }
    MDB_status_type status = MDB_ok;
    for (bool first = true;; first = false) {
        // A stop gives MDB_stopped, although the table may already hold lines; these are then the
        // nearest of those walked so far, and `line` need not be the nearest.
        if (!GoOn(w))
            return MDB_stopped;
        if (shapes)
            status = first ? MDB_first_road_shape(w, line, readFlags, &route, &walk)
                           : MDB_next_road_shape_step(w, line, readFlags, &route, &walk);
        else
            status = first ? MDB_first_line(w, line, readFlags, nullptr) : MDB_next_line(w, line, readFlags, nullptr);
        if (status)
            break;
        MDB_status_type error = MDB_ok;
        if (!LineMatches(w, line, match, error)) {
            if (error) {
                status = error;
                break;
            }
            continue;
        }
        std::uint32_t n = 0;
        const scposn_type* points = PointsOf(line, n);
        MDB_shape_type shape{line->id, points, n, line->oneWay};
        MDB_nearest_type nearest;
        if (!MDB_nearest_on_polyline(position, factor, &w->window, &shape, &nearest))
            continue;
        MDB_nearest_line_type candidate;
        candidate.id = line->id;
        candidate.roadOffset = line->roadOffset;
        candidate.label = line->label;
        candidate.start = nearest.start;
        candidate.end = nearest.end;
        candidate.segment = nearest.segment;
        candidate.type = line->type;
        candidate.subtype = line->subtype;
        candidate.side = nearest.side;
        candidate.direction = nearest.direction;
        candidate.position = nearest.position;
        candidate.distance = nearest.distance;
        candidate.nearest = nearest.nearest;
        std::uint32_t at = 0;
        // Equal distances are passed over, so of two lines equally far away the one walked first
        // stays in front.
        while (at < count && results[at].id != MDB_none && results[at].distance <= candidate.distance)
            ++at;
        if (at >= count)
            continue;
        // Moves the later entries back by one; the last one is overwritten. With four slots and
        // `at` 1, two entries move from slots 1 and 2 to 2 and 3. The ranges overlap, which memcpy
        // would not allow.
        std::memmove(results + at + 1, results + at, (count - at - 1) * sizeof(MDB_nearest_line_type));
        results[at] = candidate;
        // Once the table is full, a line farther than its last entry can no longer enter, so the
        // window shrinks to that distance. With three slots at 10, 20 and 50, a line at 30 pushes
        // out the 50 and the radius falls to 30. While a slot is empty, a line at any distance is
        // still wanted, so the window must stay. The distance is capped because the radius is
        // signed.
        if (results[count - 1].id != MDB_none)
            MDB_clip_rect_to_radius(
                &w->window, position, factor,
                static_cast<std::int32_t>(std::min<std::uint32_t>(results[count - 1].distance, 0x7FFFFFFF)));
    }
    // The loop is left by a nonzero status; MDB_not_found is the normal end of the walk, anything
    // else a failure.
    if (status != MDB_not_found)
        return status;
    if (results[0].id == MDB_none)
        return MDB_not_found;
    // The walk may have read past the nearest line into the record, so it is read again; a shape of a road that
    // is already the nearest line stays as it was walked. A line record that still shows the nearest line is read
    // again too: that gives the same record for one read more, whatever the step that ended the walk left in it.
    if (shapes && line->id == results[0].id)
        return MDB_ok;
    line->id = results[0].id;
    return MDB_get_line(w, line, readFlags, nullptr);
}

// Adds the address to the nearest-line search. A missing address is no failure: the nearest line
// is still returned.
MDB_status_type MDB_find_nearest_lines_ex(MDB_work_area_tag_type* w, const scposn_type* position,
                                          MDB_feature_type* line, std::uint32_t flags, MDB_nearest_line_type* results,
                                          std::uint32_t count, MDB_address_type* address)
{
    auto status = MDB_find_nearest_lines(w, position, line, flags, results, count, nullptr);
    if (status || !address)
        return status;
    // MDB_locate_on_road takes a pointer it may write through, so it gets a copy and the caller's
    // first result stays intact.
    MDB_nearest_line_type copy = results[0];
    status = MDB_locate_on_road(w, line, flags, &copy, address);
    if (status != MDB_ok && status != MDB_not_found)
        return status;
    // The record was lent to the address lookup as well, so the nearest line is read into it again
    // by id.
    line->id = results[0].id;
    return MDB_get_line(w, line, flags | MDB_all_points, nullptr);
}

// Junctions

int MDB_compare_junctions(const void* a, const void* b)
{
    const auto* x = static_cast<const MDB_junction_entry_type*>(a);
    const auto* y = static_cast<const MDB_junction_entry_type*>(b);
    if (x->type != y->type)
        return x->type < y->type ? -1 : 1;
    if (x->lineId != y->lineId)
        return x->lineId < y->lineId ? -1 : 1;
    return 0;
}

namespace {

// Describes one line at the junction. `index` must be below `count`; with a crossing it is the end
// point of the crossed segment.
void FillEntry(MDB_junction_entry_type& entry, const MDB_feature_type* line, const scposn_type* points,
               std::uint32_t count, std::uint32_t index, const scposn_type& position, bool withLabel)
{
    entry.lineId = line->id;
    entry.roadOffset = line->roadOffset;
    entry.label = withLabel ? line->label : entry.label;
    entry.pointIndex = static_cast<std::uint16_t>(index);
    entry.type = line->type;
    // A line that starts or ends at this point has no neighbour on that side, which is marked by
    // the latitude MDB_no_point_lat. MDB_find_junctions_ex tests for that mark.
    entry.before = index > 0 ? points[index - 1] : scposn_type{MDB_no_point_lat, 0};
    entry.after = index + 1 < count ? points[index + 1] : scposn_type{MDB_no_point_lat, 0};
    // The side is judged against the straight line between the two neighbours; at an end of the
    // line the point itself takes the missing neighbour's place.
    const scposn_type from = index > 0 ? points[index - 1] : points[index];
    const scposn_type to = index + 1 < count ? points[index + 1] : points[index];
    entry.side = static_cast<std::uint8_t>(MDB_point_side(&from, &to, &position));
    // 1 marks a one-way line for now; MDB_find_junctions_ex replaces it by the real direction
    // where a neighbour exists.
    entry.direction = line->oneWay ? 1 : 10;
}

struct SavedJunctionState_t {
    explicit SavedJunctionState_t(MDB_work_area_tag_type* w)
        : w_(w), window_(w->window), level_(w->currentLevel), filter_(w->lineFilter)
    {
    }
    // List mode changes the level and the line filter as well as the window, so all three are
    // restored on every way out.
    ~SavedJunctionState_t()
    {
        w_->window = window_;
        w_->currentLevel = level_;
        w_->lineFilter = filter_;
    }
    SavedJunctionState_t(const SavedJunctionState_t&) = delete;
    SavedJunctionState_t& operator=(const SavedJunctionState_t&) = delete;
    MDB_work_area_tag_type* w_;
    MDB_rect_type window_;
    std::uint8_t level_;
    mpl::Criteria_t filter_;
};

} // namespace

// Settles on a query line, then compares its points with those of the other lines in the window
// and keeps the meeting point nearest to the position, together with the lines that meet there.
// The low two bits of `kind` choose the query line: 1 the nearest line of road
// `query->roadOffset`, with the others limited to the roads listed in `entries`; 2 the line
// already in `query`; otherwise the nearest line of all.
MDB_status_type MDB_find_junctions(MDB_work_area_tag_type* w, MDB_feature_type* query, MDB_feature_type* other,
                                   const scposn_type* position, std::uint32_t flags, MDB_junction_type* junction,
                                   MDB_junction_entry_type* entries, std::uint32_t capacity, std::uint32_t kind)
{
    // A junction takes the query line and at least one other.
    if (capacity < 2)
        return MDB_not_found;
    const bool crossings = kind & MDB_junction_crossings;
    const std::uint32_t mode = kind & 3;
    const bool listMode = mode == 1;
    SavedJunctionState_t saved{w};
    junction->distance = MDB_none;
    const std::int32_t factor = CosineFactor(position->lat);
    std::vector<std::uint32_t> listed;
    if (listMode) {
        // The caller lists at most as many entries as the array holds.
        const std::uint32_t n = std::min<std::uint32_t>(junction->count, capacity);
        for (std::uint32_t i = 0; i < n; ++i) {
            entries[i].label = entries[i].roadOffset;
            // `entries` is both the input list and the output table, so the road offsets are
            // copied out before results overwrite them.
            listed.push_back(entries[i].roadOffset);
        }
        w->currentLevel = w->tree.lowestLevel;
        w->lineFilter.SetMode(mpl::Criteria_t::Exclude);
        w->lineFilter.Clear();
    }
    const std::uint32_t readFlags = flags | MDB_all_points;
    if (mode == 2) {
        std::uint32_t n = 0;
        const scposn_type* points = PointsOf(query, n);
        MDB_shape_type shape{query->id, points, n, query->oneWay};
        MDB_nearest_type nearest;
        // The given line just has to have a nearest point; the result itself is not used, and the
        // window stays the caller's.
        if (!MDB_nearest_on_polyline(position, factor, nullptr, &shape, &nearest))
            return MDB_not_found;
    } else {
        MDB_nearest_line_type nearest;
        // The road offset is taken now, because the search below reads lines into `query`.
        MDB_line_match_type match{1, query->roadOffset};
        if (auto status =
                MDB_find_nearest_lines(w, position, query, readFlags, &nearest, 1, listMode ? &match : nullptr))
            return status;
        MDB_rect_type narrowed;
        // A junction must lie on the query line, so the other lines matter just where the window
        // and that line's bounds overlap.
        MDB_rect_intersection(&narrowed, &w->window, &query->bounds);
        w->window = narrowed;
    }
    // The query line's points are kept apart: `other` is read into by the walk.
    std::uint32_t queryCount = 0;
    const scposn_type* queryPointsRaw = PointsOf(query, queryCount);
    const std::vector<scposn_type> queryPoints(queryPointsRaw, queryPointsRaw + queryCount);
    std::uint32_t count = 0;
    std::uint32_t junctionIndex = 0;
    MDB_status_type status = MDB_ok;
    for (bool first = true;; first = false) {
        if (!GoOn(w)) {
            status = MDB_stopped;
            break;
        }
        status = first ? MDB_first_line(w, other, readFlags, nullptr) : MDB_next_line(w, other, readFlags, nullptr);
        if (status)
            break;
        if (other->id == query->id)
            continue;
        if (listMode && std::find(listed.begin(), listed.end(), other->roadOffset) == listed.end())
            continue;
        std::uint32_t otherCount = 0;
        const scposn_type* otherPoints = PointsOf(other, otherCount);
        for (std::uint32_t k = 0; k < queryCount; ++k) {
            bool met = false;
            scposn_type point = queryPoints[k];
            std::uint32_t i = 0;
            // Finds the first place where the other line meets query point `k`. The break leaves
            // before `i` is raised, so `i` still names the meeting point for FillEntry.
            for (; i < otherCount && !met; ++i) {
                if (Same(otherPoints[i], queryPoints[k])) {
                    met = true;
                    point = queryPoints[k];
                } else if (crossings && k > 0 && i > 0) {
                    const scposn_type a[2] = {queryPoints[k - 1], queryPoints[k]};
                    const scposn_type b[2] = {otherPoints[i - 1], otherPoints[i]};
                    met = MDB_segments_intersect(a, b, &point) != 0;
                }
                if (met)
                    break;
            }
            // The window shrinks with each nearer junction, so this also drops points that are now
            // too far away.
            if (!met || !Inside(w->window, point))
                continue;
            // The subtraction is unsigned so that it may wrap at the 180 degree meridian:
            // longitudes 0x80000010 and 0x7FFFFFF0 are 0x20 apart, not nearly a full turn.
            const std::uint32_t distance = MDB_scaled_distance(
                static_cast<std::int32_t>(static_cast<std::uint32_t>(point.lon) - position->lon),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(point.lat) - position->lat), factor);
            // A strictly nearer point starts the table afresh: the query line takes entry 0, and
            // lines collected for the former junction are dropped by setting the count to 1.
            if (distance < junction->distance) {
                // The radius is a signed 32-bit value: the distance + 2 is kept inside it.
                MDB_clip_rect_to_radius(&w->window, position, factor,
                                        static_cast<std::int32_t>(std::min<std::uint32_t>(distance, 0x7FFFFFFD) + 2));
                junction->position = point;
                junction->distance = distance;
                MDB_feature_type copy = *query;
                FillEntry(entries[0], &copy, queryPoints.data(), queryCount, k, *position, !listMode);
                junctionIndex = k;
                count = 1;
            }
            // The line that set the junction is its first other line.
            if (distance == junction->distance && k == junctionIndex && count < capacity) {
                FillEntry(entries[count], other, otherPoints, otherCount, i, *position, !listMode);
                ++count;
            }
        }
    }
    if (status != MDB_not_found || count == 0)
        return status == MDB_ok ? MDB_not_found : status;
    // When all entries belong to one road, the point is merely where two of its lines join, so it
    // is no junction. Roads 7 and 7 give MDB_not_found; 7, 7 and 9 are accepted. A query line
    // without a road is accepted too.
    bool ownRoad = entries[0].roadOffset != MDB_none;
    for (std::uint32_t i = 1; i < count && ownRoad; ++i)
        ownRoad = entries[i].roadOffset == entries[0].roadOffset;
    if (ownRoad)
        return MDB_not_found;
    junction->count = static_cast<std::uint16_t>(count);
    // In list mode the labels were not read, and the fields still hold the road offsets written at
    // the start.
    if (listMode)
        for (std::uint32_t i = 0; i < count; ++i)
            entries[i].label = MDB_none;
    // After sorting, the query line is no longer certain to be entry 0.
    std::qsort(entries, count, sizeof(MDB_junction_entry_type), MDB_compare_junctions);
    return MDB_ok;
}

MDB_status_type MDB_find_junctions_ex(MDB_work_area_tag_type* w, MDB_feature_type* query, MDB_feature_type* other,
                                      const scposn_type* position, std::uint32_t flags, MDB_junction_type* junction,
                                      MDB_junction_entry_type* entries, std::uint32_t capacity, std::uint32_t kind)
{
    // A list request takes up to two passes. The first runs without the list at the current level
    // and fills `entries` and `query`; the second uses those roads as its list at the most
    // detailed level. If that level is already current, the first result stands.
    const bool listAsked = (kind & 3) == 1;
    auto status = MDB_find_junctions(w, query, other, position, flags, junction, entries, capacity,
                                     listAsked ? (kind & ~3u) : kind);
    if (listAsked && status == MDB_ok && w->currentLevel != w->tree.lowestLevel && junction->count != 0 &&
        entries[0].roadOffset != MDB_none)
        status = MDB_find_junctions(w, query, other, position, flags, junction, entries, capacity, kind);
    if (status != MDB_ok)
        return status;
    for (std::uint32_t i = 0; i < junction->count; ++i) {
        auto& entry = entries[i];
        if (entry.direction != 1)
            continue;
        // A one-way line is given its direction of arrival at the junction, or its direction of
        // departure when it starts there. With neither neighbour the 1 stays.
        if (entry.before.lat != MDB_no_point_lat)
            entry.direction = static_cast<std::uint8_t>(MDB_segment_direction(&entry.before, &junction->position));
        else if (entry.after.lat != MDB_no_point_lat)
            entry.direction = static_cast<std::uint8_t>(MDB_segment_direction(&junction->position, &entry.after));
    }
    return MDB_ok;
}

// Nearest road point

MDB_status_type MDB_find_nearest_road_point(MDB_work_area_tag_type* w, const scposn_type* position,
                                            MDB_feature_type* line, std::uint32_t flags, MDB_nearest_line_type* result)
{
    const std::uint8_t level = w->currentLevel;
    MDB_select_level(w, 24, 0);
    const std::int32_t factor = CosineFactor(position->lat);
    MDB_road_type road;
    // Must be taken before the walk, which reads the road's segments into `line`.
    road.id = line->roadOffset;
    auto status = MDB_read_net_road(w, &road, false, nullptr, 0);
    *result = MDB_nearest_line_type{};
    // The largest value lets the first measured pair of points win. It is still there afterwards
    // if no segment had two points to measure.
    result->distance = 0xFFFFFFFF;
    std::uint32_t segment = 0;
    const std::uint32_t readFlags = flags | MDB_all_points;
    const bool walked = status == MDB_ok;
    if (walked)
        for (status = MDB_first_road_segment(w, &road, line, readFlags); status == MDB_ok;
             status = MDB_next_road_segment(w, &road, line, readFlags), ++segment) {
            // The loop's step still raises `segment`, so skipped lines keep their place in the
            // count.
            if (!line->points || line->count < 2)
                continue;
            for (std::uint32_t i = 0; i + 1 < line->count; ++i) {
                scposn_type q;
                const auto distance =
                    MDB_nearest_on_segment(&line->points[i], &line->points[i + 1], position, &q, factor);
                if (distance >= result->distance)
                    continue;
                // Here the id is the segment's place along the road, not a line id.
                result->id = segment;
                result->type = line->type;
                result->direction = line->oneWay ? 1 : 10;
                result->start = line->points[i];
                result->end = line->points[i + 1];
                result->pairIndex = static_cast<std::uint16_t>(i);
                result->nearest = q;
                result->distance = distance;
                // 0 means the first point of the segment's line, 2 its last point, 1 anywhere
                // between. With four points, a hit on the last one comes from pair 2, as 2 + 2
                // equals 4.
                result->position = (i == 0 && Same(q, line->points[0]))                     ? 0
                                   : (i + 2 == line->count && Same(q, line->points[i + 1])) ? 2
                                                                                            : 1;
            }
        }
    // Reset before the returns below, as no guard object holds the level here.
    w->currentLevel = level;
    // The walk's end is success; a road that cannot be read, also one that is not there, is not.
    if (!walked)
        return status;
    // For a one-way line the mark is replaced by the direction of the nearest pair, worked out
    // once after the walk instead of at each improvement.
    if (result->direction == 1)
        result->direction = static_cast<std::uint8_t>(MDB_segment_direction(&result->start, &result->end));
    return status == MDB_not_found ? MDB_ok : status;
}
