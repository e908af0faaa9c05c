#pragma once

#include "fds/nodes/Node.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <utility>

namespace ko {

/// What an item of a navigation tree carries: the store's node of the item it shows. Shared by reference count, on
/// the user-interface thread only.
class TreeNode_t : public glo::RefCounter_t {
public:
    explicit TreeNode_t(fds::NodePtr_t node) : node_(std::move(node)) {}

    /// Never empty for a tree node that the front made.
    const fds::NodePtr_t& GetNode() const { return node_; }

private:
    fds::NodePtr_t node_;
};

using TreeNodePtr_t = glo::SmartPtr_t<TreeNode_t>;

} // namespace ko
