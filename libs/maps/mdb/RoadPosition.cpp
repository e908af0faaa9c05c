#include "mdb/Arith.h"
#include "mdb/Geometry.h"
#include "mdb/Labels.h"
#include "mdb/Numbers.h"
#include "mdb/Roads.h"
#include "mdb/Searches.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint16_t NoStretchLimit = 0x7FFF;

std::int32_t Diff(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::uint32_t Length(const scposn_type& a, const scposn_type& b, std::int32_t factor)
{
    return MDB_scaled_distance(Diff(b.lon, a.lon), Diff(b.lat, a.lat), factor);
}

std::int32_t Heading(const scposn_type& a, const scposn_type& b, std::int32_t factor)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(MDB_atan2(-MDB_mul_q31(factor, Diff(b.lon, a.lon)), Diff(b.lat, a.lat))) -
        0x40000000u);
}

/// The road's vertices in walk order, segment by segment, with their numbering-node marks.
struct Vertex_t {
    scposn_type position;
    bool node = false;
    std::uint32_t segment = 0;
    std::uint32_t index = 0;
    bool lastOfSegment = false;
    std::int32_t factor = 1;
};

MDB_status_type ReadVertices(MDB_work_area_tag_type* w, MDB_road_type* road, MDB_feature_type* line,
                             std::uint32_t flags, bool numbered, std::vector<Vertex_t>& vertices)
{
    // Every point is read, whatever count the caller's flags ask for: distances are measured along all of them.
    const std::uint32_t readFlags = flags | MDB_all_points | (numbered ? MDB_keep_extra_bit : 0);
    std::uint32_t segment = 0;
    bool nodeCarried = false;
    MDB_status_type status = MDB_first_road_segment(w, road, line, readFlags);
    for (; status == MDB_ok; status = MDB_next_road_segment(w, road, line, readFlags), ++segment) {
        std::uint32_t count = line->points ? line->count : 0;
        const scposn_type* points = line->points;
        if (count == 0) {
            count = 1;
            points = &line->first;
        }
        const std::int32_t mark = numbered ? ~1 : ~0;
        const std::int32_t mean =
            static_cast<std::int32_t>((std::int64_t{points[0].lat & mark} + (points[count - 1].lat & mark)) / 2);
        const std::int32_t factor = MDB_cos(mean);
        for (std::uint32_t i = 0; i < count; ++i) {
            Vertex_t v;
            v.node = numbered && (points[i].lat & 1);
            v.position = {points[i].lat & mark, points[i].lon};
            if (i == 0 && nodeCarried)
                v.node = true;
            v.segment = segment;
            v.index = i;
            v.lastOfSegment = i + 1 == count;
            v.factor = factor;
            vertices.push_back(v);
        }
        nodeCarried = vertices.back().node;
    }
    return status == MDB_not_found ? MDB_ok : status;
}

struct Located_t {
    bool found = false;
    bool ranOut = true; ///< the walk went on to the last vertex it was given and would have gone further
    std::uint32_t distance = 0;
    std::uint16_t stretch = 0;
    std::uint32_t stretchLength = 0;
    scposn_type position;
    std::int32_t heading = 0;
    scposn_type pieceStart;
    scposn_type pieceEnd;
};

/// The heading of the piece that arrives at vertex i. For a piece of no length: the next piece of the segment that
/// has a length; at the segment's end, the piece from the nearest earlier vertex that differs, so that the heading
/// stays that of the segment and not of the road beyond its end.
std::int32_t HeadingAt(const std::vector<Vertex_t>& v, std::size_t i)
{
    const auto same = [&](std::size_t a, std::size_t b) {
        return v[a].position.lat == v[b].position.lat && v[a].position.lon == v[b].position.lon;
    };
    if (i > 0 && !same(i, i - 1))
        return Heading(v[i - 1].position, v[i].position, v[i].factor);
    for (std::size_t j = i; j + 1 < v.size() && !v[j].lastOfSegment; ++j)
        if (!same(j + 1, j))
            return Heading(v[j].position, v[j + 1].position, v[j + 1].factor);
    for (std::size_t j = i; j > 0; --j)
        if (!same(j - 1, i))
            return Heading(v[j - 1].position, v[i].position, v[i].factor);
    // A road that begins with a segment of one place: the first piece with a length.
    for (std::size_t j = i; j + 1 < v.size(); ++j)
        if (!same(j + 1, j))
            return Heading(v[j].position, v[j + 1].position, v[j + 1].factor);
    return 0;
}

