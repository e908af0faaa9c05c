#pragma once

#include "gdi_intf/Geometry.h"

#include <algorithm>
#include <cmath>

namespace plt {

/// A font size in points for a graph of this size: `smallest` while a side is below 200 pixels, then half a point
/// more for each 100 pixels of the shorter side, up to `largest`.
inline float AutoFontSize(const gdi::SizeF& graphSize, float smallest, float largest)
{
    const float hundreds = std::floor(std::min(graphSize.width, graphSize.height) / 100);
    return std::clamp(smallest + (hundreds - 1) / 2, smallest, largest);
}

} // namespace plt
