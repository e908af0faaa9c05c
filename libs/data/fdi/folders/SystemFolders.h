#pragma once

#include "fdi/tables/Row.h"
#include "glo/Optional.h"

#include <string>

namespace sql {
class DatabaseIntf_t;
}

namespace fdi {

/// Each section has a folder tree of its own. The numbers are those of the table SectionTypes.
enum class SectionType_t { Courses = 1, Activities = 2, Workouts = 3 };

/// The fixed ids of the system folders. The import folders and the trash are made when first needed.
namespace folder_id {
inline constexpr Id_t MyActivities = 1;
inline constexpr Id_t ImportedActivities = 2;
inline constexpr Id_t ActivityTrash = 3;
inline constexpr Id_t MyCourses = 4;
inline constexpr Id_t ImportedCourses = 5;
inline constexpr Id_t MyWorkouts = 6;
inline constexpr Id_t ImportedWorkouts = 7;
inline constexpr Id_t ExampleWorkouts = 8;
inline constexpr Id_t CoursesRoot = 97;
inline constexpr Id_t ActivitiesRoot = 98;
inline constexpr Id_t WorkoutsRoot = 99;
} // namespace folder_id

Id_t GetSectionRootFolderId(SectionType_t section);

/// In the current language; empty for any other folder.
glo::Optional_t<std::wstring> GetSystemFolderName(const glo::Optional_t<Id_t>& folderId);

/// Makes a system folder unless the current database has it, and returns its id.
Id_t CreateSystemFolder(Id_t folderId);

/// The folders that a new database starts with.
void CreateSystemFolders(sql::DatabaseIntf_t& connection);
/// Sends new items of any sport to "My Activities", "My Courses" and "My Workouts".
void AddDefaultSportFolderMappings(sql::DatabaseIntf_t& connection);
/// Gives the system folders their names in the current language.
void RenameSystemFolders(sql::DatabaseIntf_t& connection);

} // namespace fdi
