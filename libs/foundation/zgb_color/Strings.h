/*
 * Gives each colour name a resource number and an English text, from which the colour table
 * fetches its display names.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace zgb::strings {

// From here to White the number is 4700 plus the stored colour number: Blue is 13 and has 4713.
inline constexpr win::String_t DefaultColor{4700, L"Default"};
inline constexpr win::String_t Black{4701, L"Black"};
inline constexpr win::String_t DarkRed{4702, L"Dark Red"};
inline constexpr win::String_t DarkGreen{4703, L"Dark Green"};
inline constexpr win::String_t DarkYellow{4704, L"Dark Yellow"};
inline constexpr win::String_t DarkBlue{4705, L"Dark Blue"};
inline constexpr win::String_t DarkMagenta{4706, L"Dark Magenta"};
inline constexpr win::String_t DarkCyan{4707, L"Dark Cyan"};
inline constexpr win::String_t LightGray{4708, L"Light Gray"};
inline constexpr win::String_t DarkGray{4709, L"Dark Gray"};
inline constexpr win::String_t Red{4710, L"Red"};
inline constexpr win::String_t Green{4711, L"Green"};
inline constexpr win::String_t Yellow{4712, L"Yellow"};
inline constexpr win::String_t Blue{4713, L"Blue"};
inline constexpr win::String_t Magenta{4714, L"Magenta"};
inline constexpr win::String_t Cyan{4715, L"Cyan"};
inline constexpr win::String_t White{4716, L"White"};
// Breaks that run: colour 17 has 7509, not 4717, so a resource number cannot be computed from a
// colour.
inline constexpr win::String_t Transparent{7509, L"Transparent"};

} // namespace zgb::strings
