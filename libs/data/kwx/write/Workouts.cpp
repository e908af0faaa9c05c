#include "kwx/write/Workouts.h"

#include "fdb/workout/collection/WorkoutFolder.h"
#include "kwx/Strings.h"
#include "kwx/impl/FolderElements.h"
#include "kwx_common/Names.h"

#include <string>

namespace kwx {
namespace {

/// The file's schema takes no two subfolders of one name in a folder, and a file that broke it would not read back:
/// the second and later of a name are written as "Sub 2", "Sub 3" and so on.
void SeparateSubfolderNames(ko2::WorkoutFolder_t& folder)
{
    common::UniqueNames_t names{std::wstring::npos};
    for (ko2::WorkoutFolder_t& subfolder : folder.folders) {
        subfolder.name = names.Claim(subfolder.name);
        SeparateSubfolderNames(subfolder);
    }
}

/// Each folder's own workouts share one answer to the schedule question, and its subfolders ask again: an export of
/// the library lets a folder of plans go with its dates and another without them.
ko2::WorkoutFolder_t MakeFolderAskingForItself(const fdb::WorkoutFolder_t& folder, ko2::WorkoutList_t& list)
{
    fdb::IncludeSchedule_t includeSchedule;
    ko2::WorkoutFolder_t element =
        fdb::WorkoutFolder_t{folder.GetName(), folder.GetWorkouts()}.ToKwx(includeSchedule, list.workouts);
    for (const fdb::WorkoutFolder_t& child : folder.GetChildren())
        element.folders.push_back(MakeFolderAskingForItself(child, list));
    return element;
}

} // namespace

ko2::WorkoutFolder_t MakeWorkoutFolder(const fdb::WorkoutFolder_t& folder, fdb::IncludeSchedule_t& includeSchedule,
                                       ko2::WorkoutList_t& list)
{
    ko2::WorkoutFolder_t element = folder.ToKwx(includeSchedule, list.workouts);
    SeparateSubfolderNames(element);
    return element;
}

ko2::Workouts_t MakeWorkoutFolders(const fdb::WorkoutFolder_t& folder, ko2::WorkoutList_t& list)
{
    ko2::Workouts_t top;
    top.running = MakeFolderElement<ko2::WorkoutFolder_t>(strings::Running);
    top.biking = MakeFolderElement<ko2::WorkoutFolder_t>(strings::Biking);
    top.other = MakeFolderAskingForItself(folder, list);
    SeparateSubfolderNames(top.other);
    return top;
}

} // namespace kwx
