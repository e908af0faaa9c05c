/*
 * Pairs the number of each message, and of a default title, with its English text. The constants
 * are inline, so several source files can include them without clashing definitions.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace kml::strings {

inline constexpr win::String_t FileNotFound{9439, L"Failed to find the file."};
inline constexpr win::String_t FileNotRead{9440, L"Failed to read the file."};
inline constexpr win::String_t NoGroundOverlays{9441, L"File contains no GroundOverlays."};
inline constexpr win::String_t NetworkLinkFailed{9444, L"Unable to load NetworkLink"};
inline constexpr win::String_t InvalidLatLonBox{9445, L"Invalid LatLonBox."};
inline constexpr win::String_t NotImported{9446, L"File could not be imported."};
inline constexpr win::String_t Untitled{11658, L"Untitled"};

} // namespace kml::strings
