#pragma once

#include "fdb/history/Folder.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <utility>
#include <vector>

namespace fdb {

/// A folder with its subfolders, in memory; `Tree` adds the content. A copy shares the subfolders with its source.
template <class Tree>
class FolderTree_t : public glo::RefCounter_t {
public:
    using Subfolders_t = std::vector<glo::SmartPtr_t<Tree>>;

    const Folder_t& GetFolder() const { return folder_; }
    void SetFolder(Folder_t folder) { folder_ = std::move(folder); }

    /// In the order in which they were added.
    const Subfolders_t& GetSubfolders() const { return subfolders_; }
    void AddSubfolder(Tree subfolder) { subfolders_.push_back(glo::MakeSmart<Tree>(std::move(subfolder))); }

    /// These two compare the names of the folders, ignoring case.
    bool IsBefore(const FolderTree_t& other) const { return folder_.IsBefore(other.folder_); }
    bool HasSameName(const FolderTree_t& other) const { return folder_.HasSameName(other.folder_); }

protected:
    /// This folder, if it has a name, and all items of its subfolders.
    std::size_t CountFolderAndSubfolderItems() const
    {
        std::size_t count = folder_.GetName().empty() ? 0 : 1;
        for (const auto& subfolder : subfolders_)
            count += subfolder->CountItems();
        return count;
    }

    Folder_t folder_;
    Subfolders_t subfolders_;
};

} // namespace fdb
