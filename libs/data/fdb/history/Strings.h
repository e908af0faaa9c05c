/*
 * Pairs resource numbers with English texts for the node type names.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdb::strings {

inline constexpr win::String_t FolderTypeName{10982, L"Folder"};
inline constexpr win::String_t WeekTypeName{10983, L"Week"};

} // namespace fdb::strings
