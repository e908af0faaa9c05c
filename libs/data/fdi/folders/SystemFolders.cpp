/*
 * Keeps the fixed folders in one table and creates, names and renames their database rows from it.
 * CreateSystemFolder makes a single folder on the shared connection, under a savepoint. The
 * functions that are given a connection open no savepoint, so whether their steps stand or fall
 * together is up to the caller. For a new database, CreateSystemFolders goes before
 * AddDefaultSportFolderMappings, whose rows name its folders.
 */
#include "fdi/folders/SystemFolders.h"

#include "fdi/Connection.h"
#include "fdi/Strings.h"
#include "fdi/impl/Section.h"
#include "glo/Assert.h"
#include "glo/win/ResourceString.h"
#include "sql/Savepoint.h"

#include <algorithm>
#include <array>
#include <utility>

namespace fdi {
namespace {

using namespace folder_id;

// Marks a root in the table below. No folder has this id, and it is stored as NULL.
constexpr Id_t NoParent = 0;

struct SystemFolder_t {
    Id_t id;
    Id_t parentId;
    win::String_t name;
};

// A system folder without an entry here could not be created, as InsertSystemFolder would assert,
// and RenameSystemFolders would leave its name alone.
constexpr auto SystemFolders = std::to_array<SystemFolder_t>({
    {CoursesRoot, NoParent, strings::Courses},
    {ActivitiesRoot, NoParent, strings::Activities},
    {WorkoutsRoot, NoParent, strings::Workouts},
    {MyActivities, ActivitiesRoot, strings::MyActivities},
    {ImportedActivities, ActivitiesRoot, strings::ImportedActivities},
    {ActivityTrash, ActivitiesRoot, strings::ActivityTrash},
    {MyCourses, CoursesRoot, strings::MyCourses},
    {ImportedCourses, CoursesRoot, strings::ImportedCourses},
    {MyWorkouts, WorkoutsRoot, strings::MyWorkouts},
    {ImportedWorkouts, WorkoutsRoot, strings::ImportedWorkouts},
    {ExampleWorkouts, WorkoutsRoot, strings::ExampleWorkouts},
});

const SystemFolder_t* FindSystemFolder(Id_t folderId)
{
    const auto folder = std::ranges::find(SystemFolders, folderId, &SystemFolder_t::id);
    return folder == SystemFolders.end() ? nullptr : &*folder;
}

void InsertSystemFolder(sql::DatabaseIntf_t& connection, Id_t folderId)
{
    // The parent comes from the table: ImportedCourses, 5, goes below 97, while CoursesRoot, 97,
    // gets NULL.
    const SystemFolder_t* folder = FindSystemFolder(folderId);
    glo::Assert(folder != nullptr);
    // Replacing a folder that is there would cascade to everything in it.
    connection.Execute("insert or ignore into Folders ( FolderId, ParentId, Name, IsSystemDefined ) "
                       "values (@FolderId, @ParentId, @Name, 1)",
                       {{"@FolderId", folderId},
                        {"@ParentId", folder->parentId == NoParent ? sql::Value_t{} : folder->parentId},
                        {"@Name", GetSystemFolderName(folderId)}});
}

} // namespace

Id_t GetSectionRootFolderId(SectionType_t section)
{
    return GetSection(section).rootFolderId;
}

glo::Optional_t<std::wstring> GetSystemFolderName(const glo::Optional_t<Id_t>& folderId)
{
    if (const SystemFolder_t* folder = folderId ? FindSystemFolder(*folderId) : nullptr)
        return win::ResourceString_t{folder->name}.GetText();
    return {};
}

Id_t CreateSystemFolder(Id_t folderId)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    InsertSystemFolder(*connection, folderId);
    savepoint.Release();
    return folderId;
}

void CreateSystemFolders(sql::DatabaseIntf_t& connection)
{
    // The roots lead the list so that a parent is there before its children.
    for (const Id_t id :
         {CoursesRoot, ActivitiesRoot, WorkoutsRoot, MyActivities, MyCourses, MyWorkouts, ExampleWorkouts})
        InsertSystemFolder(connection, id);
}

void AddDefaultSportFolderMappings(sql::DatabaseIntf_t& connection)
{
    using enum SectionType_t;
    // The first pair is spelled out to give the list its element type, which the bare braces after
    // it then take.
    for (const auto& [folderId, section] :
         {std::pair{MyActivities, Activities}, {MyCourses, Courses}, {MyWorkouts, Workouts}}) {
        // The NULL sport marks the row that GetDefaultFolder falls back on when a sport has none
        // of its own. Rows already there are not looked for, so a second run would try to insert
        // them again.
        connection.Execute("insert into SportToFolderMapping (SportId, FolderId, SectionType ) "
                           "values ( NULL, @FolderId, @SectionType )",
                           {{"@FolderId", folderId}, {"@SectionType", section}});
    }
}

void RenameSystemFolders(sql::DatabaseIntf_t& connection)
{
    // Goes by the rows that exist, so an import folder not yet made stays unmade. A name that
    // RenameFolder gave to a system folder is replaced here.
    for (const Id_t folderId :
         connection.SelectValues<Id_t>("select FolderId from Folders where IsSystemDefined = 1")) {
        if (const auto name = GetSystemFolderName(folderId)) {
            // Every opening runs this: a name that is right already is not written again.
            connection.Execute("Update Folders set Name = @Name where FolderId = @FolderId and Name <> @Name",
                               {{"@Name", name}, {"@FolderId", folderId}});
        }
    }
}

} // namespace fdi
