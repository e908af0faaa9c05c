#pragma once

#include "fdb/history/HistoryNode.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace fdb {

/// Whether two ordered collections of nodes hold as many nodes, each starting when its counterpart does. What else
/// the nodes hold does not count: this tells whether a grouping of activities still has the same members.
///
/// The navigation trees do not call these: they keep no groupings of activities of their own, but read their nodes
/// from the store each time they fill, so there is no earlier grouping to compare.
template <class Nodes>
bool HaveSameStartTimes(const Nodes& a, const Nodes& b)
{
    return std::ranges::equal(a, b,
                              [](const HistoryNode_t& x, const HistoryNode_t& y) { return x.HasSameStartTime(y); });
}

/// The same for groupings under keys: equal keys in order, and groups of the same start times.
template <class Nodes, class Less, class Allocator>
bool HaveSameStartTimes(const std::map<std::int32_t, Nodes, Less, Allocator>& a,
                        const std::map<std::int32_t, Nodes, Less, Allocator>& b)
{
    return std::ranges::equal(a, b, [](const auto& x, const auto& y) {
        return x.first == y.first && HaveSameStartTimes(x.second, y.second);
    });
}

} // namespace fdb
