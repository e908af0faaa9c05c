/*
 * Joins a folder's row with its total views, which are read only once the row is found.
 */
#include "fdi/folders/FolderDataView.h"

#include "fdi/totals/TotalViewQueries.h"

namespace fdi {

glo::Optional_t<FolderDataView_t> GetFolderDataView(Id_t folderId)
{
    const auto row = FolderDataManager_t::GetFolderData(folderId, AllowMissing);
    if (!row)
        return {};
    return FolderDataView_t{*row, GetFolderTotalViews(folderId)};
}

} // namespace fdi
