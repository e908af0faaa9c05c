#include "gdi/impl/Callout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gdi {
namespace {

constexpr double Spread = 0.12;
constexpr float Corner = 10;
constexpr int Leader = 5;

// The box of every case: left 40, top 90, right 80, bottom 120.
constexpr RectF Box{40, 90, 40, 30};

enum CornerAt_t { TopLeft, TopRight, BottomRight, BottomLeft };

struct Case_t {
    std::string name;
    PointF anchor;
    std::vector<PointF> pointer;         ///< base, tip, base, in the order of travel
    std::vector<CornerAt_t> corners;     ///< the rounded corners that the outline keeps
    PointF start{Box.x, Box.y + Corner}; ///< the first point of the outline
};

double DirectionTo(const PointF& anchor)
{
    return std::atan2(anchor.y - (Box.y + Box.height / 2), anchor.x - (Box.x + Box.width / 2));
}

PointF TipOf(const PointF& anchor)
{
    const double direction = DirectionTo(anchor);
    return {static_cast<float>(anchor.x - Leader * std::cos(direction)),
            static_cast<float>(anchor.y - Leader * std::sin(direction))};
}

// Where the edge of the pointer at `angle` from the anchor crosses the row `y` or the column `x`.
float XAt(const PointF& anchor, double angle, float y)
{
    return static_cast<float>(anchor.x + (y - anchor.y) / std::tan(angle));
}

float YAt(const PointF& anchor, double angle, float x)
{
    return static_cast<float>(anchor.y + std::tan(angle) * (x - anchor.x));
}

// Whether an arc of radius `Corner` rounds the corner: some point of the outline lies on the circle round the
// corner's centre, strictly within the corner's quarter.
bool IsRounded(const PointBuffer_t& outline, CornerAt_t corner)
{
    const bool left = corner == TopLeft || corner == BottomLeft;
    const bool top = corner == TopLeft || corner == TopRight;
    const PointF centre{left ? Box.x + Corner : Box.Right() - Corner, top ? Box.y + Corner : Box.Bottom() - Corner};
    return std::ranges::any_of(outline, [&](const PointF& point) {
        const float dx = point.x - centre.x;
        const float dy = point.y - centre.y;
        return std::abs(std::hypot(dx, dy) - Corner) < 0.01F && (left ? dx < -0.5F : dx > 0.5F) &&
               (top ? dy < -0.5F : dy > 0.5F);
    });
}

// How far apart the feet of a pointer from the anchor lie on the column x or the row y.
float SpanAtX(const PointF& anchor, float x)
{
    const double direction = DirectionTo(anchor);
    return std::abs(YAt(anchor, direction + Spread, x) - YAt(anchor, direction - Spread, x));
}

float SpanAtY(const PointF& anchor, float y)
{
    const double direction = DirectionTo(anchor);
    return std::abs(XAt(anchor, direction + Spread, y) - XAt(anchor, direction - Spread, y));
}

// The foot of the pointer's edge that meets the row y further to the left (or the right), where that edge meets the
// column x.
PointF CutFoot(const PointF& anchor, float y, bool left, float x)
{
    const double direction = DirectionTo(anchor);
    const bool first = (XAt(anchor, direction - Spread, y) < XAt(anchor, direction + Spread, y)) == left;
    return {x, YAt(anchor, first ? direction - Spread : direction + Spread, x)};
}

float FarFoot(const PointF& anchor, float y, bool left)
{
    const double direction = DirectionTo(anchor);
    const float a = XAt(anchor, direction - Spread, y);
    const float b = XAt(anchor, direction + Spread, y);
    return left ? std::min(a, b) : std::max(a, b);
}

std::vector<Case_t> Cases()
{
    const std::vector<CornerAt_t> all{TopLeft, TopRight, BottomRight, BottomLeft};
    const PointF right{100, 95};
    const PointF rightWide{200, 105};
    const PointF rightAbove{140, 85};
    const PointF topFarRight{200, 85};
    const PointF left{20, 119};
    const PointF bottom{45, 200};
    const PointF bottomCut{0, 200};
    const PointF topCutRight{140, 0};
    const PointF topCutLeft{0, 0};
    return {
        // Level with the box on the right: the feet are pushed down until they clear the top-right corner.
        {"right", right, {{80, 100}, TipOf(right), {80, 100 + SpanAtX(right, 80)}}, all},
        // Far to the right the feet are 29 apart: pushed down, then up again, the bottom corner wins.
        {"right, wide", rightWide, {{80, 110 - SpanAtX(rightWide, 80)}, TipOf(rightWide), {80, 110}}, all},
        // Above the box and flat enough that the nearer edge of the pointer reaches the right side.
        {"right, anchor above", rightAbove, {{80, 110 - SpanAtX(rightAbove, 80)}, TipOf(rightAbove), {80, 110}}, all},
        // Further off, only the farther edge would reach the right side, and the pointer goes on the top one.
        {"top, anchor far right",
         topFarRight,
         {CutFoot(topFarRight, 90, true, 40), TipOf(topFarRight), {FarFoot(topFarRight, 90, false), 90}},
         {TopRight, BottomRight, BottomLeft},
         CutFoot(topFarRight, 90, true, 40)},
        // On the left the pointer is the last thing drawn, going up the left side.
        {"left", left, {{40, 110}, TipOf(left), {40, 110 - SpanAtX(left, 40)}}, all},
        // Below, near the left end: the feet move right until they clear the bottom-left corner.
        {"bottom", bottom, {{50 + SpanAtY(bottom, 120), 120}, TipOf(bottom), {50, 120}}, all},
        // Below and well to the left the pointer would leave the box: it cuts the bottom-left corner.
        {"bottom, left corner cut",
         bottomCut,
         {{FarFoot(bottomCut, 120, false), 120}, TipOf(bottomCut), CutFoot(bottomCut, 120, true, 40)},
         {TopLeft, TopRight, BottomRight}},
        {"top, right corner cut",
         topCutRight,
         {{FarFoot(topCutRight, 90, true), 90}, TipOf(topCutRight), CutFoot(topCutRight, 90, false, 80)},
         {TopLeft, BottomRight, BottomLeft}},
        // Cutting the top-left corner, the outline starts on the left side at the pointer.
        {"top, left corner cut",
         topCutLeft,
         {CutFoot(topCutLeft, 90, true, 40), TipOf(topCutLeft), {FarFoot(topCutLeft, 90, false), 90}},
         {TopRight, BottomRight, BottomLeft},
         CutFoot(topCutLeft, 90, true, 40)},
    };
}

TEST(CalloutOutline, ThePointerLeavesTheSideFacingTheAnchorAndKeepsClearOfTheCorners)
{
    for (Case_t& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Callout_t callout{c.anchor, Box, {Box.x + 4, Box.y + 4}, DirectionTo(c.anchor)};
        const PointBuffer_t outline =
            MakeCalloutOutline(callout, {.leaderOffset = Leader, .cornerSize = Corner}, Corner);

        const auto tip = std::ranges::find(outline, c.pointer[1]);
        ASSERT_NE(tip, outline.end());
        ASSERT_TRUE(tip != outline.begin() && tip + 1 != outline.end());
        EXPECT_NEAR(tip[-1].x, c.pointer[0].x, 1e-3);
        EXPECT_NEAR(tip[-1].y, c.pointer[0].y, 1e-3);
        EXPECT_NEAR(tip[1].x, c.pointer[2].x, 1e-3);
        EXPECT_NEAR(tip[1].y, c.pointer[2].y, 1e-3);

        for (const CornerAt_t corner : {TopLeft, TopRight, BottomRight, BottomLeft})
            EXPECT_EQ(IsRounded(outline, corner), std::ranges::count(c.corners, corner) == 1) << corner;
        EXPECT_NEAR(outline.front().x, c.start.x, 1e-3);
        EXPECT_NEAR(outline.front().y, c.start.y, 1e-3);

        // Clockwise on the screen, whose y axis points down: the shoelace sum is positive.
        double area = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const PointF& a = outline[i];
            const PointF& b = outline[(i + 1) % outline.size()];
            area += double{a.x} * b.y - double{b.x} * a.y;
        }
        EXPECT_GT(area, 0);
    }
}

} // namespace
} // namespace gdi
