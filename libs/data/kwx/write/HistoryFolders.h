#pragma once

#include "ko2/Activities.h"
#include "ko2/Folders.h"
#include "kwx/Forward.h"

namespace kwx {

/// The model has one tree for all sports, and the format four. So "Running" and "Biking" stay empty, and the tree is
/// written twice under its own name: as "Other" with its activities, and as "MultiSport" with its sessions.
///
/// Only what `list` holds is referred to. A week is written where it has notes and the folder has an item in it.
ko2::History_t MakeHistoryFolders(const fdb::BinaryActivitiesFolder_t& root, const ko2::ActivityList_t& list);

} // namespace kwx
