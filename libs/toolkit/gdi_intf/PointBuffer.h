#pragma once

#include "gdi_intf/Geometry.h"

#include <vector>

namespace geo {
class Polygon_t;
}

namespace gdi {

/// A polyline, or a polygon whose closing edge is implied.
class PointBuffer_t : public std::vector<PointF> {
public:
    using vector::vector;

    /// The four corners, clockwise on the screen from the top left.
    static PointBuffer_t FromRect(const RectF& rect);

    /// Drops each inner point whose triangle with the last point kept and the next one has an area below
    /// `tolerance`. The ends always stay.
    void Thin(float tolerance);
};

/// The pieces of a polyline, or the contours of a shape.
class PointBufferList_t : public std::vector<PointBuffer_t> {
public:
    using vector::vector;

    /// One buffer for each contour. Which of them are holes is left to the fill rule of the renderer.
    static PointBufferList_t FromPolygon(const geo::Polygon_t& polygon);

    /// Appends an empty buffer. The reference holds until the list next changes.
    PointBuffer_t& AddBuffer() { return emplace_back(); }
    void RemoveLastBuffer() { pop_back(); }
};

/// A polygon whose one contour is the rectangle.
geo::Polygon_t MakeRectPolygon(const RectF& rect);

} // namespace gdi
