#pragma once

#include "gdi_intf/Geometry.h"
#include "gdi_intf/PointBuffer.h"
#include "geo/ScreenRegion.h"
#include "glo/Optional.h"

// Where labels go on the screen: inside the visible part of an area, and along the longest visible piece of a
// line. Screen pixels, y growing downwards; a point lies in a rectangle when x <= px < x + width and likewise in y.
namespace map {

struct Segment_t {
    gdi::PointF from;
    gdi::PointF to;

    bool operator==(const Segment_t&) const = default;
};

/// 8 above the rectangle, else 4 below it; plus 2 right of it, else 1 left of it; 0 inside.
int OutCode(const gdi::PointF& point, const gdi::RectF& rect);

/// Cuts the segment to the rectangle; false when nothing of it lies inside. A segment that only touches a corner
/// becomes that single point. The ends may come back swapped, ordered by x.
bool ClipSegment(Segment_t& segment, const gdi::RectF& rect);

/// The longest visible piece between consecutive points; false when no piece is visible.
bool FindLongestVisibleSegment(const gdi::RectF& rect, const gdi::PointBuffer_t& points, Segment_t& longest);

/// Where an area's label goes: the centre of the visible part of the first shape that gives one, or a point found
/// near it in steps of 5 pixels when the centre lies outside the shape. Absent when no shape is visible.
glo::Optional_t<gdi::PointF> FindAreaLabelAnchor(const gdi::RectF& rect, const gdi::PointBufferList_t& shapes,
                                                 const glo::Optional_t<geo::ScreenRegion_t>& region = {});

} // namespace map
