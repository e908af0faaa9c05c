#pragma once

#include "fdi/tables/Row.h"
#include "glo/Time.h"

// An item that is moved leaves every other folder. The default folder of an activity is that of its sport; courses and
// workouts go to the default of their section. A target that does not exist raises InvalidFolderException_t, except
// where the item may fall back on its default folder. Each operation happens whole or not at all.

namespace fdi {

struct Activity_t;
struct Course_t;
struct Workout_t;

void MoveActivityToFolder(Id_t activityId, Id_t folderId);
void MoveActivityToDefaultFolder(Id_t activityId);
void MoveActivityToFolderOrDefault(Id_t activityId, Id_t folderId, bool allowFallback);
/// Saves and files in one step, falling back on the default folder. So do the other two.
void SaveActivityInFolder(Activity_t& activity, Id_t folderId);
void SaveActivityInDefaultFolder(Activity_t& activity);

void MoveCourseToFolder(Id_t courseId, Id_t folderId);
void MoveCourseToDefaultFolder(Id_t courseId);
void MoveCourseToFolderOrDefault(Id_t courseId, Id_t folderId, bool allowFallback);
void SaveCourseInFolder(Course_t& course, Id_t folderId);
void SaveCourseInDefaultFolder(Course_t& course);

void MoveWorkoutToFolder(Id_t workoutId, Id_t folderId);
void MoveWorkoutToDefaultFolder(Id_t workoutId);
void MoveWorkoutToFolderOrDefault(Id_t workoutId, Id_t folderId, bool allowFallback);
void SaveWorkoutInFolder(Workout_t& workout, Id_t folderId);
void SaveWorkoutInDefaultFolder(Workout_t& workout);

/// Moves the folder's activities that start between the two times, both included. A target that does not exist
/// breaks a foreign key, and so raises sql::SqlException_t.
void MoveWeekActivities(Id_t oldFolderId, glo::Time_t fromDate, glo::Time_t toDate, Id_t newFolderId);
/// Deletes those activities themselves.
void DeleteWeekActivities(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate);

} // namespace fdi
