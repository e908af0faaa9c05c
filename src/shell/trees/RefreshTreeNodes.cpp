/*
 * Reads the open trees that gained a folder again from the root, one after the other, and reports
 * the active tree's selection once at the end.
 */
#include "shell/trees/RefreshTreeNodes.h"

#include "accounts/Database.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"

namespace ko {

void RefreshTreeNodes(const std::map<int, fds::Id_t>& newFolders)
{
    if (!MainFrame_t::Exists())
        return;
    auto& frame = MainFrame_t::Instance();
    for (const auto& [kind, folderId] : newFolders) {
        if (kind < static_cast<int>(TreeKind_t::History) || kind > static_cast<int>(TreeKind_t::Courses))
            continue;
        AbstractTree_t& tree = frame.GetTree(static_cast<TreeKind_t>(kind));
        const TreeNodePtr_t folder = Database_t::Instance().MakeTreeNode(folderId, fds::NodeType_t::Folder);
        if (!tree.IsOpen() || !folder)
            continue;
        // Refresh folds loaded items that are not in `expand`, so the nodes expanded now go in
        // beside the ancestors of the new folder.
        fds::NodeSet_t expand = tree.GetExpandedNodes();
        const fds::NodeSet_t ancestors = Database_t::Instance().GetAncestorNodes(*folder->GetNode());
        expand.insert(ancestors.begin(), ancestors.end());
        tree.Refresh(nullptr, expand);
    }
    frame.GetActiveTree().UpdateNodeSelect();
}

} // namespace ko
