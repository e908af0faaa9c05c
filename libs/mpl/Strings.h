/*
 * Pairs resource string numbers with built-in texts for road name prefixes and the unknown type;
 * each prefix carries its own trailing hyphen or space.
 */
#pragma once

#include "win/ResourceString.h"

namespace mpl::strings {

inline constexpr win::String_t InterstatePrefix{6521, L"I-"};
inline constexpr win::String_t FederalPrefix{6522, L"US "};
inline constexpr win::String_t HighwayPrefix{6523, L"HWY "};
inline constexpr win::String_t ExitPrefix{6524, L"EXIT "};
inline constexpr win::String_t UnknownType{6334, L"Unknown"};

} // namespace mpl::strings
