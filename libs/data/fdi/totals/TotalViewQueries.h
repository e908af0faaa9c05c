#pragma once

#include "fdi/totals/TotalView.h"
#include "glo/Time.h"

// The totals of an element, followed by those of its children. An element that does not exist is left out.

namespace fdi {

/// The activity; then its segments if it has any, else its laps, in time order.
TotalViews_t GetActivityTotalViews(Id_t activityId);
/// The lap, which must exist.
TotalViews_t GetActivityLapTotalViews(Id_t activityLapId);
/// The segment; then the laps wholly inside it, in time order.
TotalViews_t GetActivitySegmentTotalViews(Id_t activitySegmentId);
/// The course; then those of its points that have totals, in time order.
TotalViews_t GetCourseTotalViews(Id_t courseId);
/// The point, if it has totals.
TotalViews_t GetCoursePointTotalViews(Id_t coursePointId);

// The totals of groups are never stored but summed on each call, over the members that have totals.

/// The folder with everything below it; each child folder likewise, by name; the weeks of the activities filed in the
/// folder itself, newest first; its courses. A folder or week with nothing to sum is left out.
TotalViews_t GetFolderTotalViews(Id_t folderId);
/// The period, even an empty one; then the activities filed in the folder itself that start in it, newest first.
TotalViews_t GetFolderPeriodTotalViews(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate);

} // namespace fdi
