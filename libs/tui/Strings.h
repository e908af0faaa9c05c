#pragma once

#include "win/ResourceString.h"

namespace tui::strings {

inline constexpr win::String_t Abort{5884, L"&Abort"};
inline constexpr win::String_t Ok{5885, L"OK"};
inline constexpr win::String_t Initializing{5887, L"Initializing..."};

} // namespace tui::strings
