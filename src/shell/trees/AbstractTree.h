#pragma once

#include "accounts/TreeNode.h"
#include "accounts/Views.h"
#include "afx/core/Guard.h"
#include "fds/nodes/Node.h"
#include "glo/Hook.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace ko {

/// An item of a navigation tree, which stands for its node. An item whose children are not loaded yet has none, and
/// shows the arrow of a folder that holds something until they are read (`HasUnloadedChildren`).
///
/// Until it is given its own, it shows the node's name, the icon of its kind and the name of its type as its tool tip,
/// which it takes when they are first asked for: a folder may hold years of weeks, of which the tree paints a
/// screenful, and naming a week formats two dates.
class TreeItem_t : public QTreeWidgetItem {
public:
    explicit TreeItem_t(TreeNodePtr_t node) : node_(std::move(node)) {}

    const TreeNodePtr_t& GetTreeNode() const { return node_; }
    void SetTreeNode(TreeNodePtr_t node) { node_ = std::move(node); }

    /// Whether its node holds children that are not read into the tree yet; they are read when it is expanded.
    bool HasUnloadedChildren() const { return childIndicatorPolicy() == ShowIndicator; }
    /// Shows the arrow without children, for children to be read when it is expanded.
    void SetChildrenUnloaded() { setChildIndicatorPolicy(ShowIndicator); }
    /// Its children are those read, and it shows an arrow only while it has some.
    void SetChildrenLoaded() { setChildIndicatorPolicy(DontShowIndicatorWhenChildless); }

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    /// What it takes from its node, as bits.
    enum Shown_t : unsigned { Nothing = 0, Label = 1, Icon = 2, Type = 4 };

    /// What the role is of those shown from the node; `Nothing` once it has been given its own.
    Shown_t ShownFromNode(int column, int role) const;

    TreeNodePtr_t node_;
    unsigned ownRoles_ = Nothing;
    /// The name shown and the icon, once they have been asked for.
    mutable glo::Optional_t<QString> nodeName_;
    mutable glo::Optional_t<QVariant> icon_;
};

/// A navigation tree of the open account: folders and what they hold, read from the account front a level at a
/// time as the user expands them. Its selected item is the front's selection while its layout is on show.
///
/// User-interface thread only. Whatever an operation reads from the store may throw sql::SqlException_t.
class AbstractTree_t : public afx::Guarded_t<QTreeWidget> {
public:
    AbstractTree_t(const char* name, TreeKind_t kind);

    TreeKind_t GetKind() const { return kind_; }
    bool IsOpen() const { return open_; }

    /// Fills the tree from its root and selects the first item, which it reports to the front from the event loop,
    /// unless another has been selected by then. A tree that is open closes first.
    void OpenTree();
    /// Deletes every item and clears the front's selection. Nothing when the tree is closed.
    void CloseTree();

    /// Reads the children of `parent` (the root when null) again, keeping the items of nodes that are still there.
    /// An item whose node is in `expand` is expanded and read again in turn; other items that were loaded are
    /// folded and will be read when next expanded.
    virtual void Refresh(QTreeWidgetItem* parent, const fds::NodeSet_t& expand);
    /// Refresh from the root, keeping what is expanded now expanded, and the selection where it is.
    void RefreshKeepingState(const fds::NodeSet_t& alsoExpand = {});
    /// Refresh below the item of the node, if it is loaded.
    void RefreshNode(const fds::Node_t& node, const fds::NodeSet_t& expand);

    /// Selects the node's item among the loaded items below `parent`'s (all, when empty), or else the first item.
    void SelectNode(const TreeNodePtr_t& node, const TreeNodePtr_t& parent = {}, bool expand = false);
    /// Reads the tree again with the node's ancestors expanded, and selects it.
    void ShowImportedNode(const TreeNodePtr_t& node);
    /// Shows the new nodes that an import made, siblings all, and selects `selected`, one of them, with its ancestors
    /// expanded. The rest of the tree is as it was: only the loaded item that holds them gets items for them, and the
    /// items on the way to `selected` are read where they are not loaded. Where the tree does not match the store
    /// around them, it is read again as ShowImportedNode does.
    void ShowImportedNodes(const std::vector<TreeNodePtr_t>& nodes, const TreeNodePtr_t& selected);

    /// Reports the selected item to the front and updates every view, when this tree's layout is on show.
    virtual void UpdateNodeSelect();

    /// Empty when nothing is selected.
    TreeNodePtr_t GetSelectedNode() const;
    /// The node of the nearest folder at or above the item; empty when there is none.
    TreeNodePtr_t FindContainerNode(QTreeWidgetItem* item) const;
    /// A week's first day, or the start of the activity or session that holds the selected item.
    glo::Optional_t<glo::Time_t> GetSelectedStartTime() const;
    static std::wstring GetNodeLabel(const TreeNode_t& node);
    static QIcon GetNodeIcon(const fds::Node_t& node);
    /// "Folder", "Course Point" and so on, made once for each type.
    static const QString& GetTypeText(const fds::Node_t& node);

    /// The loaded item of the node below `below` (anywhere when null), depth first; or null.
    TreeItem_t* FindItem(const fds::Node_t& node, QTreeWidgetItem* below = nullptr) const;
    static TreeItem_t* AsTreeItem(QTreeWidgetItem* item);

    /// The nodes of the items that are expanded now.
    fds::NodeSet_t GetExpandedNodes() const;

