#pragma once

#include "fdi/folders/SystemFolders.h"
#include "fdi/tables/FolderTable.h"
#include "glo/Optional.h"

#include <string>
#include <vector>

// Each change here happens whole or not at all. Lists come in no particular order.

namespace fdi {

bool FolderExists(Id_t folderId);
/// Makes a missing system folder again. Returns its argument.
Id_t EnsureFolderExists(Id_t systemFolderId);
/// The folder that receives new items: the sport's own, else the section's default, else the section's root.
Id_t GetDefaultFolder(SectionType_t section, const glo::Optional_t<Id_t>& sportId);

/// Names are compared exactly, case included.
glo::Optional_t<Id_t> FindChildFolderByName(Id_t parentId, const std::wstring& name);
std::vector<FolderData_t> GetChildFolders(Id_t folderId);
/// The other children of the folder's parent; a root has none.
std::vector<FolderData_t> GetSiblingFolders(Id_t folderId);

Id_t CreateFolder(const std::wstring& name, Id_t parentId, const glo::Optional_t<std::wstring>& notes = {});
void RenameFolder(Id_t folderId, const std::wstring& name);
/// Throws InvalidFolderException_t when the new parent is the folder itself or lies below it.
void SetFolderParent(Id_t folderId, Id_t parentId);
/// Moves the items and the sub-folders of the source into the target; sub-folders of the same name stay apart. Throws
/// InvalidFolderException_t when the target is the source or lies below it.
void MergeFolderInto(Id_t sourceId, Id_t targetId, bool deleteSource);
/// Deletes the folder, the folders below it, and the items filed in any of them.
void DeleteFolderTree(Id_t folderId);

} // namespace fdi
