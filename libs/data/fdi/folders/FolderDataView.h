#pragma once

#include "fdi/tables/FolderTable.h"
#include "fdi/totals/TotalView.h"
#include "glo/Optional.h"

namespace fdi {

/// What is shown for a selected folder.
struct FolderDataView_t {
    FolderData_t row;
    TotalViews_t totalViews;
};

/// Nothing when there is no such folder.
glo::Optional_t<FolderDataView_t> GetFolderDataView(Id_t folderId);

} // namespace fdi
