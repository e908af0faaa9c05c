#pragma once

#include "fdb/history/HistoryNode.h"
#include "glo/Time.h"

#include <set>

namespace fdb {

/// Orders nodes, which must have a start time, oldest first. A time can stand for a node in a search.
struct StartsEarlier_t {
    using is_transparent = void;

    bool operator()(const auto& a, const auto& b) const { return StartOf(a) < StartOf(b); }

private:
    static glo::Time_t StartOf(const HistoryNode_t& node) { return *node.GetStartTime(); }
    static glo::Time_t StartOf(glo::Time_t time) { return time; }
};

/// At most one node for each start time, oldest first.
template <class Node>
using NodeSet_t = std::set<Node, StartsEarlier_t>;

} // namespace fdb
