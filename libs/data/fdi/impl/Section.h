#pragma once

#include "fdi/folders/SystemFolders.h"
#include "fdi/tables/Row.h"

#include <array>
#include <string>
#include <string_view>

namespace sql {
class DatabaseIntf_t;
}

namespace fdi {

/// Where the items of a section are kept and filed.
struct Section_t {
    SectionType_t type;
    Id_t rootFolderId;
    std::string_view itemTable;
    std::string_view linkTable;
    std::string_view idColumn;

    /// The statement with "{items}", "{links}" and "{id}" replaced by this section's names.
    std::string Sql(std::string_view pattern) const;

    /// Files the items whose ids are in TempIdsTable in the folder and nowhere else, then empties that table.
    void RefileCollectedItems(sql::DatabaseIntf_t& connection, Id_t folderId) const;
};

inline constexpr std::array Sections{
    Section_t{SectionType_t::Courses, folder_id::CoursesRoot, "Courses", "FolderCourses", "CourseId"},
    Section_t{SectionType_t::Activities, folder_id::ActivitiesRoot, "Activities", "FolderActivities", "ActivityId"},
    Section_t{SectionType_t::Workouts, folder_id::WorkoutsRoot, "Workouts", "FolderWorkouts", "WorkoutId"},
};

const Section_t& GetSection(SectionType_t type);

} // namespace fdi
