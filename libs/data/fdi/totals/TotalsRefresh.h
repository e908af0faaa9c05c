#pragma once

#include "fdi/activity/Activity.h"
#include "fdi/course/Course.h"

// Derives the totals of a record afresh from its track, letting what the device reported win. Parts marked
// deleted keep their totals and add to no sum. Nothing here writes to the database.

namespace fdi {

/// The laps first; then the activity, from its segments when it has any and from its laps otherwise.
void RefreshActivityTotals(Activity_t& activity);

void ComputeActivityLapTotals(Activity_t& activity);

/// Needs the totals of the laps.
void ComputeActivityTotalsFromLaps(Activity_t& activity);

/// A segment is the sum of the laps wholly inside it and of the track between them; the activity is the sum of
/// its segments. Needs the totals of the laps.
void ComputeMultisportActivityTotals(Activity_t& activity);

/// The laps, the course and its points.
void RefreshCourseTotals(Course_t& course);

void ComputeCourseLapTotals(Course_t& course);

/// Needs the totals of the laps.
void ComputeCourseTotalsFromLaps(Course_t& course);

/// A course point's totals are its distance and time from the start. It has none when the track has no point
/// at its second.
void ComputeCoursePointTotals(Course_t& course);

/// The same for one point, from the stored track of the course that its row names, which must exist.
void ComputeCoursePointTotalsFromDatabase(CoursePoint_t& point);

/// The stored totals, or empty ones when there is no id or no such row.
Totals_t LoadTotalsOrEmpty(glo::Optional_t<Id_t> totalsTableId);

} // namespace fdi
