#pragma once

#include "fdi/tables/ActivityTables.h"
#include "fdi/tables/UserTables.h"
#include "fdi/totals/TotalsOwner.h"
#include "fdi/track/Track.h"
#include "glo/Optional.h"

#include <utility>
#include <vector>

namespace fdi {

using ActivityLap_t = RowWithTotals_t<ActivityLapData_t>;

/// A leg or a transition of a multisport activity.
struct ActivitySegment_t : RowWithTotals_t<ActivitySegmentData_t> {
    using RowWithTotals_t::RowWithTotals_t;

    void AddLap(ActivityLap_t lap) { laps.push_back(std::move(lap)); }

    glo::Optional_t<Id_t> sportCategoryId; ///< Filled by loading; absent for a transition.
    /// Copies of the activity's laps that lie wholly inside the segment. Filled by loading and never saved.
    std::vector<ActivityLap_t> laps;
};

/// An activity with everything that is stored for it. Its row and track are held by value, as are the rows of its laps
/// and segments, so none can be missing, and its laps and segments are replaced by assigning the vectors.
struct Activity_t : DeviceTotalsOwner_t {
    Activity_t(ActivityData_t activityRow, Track_t activityTrack)
        : row(std::move(activityRow)), track(std::move(activityTrack))
    {
    }

    /// Marks everything that a save would write as unchanged.
    void ClearModified();

    ActivityData_t row;
    Track_t track;
    std::vector<ActivityLap_t> laps;         ///< In time order.
    std::vector<ActivitySegment_t> segments; ///< Empty unless the activity is a multisport one.
    glo::Optional_t<DataSourceData_t> dataSource;
    Id_t sportCategoryId = 0; ///< Filled by loading.
};

} // namespace fdi
