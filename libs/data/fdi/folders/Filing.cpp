/*
 * Files activities, courses and workouts in folders by rewriting the rows of each section's link
 * table. The exported functions for single items pick the section and, where they save, the save
 * function. Their work ends in Move, which the default and fallback paths reach once they have
 * settled on a folder. A save and its filing share one outer savepoint. The two week functions act
 * on many activities at once through SQL of their own and do not pass through Move.
 */
#include "fdi/folders/Filing.h"

#include "fdi/Connection.h"
#include "fdi/activity/ActivityQueries.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/database/TempIds.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/folders/InvalidFolderException.h"
#include "fdi/impl/Section.h"
#include "fdi/workout/WorkoutQueries.h"
#include "sql/Savepoint.h"

#include <string>

namespace fdi {
namespace {

using enum SectionType_t;

void Move(SectionType_t type, Id_t itemId, Id_t folderId)
{
    // Callers tell this failure by its type alone and show nothing of it; the message is for the debug log.
    if (!FolderExists(folderId))
        throw InvalidFolderException_t{L"No folder " + std::to_wstring(folderId) + L" to move into"};

    const Section_t& section = GetSection(type);
    const auto connection = GetConnection();
    // The delete and the insert stand or fall together, so that a failed insert does not leave the
    // item without a folder.
    sql::Savepoint_t savepoint{*connection};
    // Built from the same template as the statements, so that the bound name matches whichever id
    // column the section has.
    const std::string itemParameter = section.Sql("@{id}");
    // Clears the item's links to all folders. The insert alone would replace only a row that
    // clashes on a unique key.
    connection->Execute(section.Sql("delete from {links} where {id} = @{id}"), {{itemParameter, itemId}});
    connection->Execute(section.Sql("insert or replace into {links} ( FolderId, {id} )  values ( @FolderId, @{id} )"),
                        {{"@FolderId", folderId}, {itemParameter, itemId}});
    savepoint.Release();
}

void MoveToDefault(SectionType_t type, Id_t itemId)
{
    glo::Optional_t<Id_t> sportId;
    // Only an activity's default folder depends on its sport; for the other sections sportId stays
    // empty.
    if (type == Activities)
        sportId = ActivityDataManager_t::Select(itemId, MustExist)->sportId;
    Move(type, itemId, GetDefaultFolder(type, sportId));
}

void MoveOrDefault(SectionType_t type, Id_t itemId, const glo::Optional_t<Id_t>& folderId, bool allowFallback)
{
    // With folder 7 gone, allowFallback files the item in its default folder; without it, Move
    // throws. No folder at all means the default, whatever the flag.
    if (!folderId || (allowFallback && !FolderExists(*folderId)))
        MoveToDefault(type, itemId);
    else
        Move(type, itemId, *folderId);
}

template <class Record>
void SaveAndFile(SectionType_t type, void (*save)(Record&), Record& record, const glo::Optional_t<Id_t>& folderId)
{
    const auto connection = GetConnection();
    // Move's own savepoint nests in this one, so its release is not final until this one is
    // released too.
    sql::Savepoint_t savepoint{*connection};
    save(record);
    // The id is read only after the save, so that the link names the id that the record then has.
    MoveOrDefault(type, record.row.id, folderId, true);
    savepoint.Release();
}

} // namespace

void MoveActivityToFolder(Id_t activityId, Id_t folderId)
{
    Move(Activities, activityId, folderId);
}

void MoveActivityToDefaultFolder(Id_t activityId)
{
    MoveToDefault(Activities, activityId);
}

void MoveActivityToFolderOrDefault(Id_t activityId, Id_t folderId, bool allowFallback)
{
    MoveOrDefault(Activities, activityId, folderId, allowFallback);
}

void SaveActivityInFolder(Activity_t& activity, Id_t folderId)
{
    SaveAndFile(Activities, SaveActivity, activity, folderId);
}

void SaveActivityInDefaultFolder(Activity_t& activity)
{
    // The empty folder id leads MoveOrDefault straight to the default folder.
    SaveAndFile(Activities, SaveActivity, activity, {});
}

void MoveCourseToFolder(Id_t courseId, Id_t folderId)
{
    Move(Courses, courseId, folderId);
}

void MoveCourseToDefaultFolder(Id_t courseId)
{
    MoveToDefault(Courses, courseId);
}

void MoveCourseToFolderOrDefault(Id_t courseId, Id_t folderId, bool allowFallback)
{
    MoveOrDefault(Courses, courseId, folderId, allowFallback);
}

void SaveCourseInFolder(Course_t& course, Id_t folderId)
{
    SaveAndFile(Courses, SaveCourse, course, folderId);
}

void SaveCourseInDefaultFolder(Course_t& course)
{
    SaveAndFile(Courses, SaveCourse, course, {});
}

void MoveWorkoutToFolder(Id_t workoutId, Id_t folderId)
{
    Move(Workouts, workoutId, folderId);
}

void MoveWorkoutToDefaultFolder(Id_t workoutId)
{
    MoveToDefault(Workouts, workoutId);
}

void MoveWorkoutToFolderOrDefault(Id_t workoutId, Id_t folderId, bool allowFallback)
{
    MoveOrDefault(Workouts, workoutId, folderId, allowFallback);
}

void SaveWorkoutInFolder(Workout_t& workout, Id_t folderId)
{
    SaveAndFile(Workouts, SaveWorkout, workout, folderId);
}

void SaveWorkoutInDefaultFolder(Workout_t& workout)
{
    SaveAndFile(Workouts, SaveWorkout, workout, {});
}

void MoveWeekActivities(Id_t oldFolderId, glo::Time_t fromDate, glo::Time_t toDate, Id_t newFolderId)
{
    const auto connection = GetConnection();
    CreateTempIdsTable(*connection);

    sql::Savepoint_t savepoint{*connection};
    // The ids are gathered first because the delete below removes the very links that tell which
    // activities were in the old folder.
    connection->Execute("insert into TempIdsTable (Id) select a.ActivityId from Activities a, FolderActivities fa "
                        "where a.StartTime between @FromDate and @ToDate and a.ActivityId = fa.ActivityId "
                        "and fa.FolderId = @OldFolderId",
                        {{"@FromDate", fromDate}, {"@ToDate", toDate}, {"@OldFolderId", oldFolderId}});
    // Goes by activity alone, so links to other folders vanish too. If old and new folder are the
    // same, the link is removed here and made again below.
    connection->Execute("delete from FolderActivities  where ActivityId in ( select Id from TempIdsTable )");
    connection->Execute("Insert into FolderActivities (FolderId, ActivityId) select @NewFolderId, Id from TempIdsTable",
                        {{"@NewFolderId", newFolderId}});
    // Ids left behind would be moved along by the next call on this connection.
    connection->Execute("delete from TempIdsTable");
    savepoint.Release();
}

void DeleteWeekActivities(Id_t folderId, glo::Time_t fromDate, glo::Time_t toDate)
{
    // Only activities linked to this very folder match, not those of its sub-folders. If fromDate
    // is after toDate, nothing matches.
    ExecuteInSavepoint("delete from Activities  where StartTime between @FromDate and @ToDate and ActivityId in  "
                       "(Select ActivityId from FolderActivities where FolderId = @FolderId )",
                       {{"@FromDate", fromDate}, {"@ToDate", toDate}, {"@FolderId", folderId}});
}

} // namespace fdi
