/*
 * Reads a folder and all that lies below it into a tree of values. One query form serves all
 * sections, and Fill descends from the root, reading each folder's items and then its sub-folders
 * through a shared walk. GetAllItems later flattens the finished tree without touching the
 * database.
 */
#include "fdi/folders/FolderContents.h"

#include "fdi/impl/FolderWalk.h"
#include "fdi/impl/Section.h"
#include "fdi/tables/FolderTable.h"

namespace fdi {
namespace {

using Folder_t = FolderContents_t::Folder_t;
using Item_t = FolderContents_t::Item_t;

std::string GetItemSql(SectionType_t section)
{
    // Both forms yield the same columns, with NULL for the one that the section lacks, so that
    // Fill reads rows alike for all sections.
    const std::string columns = section == SectionType_t::Activities ? "NULL as ItemName, StartTime as ItemTime"
                                                                     : "Name as ItemName, NULL as ItemTime";
    return GetSection(section).Sql("select {id} as ItemId, " + columns +
                                   " from {links} join {items} using ({id}) where FolderId = @FolderId");
}

void Fill(Folder_t& folder, FolderWalk_t& walk)
{
    // The schema holds an activity's start and a course's or a workout's name NOT NULL, so every item read here has
    // its time or its name and is not checked for one.
    folder.items = walk.ReadItems(folder.folderId, [](const sql::Query_t& row) {
        return Item_t{row.GetInt64("ItemId"), row.GetOptionalTime("ItemTime"), row.GetOptionalWString("ItemName")};
    });
    folder.folders = walk.ReadSubFolders(folder.folderId, [](const sql::Query_t& row) {
        return Folder_t{row.GetInt64("FolderId"), row.GetWString("Name")};
    });
    for (Folder_t& subFolder : folder.folders)
        Fill(subFolder, walk);
}

void CollectItems(const Folder_t& folder, std::vector<Item_t>& items)
{
    // A root with items 1 and 2, a sub-folder with 3 and a folder below that with 4 give 1, 2, 3,
    // 4.
    items.insert(items.end(), folder.items.begin(), folder.items.end());
    for (const Folder_t& subFolder : folder.folders)
        CollectItems(subFolder, items);
}

} // namespace

std::vector<Item_t> FolderContents_t::GetAllItems() const
{
    std::vector<Item_t> items;
    CollectItems(root, items);
    return items;
}

FolderContents_t GetFolderContents(SectionType_t section, Id_t folderId)
{
    FolderWalk_t walk{folderId, GetItemSql(section)};
    FolderContents_t contents{section, {folderId, FolderDataManager_t::GetFolderData(folderId, MustExist)->name}};
    Fill(contents.root, walk);
    return contents;
}

} // namespace fdi
