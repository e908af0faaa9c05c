/*
 * Takes over a node, then reads its view through that member, which must therefore stay declared
 * first.
 */
#include "accounts/NodeData.h"

#include "fds/Database.h"

#include <utility>

namespace ko {

NodeData_t::NodeData_t(fds::NodePtr_t node)
    : node_(std::move(node)), view_(fds::Database_t::Instance().GetDataView(*node_))
{
}

} // namespace ko
