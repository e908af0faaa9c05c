#pragma once

#include "accounts/TreeNode.h"
#include "fds/nodes/Node.h"
#include "glo/Time.h"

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

    /// Reads the children of the node's item again, when it is loaded, and expands the items of these nodes below
    /// it. Nothing outside the item changes: the other folders stay open or folded as they were.
    virtual void RefreshNode(TreeKind_t tree, const fds::Node_t& node, const fds::NodeSet_t& expand) = 0;

    /// Selects the node's item among the loaded items below the item of `parent` (anywhere, when empty), and
    /// expands it when asked.
    virtual void SelectNode(TreeKind_t tree, const TreeNodePtr_t& node, const TreeNodePtr_t& parent, bool expand) = 0;

    /// Expands the course's item in the courses tree when it is folded, and selects its point of that time.
    virtual void SelectCoursePoint(const fds::Node_t& course, glo::Time_t pointTime) = 0;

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
