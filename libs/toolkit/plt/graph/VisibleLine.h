#pragma once

#include "gdi_intf/PointBuffer.h"

namespace plt {

/// A line that looks like `points` within the area, however many they are, with a number of points that depends only
/// on its width. Of the points that follow each other in one narrow column, or on one side of the area, it keeps the
/// highest, the lowest and those at the ends.
gdi::PointBuffer_t ReduceToVisible(const gdi::PointBuffer_t& points, const gdi::RectF& area);

} // namespace plt
