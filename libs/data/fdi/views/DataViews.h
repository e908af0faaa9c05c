#pragma once

#include "fdi/activity/ActivityLoading.h"
#include "fdi/tables/ActivityTables.h"
#include "fdi/tables/CourseTables.h"
#include "fdi/tables/FolderTable.h"
#include "fdi/totals/TotalView.h"
#include "fdi/track/Track.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <string>

// What the list, graph and map panes show for the selected element. Each function gives nothing when the element
// does not exist.

namespace fdi {

/// An element's row, the track that belongs to it, and its totals followed by those of its children.
template <class Row>
struct TrackDataView_t {
    Row row;
    Track_t track;
    TotalViews_t totalViews;
};

using ActivityDataView_t = TrackDataView_t<ActivityData_t>;
using CourseDataView_t = TrackDataView_t<CourseData_t>;
/// Its track is that of the whole course.
using CoursePointDataView_t = TrackDataView_t<CoursePointData_t>;
/// Its track, like that of a lap, is a detached copy of the points within its times.
using ActivitySegmentDataView_t = TrackDataView_t<ActivitySegmentData_t>;

struct ActivityLapDataView_t : TrackDataView_t<ActivityLapData_t> {
    LapSport_t sport;
};

struct ActivityWeekDataView_t {
    FolderData_t folder;
    glo::Time_t fromDate;
    glo::Time_t toDate;
    glo::Optional_t<std::wstring> notes;
    TotalViews_t totalViews;
};

glo::Optional_t<ActivityDataView_t> GetActivityDataView(Id_t activityId);
glo::Optional_t<ActivityLapDataView_t> GetActivityLapDataView(Id_t activityLapId);
glo::Optional_t<ActivitySegmentDataView_t> GetActivitySegmentDataView(Id_t activitySegmentId);
glo::Optional_t<ActivityWeekDataView_t> GetActivityWeekDataView(Id_t folderId, glo::Time_t fromDate,
                                                                glo::Time_t toDate);
glo::Optional_t<CourseDataView_t> GetCourseDataView(Id_t courseId);
glo::Optional_t<CoursePointDataView_t> GetCoursePointDataView(Id_t coursePointId);

} // namespace fdi
