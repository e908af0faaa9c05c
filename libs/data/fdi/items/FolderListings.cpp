#include "fdi/items/FolderListings.h"

#include "fdi/Connection.h"
#include "fdi/impl/ItemSource.h"
#include "fdi/impl/SqlFragments.h"

#include <cstdint>

namespace fdi {

FolderItems_t GetSubFolderItems(Id_t folderId)
{
    return sources::Folders().List("f.ParentId = @Id", {{"@Id", folderId}});
}

FolderItems_t GetFolderWeekItems(Id_t folderId)
{
    // A folder of fewer activities than the history has weeks, as each imported file's is, is listed from its
    // activities; asking every week for one of them would read the whole history for each such folder.
    if (*GetConnection()->SelectValue<std::int64_t>(
            "select count(*) < (select count(*) from FolderWeeks) from "
            "(select 1 from FolderActivities where FolderId = @Id limit (select count(*) from FolderWeeks))",
            {{"@Id", folderId}}))
        return sources::Weeks().List("fa.FolderId = @Id", {{"@Id", folderId}});
    // Driven by the weeks, each asking the index of start times for one activity of the folder: a folder may hold
    // the whole history, and has far fewer weeks than activities. Weeks neither overlap nor leave gaps that hold
    // activities, so that this finds the weeks that the activities' own weeks would.
    return sources::FolderWeeks().List(
        "f.FolderId = @Id and exists (select 1 from Activities a where a.StartTime between w.FromDate and w.ToDate and "
        "exists (select 1 from FolderActivities where FolderId = @Id and ActivityId = a.ActivityId))",
        {{"@Id", folderId}});
}

FolderItems_t GetFolderWeekActivityItems(Id_t folderId, glo::Time_t fromTime, glo::Time_t toTime)
{
    return sources::Activities().List(fragments::InFolderPeriod,
                                      {{"@FromDate", fromTime}, {"@ToDate", toTime}, {"@FolderId", folderId}});
}

FolderItems_t GetActivityItemsBetween(glo::Time_t fromTime, glo::Time_t toTime)
{
    return sources::Activities().List("a.StartTime between @FromTime and @ToTime and "
                                      "exists (select 1 from FolderActivities where ActivityId = a.ActivityId)",
                                      {{"@FromTime", fromTime}, {"@ToTime", toTime}});
}

FolderItems_t GetActivityLapItems(Id_t activityId)
{
    return sources::ActivityLaps().List("lap.ActivityId = @Id", {{"@Id", activityId}});
}

FolderItems_t GetActivitySegmentItems(Id_t activityId)
{
    return sources::Segments().List("seg.ActivityId = @Id order by seg.StartTime", {{"@Id", activityId}});
}

FolderItems_t GetSegmentLapItems(Id_t activitySegmentId)
{
    // The view already holds only laps of the segment's own activity; naming that activity as well lets the search
    // start from the index of its laps, where the source alone would look at every lap of the history.
    return sources::SegmentLaps().List(
        "seg.ActivitySegmentId = @Id and "
        "lap.ActivityId = (select ActivityId from ActivitySegments where ActivitySegmentId = @Id)",
        {{"@Id", activitySegmentId}});
}

FolderItems_t GetFolderCourseItems(Id_t folderId)
{
    return sources::Courses().List("c.CourseId in (select CourseId from FolderCourses where FolderId = @Id)",
                                   {{"@Id", folderId}});
}

FolderItems_t GetCoursePointItems(Id_t courseId)
{
    return sources::CoursePoints().List("CourseId = @Id", {{"@Id", courseId}});
}

FolderItems_t GetFolderWorkoutItems(Id_t folderId)
{
    return sources::Workouts().List("w.WorkoutId in (select WorkoutId from FolderWorkouts where FolderId = @Id)",
                                    {{"@Id", folderId}});
}

} // namespace fdi
