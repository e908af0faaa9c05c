#include "shell/trees/AbstractTree.h"

#include "accounts/Database.h"
#include "afx/core/Text.h"
#include "fds/nodes/Nodes.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"
#include "glo/win/MessageBox.h"
#include "glo/win/ScopedTrace.h"
#include "shell/Document.h"
#include "shell/Strings.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/ImageFactory.h"
#include "shell/trees/NodeUpdater.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include <map>
#include <string>

namespace ko {
namespace {

class Quiet_t {
public:
    explicit Quiet_t(int& counter) : counter_(counter) { ++counter_; }
    ~Quiet_t() { --counter_; }
    Quiet_t(const Quiet_t&) = delete;
    Quiet_t& operator=(const Quiet_t&) = delete;

private:
    int& counter_;
};

Database_t& Front()
{
    return Database_t::Instance();
}

} // namespace

AbstractTree_t::AbstractTree_t(const char* name, TreeKind_t kind) : kind_(kind)
{
    setObjectName(name);
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setExpandsOnDoubleClick(true);

    afx::Connect(*this, &QTreeWidget::itemExpanded, *this, [this](QTreeWidgetItem* item) { OnExpanded(item); });
    afx::Connect(*this, &QTreeWidget::currentItemChanged, *this, [this] { OnCurrentChanged(); });
    afx::Connect(*this, &QTreeWidget::itemChanged, *this, [this](QTreeWidgetItem* item) { OnRenamed(item); });
}

TreeItem_t::Shown_t TreeItem_t::ShownFromNode(int column, int role) const
{
    if (column != 0 || !node_)
        return Nothing;
    Shown_t shown = Nothing;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        shown = Label;
    else if (role == Qt::DecorationRole)
        shown = Icon;
    else if (role == Qt::ToolTipRole)
        shown = Type;
    return (ownRoles_ & shown) != 0 ? Nothing : shown;
}

QVariant TreeItem_t::data(int column, int role) const
{
    switch (ShownFromNode(column, role)) {
    case Label:
        if (!nodeName_)
            nodeName_ = afx::Text_t{AbstractTree_t::GetNodeLabel(*node_)};
        return *nodeName_;
    case Icon:
        if (!icon_)
            icon_ = QVariant{AbstractTree_t::GetNodeIcon(*node_->GetNode())};
        return *icon_;
    case Type:
        return AbstractTree_t::GetTypeText(*node_->GetNode());
    default:
        return QTreeWidgetItem::data(column, role);
    }
}

void TreeItem_t::setData(int column, int role, const QVariant& value)
{
    if (const Shown_t shown = ShownFromNode(column, role); shown != Nothing) {
        // As with a value of its own, the one that it shows already changes nothing and is not reported.
        if (value == data(column, role))
            return;
        ownRoles_ |= shown;
    }
    QTreeWidgetItem::setData(column, role, value);
}

TreeItem_t* AbstractTree_t::AsTreeItem(QTreeWidgetItem* item)
{
    return static_cast<TreeItem_t*>(item);
}

void AbstractTree_t::OpenTree()
{
    if (open_)
        CloseTree();
    const win::ScopedTrace_t trace{"Start Abstract Tree open\n", "End Abstract Tree open: Elapsed Time: "};
    {
        const Quiet_t quiet{quiet_};
        Refresh(nullptr, {});
        if (topLevelItemCount() > 0)
            setCurrentItem(topLevelItem(0));
    }
    open_ = true;
    // Reported from the loop: whoever opens the tree often selects another item at once, and reading what the panes
    // show for the first folder, which may hold years of activities, would then be wasted.
    afx::Post(*this, [this] {
        if (open_)
            UpdateNodeSelect();
    });
}

void AbstractTree_t::CloseTree()
{
    if (!open_)
        return;
    open_ = false;
    Front().ClearSelectedNode();
    const Quiet_t quiet{quiet_};
    clear();
}

void AbstractTree_t::Refresh(QTreeWidgetItem* parent, const fds::NodeSet_t& expand)
{
    auto& log = win::DebugServer_t::Instance();
    log << "Start Abstract Tree Refresh\n";
    const bool fromOutside = quiet_ == 0;
    if (fromOutside)
        currentChangedQuietly_ = false;
    {
        const Quiet_t quiet{quiet_};
        const bool updates = updatesEnabled();
        setUpdatesEnabled(false);
        {
            const win::ScopedTrace_t trace{"Start Populate Tree from DB\n",
                                           "End Populate Tree from DB: Elapsed Time: "};
            try {
                FillChildren(parent, expand);
            } catch (...) {
                // The tree draws again whatever the failure, which its caller reports.
                setUpdatesEnabled(updates);
                throw;
            }
        }
        setUpdatesEnabled(updates);
    }
    // A folded folder that held the selection, or a removed item, leaves another one current: the panes show it.
    if (fromOutside && currentChangedQuietly_ && open_)
        UpdateNodeSelect();
}

void AbstractTree_t::FillChildren(QTreeWidgetItem* parent, const fds::NodeSet_t& expand)
{
    const fds::NodeSet_t children =
        parent ? Front().GetTreeChildNodes(*AsTreeItem(parent)->GetTreeNode()->GetNode()) : GetRootNodes();
    if (NodeUpdater_t{*this, parent}.Update(children)) {
        // Items that are all new are folded, with nothing read below them: only those to expand need more. They are
        // looked up rather than walked to, as a folder may hold many thousands of imported files.
        for (const fds::NodePtr_t& wanted : expand) {
            const int row = FindRow(parent, *wanted);
            auto* child = row >= 0 ? AsTreeItem(parent ? parent->child(row) : topLevelItem(row)) : nullptr;
            if (child && child->GetTreeNode()->GetNode()->HasChildren()) {
                FillChildren(child, expand);
                child->setExpanded(true);
            }
        }
        return;
    }

    const int count = parent ? parent->childCount() : topLevelItemCount();
    const QModelIndex parentIndex = parent ? indexFromItem(parent) : QModelIndex{};
    for (int index = 0; index < count; ++index) {
        auto* child = AsTreeItem(parent ? parent->child(index) : topLevelItem(index));
        const fds::NodePtr_t& node = child->GetTreeNode()->GetNode();
        if (node->HasChildren() && expand.contains(node)) {
            FillChildren(child, expand);
            child->setExpanded(true);
            continue;
        }
        // What was loaded may be out of date: fold it, to be read again when it is opened. Asking first spares the
        // view's work for each of years of weeks, which are folded. The view is asked by row, which it answers at
        // once: asked by item, it searches the siblings for an item just inserted, which makes a folder of many
        // children open in time that grows with their square.
        if (isExpanded(model()->index(index, 0, parentIndex)))
            child->setExpanded(false);
        if (child->HasUnloadedChildren())
            continue;
        if (child->childCount() > 0) {
            bool holdsCurrent = false;
            for (QTreeWidgetItem* up = currentItem(); up && !holdsCurrent; up = up->parent())
                holdsCurrent = up->parent() == child;
            const QList<QTreeWidgetItem*> loaded = child->takeChildren();
            qDeleteAll(loaded);
            if (holdsCurrent)
                setCurrentItem(child);
        }
        if (node->HasChildren())
            child->SetChildrenUnloaded();
    }
}

void AbstractTree_t::RefreshKeepingState(const fds::NodeSet_t& alsoExpand)
{
    const TreeNodePtr_t selected = GetSelectedNode();
    fds::NodeSet_t expand = GetExpandedNodes();
    expand.insert(alsoExpand.begin(), alsoExpand.end());
    Refresh(nullptr, expand);
    if (selected) {
        const Quiet_t quiet{quiet_};
        SelectNode(selected);
    }
    UpdateNodeSelect();
}

void AbstractTree_t::RefreshNode(const fds::Node_t& node, const fds::NodeSet_t& expand)
{
    if (TreeItem_t* item = FindItem(node))
        Refresh(item, expand);
}

TreeItem_t* AbstractTree_t::MakeItem(const TreeNodePtr_t& node)
{
    // Its label, icon and tool tip are its node's until it is given others.
    auto* item = new TreeItem_t{node};
    Describe(*item);
    return item;
}

void AbstractTree_t::UpdateItem(TreeItem_t& item, const TreeNodePtr_t& node)
{
    item.SetTreeNode(node);
    item.setText(0, afx::Text_t{GetNodeLabel(*node)});
    item.setIcon(0, GetNodeIcon(*node->GetNode()));
    item.setToolTip(0, GetTypeText(*node->GetNode()));
    Describe(item);
}

QIcon AbstractTree_t::GetNodeIcon(const fds::Node_t& node)
{
    return ImageFactory_t::Instance().GetIcon(ImageFactory_t::Instance().GetNodeImages(node).first);
}

const QString& AbstractTree_t::GetTypeText(const fds::Node_t& node)
{
    // One text for each type, as a tree may hold years of weeks.
    static std::map<fds::NodeType_t, QString> typeTexts;
    auto typeText = typeTexts.find(node.GetType());
    if (typeText == typeTexts.end())
        typeText = typeTexts.emplace(node.GetType(), afx::Text_t{node.GetTypeText()}).first;
    return typeText->second;
}

void AbstractTree_t::Describe(TreeItem_t& item)
{
    const fds::Node_t& storeNode = *item.GetTreeNode()->GetNode();
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (storeNode.IsRenamable())
        flags |= Qt::ItemIsEditable;
    if (storeNode.IsMovable())
        flags |= Qt::ItemIsDragEnabled;
    if (storeNode.IsFolder())
        flags |= Qt::ItemIsDropEnabled;
    item.setFlags(flags);
    if (storeNode.HasChildren() && item.childCount() == 0)
        item.SetChildrenUnloaded();
    else if (!storeNode.HasChildren() && item.HasUnloadedChildren())
        item.SetChildrenLoaded();
}

void AbstractTree_t::OnExpanded(QTreeWidgetItem* item)
{
    if (quiet_ > 0)
        return;
    if (AsTreeItem(item)->HasUnloadedChildren())
        Refresh(item, {});
}

void AbstractTree_t::OnCurrentChanged()
{
    if (quiet_ > 0)
        currentChangedQuietly_ = true;
    else if (open_)
        UpdateNodeSelect();
}

void AbstractTree_t::UpdateNodeSelect()
{
    auto& log = win::DebugServer_t::Instance();
    if (!open_) {
        log << "UpdateNodeSelect: DB not open\n";
        return;
    }
    if (MainFrame_t::Exists() && &MainFrame_t::Instance().GetActiveTree() != this)
        return;
    {
        const win::ScopedTrace_t trace{"Start Update Node Select\n", "End Update Node Select: Elapsed Time: ", " ms\n",
                                       log};
        const TreeNodePtr_t selected = GetSelectedNode();
        if (selected)
            Front().SetSelectedNode(selected->GetNode());
        else
            Front().ClearSelectedNode();
    }
    const win::ScopedTrace_t trace{"Start Update All Views\n", "End Update All Views: Elapsed Time: ", " ms\n", log};
    if (MainFrame_t::Exists())
        Document_t::Instance().UpdateAllViews();
}

TreeNodePtr_t AbstractTree_t::GetSelectedNode() const
{
    auto* item = AsTreeItem(currentItem());
    return item ? item->GetTreeNode() : TreeNodePtr_t{};
}

TreeItem_t* AbstractTree_t::FindItem(const fds::Node_t& node, QTreeWidgetItem* below) const
{
    const auto search = [&](auto& self, QTreeWidgetItem* item) -> TreeItem_t* {
        auto* treeItem = AsTreeItem(item);
        const fds::Node_t& here = *treeItem->GetTreeNode()->GetNode();
        if (!(here < node) && !(node < here))
            return treeItem;
        for (int index = 0; index < item->childCount(); ++index)
            if (TreeItem_t* found = self(self, item->child(index)))
                return found;
        return nullptr;
    };
    if (below) {
        for (int index = 0; index < below->childCount(); ++index)
            if (TreeItem_t* found = search(search, below->child(index)))
                return found;
        return nullptr;
    }
    for (int index = 0; index < topLevelItemCount(); ++index)
        if (TreeItem_t* found = search(search, topLevelItem(index)))
            return found;
    return nullptr;
}

int AbstractTree_t::LowerRow(QTreeWidgetItem* parent, const fds::Node_t& node) const
{
    // Children stand in the store's order, which their updater keeps, so that a node is looked up among them by halves.
    int low = 0;
    int high = parent ? parent->childCount() : topLevelItemCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (*AsTreeItem(parent ? parent->child(middle) : topLevelItem(middle))->GetTreeNode()->GetNode() < node)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int AbstractTree_t::FindRow(QTreeWidgetItem* parent, const fds::Node_t& node) const
{
    const int row = LowerRow(parent, node);
    const int count = parent ? parent->childCount() : topLevelItemCount();
    return row < count &&
                   !(node < *AsTreeItem(parent ? parent->child(row) : topLevelItem(row))->GetTreeNode()->GetNode())
               ? row
               : -1;
}

TreeItem_t* AbstractTree_t::FindItemOnPath(const fds::Node_t& node, const fds::NodeSet_t& path) const
{
    // Each of the node and its ancestors is looked up among the children. Of those found, the first row is where a
    // depth-first search would look first. Where the order did not hold, the way ends, and the caller searches in full.
    QTreeWidgetItem* parent = nullptr;
    for (;;) {
        int first = FindRow(parent, node);
        bool isNode = first >= 0;
        for (const fds::NodePtr_t& ancestor : path) {
            const int row = FindRow(parent, *ancestor);
            if (row >= 0 && (first < 0 || row < first)) {
                first = row;
                isNode = false;
            }
        }
        if (first < 0)
            return nullptr;
        QTreeWidgetItem* found = parent ? parent->child(first) : topLevelItem(first);
        if (isNode)
            return AsTreeItem(found);
        parent = found;
    }
}

void AbstractTree_t::SelectNode(const TreeNodePtr_t& node, const TreeNodePtr_t& parent, bool expand)
{
    QTreeWidgetItem* parentItem = parent ? FindItem(*parent->GetNode()) : nullptr;
    SelectItem(node ? FindItem(*node->GetNode(), parentItem) : nullptr, expand);
}

void AbstractTree_t::SelectItem(QTreeWidgetItem* item, bool expand)
{
    if (!item && topLevelItemCount() > 0)
        item = topLevelItem(0);
    if (!item)
        return;
    const bool changed = item != currentItem();
    {
        const Quiet_t quiet{quiet_};
        setCurrentItem(item);
        scrollToItem(item);
    }
    if (expand)
        item->setExpanded(true);
    if (changed) {
        Front().ClearSelectedNode();
        if (quiet_ == 0)
            UpdateNodeSelect();
    }
}

void AbstractTree_t::ShowImportedNode(const TreeNodePtr_t& node)
{
    const fds::NodeSet_t ancestors = Front().GetAncestorNodes(*node->GetNode());
    Refresh(nullptr, ancestors);
    // Only the items of its ancestors are loaded now: the way down them finds it without a search through a folder
    // of many thousands of imported files.
    TreeItem_t* item = FindItemOnPath(*node->GetNode(), ancestors);
    SelectItem(item ? item : FindItem(*node->GetNode()), false);
}

bool AbstractTree_t::AddNewItem(const fds::NodePtr_t& node, const fds::NodeSet_t& ancestors)
{
    // Down the items of the ancestors, each of which lies a level below the one before.
    QTreeWidgetItem* parent = nullptr;
    std::size_t depth = 0;
    for (; depth < ancestors.size(); ++depth) {
        if (parent && AsTreeItem(parent)->HasUnloadedChildren())
            return true; // Read with what else it holds when it is expanded.
        int row = -1;
        for (const fds::NodePtr_t& ancestor : ancestors)
            if (row < 0)
                row = FindRow(parent, *ancestor);
        if (row < 0)
            return false;
        parent = parent ? parent->child(row) : topLevelItem(row);
    }
    if (parent && AsTreeItem(parent)->HasUnloadedChildren())
        return true;
    if (!PassesFilter(*node) || FindRow(parent, *node) >= 0)
        return true;
    TreeItem_t* item = MakeItem(TreeNodePtr_t{new TreeNode_t{node}});
    const int row = LowerRow(parent, *node);
    if (parent)
        parent->insertChild(row, item);
    else
        insertTopLevelItem(row, item);
    return true;
}

void AbstractTree_t::ShowImportedNodes(const std::vector<TreeNodePtr_t>& nodes, const TreeNodePtr_t& selected)
{
    // Siblings: an import makes each of its folders below the same one, whose way down is looked up once.
    const fds::NodeSet_t selectedPath = Front().GetAncestorNodes(*selected->GetNode());
    bool matches = !selectedPath.empty();
    {
        const Quiet_t quiet{quiet_};
        for (const TreeNodePtr_t& made : nodes) {
            // As the store has it now, with what was stored into it.
            const fds::Node_t& old = *made->GetNode();
            if (const TreeNodePtr_t node = Front().MakeTreeNode(old.GetId(), old.GetType()))
                matches = matches && AddNewItem(node->GetNode(), selectedPath);
        }
    }
    if (!matches) {
        ShowImportedNode(selected);
        return;
    }
    // Expanded down to it, each item read where it is not loaded yet.
    QTreeWidgetItem* parent = nullptr;
    {
        const Quiet_t quiet{quiet_};
        for (std::size_t depth = 0; depth < selectedPath.size(); ++depth) {
            int row = -1;
            for (const fds::NodePtr_t& ancestor : selectedPath)
                if (row < 0)
                    row = FindRow(parent, *ancestor);
            if (row < 0)
                break;
            auto* item = AsTreeItem(parent ? parent->child(row) : topLevelItem(row));
            if (item->HasUnloadedChildren())
                FillChildren(item, {});
            item->setExpanded(true);
            parent = item;
        }
    }
    TreeItem_t* item = FindItemOnPath(*selected->GetNode(), selectedPath);
    SelectItem(item ? item : FindItem(*selected->GetNode()), false);
}

TreeNodePtr_t AbstractTree_t::FindContainerNode(QTreeWidgetItem* item) const
{
    for (; item; item = item->parent()) {
        auto* treeItem = AsTreeItem(item);
        if (treeItem->GetTreeNode()->GetNode()->IsFolder())
            return treeItem->GetTreeNode();
    }
    return {};
}

glo::Optional_t<glo::Time_t> AbstractTree_t::GetSelectedStartTime() const
{
    for (QTreeWidgetItem* item = currentItem(); item; item = item->parent()) {
        const fds::Node_t& node = *AsTreeItem(item)->GetTreeNode()->GetNode();
        switch (node.GetType()) {
        case fds::NodeType_t::Week:
            return node.As<fds::Week_t>().GetFromDate();
        case fds::NodeType_t::Activity:
        case fds::NodeType_t::MultisportSession:
            return node.As<fds::RecordedNode_t>().GetStartTime();
        case fds::NodeType_t::MultisportActivity:
        case fds::NodeType_t::MultisportTransition:
        case fds::NodeType_t::Lap:
            continue; // The activity or session that holds it.
        case fds::NodeType_t::Folder:
        case fds::NodeType_t::Course:
        case fds::NodeType_t::CoursePoint:
        case fds::NodeType_t::Workout:
            return {};
        }
        glo::Assert(false);
    }
    return {};
}

std::wstring AbstractTree_t::GetNodeLabel(const TreeNode_t& node)
{
    return node.GetNode()->GetName();
}

fds::NodeSet_t AbstractTree_t::GetExpandedNodes() const
{
    fds::NodeSet_t expanded;
    const auto collect = [&](auto& self, QTreeWidgetItem* item) -> void {
        if (!item->isExpanded())
            return;
        expanded.insert(AsTreeItem(item)->GetTreeNode()->GetNode());
        for (int index = 0; index < item->childCount(); ++index)
            self(self, item->child(index));
    };
    for (int index = 0; index < topLevelItemCount(); ++index)
        collect(collect, topLevelItem(index));
    return expanded;
}

void AbstractTree_t::BeginRename()
{
    QTreeWidgetItem* item = currentItem();
    if (item && (item->flags() & Qt::ItemIsEditable))
        editItem(item);
}

void AbstractTree_t::OnRenamed(QTreeWidgetItem* item)
{
    if (quiet_ > 0)
        return;
    auto* treeItem = AsTreeItem(item);
    const TreeNodePtr_t node = treeItem->GetTreeNode();
    const fds::Node_t& folder = *node->GetNode();
    const std::wstring name = glo::FromQString(item->text(0).trimmed());
    const Quiet_t quiet{quiet_};
    if (name == folder.GetName() || !folder.IsRenamable()) {
        item->setText(0, afx::Text_t{GetNodeLabel(*node)});
        return;
    }
    if (name.empty() || Front().GetSiblingFolderNames(folder).contains(name)) {
        item->setText(0, afx::Text_t{GetNodeLabel(*node)});
        win::ShowMessageBox(
            win::ResourceString_t{name.empty() ? strings::FolderNameEmpty : strings::FolderNameTaken}.Format(name),
            win::Buttons_t::Ok, win::Icon_t::Warning);
        return;
    }
    Front().RenameFolder(name, folder);
    if (TreeNodePtr_t renamed = Front().MakeTreeNode(folder.GetId(), fds::NodeType_t::Folder))
        UpdateItem(*treeItem, renamed);
    UpdateNodeSelect();
}

void AbstractTree_t::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item && event->reason() == QContextMenuEvent::Mouse)
        setCurrentItem(item);
    if (contextMenu_)
        contextMenu_(event->globalPos());
}

