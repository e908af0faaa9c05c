#pragma once

#include "glo/win/ResourceString.h"

namespace map::strings {

// The hint above the popups when more lies under the pointer than they show; the second for swapped buttons.
inline constexpr win::String_t RightClickForMore{9928, L"(Right-click for more)"};
inline constexpr win::String_t LeftClickForMore{9929, L"(Left-click for more)"};

} // namespace map::strings
