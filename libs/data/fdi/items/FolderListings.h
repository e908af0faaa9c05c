#pragma once

#include "fdi/items/FolderItem.h"
#include "glo/Time.h"

// The children of one node of a navigation tree. Lists are in no particular order unless they say so, and periods
// include both ends.

namespace fdi {

FolderItems_t GetSubFolderItems(Id_t folderId);
/// The weeks in which at least one activity of the folder starts.
FolderItems_t GetFolderWeekItems(Id_t folderId);
FolderItems_t GetFolderWeekActivityItems(Id_t folderId, glo::Time_t fromTime, glo::Time_t toTime);
/// The activities of any folder that start in the period, each once.
FolderItems_t GetActivityItemsBetween(glo::Time_t fromTime, glo::Time_t toTime);
/// Each with the sport of the activity.
FolderItems_t GetActivityLapItems(Id_t activityId);
/// In time order.
FolderItems_t GetActivitySegmentItems(Id_t activityId);
/// The laps wholly inside the segment, each with its sport.
FolderItems_t GetSegmentLapItems(Id_t activitySegmentId);
FolderItems_t GetFolderCourseItems(Id_t folderId);
FolderItems_t GetCoursePointItems(Id_t courseId);
FolderItems_t GetFolderWorkoutItems(Id_t folderId);

} // namespace fdi
