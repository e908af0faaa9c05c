/*
 * Turns stored folders of activities, courses and workouts into the folder trees of the fdb model.
 * Each public method reads one section's contents from the given folder id and hands the root to a
 * recursive builder. In one pass the builder makes the tree it returns and registers the items it
 * meets in the export data, which is passed down by reference. The finished tree then goes into
 * that same export data.
 */
#include "fds/convert/ConvertFdiToFdb.h"

#include "fdi/activity/ActivityLoading.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/folders/FolderContents.h"
#include "fdi/workout/WorkoutQueries.h"

#include <utility>

namespace fds {
namespace {

using Contents_t = fdi::FolderContents_t;

fdb::BinaryActivitiesFolder_t BuildActivityFolder(const Contents_t::Folder_t& folder, ActivityFolderExportData_t& data)
{
    fdb::BinaryActivitiesFolder_t tree;
    tree.SetFolder(fdb::Folder_t{false, folder.name});
    for (const Contents_t::Item_t& item : folder.items) {
        // AddItem decides whether the item is taken: on false it is neither loaded nor put into
        // the tree. As data is one object at every depth, it meets the items of the whole tree, a
        // folder's own before those of its subfolders.
        if (!data.AddItem(item.itemTime, item.itemId))
            continue;
        // A record that does not load is passed over without ending the export, though AddItem has
        // already run for it.
        if (const auto activity = fdi::LoadActivity(item.itemId))
            tree.AddActivities(ConvertFdiToFdb_t::GetFdbHistory(*activity));
    }
    for (const Contents_t::Folder_t& child : folder.folders)
        tree.AddSubfolder(BuildActivityFolder(child, data));
    return tree;
}

fdb::BinaryCoursesFolder_t BuildCourseFolder(const Contents_t::Folder_t& folder, CourseFolderExportData_t& data)
{
    fdb::BinaryCoursesFolder_t tree;
    tree.SetFolder(fdb::Folder_t{false, folder.name});
    for (const Contents_t::Item_t& item : folder.items) {
        // Courses, like workouts, are registered by name and id, where activities are registered
        // by time and id.
        if (!data.AddItem(item.itemName, item.itemId))
            continue;
        if (const auto course = fdi::LoadCourse(item.itemId))
            tree.AddCourses(ConvertFdiToFdb_t::GetFdbCourseData(*course));
    }
    for (const Contents_t::Folder_t& child : folder.folders)
        tree.AddSubfolder(BuildCourseFolder(child, data));
    return tree;
}

fdb::WorkoutFolder_t BuildWorkoutFolder(const Contents_t::Folder_t& folder, WorkoutFolderExportData_t& data)
{
    fdb::WorkoutFolder_t tree{folder.name};
    for (const Contents_t::Item_t& item : folder.items) {
        if (!data.AddItem(item.itemName, item.itemId))
            continue;
        if (const auto workout = fdi::LoadWorkout(item.itemId))
            tree.AddWorkouts(ConvertFdiToFdb_t::GetFdbWorkoutData(*workout));
    }
    for (const Contents_t::Folder_t& child : folder.folders)
        tree.AddChild(BuildWorkoutFolder(child, data));
    return tree;
}

} // namespace

ActivityFolderExportData_t ConvertFdiToFdb_t::GetFdbActivityFolder(fdi::Id_t folderId)
{
    ActivityFolderExportData_t data;
    const Contents_t contents = fdi::GetFolderContents(fdi::SectionType_t::Activities, folderId);
    // The builder returns before data.folder is assigned, so the tree is complete by then and data
    // has met its items.
    data.folder = glo::MakeAuto<fdb::BinaryActivitiesFolder_t>(BuildActivityFolder(contents.root, data));
    return data;
}

WorkoutFolderExportData_t ConvertFdiToFdb_t::GetFdbWorkoutFolder(fdi::Id_t folderId)
{
    WorkoutFolderExportData_t data;
    const Contents_t contents = fdi::GetFolderContents(fdi::SectionType_t::Workouts, folderId);
    data.folder = glo::MakeAuto<fdb::WorkoutFolder_t>(BuildWorkoutFolder(contents.root, data));
    return data;
}

CourseFolderExportData_t ConvertFdiToFdb_t::GetFdbCourseFolder(fdi::Id_t folderId)
{
    CourseFolderExportData_t data;
    const Contents_t contents = fdi::GetFolderContents(fdi::SectionType_t::Courses, folderId);
    data.folder = glo::MakeAuto<fdb::BinaryCoursesFolder_t>(BuildCourseFolder(contents.root, data));
    return data;
}

} // namespace fds
