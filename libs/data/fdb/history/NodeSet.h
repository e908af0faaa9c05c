#pragma once

#include "fdb/history/HistoryNode.h"
#include "glo/Time.h"

#include <algorithm>
#include <map>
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

/// Whether two collections hold the same activities, whatever has been edited in them.
template <class Node>
bool HaveSameStartTimes(const NodeSet_t<Node>& a, const NodeSet_t<Node>& b)
{
    return std::ranges::equal(a, b, &HistoryNode_t::HasSameStartTime);
}

template <class Key, class Node>
bool HaveSameStartTimes(const std::map<Key, NodeSet_t<Node>>& a, const std::map<Key, NodeSet_t<Node>>& b)
{
    return std::ranges::equal(a, b, [](const auto& left, const auto& right) {
        return left.first == right.first && HaveSameStartTimes(left.second, right.second);
    });
}

} // namespace fdb
