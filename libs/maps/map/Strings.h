/*
 * Pairs each of the map module's user-visible texts with a resource number, as compile-time
 * constants that all including sources share.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace map::strings {

// `%1$@` marks the place of the first argument: "7" gives "Chart 7".
inline constexpr win::String_t Chart{4512, L"Chart %1$@"};
inline constexpr win::String_t MaxDepth{4513, L"%1$@ max depth"};
inline constexpr win::String_t DepthLabel{4514, L"%1$@ depth"};
inline constexpr win::String_t HeightLabel{4515, L"%1$@ height"};
// The trailing space belongs to the text, so "12" appended directly reads "Exit 12".
inline constexpr win::String_t Exit{4516, L"Exit "};
// Spaces on both sides let two names join without further separators.
inline constexpr win::String_t And{4519, L" and "};
// The detail levels of the setting "Detail", from the least to the most.
inline constexpr win::String_t DetailLowest{6156, L"Lowest"};
inline constexpr win::String_t DetailLower{6157, L"Lower"};
inline constexpr win::String_t DetailLow{6158, L"Low"};
inline constexpr win::String_t DetailMedium{6159, L"Medium"};
inline constexpr win::String_t DetailHigh{6160, L"High"};
inline constexpr win::String_t DetailHigher{6161, L"Higher"};
inline constexpr win::String_t DetailHighest{6162, L"Highest"};
inline constexpr win::String_t InvalidElevation{6163, L"Invalid Elevation"};
inline constexpr win::String_t InvalidDepth{6164, L"Invalid Depth"};
inline constexpr win::String_t ContourLine{6510, L"Contour Line"};
// The number does not follow on from 6510 above, so neighbours cannot be derived by counting.
inline constexpr win::String_t DepthContour{6513, L"Depth Contour"};

} // namespace map::strings