Located_t Walk(const std::vector<Vertex_t>& v, bool numbered, bool toPosition, const MDB_road_request_type& request)
{
    Located_t result;
    if (v.empty())
        return result;
    const std::uint16_t limit = toPosition ? NoStretchLimit : request.stretch;
    std::uint32_t running = 0;
    std::uint16_t stretch = 0;
    std::size_t foundAt = 0;
    std::size_t reached = 0; ///< the last vertex walked
    // Notes the stretch of what was just found; true when the walk ends with it.
    const auto settle = [&] {
        result.stretch = stretch;
        if (numbered)
            return false;
        // Without numbers the walk ends with the segment of the position.
        std::size_t j = foundAt;
        std::uint32_t to = running;
        while (j + 1 < v.size() && !v[j].lastOfSegment) {
            to += Length(v[j].position, v[j + 1].position, v[j + 1].factor);
            ++j;
        }
        result.stretchLength = to;
        return true;
    };
    for (std::size_t i = 0; i < v.size(); ++i) {
        reached = i;
        if (i > 0)
            running += Length(v[i - 1].position, v[i].position, v[i].factor);
        // A point at a distance is looked for in the piece that arrives at vertex i before a numbering node
        // there starts the next stretch: that piece is the last of the stretch before.
        if (!result.found && !toPosition && (!numbered || stretch == request.stretch) && running >= request.distance) {
            result.found = true;
            result.distance = request.distance;
            const scposn_type& prev = i > 0 ? v[i - 1].position : v[i].position;
            const std::uint32_t piece = i > 0 ? Length(prev, v[i].position, v[i].factor) : 0;
            // A piece of no length reaches the wanted distance only at the first vertex of a stretch, where the
            // distance is 0; it is also no divisor. The move back takes the piece's length in the signed range that
            // the rounding divide works in.
            if (request.distance == 0 || piece == 0) {
                result.position = request.distance == 0 ? prev : v[i].position;
            } else {
                const auto over = static_cast<std::int32_t>(running - request.distance);
                const auto p = static_cast<std::int32_t>(std::min<std::uint32_t>(piece, 0x7FFFFFFF));
                result.position = {
                    Diff(v[i].position.lat, MDB_muldiv_round(over, Diff(v[i].position.lat, prev.lat), p)),
                    Diff(v[i].position.lon, MDB_muldiv_round(over, Diff(v[i].position.lon, prev.lon), p))};
            }
            result.pieceStart = prev;
            result.pieceEnd = piece == 0 && !v[i].lastOfSegment && i + 1 < v.size() ? v[i + 1].position : v[i].position;
            result.heading = HeadingAt(v, i);
            foundAt = i;
            if (settle()) {
                result.ranOut = false;
                return result;
            }
        }
        if (numbered && i > 0 && v[i].node && !v[i].lastOfSegment) {
            // A numbering node ends the stretch before it.
            if (result.found) {
                result.stretchLength = running;
                result.ranOut = false;
                return result;
            }
            ++stretch;
            running = 0;
            if (stretch > limit) {
                result.ranOut = false;
                break;
            }
        }
        if (!result.found && toPosition && (v[i].segment & 0xFFFF) == request.segment &&
            v[i].index == request.pairIndex) {
            result.found = true;
            result.distance = running + Length(v[i].position, request.position, v[i].factor);
            result.position = request.position;
            // The heading is that of the piece the position lies on, from this vertex to the next, the piece that
            // also gives the piece start and end: the piece arriving here would give a bend's heading before it.
            result.heading = i + 1 < v.size() && !v[i].lastOfSegment ? HeadingAt(v, i + 1) : HeadingAt(v, i);
            result.pieceStart = v[i].position;
            result.pieceEnd = i + 1 < v.size() ? v[i + 1].position : v[i].position;
            foundAt = i;
            if (settle()) {
                result.ranOut = false;
                return result;
            }
        }
    }
    if (result.found) {
        result.stretchLength = running;
        return result;
    }
    result.distance = running;
    result.stretchLength = running;
    result.stretch = numbered ? stretch : 0;
    result.position = v[reached].position;
    result.pieceEnd = v[reached].position;
    result.pieceStart = reached > 0 ? v[reached - 1].position : v[reached].position;
    result.heading = HeadingAt(v, reached);
    return result;
}

