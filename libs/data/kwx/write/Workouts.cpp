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

} // namespace

ko2::WorkoutFolder_t MakeWorkoutFolder(const fdb::WorkoutFolder_t& folder, fdb::IncludeSchedule_t& includeSchedule,
                                       ko2::WorkoutList_t& list)
{
    ko2::WorkoutFolder_t element = folder.ToKwx(includeSchedule, list.workouts);
    SeparateSubfolderNames(element);
    return element;
}

ko2::Workouts_t MakeWorkoutFolders(const fdb::WorkoutFolder_t& folder, fdb::IncludeSchedule_t& includeSchedule,
                                   ko2::WorkoutList_t& list)
{
    ko2::Workouts_t top;
    top.running = MakeFolderElement<ko2::WorkoutFolder_t>(strings::Running);
    top.biking = MakeFolderElement<ko2::WorkoutFolder_t>(strings::Biking);
    top.other = MakeWorkoutFolder(folder, includeSchedule, list);
    return top;
}

} // namespace kwx
