/*
 * Looks up and changes folders on the shared connection. Each change runs under a savepoint, so an
 * exception on the way undoes it. Moving and merging first ask RefuseTargetInside, which lists the
 * folder's subtree in the temporary table ChildFolderIds; DeleteFolderTree works from the same
 * table. Each fill empties it first, so nothing may fill it again before its last reader is done.
 */
#include "fdi/folders/FolderQueries.h"

#include "fdi/Connection.h"
#include "fdi/database/TempIds.h"
#include "fdi/folders/FolderSubtree.h"
#include "fdi/folders/InvalidFolderException.h"
#include "fdi/impl/Section.h"
#include "fdi/impl/SelectRows.h"
#include "sql/Savepoint.h"

namespace fdi {
namespace {

/// A folder below itself would form a loop: its tree would hang below no section root, out of every view, and no walk
/// down from it would end.
void RefuseTargetInside(Id_t folderId, Id_t targetId)
{
    // The folder itself is listed at level 0, so the lookup below also catches a target equal to
    // it. With 10 over 11 over 12, moving 10 into 12 lists all three and throws; moving 12 into 10
    // lists only 12 and passes.
    FillChildFolderIds(folderId, SubtreeSeed_t::Folder);
    if (GetConnection()->HasRow("select 1 from ChildFolderIds where FolderId = @FolderId", {{"@FolderId", targetId}}))
        throw InvalidFolderException_t{L"Folder " + std::to_wstring(targetId) + L" is folder " +
                                       std::to_wstring(folderId) + L" or lies inside it"};
}

} // namespace

bool FolderExists(Id_t folderId)
{
    return GetConnection()->HasRow("select FolderId from Folders where FolderId = @FolderId",
                                   {{"@FolderId", folderId}});
}

Id_t EnsureFolderExists(Id_t systemFolderId)
{
    // A missing id must be that of a system folder, since CreateSystemFolder asserts on others.
    return FolderExists(systemFolderId) ? systemFolderId : CreateSystemFolder(systemFolderId);
}

Id_t GetDefaultFolder(SectionType_t section, const glo::Optional_t<Id_t>& sportId)
{
    // The sort key is 0 for the sport's own row and 1 for the row without a sport. With the rows
    // (5, 40) and (NULL, 1), sport 5 gets folder 40 and sport 7 gets folder 1. An absent sport is
    // bound as NULL, which equals nothing, and so leaves the default row.
    return GetConnection()
        ->SelectValue<Id_t>("select FolderId from SportToFolderMapping "
                            "where SectionType = @SectionType and (SportId = @SportId or SportId is null) "
                            "order by SportId is null",
                            {{"@SectionType", section}, {"@SportId", sportId}})
        .GetOr(GetSectionRootFolderId(section));
}

glo::Optional_t<Id_t> FindChildFolderByName(Id_t parentId, const std::wstring& name)
{
    return GetConnection()->SelectValue<Id_t>(
        "select FolderId from Folders where Name = @Name and ParentId = @ParentId",
        {{"@Name", name}, {"@ParentId", parentId}});
}

std::vector<FolderData_t> GetChildFolders(Id_t folderId)
{
    return SelectRows<FolderDataManager_t>("from Folders where ParentId = @FolderId", {{"@FolderId", folderId}});
}

std::vector<FolderData_t> GetSiblingFolders(Id_t folderId)
{
    // A root's parent is NULL, and a comparison with NULL holds for no row, so the other roots are
    // not listed.
    return SelectRows<FolderDataManager_t>("from Folders where FolderId != @FolderId and ParentId = (select ParentId "
                                           "from Folders where FolderId = @FolderId)",
                                           {{"@FolderId", folderId}});
}

Id_t CreateFolder(const std::wstring& name, Id_t parentId, const glo::Optional_t<std::wstring>& notes)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    Id_t folderId = 0;
    connection->ExecuteInsert("insert into Folders (ParentId, Name, Notes) values ( @ParentId, @Name, @Notes )",
                              folderId, {{"@ParentId", parentId}, {"@Name", name}, {"@Notes", notes}});
    savepoint.Release();
    return folderId;
}

void RenameFolder(Id_t folderId, const std::wstring& name)
{
    ExecuteInSavepoint("update Folders set Name = @Name where FolderId = @FolderId",
                       {{"@Name", name}, {"@FolderId", folderId}});
}

void SetFolderParent(Id_t folderId, Id_t parentId)
{
    RefuseTargetInside(folderId, parentId);
    ExecuteInSavepoint("update Folders set ParentId = @ParentId where FolderId = @FolderId",
                       {{"@ParentId", parentId}, {"@FolderId", folderId}});
}

void MergeFolderInto(Id_t sourceId, Id_t targetId, bool deleteSource)
{
    // Has to precede the writes: a target equal to the source could be deleted with it, and one
    // directly below it would become its own parent.
    RefuseTargetInside(sourceId, targetId);
    const auto connection = GetConnection();
    CreateTempIdsTable(*connection);

    sql::Savepoint_t savepoint{*connection};
    for (const Section_t& section : Sections) {
        connection->Execute(
            section.Sql("insert into TempIdsTable (Id) select {id} from {links} where FolderId = @Source"),
            {{"@Source", sourceId}});
        section.RefileCollectedItems(*connection, targetId);
    }
    connection->Execute("update Folders set ParentId = @Target where ParentId = @Source",
                        {{"@Target", targetId}, {"@Source", sourceId}});
    // Comes last because deleting a folder cascades to what it still holds.
    if (deleteSource)
        connection->Execute("delete from Folders where FolderId = @Source", {{"@Source", sourceId}});
    savepoint.Release();
}

void DeleteFolderTree(Id_t folderId)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    FillChildFolderIds(folderId, SubtreeSeed_t::Folder);
    // Items go before the folders, as they are found through the links of the listed folders.
    for (const Section_t& section : Sections) {
        connection->Execute(
            section.Sql("delete from {items} where {id} in "
                        "(select {id} from {links} where FolderId in (select FolderId from ChildFolderIds))"));
    }
    connection->Execute("delete from Folders where FolderId in (select FolderId from ChildFolderIds)");
    savepoint.Release();
}

} // namespace fdi
