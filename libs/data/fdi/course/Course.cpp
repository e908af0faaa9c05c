#include "fdi/course/Course.h"

namespace fdi {

void Course_t::ClearModified()
{
    row.modified = false;
    track.ClearModified();
    ClearTotalsModified();
    if (dataSource)
        dataSource->modified = false;
    for (CourseLap_t& lap : laps)
        lap.ClearModified();
    for (CoursePoint_t& point : coursePoints) {
        point.row.modified = false;
        if (point.totals)
            point.totals->modified = false;
    }
}

} // namespace fdi
