/*
 * Clears the change flags of a loaded activity, going down from its row through each part.
 */
#include "fdi/activity/Activity.h"

namespace fdi {

void Activity_t::ClearModified()
{
    row.modified = false;
    track.ClearModified();
    ClearTotalsModified();
    if (dataSource)
        dataSource->modified = false;
    for (ActivityLap_t& lap : laps)
        lap.ClearModified();
    // The lap copies inside a segment keep their flags.
    for (ActivitySegment_t& segment : segments)
        segment.ClearModified();
}

} // namespace fdi
