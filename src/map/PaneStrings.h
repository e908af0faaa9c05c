#pragma once

#include "win/ResourceString.h"

namespace ko::mappane::strings {

inline constexpr win::String_t MapPage{10512, L"Map"};
inline constexpr win::String_t InsertDisk{4601, L"Please insert the disk \"%1$@\" into drive %s."};

// Commands: the status line, then after a line feed the tool tip where it differs.
inline constexpr win::String_t ZoomIn{9183, L"Zoom in to the next smallest map scale\nZoom In"};
inline constexpr win::String_t ZoomOut{9184, L"Zoom out to the next largest map scale\nZoom Out"};
inline constexpr win::String_t ZoomTool{9186, L"Select the Zoom Tool\nZoom Tool"};
inline constexpr win::String_t HandTool{9198, L"Select the Hand Tool\nHand Tool"};
inline constexpr win::String_t ZoomToFit{32820, L"Zoom To Fit"};
inline constexpr win::String_t CoursePointTool{32870, L"Course Point Tool"};
inline constexpr win::String_t Print{57607, L"Print the map\nPrint"};

inline constexpr win::String_t PrintFailed{30522, L"The map could not be printed."};

// What a screen reader says of the map: how much of the selected item's track it shows.
inline constexpr win::String_t MapOfTrack{30520, L"Map of a track of %1$@ points"};
inline constexpr win::String_t MapWithoutTrack{30521, L"Map without a track"};

} // namespace ko::mappane::strings
