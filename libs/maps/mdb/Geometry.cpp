/*
 * Works out distances, sides, directions, crossings and bounding boxes on 32-bit map coordinates,
 * where a full turn of longitude is 2^32 units and the poles lie at latitudes of plus and minus
 * 0x40000000. Longitude differences go through one wrapping subtraction, so segments and
 * rectangles may cross the 180 degree meridian. The polyline measure takes the nearest point from
 * each tested segment, keeps the best and derives the side from it at the end. The rectangle
 * helpers build or narrow the search windows that the measure accepts. The chart record reader
 * stands apart: it decodes fixed byte positions of the label file.
 */
#include "mdb/Geometry.h"

#include "mdb/Arith.h"
#include "mdb/Subdivisions.h"
#include "mdb/impl/Bytes.h"
#include "mpl/Convert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace mdb::impl;

namespace {

// The subtraction wraps modulo 2^32 and is then read as signed, which gives the shorter way round,
// positive to the east. From 0x7FFFFF00 to 0x80000100 it yields 512, although the second value is
// negative as a signed number.
std::int64_t LonDelta(std::int32_t from, std::int32_t to)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

// Twice the signed area of the triangle a, b, p: positive with p left of a to b, 0 on the line.
// With a at the origin, b 10 units east and p 5 units north it is 10 * 5 - 0 = 50. `clearBit`
// drops the node flag from the latitudes, which would otherwise shift a point by one unit.
std::int64_t Cross(const scposn_type& a, const scposn_type& b, const scposn_type& p, bool clearBit)
{
    const auto lat = [&](std::int32_t v) { return std::int64_t{clearBit ? (v & ~1) : v}; };
    const std::int64_t abLon = LonDelta(a.lon, b.lon), abLat = lat(b.lat) - lat(a.lat);
    const std::int64_t apLon = LonDelta(a.lon, p.lon), apLat = lat(p.lat) - lat(a.lat);
    return abLon * apLat - abLat * apLon;
}

// Corners are given as north, east, south, west. The box spans the shorter way between the two
// longitudes, so its west may be numerically greater than its east.
MDB_rect_type Box(const scposn_type& a, const scposn_type& b)
{
    const bool eastward = LonDelta(a.lon, b.lon) >= 0;
    return {std::max(a.lat, b.lat), eastward ? b.lon : a.lon, std::min(a.lat, b.lat), eastward ? a.lon : b.lon};
}

// Rounds half up to a multiple of 256: 383 becomes 256 and 384 becomes 512. The cast to 32 bits
// also wraps a longitude that has passed the 180 degree meridian.
std::int32_t RoundTo256(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v + 128) & ~0xFFu);
}

// The unsigned difference stays right for a rectangle across the meridian, where east is less than
// west as signed numbers.
std::uint32_t Span(const MDB_rect_type& r)
{
    return static_cast<std::uint32_t>(r.east) - static_cast<std::uint32_t>(r.west);
}

} // namespace

std::uint32_t MDB_scaled_distance(std::int32_t dlon, std::int32_t dlat, std::int32_t factor)
{
    // The factor is a Q31 fraction: with 0x40000000, one half, a longitude difference of 1000
    // counts as 500.
    const std::int64_t scaled = (std::llabs(dlon) * std::int64_t{factor}) >> 31;
    // Each square can reach 2^62, so the sum can reach 2^63, which only the unsigned type holds.
    const std::uint64_t sum =
        static_cast<std::uint64_t>(std::int64_t{dlat} * dlat) + static_cast<std::uint64_t>(scaled * scaled);
    return MDB_isqrt64(sum);
}

std::uint32_t MDB_point_side(const scposn_type* start, const scposn_type* end, const scposn_type* point)
{
    return Cross(*start, *end, *point, false) <= 0 ? 1 : 0;
}

std::uint32_t MDB_segment_direction(const scposn_type* start, const scposn_type* end)
{
    const std::int64_t dlat = std::int64_t{end->lat} - start->lat;
    const std::int32_t mean = static_cast<std::int32_t>((std::int64_t{start->lat} + end->lat) / 2);
    const std::int64_t dlon = (LonDelta(start->lon, end->lon) * MDB_cos(mean)) >> 31;
    if (dlat == 0 && dlon == 0)
        return 1;
    // Latitudes of a sound map lie within a quarter turn, so dlat fits in 31 bits; the clamp only keeps a damaged
    // point's difference from wrapping into the opposite direction.
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -0x7FFFFFFF, 0x7FFFFFFF));
    };
    const auto angle = static_cast<std::uint32_t>(MDB_atan2(clamp(dlat), clamp(-dlon)));
    // Sectors from north toward west: north, north-west, west, south-west, south, south-east, east, north-east.
    static constexpr std::uint32_t Codes[8] = {2, 9, 8, 7, 6, 5, 4, 3};
    // Adding half a sector (0x10000000) centres the sectors on their directions before the top
    // three bits pick one. Due east has the angle 0xC0000000, which gives 0xD0000000, index 6 and
    // code 4.
    return Codes[((angle + 0x10000000u) >> 29) & 7];
}

