#pragma once

#include <algorithm>
#include <limits>

// The plane of all drawing: y grows downward, and the unit is the pixel unless a transform is in force.
namespace gdi {

struct PointF {
    float x = 0;
    float y = 0;

    bool operator==(const PointF&) const = default;
};

struct SizeF {
    float width = 0;
    float height = 0;

    bool operator==(const SizeF&) const = default;
};

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static constexpr RectF FromEdges(float left, float top, float right, float bottom)
    {
        return {left, top, right - left, bottom - top};
    }
    static constexpr RectF At(const PointF& topLeft, const SizeF& size)
    {
        return {topLeft.x, topLeft.y, size.width, size.height};
    }
    static constexpr RectF Around(const PointF& centre, const SizeF& radii)
    {
        return {centre.x - radii.width, centre.y - radii.height, 2 * radii.width, 2 * radii.height};
    }

    constexpr float Right() const { return x + width; }
    constexpr float Bottom() const { return y + height; }
    constexpr PointF TopLeft() const { return {x, y}; }
    constexpr PointF Centre() const { return {x + width / 2, y + height / 2}; }
    constexpr SizeF Size() const { return {width, height}; }

    /// True when the rectangle encloses no area.
    constexpr bool IsEmpty() const
    {
        constexpr float nothing = std::numeric_limits<float>::epsilon();
        return width <= nothing || height <= nothing;
    }

    /// The left and top edges belong to the rectangle, the right and bottom edges do not.
    constexpr bool Contains(const PointF& point) const
    {
        return point.x >= x && point.x < Right() && point.y >= y && point.y < Bottom();
    }

    /// Rectangles that only touch do not overlap.
    constexpr bool Overlaps(const RectF& other) const { return !Intersected(other).IsEmpty(); }

    /// The common part; it has no width or no height when there is none.
    constexpr RectF Intersected(const RectF& other) const
    {
        const float left = std::max(x, other.x);
        const float top = std::max(y, other.y);
        return FromEdges(left, top, std::clamp(other.Right(), left, std::max(left, Right())),
                         std::clamp(other.Bottom(), top, std::max(top, Bottom())));
    }

    /// Grown by `dx` on the left and on the right, and by `dy` above and below.
    constexpr RectF Inflated(float dx, float dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
    constexpr RectF Translated(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    constexpr RectF Scaled(float factor) const { return {x * factor, y * factor, width * factor, height * factor}; }

    /// The same area with neither side negative.
    constexpr RectF Normalized() const
    {
        return FromEdges(std::min(x, Right()), std::min(y, Bottom()), std::max(x, Right()), std::max(y, Bottom()));
    }

    bool operator==(const RectF&) const = default;
};

} // namespace gdi
