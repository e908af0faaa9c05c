#pragma once

#include "fds/nodes/Node.h"

class QTreeWidgetItem;

namespace ko {

class AbstractTree_t;

/// Brings the children of one item of a tree in line with what the store holds now: items of nodes that are gone
/// are deleted, new nodes get items at their place in the store's order, and the items of nodes that stay take
/// their new label and state. The item's children count as loaded from then on.
class NodeUpdater_t {
public:
    /// `parent` null stands for the top of the tree.
    NodeUpdater_t(AbstractTree_t& tree, QTreeWidgetItem* parent) : tree_(tree), parent_(parent) {}

    /// Returns whether every item is new: none of those shown before was kept.
    bool Update(const fds::NodeSet_t& now);

private:
    AbstractTree_t& tree_;
    QTreeWidgetItem* parent_;
};

} // namespace ko