std::uint32_t MDB_nearest_on_polyline(const scposn_type* point, std::int32_t factor, const MDB_rect_type* window,
                                      const MDB_shape_type* shape, MDB_nearest_type* result)
{
    *result = MDB_nearest_type{};
    result->id = shape->id;
    // For a one-way line, 1 stands for a direction not yet found, since that is also the code of a
    // segment without length.
    result->direction = shape->oneWay ? 1 : 10;
    bool measured = false;
    for (std::uint32_t i = 0; i + 1 < shape->count; ++i) {
        const auto& a = shape->points[i];
        const auto& b = shape->points[i + 1];
        if (window) {
            const auto box = Box(a, b);
            if (!MDB_rects_meet(&box, window))
                continue;
        }
        scposn_type nearest;
        const auto distance = MDB_nearest_on_segment(&a, &b, point, &nearest, factor);
        // A tie keeps the earlier segment. The flag lets the first measured segment in whatever
        // its distance, even one equal to the initial 0xFFFFFFFF.
        if (measured && distance >= result->distance)
            continue;
        measured = true;
        result->distance = distance;
        result->start = a;
        result->end = b;
        result->segment = i;
        result->nearest = nearest;
        // Only the outer ends of the line count as start or end; a nearest point on an inner
        // vertex gets position 1.
        const bool atStart = i == 0 && nearest.lat == a.lat && nearest.lon == a.lon;
        const bool atEnd = i + 2 == shape->count && nearest.lat == b.lat && nearest.lon == b.lon;
        result->position = atStart ? 0 : atEnd ? 2 : 1;
        // Taken once: a later, nearer segment replaces the fields above but not a direction
        // already found.
        if (result->direction == 1) {
            const auto direction = MDB_segment_direction(&a, &b);
            if (direction != 1)
                result->direction = static_cast<std::uint8_t>(direction);
        }
    }
    if (!measured)
        return 0;
    result->side = static_cast<std::uint8_t>(MDB_point_side(&result->start, &result->end, point));
    return 1;
}

std::uint32_t MDB_segments_intersect(const scposn_type a[2], const scposn_type b[2], scposn_type* crossing)
{
    // This value is one unit south of the south pole, so no real crossing can have it. It is set
    // first so that the early returns leave it in place; the longitude is not touched by them.
    crossing->lat = static_cast<std::int32_t>(0xBFFFFFFF);
    const auto boxA = Box(a[0], a[1]);
    const auto boxB = Box(b[0], b[1]);
    if (!MDB_rects_meet(&boxA, &boxB))
        return 0;
    const auto same = [](const scposn_type& p, const scposn_type& q) {
        return (p.lat & ~1) == (q.lat & ~1) && p.lon == q.lon;
    };
    if (same(a[0], b[0]) || same(a[0], b[1]) || same(a[1], b[0]))
        return 0;
    const std::int64_t a0 = Cross(b[0], b[1], a[0], true), a1 = Cross(b[0], b[1], a[1], true);
    const std::int64_t c1 = Cross(a[0], a[1], b[0], true), c2 = Cross(a[0], a[1], b[1], true);
    // Zero counts as a side of its own, so a segment that ends on the other's line still passes;
    // segments on one common line were turned away by the two tests before.
    const auto opposite = [](std::int64_t p, std::int64_t q) { return (p == 0) != (q == 0) || (p < 0) != (q < 0); };
    if ((a0 == 0 && a1 == 0) || (c1 == 0 && c2 == 0) || !opposite(a0, a1) || !opposite(c1, c2))
        return 0;
    // t along B: |c1| / (|c1| + |c2|), halved together until the sum fits in 31 bits.
    std::uint64_t p = static_cast<std::uint64_t>(std::llabs(c1)), q = static_cast<std::uint64_t>(std::llabs(c2));
    // Halving both keeps their ratio. With 300 and 100 no halving is needed and t is 0.75 in Q31,
    // three quarters of the way from b[0] to b[1].
    while (p + q > 0x7FFFFFFF) {
        p >>= 1;
        q >>= 1;
    }
    // The opposite sides make p + q at least 1; the test only keeps the divide safe.
    const std::int32_t t = p + q == 0 ? 0 : MDB_div_q31(static_cast<std::int32_t>(p), static_cast<std::int32_t>(p + q));
    const std::int64_t dlat = std::int64_t{b[1].lat & ~1} - (b[0].lat & ~1);
    const std::int64_t dlon = LonDelta(b[0].lon, b[1].lon);
    crossing->lat = RoundTo256((b[0].lat & ~1) + ((dlat * t) >> 31));
    crossing->lon = RoundTo256(b[0].lon + ((dlon * t) >> 31));
    return 1;
}

