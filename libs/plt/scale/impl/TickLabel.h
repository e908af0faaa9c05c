#pragma once

#include "gdi/intf/Geometry.h"

#include <string>

namespace plt {

/// A tick as it is to be drawn.
struct TickLabel_t {
    float position = 0; ///< the column of the tick on a horizontal axis, its row on a vertical one
    std::wstring text;
    gdi::RectF box;
};

} // namespace plt
