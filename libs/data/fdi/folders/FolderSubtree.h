#pragma once

#include "fdi/tables/Row.h"

namespace fdi {

/// Where the subtrees of FillChildFolderIds begin.
enum class SubtreeSeed_t { Folder, EachChild };

/// Fills the temporary table ChildFolderIds (FolderId, Level, SeedFolderId) of the shared connection with the seeds, at
/// level 0, and with every folder below them. No folder is listed twice, even in a damaged tree. The table holds until
/// the next call.
void FillChildFolderIds(Id_t folderId, SubtreeSeed_t seed);

} // namespace fdi
