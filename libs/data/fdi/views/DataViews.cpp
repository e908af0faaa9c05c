/*
 * Collects what a pane shows for one element. Each function first selects the element's own row
 * and returns an empty result if there is none, so the track, notes and totals are read only for
 * an element that exists. The parts are then loaded by the same id, except that a course point
 * takes its track from the course its row names.
 */
#include "fdi/views/DataViews.h"

#include "fdi/course/CourseQueries.h"
#include "fdi/folders/Notes.h"
#include "fdi/totals/TotalViewQueries.h"

namespace fdi {

glo::Optional_t<ActivityDataView_t> GetActivityDataView(Id_t activityId)
{
    const auto row = ActivityDataManager_t::Select(activityId, AllowMissing);
    if (!row)
        return {};
    return ActivityDataView_t{*row, LoadActivityTrack(activityId), GetActivityTotalViews(activityId)};
}

glo::Optional_t<ActivityLapDataView_t> GetActivityLapDataView(Id_t activityLapId)
{
    const auto row = ActivityLapDataManager_t::Select(activityLapId, AllowMissing);
    if (!row)
        return {};
    // The inner braces fill the TrackDataView_t base with row, track and totals; the sport is the
    // lap view's own member and comes after them.
    return ActivityLapDataView_t{{*row, LoadLapTrack(activityLapId), GetActivityLapTotalViews(activityLapId)},
                                 GetLapSport(activityLapId)};
}

glo::Optional_t<ActivitySegmentDataView_t> GetActivitySegmentDataView(Id_t activitySegmentId)
{
    const auto row = ActivitySegmentDataManager_t::Select(activitySegmentId, AllowMissing);
    if (!row)
        return {};
    return ActivitySegmentDataView_t{*row, LoadSegmentTrack(activitySegmentId),
                                     GetActivitySegmentTotalViews(activitySegmentId)};
}

glo::Optional_t<ActivityWeekDataView_t> GetActivityWeekDataView(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
{
    const auto folder = FolderDataManager_t::GetFolderData(folderId, AllowMissing);
    if (!folder)
        return {};
    // The folder alone decides whether there is a view: the dates are passed on as given. A week
    // has no track, as it is a period of a folder and not a recorded element.
    return ActivityWeekDataView_t{*folder, fromDate, toDate, GetFolderWeekNotes(folderId, fromDate, toDate),
                                  GetFolderPeriodTotalViews(folderId, fromDate, toDate)};
}

glo::Optional_t<CourseDataView_t> GetCourseDataView(Id_t courseId)
{
    const auto row = CourseDataManager_t::Select(courseId, AllowMissing);
    if (!row)
        return {};
    return CourseDataView_t{*row, LoadCourseTrack(courseId), GetCourseTotalViews(courseId)};
}

glo::Optional_t<CoursePointDataView_t> GetCoursePointDataView(Id_t coursePointId)
{
    const auto row = CoursePointDataManager_t::Select(coursePointId, AllowMissing);
    if (!row)
        return {};
    // The track is looked up by the course id from the row, the totals by the point's own id; the
    // two ids must not be swapped.
    return CoursePointDataView_t{*row, LoadCourseTrack(row->courseId), GetCoursePointTotalViews(coursePointId)};
}

} // namespace fdi
