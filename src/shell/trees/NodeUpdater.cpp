#include "shell/trees/NodeUpdater.h"

#include "accounts/TreeNode.h"
#include "shell/trees/AbstractTree.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <map>

namespace ko {

bool NodeUpdater_t::Update(const fds::NodeSet_t& now)
{
    const auto childCount = [&] { return parent_ ? parent_->childCount() : tree_.topLevelItemCount(); };
    const auto childAt = [&](int index) {
        return AbstractTree_t::AsTreeItem(parent_ ? parent_->child(index) : tree_.topLevelItem(index));
    };

    std::map<fds::NodePtr_t, TreeItem_t*, fds::NodeLess_t> old;
    for (int index = 0; index < childCount(); ++index) {
        TreeItem_t* item = childAt(index);
        old.emplace(item->GetTreeNode()->GetNode(), item);
    }
    if (parent_)
        AbstractTree_t::AsTreeItem(parent_)->SetChildrenLoaded();

    // Removed: what was shown and is gone.
    for (const auto& [node, item] : old)
        if (!now.contains(node))
            delete item;

    // New items go in by runs: one insertion for each run between kept items is much cheaper for the view.
    int position = 0;
    bool allNew = true;
    QList<QTreeWidgetItem*> run;
    // A folder of many thousands of imported files fills in one run, which should not grow step by step.
    if (old.empty())
        run.reserve(static_cast<qsizetype>(now.size()));
    const auto flush = [&] {
        if (run.empty())
            return;
        const int start = position - static_cast<int>(run.size());
        if (parent_)
            parent_->insertChildren(start, run);
        else
            tree_.insertTopLevelItems(start, run);
        run.clear();
    };
    for (const fds::NodePtr_t& node : now) {
        if (!tree_.PassesFilter(*node))
            continue;
        const auto kept = old.find(node);
        if (kept == old.end()) {
            run.push_back(tree_.MakeItem(TreeNodePtr_t{new TreeNode_t{node}}));
        } else {
            flush();
            tree_.UpdateItem(*kept->second, TreeNodePtr_t{new TreeNode_t{node}});
            allNew = false;
        }
        ++position;
    }
    flush();
    return allNew;
}

} // namespace ko