    /// Moves the selected item into the folder, as a drop does, and selects it there. False when it cannot move.
    bool MoveSelectedInto(const TreeNodePtr_t& folder);

    /// Starts the editing of the selected folder's name.
    void BeginRename();

    /// What the tree offers on a right click; the frame fills it with its commands.
    void SetContextMenuHandler(std::function<void(QPoint)> handler) { contextMenu_ = std::move(handler); }

protected:
    virtual fds::NodeSet_t GetRootNodes() = 0;
    /// Nodes that this tree does not show.
    virtual bool PassesFilter(const fds::Node_t&) const { return true; }

    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class NodeUpdater_t;

    /// A new item of the node, not yet in the tree.
    TreeItem_t* MakeItem(const TreeNodePtr_t& node);
    void UpdateItem(TreeItem_t& item, const TreeNodePtr_t& node);
    /// Gives the item the flags of its node, and marks its children unloaded when it has none and the node has some.
    static void Describe(TreeItem_t& item);
    void FillChildren(QTreeWidgetItem* parent, const fds::NodeSet_t& expand);
    /// The row of the node's item among the children of `parent` (the top when null), which stand in the store's
    /// order; -1 when it has none there.
    int FindRow(QTreeWidgetItem* parent, const fds::Node_t& node) const;
    /// The first row among the children of `parent` (the top when null) whose node is not before `node`.
    int LowerRow(QTreeWidgetItem* parent, const fds::Node_t& node) const;
    /// Puts an item of the new node below the loaded item of its parent. False where the tree does not hold the way
    /// down to it as the store does.
    bool AddNewItem(const fds::NodePtr_t& node, const fds::NodeSet_t& ancestors);
    /// What FindItem finds once the tree holds no loaded items but those of `path` and their children: down the
    /// items of `path` only. Null where that way does not reach the node.
    TreeItem_t* FindItemOnPath(const fds::Node_t& node, const fds::NodeSet_t& path) const;
    /// The item, or else the first, made current as SelectNode does.
    void SelectItem(QTreeWidgetItem* item, bool expand);
    void OnExpanded(QTreeWidgetItem* item);
    void OnCurrentChanged();
    void OnRenamed(QTreeWidgetItem* item);
    /// The folder below the point that the dragged node may move into, or null.
    TreeItem_t* GetDropTarget(QPoint point) const;

    TreeKind_t kind_;
    bool open_ = false;
    int quiet_ = 0; ///< While above zero the tree's own changes are not taken for the user's.
    /// The current item changed while the tree was quiet; a refresh from outside then reports it once done.
    bool currentChangedQuietly_ = false;
    std::function<void(QPoint)> contextMenu_;
};

/// The activities, by folder and week, with their laps and the legs of multisport sessions.
class ActivitiesTree_t final : public AbstractTree_t {
public:
    ActivitiesTree_t();

protected:
    fds::NodeSet_t GetRootNodes() override;
};

/// The workouts, by folder; a workout can be dragged onto the workout calendar.
class WorkoutsTree_t final : public AbstractTree_t {
public:
    /// The format of a dragged workout, whose bytes are a `WorkoutPayload_t`.
    static constexpr const char* WorkoutFormat = "VELMOR Workout";

    /// Runs a dialog on a copy of the workout of the node and stores what the user confirmed: true then. The workout
    /// editor and the schedule dialog supply one each; without them the commands are not offered.
    using WorkoutDialog_t = glo::Hook_t<bool(const TreeNodePtr_t& workout)>;
    static WorkoutDialog_t& WorkoutEditor();
    static WorkoutDialog_t& WorkoutScheduler();
    static bool HasWorkoutEditor();
    static bool HasWorkoutScheduler();
    /// Copies the workout of the node as the user asks, and gives the copy's node; empty when cancelled.
    static glo::Hook_t<TreeNodePtr_t(const TreeNodePtr_t& workout)>& WorkoutDuplicator();
    static bool HasWorkoutDuplicator();
    /// Makes a workout in the folder (its section's root when empty) as the user asks; empty when cancelled.
    static glo::Hook_t<TreeNodePtr_t(const TreeNodePtr_t& folder)>& WorkoutCreator();
    static bool HasWorkoutCreator();

    WorkoutsTree_t();

    /// Edits the workout and, when that was confirmed, reads the items of its folder again.
    void EditWorkout(const TreeNodePtr_t& workout);
    /// Changes the dates of the workout and, when that was confirmed, shows the selection again.
    void ScheduleWorkout(const TreeNodePtr_t& workout);
    /// Copies the workout and, when a copy was made, reads the tree again and selects the copy.
    void DuplicateWorkout(const TreeNodePtr_t& workout);
    /// Makes a workout in the folder of the selected item and, when one was made, selects it.
    void NewWorkout();

protected:
    fds::NodeSet_t GetRootNodes() override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    /// A workout may also be linked: the workout calendar plans it on a day and leaves it where it is.
    void startDrag(Qt::DropActions actions) override;
};

/// The courses, by folder, with their course points.
class CoursesTree_t final : public AbstractTree_t {
public:
    CoursesTree_t();

    /// Expands the course's item and selects its point of that time.
    void SelectCoursePoint(const fds::Node_t& course, glo::Time_t pointTime);
    /// The time of the selected course point; empty when no course point is selected.
    glo::Optional_t<glo::Time_t> GetSelectedCoursePointTime() const;

protected:
    fds::NodeSet_t GetRootNodes() override;
};

} // namespace ko