bool MaskHas(std::uint16_t mask, std::uint32_t index)
{
    return mask == 0x0F || mask == 0xFF || (mask >> index & 1);
}

MDB_status_type HouseNumbers(MDB_work_area_tag_type* w, const MDB_road_type& road, bool toPosition,
                             const MDB_road_request_type& request, MDB_address_type* address)
{
    MDB_number_block_type block;
    // The ZIP and city lists of a packed block are bit streams: `MDB_step_side_item` steps either form, as the
    // plain stepper would the plain lists. The extra entries are plain lists in both forms.
    const auto read = MDB_read_road_numbers(w, &road, &block, road.labelCount, nullptr);
    if (read == MDB_not_found)
        return MDB_ok;
    if (read)
        return read;
    const std::uint32_t s = address->stretch;
    for (std::uint32_t i = 0; i <= s; ++i) {
        if (auto status = MDB_step_side_item(w, &block.zips))
            return status;
        if (auto status = MDB_step_side_item(w, &block.cities))
            return status;
    }
    MDB_side_item_type extraItems[7];
    if (request.extraList)
        for (std::uint32_t e = 0; e < block.extraCount; ++e) {
            auto& item = extraItems[e];
            const auto& entry = block.extras[e];
            item.width = entry.width;
            if (entry.position != MDB_none) {
                item.position = entry.position;
                item.remaining = static_cast<std::uint16_t>(std::min<std::uint32_t>(entry.length, 0xFFFF));
            } else {
                item.single = entry.value;
            }
            for (std::uint32_t i = 0; i <= s; ++i)
                if (auto status = MDB_next_side_item(w, &item))
                    return status;
        }
    auto& first = block.first;
    // The readers count the bytes left in 16 bits, as the stored lists are shorter than 64 KiB.
    MDB_value_run_type trailing;
    trailing.position = block.trailingStart;
    trailing.remaining = static_cast<std::uint16_t>(std::min<std::uint32_t>(block.trailingLength, 0xFFFF));
    for (std::uint32_t i = 0; i <= s; ++i) {
        if (auto status = MDB_next_number_stretch(w, &first, 0))
            return status;
        if (block.trailingStart != MDB_none) {
            if (auto status = MDB_next_value_run(w, &trailing, first.maskWidth))
                return status;
            first.labelMask = static_cast<std::uint16_t>(trailing.value & 0x0F);
        }
    }
    auto& second = block.second;
    const auto hasData = [](const MDB_number_state_type& st) { return st.remaining > 0 || st.buffered > 0; };
    const bool secondStream = hasData(second);
    // A stream that runs out of data sets no changed flag but its end flag, and reads nothing further: each loop
    // over its sub-stretches stops there too, where it would otherwise never end.
    if (secondStream) {
        for (std::uint32_t i = 0; i < s; ++i)
            do {
                if (auto status = MDB_next_number_stretch(w, &second, 1))
                    return status;
            } while (!second.changed && !second.ended);
        const std::uint32_t most = std::max<std::uint32_t>(1, request.subStretches);
        for (std::uint32_t read = 0; read < most; ++read) {
            if (auto status = MDB_next_number_stretch(w, &second, 1))
                return status;
            if (second.changed || second.ended)
                break;
        }
    }
    const auto numbers = [](const MDB_number_state_type& st, int side) {
        return st.start[side] != 0 || st.end[side] != 0;
    };
    // Side B's candidate from the second stream.
    bool candidate = false;
    std::int32_t candidateStart = 0, candidateEnd = 0;
    std::uint8_t candidateStyle = 0, candidateExtra = 0;
    std::uint16_t candidateMask = 0;
    const auto takeCandidate = [&] {
        candidate = true;
        candidateStart = second.start[1];
        candidateEnd = second.end[1];
        candidateStyle = second.style[1];
        candidateExtra = second.extra[1];
        candidateMask = second.labelMask;
    };
    if (secondStream) {
        while (!second.changed && !second.ended && !numbers(second, 0)) {
            if (numbers(second, 1) && !candidate)
                takeCandidate();
            if (auto status = MDB_next_number_stretch(w, &second, 1))
                return status;
        }
        if (numbers(second, 1) && !candidate)
            takeCandidate();
    }
    const std::uint32_t d = address->distance, total = address->stretchLength;
    const auto setSide = [&](int side, bool fromSecond, std::int32_t start, std::int32_t end, std::uint8_t style,
                             std::uint8_t extra, std::uint16_t mask) {
        auto& out = address->sides[side];
        // A point asked for under one of the road's labels keeps that label: where the stream does not number
        // it, the side stays unnumbered rather than taking another label.
        if (!toPosition && !MaskHas(mask, out.labelIndex))
            return;
        out.number = static_cast<std::uint32_t>(MDB_interpolate_number(end, d, total, start, style));
        out.extra = extra;
        if (request.subStretches == 0 && !MaskHas(mask, out.labelIndex))
            for (std::uint32_t l = 0; l < road.labelCount; ++l)
                if (mask >> l & 1) {
                    out.label = road.labels[l];
                    out.labelIndex = static_cast<std::uint8_t>(l);
                    break;
                }
        (void)fromSecond;
    };
    const std::uint32_t indexA = address->sides[0].labelIndex;
    const bool fromSecondA =
        request.subStretches != 0 ||
        (secondStream && numbers(second, 0) &&
         (!numbers(first, 0) || (!MaskHas(first.labelMask, indexA) && MaskHas(second.labelMask, indexA))));
    if (fromSecondA)
        setSide(0, true, second.start[0], second.end[0], second.style[0], second.extra[0], second.labelMask);
    else
        setSide(0, false, first.start[0], first.end[0], first.style[0], first.extra[0], first.labelMask);
    // Only a sub-stretch that numbers side B becomes its candidate: one that just ends the stretch's sub-stretches
    // holds no numbers for it, and side B then keeps those of the first stream.
    if (secondStream && !candidate) {
        while (!second.changed && !second.ended) {
            if (auto status = MDB_next_number_stretch(w, &second, 1))
                return status;
            if (numbers(second, 1)) {
                takeCandidate();
                break;
            }
        }
    }
    const std::uint32_t indexB = address->sides[1].labelIndex;
    const bool fromSecondB = candidate && (request.subStretches != 0 || !numbers(first, 1) ||
                                           (!MaskHas(first.labelMask, indexB) && MaskHas(candidateMask, indexB)));
    if (fromSecondB)
        setSide(1, true, candidateStart, candidateEnd, candidateStyle, candidateExtra, candidateMask);
    else
        setSide(1, false, first.start[1], first.end[1], first.style[1], first.extra[1], first.labelMask);
    for (int side = 0; side < 2; ++side) {
        address->sides[side].zip = block.zips.values[side];
        address->sides[side].city = block.cities.values[side];
    }
    if (request.extraList >= 1 && request.extraList <= block.extraCount) {
        const auto& item = extraItems[request.extraList - 1];
        const bool flag = block.extras[request.extraList - 1].flag;
        // A side without a city (-1) stays without one: shifted, the mark would become a reference.
        for (int side = 0; side < 2; ++side)
            address->sides[side].city =
                item.values[side] == MDB_none || !flag ? item.values[side] : item.values[side] >> 2;
    }
    return MDB_ok;
}

} // namespace

