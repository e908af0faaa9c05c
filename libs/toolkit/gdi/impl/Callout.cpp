#include "gdi/impl/Callout.h"

#include "glo/Optional.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace gdi {
namespace {

using std::numbers::pi;

/// Pixels between the text and the edge of its box, and between the box and the anchor.
constexpr float TextMargin = 4;
constexpr float AnchorDistance = 25;

constexpr double FirstDirection = pi / 4;
constexpr double DirectionStep = 0.15;

/// Half the angle of the pointer.
constexpr double PointerSpread = 0.12;
/// A pointer flatter than this slope may leave from the left or right side.
constexpr double FlatSlope = 0.4;

/// The sides in clockwise order; each is numbered like the corner at which it starts.
enum Side_t { TopSide, RightSide, BottomSide, LeftSide, SideCount };

struct Pointer_t {
    Side_t side;
    PointF low;  ///< the foot with the smaller coordinate along the side
    PointF high; ///< the other one
    glo::Optional_t<Side_t> cutCorner{};
};

PointF Step(const PointF& from, double direction, double distance)
{
    return {static_cast<float>(from.x + distance * std::cos(direction)),
            static_cast<float>(from.y + distance * std::sin(direction))};
}

bool IsStrictlyInside(const RectF& box, const RectF& bounds)
{
    return box.x > bounds.x && box.y > bounds.y && box.Right() < bounds.Right() && box.Bottom() < bounds.Bottom();
}

/// One of the two edges of the pointer, as a line through the anchor.
struct Ray_t {
    PointF anchor;
    float slope;

    PointF AtX(float x) const { return {x, anchor.y + slope * (x - anchor.x)}; }
    PointF AtY(float y) const { return {anchor.x + (y - anchor.y) / slope, y}; }
};

std::pair<Ray_t, Ray_t> RaysOf(const Callout_t& callout)
{
    return {{callout.anchor, static_cast<float>(std::tan(callout.direction - PointerSpread))},
            {callout.anchor, static_cast<float>(std::tan(callout.direction + PointerSpread))}};
}

bool AnchorIsToTheLeft(const Callout_t& callout)
{
    return std::cos(callout.direction) < 0;
}

float FacingColumn(const Callout_t& callout)
{
    return AnchorIsToTheLeft(callout) ? callout.box.x : callout.box.Right();
}

bool PointsSideways(const Callout_t& callout)
{
    if (std::abs(std::tan(callout.direction)) >= FlatSlope)
        return false;
    const float toTop = callout.box.y - callout.anchor.y;
    const float toBottom = callout.box.Bottom() - callout.anchor.y;
    if (toTop <= 0 && toBottom >= 0)
        return true;

    const auto [first, second] = RaysOf(callout);
    const float firstDrop = first.AtX(FacingColumn(callout)).y - callout.anchor.y;
    const float secondDrop = second.AtX(FacingColumn(callout)).y - callout.anchor.y;
    const float drop = std::abs(firstDrop) < std::abs(secondDrop) ? firstDrop : secondDrop;
    return drop < 0 ? std::abs(toBottom) <= -drop : drop >= std::abs(toTop);
}

/// Moves both feet by the same distance so that they lie between `start` and `end`, the end taking precedence.
void KeepBetween(float& low, float& high, float start, float end)
{
    const float shift = std::min(std::max(start - low, 0.0F), end - high);
    low += shift;
    high += shift;
}

Pointer_t SidewaysPointer(const Callout_t& callout, float cornerSize)
{
    const auto [first, second] = RaysOf(callout);
    Pointer_t pointer{AnchorIsToTheLeft(callout) ? LeftSide : RightSide, first.AtX(FacingColumn(callout)),
                      second.AtX(FacingColumn(callout))};
    if (pointer.low.y > pointer.high.y)
        std::swap(pointer.low, pointer.high);
    KeepBetween(pointer.low.y, pointer.high.y, callout.box.y + cornerSize, callout.box.Bottom() - cornerSize);
    return pointer;
}

Pointer_t UprightPointer(const Callout_t& callout, float cornerSize)
{
    const RectF& box = callout.box;
    const bool below = std::sin(callout.direction) >= 0;
    const float row = below ? box.Bottom() : box.y;
    auto [left, right] = RaysOf(callout);
    if (left.AtY(row).x > right.AtY(row).x)
        std::swap(left, right);

    Pointer_t pointer{below ? BottomSide : TopSide, left.AtY(row), right.AtY(row)};
    if (pointer.low.x < box.x) {
        pointer.low = left.AtX(box.x);
        pointer.cutCorner = below ? LeftSide : TopSide;
    } else if (pointer.high.x > box.Right()) {
        pointer.high = right.AtX(box.Right());
        pointer.cutCorner = below ? BottomSide : RightSide;
    } else {
        KeepBetween(pointer.low.x, pointer.high.x, box.x + cornerSize, box.Right() - cornerSize);
    }
    return pointer;
}

void AppendCorner(PointBuffer_t& outline, const RectF& box, int corner, float radius)
{
    constexpr int pieces = 8;
    const PointF centre = PointBuffer_t::FromRect(box.Inflated(-radius, -radius))[corner];
    for (int piece = 0; piece <= pieces; ++piece)
        outline.push_back(Step(centre, pi + (corner + static_cast<double>(piece) / pieces) * pi / 2, radius));
}

} // namespace

glo::Optional_t<Callout_t> PlaceCallout(const PointF& anchor, const SizeF& textSize, const RectF& bounds,
                                        const std::vector<RectF>& occupied)
{
    const SizeF radii{textSize.width / 2 + TextMargin, textSize.height / 2 + TextMargin};
    for (double direction = FirstDirection; direction < FirstDirection + 2 * pi; direction += DirectionStep) {
        // The centre of the box travels on an ellipse around the anchor.
        const double distance = 1 / std::hypot(std::cos(direction) / (radii.width + AnchorDistance),
                                               std::sin(direction) / (radii.height + AnchorDistance));
        const RectF box = RectF::Around(Step(anchor, direction, -distance), radii);
        const auto overlapsBox = [&](const RectF& other) { return box.Overlaps(other); };
        if (IsStrictlyInside(box, bounds) && std::ranges::none_of(occupied, overlapsBox))
            return Callout_t{anchor, box, {box.x + TextMargin, box.y + TextMargin}, direction};
    }
    return std::nullopt;
}

PointBuffer_t MakeCalloutOutline(const Callout_t& callout, const CalloutStyle_t& style, float cornerRadius)
{
    const Pointer_t pointer = PointsSideways(callout) ? SidewaysPointer(callout, style.cornerSize)
                                                      : UprightPointer(callout, style.cornerSize);
    const PointF tip = Step(callout.anchor, callout.direction, -std::abs(style.leaderOffset));
    const bool ascending = pointer.side == TopSide || pointer.side == RightSide;
    // Corners wider than half the box would run past each other and tie the outline in a knot; a small box gets
    // the roundest corners that it can hold.
    const float radius = std::min({cornerRadius, callout.box.width / 2, callout.box.height / 2});

    PointBuffer_t outline;
    for (int side = TopSide; side < SideCount; ++side) {
        if (pointer.cutCorner != side)
            AppendCorner(outline, callout.box, side, radius);
        if (pointer.side == side)
            outline.insert(outline.end(),
                           {ascending ? pointer.low : pointer.high, tip, ascending ? pointer.high : pointer.low});
    }
    return outline;
}

} // namespace gdi
