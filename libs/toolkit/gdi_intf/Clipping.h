#pragma once

#include "gdi_intf/PointBuffer.h"
#include "glo/Optional.h"

namespace gdi {

struct Segment_t {
    PointF from;
    PointF to;
};

/// The part of the segment within the rectangle, all four edges included; nothing when it passes by.
glo::Optional_t<Segment_t> ClipSegment(const RectF& rect, const Segment_t& segment);

/// Appends to `pieces` one buffer for each stretch of the polyline that lies within the rectangle.
void ClipPolyline(const RectF& rect, const PointBuffer_t& points, PointBufferList_t& pieces);

/// Whether the polygon and the rectangle have an area in common.
bool PolygonIntersectsRect(const geo::Polygon_t& polygon, const RectF& rect);

} // namespace gdi