TreeItem_t* AbstractTree_t::GetDropTarget(QPoint point) const
{
    auto* target = AsTreeItem(itemAt(point));
    const TreeNodePtr_t dragged = GetSelectedNode();
    if (!target || !dragged || !dragged->GetNode()->IsMovable())
        return nullptr;
    if (!target->GetTreeNode()->GetNode()->IsFolder())
        return nullptr;
    // Not onto itself, its own folder, or anything below it.
    if (target == currentItem() || target == currentItem()->parent())
        return nullptr;
    for (QTreeWidgetItem* up = target; up; up = up->parent())
        if (up == currentItem())
            return nullptr;
    return target;
}

void AbstractTree_t::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);
    if (event->source() == this && GetDropTarget(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void AbstractTree_t::dropEvent(QDropEvent* event)
{
    TreeItem_t* target = event->source() == this ? GetDropTarget(event->position().toPoint()) : nullptr;
    // The items stay where they are: the tree is read again from the store.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target)
        return;
    MoveSelectedInto(target->GetTreeNode());
}

bool AbstractTree_t::MoveSelectedInto(const TreeNodePtr_t& folder)
{
    const TreeNodePtr_t selected = GetSelectedNode();
    if (!selected || !selected->GetNode()->IsMovable() || !folder->GetNode()->IsFolder())
        return false;
    // The store answers with the folder that holds the item now; an item that is not merged keeps its node.
    const TreeNodePtr_t holder = Front().MoveNode(*selected->GetNode(), *folder->GetNode());
    fds::NodeSet_t expand = GetExpandedNodes();
    expand.insert(folder->GetNode());
    if (holder)
        expand.insert(holder->GetNode());
    const fds::NodeSet_t ancestors = Front().GetAncestorNodes(*selected->GetNode());
    expand.insert(ancestors.begin(), ancestors.end());
    Refresh(nullptr, expand);
    {
        const Quiet_t quiet{quiet_};
        if (FindItem(*selected->GetNode()))
            SelectNode(selected);
        else
            SelectNode(holder && FindItem(*holder->GetNode()) ? holder : folder);
    }
    UpdateNodeSelect();
    return static_cast<bool>(holder);
}

} // namespace ko
