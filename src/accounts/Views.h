#pragma once

#include "accounts/TreeNode.h"
#include "fds/nodes/Node.h"

#include <string>

namespace ko {

/// The three navigation trees, numbered as the settings number the layouts.
enum class TreeKind_t { History = 0, Workouts = 1, Courses = 2 };

/// What the account front asks of the main window when the account changes under it. The main window implements it
/// and hands it to `Database_t::SetViews` once its trees exist; until then, and on any thread but the one that set it,
/// the front changes the data alone and tells no one.
///
/// The front calls these on the user-interface thread only, and never while a call of the window into the front is
/// on the stack above a tree's own update, so an implementation may call the front back.
class ViewsIntf_t {
public:
    virtual ~ViewsIntf_t() = default;

    /// Deletes every item of the tree and clears the front's selection (`Database_t::ClearSelectedNode`). The user
    /// is closing; nothing of the tree is shown until `OpenTree`.
    virtual void CloseTree(TreeKind_t tree) = 0;

    /// Fills the tree from its root, selects its first item and reports it through `Database_t::SetSelectedNode`.
    /// A tree that is open closes itself first.
    virtual void OpenTree(TreeKind_t tree) = 0;

    /// Reads the tree again from its root, expanding the items of these nodes so that they stay in sight.
    virtual void RefreshTree(TreeKind_t tree, const fds::NodeSet_t& expand) = 0;

    /// Reads the tree again as `RefreshTree` does, keeping its expanded items and its selection, and expands the
    /// items of these nodes too.
    virtual void RefreshTreeKeepingState(TreeKind_t tree, const fds::NodeSet_t& expand) { RefreshTree(tree, expand); }

    /// Rebuilds the tree with the ancestors of the node expanded (`Database_t::GetAncestorNodes`) and selects the
    /// node's item.
    virtual void ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node) = 0;

    /// The tree of the layout on show reports its selected item again (`Database_t::SetSelectedNode`) and every view
    /// is updated from it.
    virtual void UpdateNodeSelect() = 0;

    /// Switches the program to another user: `Database_t::OpenUser`, then every view and the frame's title and
    /// device box are updated.
    virtual void SelectUser(const std::string& guid) = 0;
};

} // namespace ko
