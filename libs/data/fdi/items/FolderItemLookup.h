#pragma once

#include "fdi/items/FolderItem.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/Time.h"

namespace fdi {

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
