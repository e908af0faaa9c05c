#pragma once

#include "geo/Circle.h"
#include "geo/Position.h"

#include <cstdint>
#include <span>

namespace geo {

class BoxWithAlt_t;

/// A bounding box in semicircles, edges included.
///
/// Its longitudes run eastward from the west edge to the east edge, so a box whose west is greater than its east
/// lies across the 180-degree meridian. Asking an empty box for an edge, a corner or a size, or expanding it, raises
/// `glo::OutOfRange_t`.
class Box_t {
public:
    struct Size_t {
        std::uint32_t height = 0;
        std::uint32_t width = 0;
    };

    Box_t() = default;
    Box_t(const Position_t& northEast, const Position_t& southWest)
        : empty_{false}, northEast_{northEast}, southWest_{southWest}
    {
    }
    /// The box of a path that takes the shorter way round between neighbours.
    explicit Box_t(std::span<const Position_t> path);
    explicit Box_t(const BoxWithAlt_t& box);
    explicit Box_t(const Circle_t& circle);

    /// Stops at the poles.
    static Box_t FromCenter(const Position_t& center, std::uint32_t halfHeight, std::uint32_t halfWidth);
    static Box_t World();

    bool IsEmpty() const { return empty_; }
    const Position_t& GetNorthEast() const;
    const Position_t& GetSouthWest() const;
    std::int32_t GetNorth() const { return GetNorthEast().GetLatitude(); }
    std::int32_t GetEast() const { return GetNorthEast().GetLongitude(); }
    std::int32_t GetSouth() const { return GetSouthWest().GetLatitude(); }
    std::int32_t GetWest() const { return GetSouthWest().GetLongitude(); }
    std::uint32_t GetWidth() const { return EastwardSpan(GetWest(), GetEast()); }
    std::uint32_t GetHeight() const;
    Size_t GetSize() const { return {GetHeight(), GetWidth()}; }
    Position_t GetCenter() const;

    /// An empty box contains and overlaps nothing.
    bool ContainsLongitude(std::int32_t longitude) const;
    bool Contains(const Position_t& position) const;
    bool OverlapsLongitude(const Box_t& other) const;
    bool Intersects(const Box_t& other) const;

    /// Boxes that lie apart are joined across the narrower gap.
    [[nodiscard]] Box_t Union(const Box_t& other) const;
    /// Boxes that overlap at both ends, round the earth, keep this one's longitudes.
    [[nodiscard]] Box_t Intersection(const Box_t& other) const;
    void Extend(const Box_t& other) { *this = Union(other); }
    /// Moves every edge outward, up to the poles and the full circle.
    void Expand(std::uint32_t latitudeMargin, std::uint32_t longitudeMargin);

    bool operator==(const Box_t&) const = default;

private:
    bool empty_ = true;
    Position_t northEast_;
    Position_t southWest_;
};

} // namespace geo
