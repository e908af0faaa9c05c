#pragma once

#include "fdi/items/FolderItem.h"
#include "fds/nodes/Node.h"

namespace fds {

/// The node of a listed item. An activity with segments becomes a session, and a segment without a sport a
/// transition; a lap or leg without a sport is Other, and a course point of an unknown type Generic.
NodePtr_t MakeNode(const fdi::FolderItem_t& item);
/// The same, taking a folder's name from the item rather than copying it.
NodePtr_t MakeNode(fdi::FolderItem_t&& item);

/// The kind of folder item by which the database lists and finds nodes of the type.
fdi::FolderItemType_t GetFolderItemKind(NodeType_t type);

} // namespace fds
