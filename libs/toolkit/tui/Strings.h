/*
 * Pairs each text of the progress displays with a number; %1$@ and %2$@ are the places for the
 * values filled in.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace tui::strings {

inline constexpr win::String_t Abort{5884, L"&Abort"};
inline constexpr win::String_t Ok{5885, L"OK"};
inline constexpr win::String_t Initializing{5887, L"Initializing..."};
inline constexpr win::String_t PercentComplete{8442, L"%1$@% complete"};
inline constexpr win::String_t PercentCompleteRemaining{8443, L"%1$@% complete, %2$@ remaining"};

} // namespace tui::strings
