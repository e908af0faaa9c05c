#pragma once

#include "geo/Box.h"
#include "geo/Polygon.h"
#include "geo/Polyline.h"
#include "glo/RefCounter.h"

#include <span>
#include <vector>

namespace geo {

/// An area of the earth with its bounding box. What lies across the 180-degree meridian is held as a part on each
/// side. Any number of threads may read one region.
class Region_t : public glo::RefCounter_t {
public:
    /// The borders come as values in a vector, not as owned pointers to pairs of a polyline and a flag: the vector
    /// frees them all the same, and the flag has a name.
    struct Border_t {
        /// Closed: it ends with its first position.
        Polyline_t polyline;
        /// False for the border of a hole.
        bool isOutline = true;
    };

    Region_t() = default;
    explicit Region_t(const Box_t& box);
    /// The area inside one outline, each leg of which takes the shorter way round.
    explicit Region_t(std::span<const Position_t> outline);
    Region_t(const Region_t& a, const Region_t& b, ClipOperation_t operation);

    static Region_t Intersection(const Region_t& a, const Region_t& b) { return {a, b, ClipOperation_t::Intersection}; }

    bool IsEmpty() const { return polygon_.IsEmpty(); }
    bool Contains(const Position_t& position) const;
    /// Always up to date.
    const Box_t& GetBounds() const { return bounds_; }
    /// x is the longitude and y the latitude, in semicircles.
    const Polygon_t& GetPolygon() const { return polygon_; }
    std::vector<Border_t> ToPolylines() const;

private:
    void ComputeBounds();

    Polygon_t polygon_;
    Box_t bounds_;
};

} // namespace geo
