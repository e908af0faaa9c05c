#pragma once

#include "fdb/track/FitnessTrack.h"
#include "fds/views/TotalsInfo.h"
#include "glo/AutoPtr.h"

#include <string>
#include <vector>

namespace fds {

/// What the panes show for the selected node. All of it is empty for a workout and for an item that is gone.
struct DataView_t {
    /// Empty for folders and weeks. A course point has the track of its course.
    glo::AutoPtr_t<fdb::FitnessTrack_t> track{};
    /// The node's own row, then those of its parts.
    std::vector<TotalsInfo_t> totals{};
    std::wstring notes{};
};

} // namespace fds
