#pragma once

#include "gdi_intf/Geometry.h"

#include <string>
#include <vector>

namespace plt {

/// A tick as it is to be drawn.
struct TickLabel_t {
    float position = 0; ///< the column of the tick on a horizontal axis, its row on a vertical one
    std::wstring text;
    gdi::RectF box;
};

/// The labels that can be shown side by side, where `precedes(a, b)` tells that box a ends before box b begins along
/// the axis. The last label always stays, and otherwise the earlier one wins.
template <typename Precedes>
std::vector<TickLabel_t> WithoutOverlaps(const std::vector<TickLabel_t>& labels, Precedes precedes)
{
    std::vector<TickLabel_t> kept;
    for (const TickLabel_t& label : labels) {
        const bool clearOfPrevious = kept.empty() || precedes(kept.back().box, label.box);
        const bool clearOfLast = &label == &labels.back() || precedes(label.box, labels.back().box);
        if (clearOfPrevious && clearOfLast)
            kept.push_back(label);
    }
    return kept;
}

} // namespace plt
