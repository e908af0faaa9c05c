#pragma once

#include "gdi_intf/PointBuffer.h"

namespace gdi {

/// A smooth curve through at least two points of growing x, as a polyline within a quarter of a pixel of it.
/// At each point the curve runs parallel to the line between the two neighbours.
PointBuffer_t MakeSmoothCurve(const PointBuffer_t& points);

} // namespace gdi
