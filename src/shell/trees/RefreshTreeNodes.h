#pragma once

#include "fds/nodes/Node.h"

#include <map>

namespace ko {

/// Shows in the navigation trees the folders that a merge or a migration made: for each tree (0 history, 1 workouts,
/// 2 courses), the id of its new folder. Each tree is read again with the folder in sight.
void RefreshTreeNodes(const std::map<int, fds::Id_t>& newFolders);

} // namespace ko
