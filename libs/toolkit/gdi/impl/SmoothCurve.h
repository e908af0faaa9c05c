#pragma once

#include "gdi_intf/PointBuffer.h"

namespace gdi {

/// A smooth curve through at least two points of growing x, as a polyline within a quarter of a pixel of it (save
/// for segments that would need more than 64 pieces).
/// At each point the curve runs parallel to the line between the two neighbours.
PointBuffer_t MakeSmoothCurve(const PointBuffer_t& points);

} // namespace gdi
