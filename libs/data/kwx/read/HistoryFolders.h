#pragma once

#include "kwx/Forward.h"

namespace kwx {

/// Replaces what the folder holds with the history of a KWX v2 root; its own name, notes and weeks stay.
///
/// Each top folder of the file becomes a subfolder. "Other" and "MultiSport" become one when they have one name,
/// which is how WriteHistory stores a single tree. Folders with neither references nor subfolders are left out, and
/// so is an activity that no folder refers to. A file without folders gives all its activities to `folder` itself.
void ReadHistory(const xml::WildcardPtr_t& root, fdb::BinaryActivitiesFolder_t& folder);

} // namespace kwx
