/*
 * Fills a section's table and column names into SQL patterns, and uses them to move collected
 * items to another folder.
 */
#include "fdi/impl/Section.h"

#include "glo/Assert.h"
#include "sql/DatabaseIntf.h"

#include <fmt/format.h>

#include <algorithm>

namespace fdi {

std::string Section_t::Sql(std::string_view pattern) const
{
    // For Courses, "{links}.{id}" becomes "FolderCourses.CourseId"; an unknown name in braces
    // makes fmt throw.
    return fmt::format(fmt::runtime(pattern), fmt::arg("items", itemTable), fmt::arg("links", linkTable),
                       fmt::arg("id", idColumn));
}

void Section_t::RefileCollectedItems(sql::DatabaseIntf_t& connection, Id_t folderId) const
{
    // The old links go first: run after the insert, this delete would take the new ones too.
    connection.Execute(Sql("delete from {links} where {id} in ( select Id from TempIdsTable )"));
    connection.Execute(Sql("insert into {links} (FolderId, {id}) select @NewFolderId, Id from TempIdsTable"),
                       {{"@NewFolderId", folderId}});
    connection.Execute("delete from TempIdsTable");
}

const Section_t& GetSection(SectionType_t type)
{
    const auto section = std::ranges::find(Sections, type, &Section_t::type);
    glo::Assert(section != Sections.end());
    return *section;
}

} // namespace fdi