void MDB_clip_rect_to_radius(MDB_rect_type* rectangle, const scposn_type* point, std::int32_t factor,
                             std::int32_t radius)
{
    // The window only ever narrows: its own edges stay where they lie inside the radius's box, so a search that
    // clips to its best distance never reaches past the window its caller gave. A radius too wide for a box of
    // longitudes (or a factor of a latitude past a pole) leaves the window as it is, its latitudes too.
    if (std::int64_t{radius} >= ((std::int64_t{0x3FFFFFFF} * factor) >> 31) || factor <= 0)
        return;
    const auto south =
        static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{point->lat} - radius, -0x40000000));
    const auto north = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{point->lat} + radius, 0x40000000));
    // Turns the radius back into longitude units: at a factor of one half, a radius of 1000
    // reaches 2000 units to each side.
    const std::int32_t half = MDB_div_q31(radius, factor);
    const MDB_rect_type box{north, static_cast<std::int32_t>(static_cast<std::uint32_t>(point->lon) + half), south,
                            static_cast<std::int32_t>(static_cast<std::uint32_t>(point->lon) - half)};
    MDB_rect_type clipped;
    MDB_rect_intersection(&clipped, rectangle, &box);
    *rectangle = clipped;
}

// Meaningful only for rectangles that meet; disjoint latitudes come out with north below south.
// The result is built in a local, so `out` may be one of the inputs.
void MDB_rect_intersection(MDB_rect_type* out, const MDB_rect_type* a, const MDB_rect_type* b)
{
    const MDB_rect_type& wide = Span(*a) >= Span(*b) ? *a : *b;
    const MDB_rect_type& narrow = &wide == a ? *b : *a;
    // Longitudes are compared by their distance east of the wider rectangle's west edge, which
    // this base maps to the lowest signed value. For a west of 0x70000000 and an east of
    // 0x90000000, 0x80000000 maps to -0x70000000 and the east edge to -0x60000000, so the point is
    // inside.
    const std::uint32_t base = static_cast<std::uint32_t>(wide.west) - 0x80000000u;
    const auto rel = [&](std::int32_t lon) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) - base);
    };
    MDB_rect_type r;
    r.north = std::min(a->north, b->north);
    r.south = std::max(a->south, b->south);
    r.west = rel(narrow.west) >= rel(wide.west) && rel(narrow.west) <= rel(wide.east) ? narrow.west : wide.west;
    r.east = rel(narrow.east) <= rel(wide.east) ? narrow.east : wide.east;
    *out = r;
}

// An edge moves when the point lies beyond it by the shorter way round. This holds as long as the
// rectangle, with the point included, stays narrower than half a turn.
void MDB_rect_extend(MDB_rect_type* rectangle, const scposn_type* point)
{
    if (LonDelta(rectangle->east, point->lon) >= 0)
        rectangle->east = point->lon;
    if (LonDelta(point->lon, rectangle->west) >= 0)
        rectangle->west = point->lon;
    rectangle->north = std::max(rectangle->north, point->lat);
    rectangle->south = std::min(rectangle->south, point->lat);
}

