#include "fdi/course/Course.h"

#include "glo/Assert.h"

namespace fdi {

void Course_t::ClearModified()
{
    // The data source is a row that other items share; its flag is its own business.
    glo::Assert(totals.IsPresent());
    row.modified = false;
    track.ClearModified();
    ClearTotalsModified();
    for (CourseLap_t& lap : laps)
        lap.ClearModified();
    for (CoursePoint_t& point : coursePoints) {
        point.row.modified = false;
        if (point.totals)
            point.totals->modified = false;
    }
}

} // namespace fdi
