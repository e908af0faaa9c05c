/*
 * Constants that each pair a resource number with its English text.
 */
#pragma once

#include "glo/Host.h"
#include "glo/win/ResourceString.h"

namespace tdb::strings {

inline constexpr win::String_t NoMap{10505, L"No Map"};
inline constexpr win::String_t GlobalMap{10526, L"Global Map"};

} // namespace tdb::strings