void MDB_rect_around_segment(const scposn_type* a, const scposn_type* b, std::int32_t width, MDB_rect_type* out)
{
    *out = Box(*a, *b);
    const std::int32_t mean = static_cast<std::int32_t>((std::int64_t{a->lat} + b->lat) / 2);
    std::int32_t factor = MDB_cos(mean);
    // The factor divides the longitude extent further down, so it must not be 0.
    if (factor == 0)
        factor = 1;
    const std::int64_t dlat = std::int64_t{b->lat} - a->lat;
    const std::int64_t dlon = LonDelta(a->lon, b->lon);
    const std::uint32_t length =
        MDB_scaled_distance(static_cast<std::int32_t>(dlon), static_cast<std::int32_t>(dlat), factor);
    // An ellipse needs a major axis longer than the distance between its foci; otherwise the
    // segment's box, already in `out`, stands.
    if (width <= 0 || length >= static_cast<std::uint32_t>(width))
        return;
    // Half extents of the ellipse's box, from its semi-axes and the segment's direction. The box is only a search
    // bound, so it is worked out in floating point: it differs from a fixed-point one by a unit at most.
    const double major = width / 2.0;
    // Half the other leg of a right triangle with the width as hypotenuse: width 500 and length
    // 300 give 400, so 200 beside a `major` of 250. Below 256 units the segment has no dependable
    // direction and the shape is taken as a circle.
    const double minor = length < 256 ? major : MDB_cathetus(width, static_cast<std::int32_t>(length)) / 2.0;
    const double scaledLon = static_cast<double>((dlon * factor) >> 31);
    const double cosine = length < 256 ? 1.0 : scaledLon / length;
    const double sine = length < 256 ? 0.0 : static_cast<double>(dlat) / length;
    const double halfLon = std::sqrt(major * major * cosine * cosine + minor * minor * sine * sine);
    const double halfLat = std::sqrt(major * major * sine * sine + minor * minor * cosine * cosine);
    const std::int64_t midLat = (std::int64_t{a->lat} + b->lat) / 2;
    // Half the wrapped difference is added to one end, because a plain mean of two longitudes on
    // either side of the meridian would land on the opposite side of the globe.
    const std::int64_t midLon = a->lon + dlon / 2;
    // The divide saturates as the engine's does: near a pole the box takes in every longitude rather than wrap.
    const std::int64_t lonHalf = MDB_div_q31(static_cast<std::int32_t>(std::lround(halfLon)), factor);
    // A box beyond a pole would wrap round to the other one; it stops at the pole instead.
    out->north =
        static_cast<std::int32_t>(std::min<std::int64_t>(midLat + static_cast<std::int64_t>(halfLat), 0x40000000));
    out->south =
        static_cast<std::int32_t>(std::max<std::int64_t>(midLat - static_cast<std::int64_t>(halfLat), -0x40000000));
    out->east = static_cast<std::int32_t>(static_cast<std::uint32_t>(midLon + lonHalf));
    out->west = static_cast<std::int32_t>(static_cast<std::uint32_t>(midLon - lonHalf));
}

void MDB_rects_intersect(const MDB_rect_type* a, const MDB_rect_type* b, std::uint8_t* flag)
{
    *flag = MDB_rects_meet(a, b) ? 1 : 0;
}

MDB_status_type MDB_read_chart_record(MDB_work_area_tag_type* w, MDB_chart_record_type* record)
{
    const auto& chart = w->label.later[2]; // header offset 208
    // Numbers start at 1. The division rounds down, so an incomplete record at the section's end
    // is not reachable.
    if (record->number == 0 || chart.recordSize == 0 || record->number > chart.length / chart.recordSize)
        return MDB_not_found;
    // The buffer ends with the last field decoded (bytes 43 to 45). A shorter record leaves its
    // missing fields 0, and the surplus of a longer one is not read.
    std::uint8_t r[46] = {};
    const std::uint32_t size = std::min<std::uint32_t>(chart.recordSize, sizeof r);
    if (auto status = ReadAt(w->label.file, w->label.base,
                             chart.offset + std::uint64_t{record->number - 1} * chart.recordSize, r, size))
        return status;
    // Bits 2 and 3 select the class: 0, 1 and 2 become 0, 2 and 4, while 3 leaves `chartClass` as
    // the caller had it. A first byte of 0x09 gives class 4 and kind 1.
    const std::uint32_t classCode = r[0] >> 2 & 3;
    if (classCode < 3)
        record->chartClass = static_cast<std::uint8_t>(classCode * 2);
    record->kind = r[0] & 3;
    record->byte42 = r[42];
    record->labels[0] = U24(r + 1) & 0x3FFFFF;
    record->labels[1] = U24(r + 4) & 0x3FFFFF;
    for (int i = 0; i < 6; ++i)
        record->coordinates[i] = Coordinate24(r + 7 + 3 * i);
    record->value25 = U32(r + 25);
    record->moreLabels[0] = U24(r + 29) & 0x3FFFFF;
    record->moreLabels[1] = U24(r + 32) & 0x3FFFFF;
    // A date is 16 bits, with the year in the low 12 and the month in the top 4: 0x57E4 is month 5
    // of 2020. No day is stored, hence the fixed 1 for the first two dates.
    const auto date = [&](std::size_t at, std::uint8_t& month, std::uint16_t& year) {
        const std::uint32_t v = U16(r + at);
        year = static_cast<std::uint16_t>(v & 0xFFF);
        month = static_cast<std::uint8_t>(v >> 12);
    };
    date(35, record->month1, record->year1);
    record->day1 = 1;
    date(37, record->month2, record->year2);
    record->day2 = 1;
    date(39, record->month3, record->year3);
    record->count = static_cast<std::uint16_t>(r[41] + ((chart.flags & 1) ? 1 : 0));
    record->value43 = U24(r + 43);
    return MDB_ok;
}

geo::Box_t MDB_projector_box(const MDB_projector_type* projector)
{
    return geo::Box_t{mpl::ToPosition(projector->northEast), mpl::ToPosition(projector->southWest)};
}
