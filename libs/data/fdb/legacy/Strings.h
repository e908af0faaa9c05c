/*
 * Holds the fallback display name, whose placeholder GetDisplayName fills with the folder's name.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdb::strings {

inline constexpr win::String_t UnknownUserAccount{11048, L"Unknown User Account(%1$@)"};

} // namespace fdb::strings
