#include "fdi/folders/FolderSubtree.h"

#include "fdi/Connection.h"

namespace fdi {

void FillChildFolderIds(Id_t folderId, SubtreeSeed_t seed)
{
    const auto connection = GetConnection();
    connection->ExecuteScript("create temp table if not exists ChildFolderIds "
                              "( FolderId long, Level int, SeedFolderId long );"
                              "delete from ChildFolderIds;");
    connection->Execute(seed == SubtreeSeed_t::Folder
                            ? "insert into ChildFolderIds values (@ParentId, 0, @ParentId)"
                            : "insert into ChildFolderIds select FolderId, 0, FolderId from Folders "
                              "where ParentId = @ParentId",
                        {{"@ParentId", folderId}});

    // Leaving out the folders listed already ends the levels in a damaged tree whose folders form a loop, which would
    // otherwise gain a level at every pass for ever.
    const auto addLevel =
        connection->CreateQuery("insert into ChildFolderIds (FolderId, Level, SeedFolderId) "
                                "select f.FolderId, @Level, cf.SeedFolderId from Folders f, ChildFolderIds cf "
                                "where f.ParentId = cf.FolderId and cf.Level = @ParentLevel "
                                "and f.FolderId not in (select FolderId from ChildFolderIds)");
    int level = 0;
    do {
        addLevel->Bind({{"@Level", level + 1}, {"@ParentLevel", level}});
        ++level;
    } while (addLevel->Execute() > 0);
}

} // namespace fdi
