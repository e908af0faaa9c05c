#pragma once

#include "fdi/items/FolderItem.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/Time.h"

namespace fdi {

// Every lookup runs on the one shared connection (Connection.h), so none takes a connection of its own. The lookup by
// id and the parent of each kind are a condition on that kind's item source, kept beside the dispatch below rather
// than exported one function each: the trees need only the item of a kind and the path, and an item then reads the
// same whichever road reached it. The path is walked upward in a loop rather than by recursion, which lets it stop
// at a folder seen twice.

/// The item of this type and id, or an empty pointer. A week has no row: it is given by its folder's id and its two
/// dates, which it must have, and is always found. A lap of a multisport activity has the sport of its segment.
glo::AutoPtr_t<FolderItem_t> GetFolderItem(FolderItemType_t type, Id_t id,
                                           const glo::Optional_t<glo::Time_t>& fromDate = {},
                                           const glo::Optional_t<glo::Time_t>& toDate = {});

/// The item's ancestors from the top down, then the item; empty when there is no such item. The root folders of the
/// sections are nobody's ancestors, and a lap of a multisport activity that lies in no segment has none.
FolderItems_t GetFolderItemPath(FolderItemType_t type, Id_t id, const glo::Optional_t<glo::Time_t>& fromDate = {},
                                const glo::Optional_t<glo::Time_t>& toDate = {});

} // namespace fdi
