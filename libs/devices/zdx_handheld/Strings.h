/*
 * Pairs resource numbers with English text for the handheld's messages and labels; `%1$@` takes
 * the device's name.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace zdx::handheld::strings {

inline constexpr win::String_t NoMapLocations{8409, L"Your %1$@ has no map storage locations."};
inline constexpr win::String_t WindowsMobileDevice{8221, L"Windows Mobile Device"};
inline constexpr win::String_t Memory{8437, L"Memory"};

} // namespace zdx::handheld::strings
