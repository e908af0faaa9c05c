/*
 * Finds emptiness recursively; a folder without subfolders counts as empty unless overridden.
 */
#include "kml/Folder.h"

#include <algorithm>

namespace kml {

bool Folder_t::IsEmpty() const
{
    return std::ranges::all_of(subfolders_, [](const auto& folder) { return folder->IsEmpty(); });
}

} // namespace kml
