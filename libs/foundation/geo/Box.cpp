/*
 * Computes bounding boxes on a globe whose longitudes wrap round: from paths, circles and centres,
 * by union and intersection, and by adding margins. MakeBox puts the computed boxes together and
 * stops their latitudes at the poles, while the other helpers choose the west and east edges.
 * Longitudes are compared by how far east one lies of another, not by value, so the 180-degree
 * meridian needs no case of its own. Reading an edge of an empty box throws, so the queries test
 * for emptiness first.
 */
#include "geo/Box.h"

#include "geo/BoxWithAlt.h"
#include "glo/Exception.h"

#include <algorithm>

namespace geo {
namespace {

constexpr std::int64_t FullCircle = std::int64_t{1} << 32;

struct Longitudes_t {
    std::int32_t west;
    std::int32_t east;
};

// Takes 64-bit latitudes so that a caller can add a margin to a 32-bit latitude without overflow
// before the sum is cut off at the poles.
Box_t MakeBox(std::int64_t south, std::int64_t north, const Longitudes_t& longitudes)
{
    const auto clamp = [](std::int64_t latitude) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(latitude, MinLatitude, MaxLatitude));
    };
    return {{clamp(north), longitudes.east}, {clamp(south), longitudes.west}};
}

Box_t BoxOfLeg(const Position_t& from, const Position_t& to)
{
    const std::int32_t a = from.GetLongitude();
    const std::int32_t b = to.GetLongitude();
    const bool eastward = EastwardSpan(a, b) < EastwardSpan(b, a);
    return MakeBox(std::min(from.GetLatitude(), to.GetLatitude()), std::max(from.GetLatitude(), to.GetLatitude()),
                   eastward ? Longitudes_t{a, b} : Longitudes_t{b, a});
}

bool HoldsBothEdges(const Box_t& outer, const Box_t& inner)
{
    return outer.ContainsLongitude(inner.GetWest()) && outer.ContainsLongitude(inner.GetEast());
}

// True for boxes with the same longitudes and for two that together go all the way round, such as
// 0 to 200 and 180 to 20 degrees.
bool HoldEachOthersEdges(const Box_t& a, const Box_t& b)
{
    return HoldsBothEdges(a, b) && HoldsBothEdges(b, a);
}

Longitudes_t UniteLongitudes(const Box_t& a, const Box_t& b)
{
    if (HoldEachOthersEdges(a, b)) {
        const bool same = a.GetWest() == b.GetWest() && a.GetEast() == b.GetEast();
        return same ? Longitudes_t{a.GetWest(), a.GetEast()} : Longitudes_t{MinLongitude, MaxLongitude};
    }
    if (a.OverlapsLongitude(b)) {
        // Each edge comes from the box that reaches farther: with a from 0 to 20 and b from 10 to
        // 30 degrees, a holds b's west but not its east, which gives 0 to 30.
        return {(a.ContainsLongitude(b.GetWest()) ? a : b).GetWest(),
                (a.ContainsLongitude(b.GetEast()) ? a : b).GetEast()};
    }
    if (EastwardSpan(a.GetEast(), b.GetWest()) < EastwardSpan(b.GetEast(), a.GetWest()))
        return {a.GetWest(), b.GetEast()};
    return {b.GetWest(), a.GetEast()};
}

Longitudes_t IntersectLongitudes(const Box_t& a, const Box_t& b)
{
    if (HoldEachOthersEdges(a, b))
        return {a.GetWest(), a.GetEast()};
    return {(a.ContainsLongitude(b.GetWest()) ? b : a).GetWest(), (a.ContainsLongitude(b.GetEast()) ? b : a).GetEast()};
}

/// Edges that reach each other, or pass each other however far, give the full circle: a span can only grow. Counting
/// the edges' wraps past the 180-degree meridian instead would shrink a box grown by half a circle or more, leave a
/// box whose new edges meet exactly with no width at all, and turn a box of no width on the meridian into the full
/// circle however little it grows; the width alone tells when the edges meet.
Longitudes_t ExpandLongitudes(const Box_t& box, std::int64_t margin)
{
    if (box.GetWidth() + 2 * margin < FullCircle)
        return {OffsetLongitude(box.GetWest(), -margin), OffsetLongitude(box.GetEast(), margin)};

    const std::int32_t middle = OffsetLongitude(box.GetWest(), box.GetEast()) / 2;
    const std::int32_t seam = OffsetLongitude(middle, FullCircle / 2);
    // An east edge one unit short of the west makes the width 2^32 - 1, the most that 32 bits
    // hold.
    return {seam, OffsetLongitude(seam, -1)};
}

} // namespace

