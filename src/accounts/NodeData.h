#pragma once

#include "fds/nodes/Node.h"
#include "fds/views/DataView.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

namespace ko {

/// The selected item with what the panes show for it: its track, its totals and those of its parts, and its notes,
/// read from the store once, when it is made.
class NodeData_t : public glo::RefCounter_t {
public:
    /// Reads the node's data view; the node must not be empty.
    explicit NodeData_t(fds::NodePtr_t node);

    const fds::NodePtr_t& GetNode() const { return node_; }
    const fds::DataView_t& GetView() const { return view_; }

private:
    fds::NodePtr_t node_;
    fds::DataView_t view_;
};

using NodeDataPtr_t = glo::SmartPtr_t<NodeData_t>;

} // namespace ko
