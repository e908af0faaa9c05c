#pragma once

#include "fdi/Connection.h"
#include "fdi/tables/Row.h"
#include "glo/AutoPtr.h"

#include <string_view>

namespace fdi {

/// Reads a folder tree with two statements, prepared once. Each list is read to its end before it is handed back, so
/// the caller may descend into it.
class FolderWalk_t {
public:
    /// `itemSql` selects the items of the folder @FolderId.
    FolderWalk_t(Id_t topFolderId, std::string_view itemSql)
        : topFolderId_(topFolderId),
          // A folder has one parent, so the only loop that a walk can meet in a damaged tree leads through its top.
          subFolders_(connection_->CreateQuery(
              "select FolderId, Name from Folders where ParentId = @FolderId and FolderId <> @TopFolderId")),
          items_(connection_->CreateQuery(itemSql))
    {
    }

    /// `read` is given rows with the columns FolderId and Name.
    template <class Reader>
    auto ReadSubFolders(Id_t folderId, Reader read)
    {
        subFolders_->Bind({{"@FolderId", folderId}, {"@TopFolderId", topFolderId_}});
        return subFolders_->ReadAll(read);
    }

    template <class Reader>
    auto ReadItems(Id_t folderId, Reader read)
    {
        items_->Bind("@FolderId", folderId);
        return items_->ReadAll(read);
    }

private:
    glo::SmartPtr_t<sql::DatabaseIntf_t> connection_ = GetConnection();
    Id_t topFolderId_;
    glo::AutoPtr_t<sql::Query_t> subFolders_;
    glo::AutoPtr_t<sql::Query_t> items_;
};

} // namespace fdi
