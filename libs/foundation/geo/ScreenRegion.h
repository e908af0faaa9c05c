#pragma once

#include "geo/Polygon.h"

#include <span>

namespace geo {

struct ScreenPoint_t {
    float x = 0;
    float y = 0;
};

/// x and y are those of the corner where both are least.
struct ScreenRect_t {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const ScreenRect_t&) const = default;
};

/// An area of the screen, in pixels, with its bounding rectangle.
class ScreenRegion_t {
public:
    enum class Rounding_t { None, WholePixels };

    ScreenRegion_t() = default;
    explicit ScreenRegion_t(const ScreenRect_t& rectangle);
    explicit ScreenRegion_t(std::span<const ScreenPoint_t> outline, Rounding_t rounding = Rounding_t::None);
    ScreenRegion_t(const ScreenRegion_t& a, const ScreenRegion_t& b, ClipOperation_t operation);

    ScreenRegion_t Difference(const ScreenRegion_t& other) const { return {*this, other, ClipOperation_t::Difference}; }
    ScreenRegion_t Intersection(const ScreenRegion_t& other) const
    {
        return {*this, other, ClipOperation_t::Intersection};
    }
    void Unite(const ScreenRegion_t& other) { *this = {*this, other, ClipOperation_t::Union}; }
    void Subtract(const ScreenRegion_t& other) { *this = Difference(other); }
    void Intersect(const ScreenRegion_t& other) { *this = Intersection(other); }

    bool IsEmpty() const { return polygon_.IsEmpty(); }
    /// A rectangle's right and bottom edges are inside, its left and top edges are not.
    bool Contains(const ScreenPoint_t& point) const { return polygon_.Contains(point.x, point.y); }
    /// Always up to date; all zero for an empty region.
    const ScreenRect_t& GetBounds() const { return bounds_; }
    const Polygon_t& GetPolygon() const { return polygon_; }

private:
    void ComputeBounds();

    Polygon_t polygon_;
    ScreenRect_t bounds_;
};

} // namespace geo