Box_t::Box_t(std::span<const Position_t> path)
{
    const Position_t* previous = path.data();
    for (const Position_t& position : path) {
        // The first leg joins the first position to itself, and an empty path leaves the box
        // empty. Each later leg shares a position with the box so far, so the union never has to
        // choose a gap: legs 0 to 120, 120 to -120 and -120 to 0 degrees end as the full circle.
        Extend(BoxOfLeg(*previous, position));
        previous = &position;
    }
}

Box_t::Box_t(const BoxWithAlt_t& box)
{
    if (!box.IsEmpty())
        *this = {box.GetNorthEast(), box.GetSouthWest()};
}

Box_t::Box_t(const Circle_t& circle) : Box_t{FromCenter(circle.center, circle.radius, circle.radius)} {}

// The box made is never empty: there is no earlier box here whose emptiness to keep, and every caller asks for the
// area round a point.
Box_t Box_t::FromCenter(const Position_t& center, std::uint32_t halfHeight, std::uint32_t halfWidth)
{
    const std::int64_t latitude = center.GetLatitude();
    const std::int32_t longitude = center.GetLongitude();
    return MakeBox(latitude - halfHeight, latitude + halfHeight,
                   {OffsetLongitude(longitude, -std::int64_t{halfWidth}), OffsetLongitude(longitude, halfWidth)});
}

Box_t Box_t::World()
{
    return MakeBox(MinLatitude, MaxLatitude, {MinLongitude, MaxLongitude});
}

const Position_t& Box_t::GetNorthEast() const
{
    if (empty_)
        throw glo::OutOfRange_t{L"An empty box has no north-east corner"};
    return northEast_;
}

const Position_t& Box_t::GetSouthWest() const
{
    if (empty_)
        throw glo::OutOfRange_t{L"An empty box has no south-west corner"};
    return southWest_;
}

std::uint32_t Box_t::GetHeight() const
{
    return static_cast<std::uint32_t>(std::int64_t{GetNorth()} - GetSouth());
}

Position_t Box_t::GetCenter() const
{
    // Half the width is added to the west edge because the mean of both edges fails across the
    // 180-degree meridian: 170 to -170 degrees has its centre at 180, not 0.
    return {static_cast<std::int32_t>(GetSouth() + GetHeight() / 2), OffsetLongitude(GetWest(), GetWidth() / 2)};
}

bool Box_t::ContainsLongitude(std::int32_t longitude) const
{
    // From 170 to -170 degrees the width is 20: 175 lies 5 east of the west edge and is inside,
    // 160 lies 350 east of it and is not.
    return !empty_ && EastwardSpan(GetWest(), longitude) <= GetWidth();
}

bool Box_t::Contains(const Position_t& position) const
{
    return ContainsLongitude(position.GetLongitude()) && position.GetLatitude() >= GetSouth() &&
           position.GetLatitude() <= GetNorth();
}

bool Box_t::OverlapsLongitude(const Box_t& other) const
{
    return !empty_ && !other.empty_ && (ContainsLongitude(other.GetWest()) || other.ContainsLongitude(GetWest()));
}

bool Box_t::Intersects(const Box_t& other) const
{
    return OverlapsLongitude(other) && GetNorth() >= other.GetSouth() && other.GetNorth() >= GetSouth();
}

Box_t Box_t::Union(const Box_t& other) const
{
    if (empty_ || other.empty_)
        return empty_ ? other : *this;
    return MakeBox(std::min(GetSouth(), other.GetSouth()), std::max(GetNorth(), other.GetNorth()),
                   UniteLongitudes(*this, other));
}

Box_t Box_t::Intersection(const Box_t& other) const
{
    // Boxes that merely touch along an edge do intersect, and give a box without height or width
    // that is still not empty.
    if (!Intersects(other))
        return {};
    return MakeBox(std::max(GetSouth(), other.GetSouth()), std::min(GetNorth(), other.GetNorth()),
                   IntersectLongitudes(*this, other));
}

void Box_t::Expand(std::uint32_t latitudeMargin, std::uint32_t longitudeMargin)
{
    // Widened first, since a signed latitude minus an unsigned 32-bit margin would be computed
    // unsigned and wrap.
    const std::int64_t margin = latitudeMargin;
    *this = MakeBox(GetSouth() - margin, GetNorth() + margin, ExpandLongitudes(*this, longitudeMargin));
}

} // namespace geo
