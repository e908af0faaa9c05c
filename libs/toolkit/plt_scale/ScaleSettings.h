#pragma once

#include "gdi_intf/Color.h"
#include "gdi_intf/FontSpec.h"

#include <string>

namespace plt {

/// The look of an axis. The defaults are those of the activity graphs.
struct ScaleSettings_t {
    std::wstring title{};
    int densityAdjust = 0; ///< tick intervals per 350 pixels, beyond the usual six; above -6
    float tickLength = 5;
    gdi::Color axisColour{};
    float lineWidth = 2;
    gdi::Color textColour{};
    gdi::FontSpec_t font{};
    bool showLabels = true;
    bool showTitle = true;
    bool autoFontSize = true;      ///< the size of the font follows the size of the graph
    bool labelsTakeNoRoom = false; ///< the labels lie over the plot instead of beside it
    bool endLabelsInside = false;  ///< the first and last labels do not reach past the ends of the axis
    float minimumThickness = 0;
    double bottomMargin = 0.1; ///< room that a vertical axis leaves below its data, as a share of their range
    double topMargin = 0.1;    ///< the same above

    bool operator==(const ScaleSettings_t&) const = default;
};

} // namespace plt
