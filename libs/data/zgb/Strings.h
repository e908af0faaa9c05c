/*
 * Pairs the numbers of text resources with their English wording, as compile-time constants.
 */
#pragma once

#include "glo/win/ResourceString.h"

#include <array>

namespace zgb::strings {

inline constexpr win::String_t EmptyRoute{5089, L"Empty"};
inline constexpr win::String_t RouteFromTo{5090, L"%1$@ to %2$@"};
inline constexpr win::String_t CustomSymbolsFolder{7609, L"Custom Waypoint Symbols"};

// The numbers run without a gap, so position i holds 7577 + i: position 0 is Category 1, and
// position 15 is Category 16 with 7592.
inline constexpr std::array<win::String_t, 16> CategoryNames{{
    {7577, L"Category 1"},
    {7578, L"Category 2"},
    {7579, L"Category 3"},
    {7580, L"Category 4"},
    {7581, L"Category 5"},
    {7582, L"Category 6"},
    {7583, L"Category 7"},
    {7584, L"Category 8"},
    {7585, L"Category 9"},
    {7586, L"Category 10"},
    {7587, L"Category 11"},
    {7588, L"Category 12"},
    {7589, L"Category 13"},
    {7590, L"Category 14"},
    {7591, L"Category 15"},
    {7592, L"Category 16"},
}};

} // namespace zgb::strings