void MDB_init_address_result(MDB_address_type* address)
{
    *address = MDB_address_type{};
    address->stretch = 0;
}

MDB_status_type MDB_locate_on_road(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t flags,
                                   MDB_nearest_line_type* nearest, MDB_address_type* address)
{
    const scposn_type wanted = nearest->nearest;
    if (auto status = MDB_find_nearest_road_point(w, &wanted, line, flags, nearest)) {
        MDB_init_address_result(address);
        return status;
    }
    MDB_road_request_type request;
    request.roadOffset = line->roadOffset;
    request.position = nearest->nearest;
    request.segment = static_cast<std::uint16_t>(nearest->id);
    request.pairIndex = nearest->pairIndex;
    return MDB_walk_road_position(w, line, flags, 1, &request, address);
}

MDB_status_type MDB_walk_road_position(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t flags,
                                       std::uint32_t mode, MDB_road_request_type* request, MDB_address_type* address)
{
    MDB_init_address_result(address);
    if (request->roadOffset == MDB_none)
        return MDB_not_found;
    const bool toPosition = mode != 0;
    const std::uint8_t level = w->currentLevel;
    w->currentLevel = w->tree.lowestLevel;
    MDB_road_type road;
    road.id = request->roadOffset;
    auto status = MDB_read_net_road(w, &road, false, nullptr, 0);
    std::vector<Vertex_t> vertices;
    if (status == MDB_ok) {
        // A road has at most four labels: an index past them names the last slot, and a slot the road does not
        // fill is no label.
        std::uint32_t labelIndex = std::min<std::uint32_t>(request->labelIndex, 3);
        std::uint32_t label = labelIndex < road.labelCount ? road.labels[labelIndex] : MDB_none;
        if (toPosition) {
            // The label to show, chosen among the road's labels and those of its further records; a further
            // record that holds it is the road walked, unless it lacks the address data that the first has.
            std::uint32_t holder = road.id;
            status = MDB_select_road_label(w, &holder, &label, &labelIndex, true, false);
            if (status == MDB_ok && holder != road.id) {
                MDB_road_type later;
                later.id = holder;
                status = MDB_read_net_road(w, &later, false, nullptr, 0);
                if (status == MDB_ok && !later.flags[MDB_road_flag_numbers] && road.flags[MDB_road_flag_numbers]) {
                    holder = road.id;
                    status = MDB_select_road_label(w, &holder, &label, &labelIndex, false, false);
                } else if (status == MDB_ok) {
                    road = later;
                    request->roadOffset = holder;
                }
            }
        }
        for (auto& side : address->sides) {
            side.labelIndex = static_cast<std::uint8_t>(labelIndex);
            side.label = label;
        }
    }
    const bool numbered = status == MDB_ok && road.flags[MDB_road_flag_numbers];
    // The segments are read before the walk, all of them: a segment that fails is an error only when the walk
    // reaches it, and the result then holds what the walk found up to it.
    MDB_status_type segments = MDB_ok;
    if (status == MDB_ok)
        segments = ReadVertices(w, &road, line, flags, numbered, vertices);
    if (status == MDB_ok) {
        const Located_t located = Walk(vertices, numbered, toPosition, *request);
        if (segments != MDB_ok && located.ranOut)
            status = segments;
        address->distance = located.distance;
        address->position = located.position;
        address->heading = located.heading;
        address->stretch = numbered ? located.stretch : (toPosition ? NoStretchLimit : request->stretch);
        if (!located.found && numbered)
            address->stretch = located.stretch;
        else if (!located.found)
            address->stretch = 0;
        address->stretchLength = located.stretchLength;
        address->pieceStart = located.pieceStart;
        address->pieceEnd = located.pieceEnd;
        if (numbered && status == MDB_ok)
            status = HouseNumbers(w, road, toPosition, *request, address);
    }
    w->currentLevel = level;
    return status;
}
