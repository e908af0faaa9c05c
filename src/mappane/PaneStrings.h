#pragma once

#include "glo/win/ResourceString.h"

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

// The menus of map features: candidates under the pointer, and what can be done with the chosen one.
inline constexpr win::String_t MapFeatureCandidate{6147, L"Map Feature - \"%1$@\""};
inline constexpr win::String_t IntersectionCandidate{6148, L"Intersection - \"%1$@\""};
inline constexpr win::String_t AddressCandidate{6149, L"Address - \"%1$@\""};
inline constexpr win::String_t FeatureProperties{6150, L"Feature Properties..."};
inline constexpr win::String_t ShowOnMap{6151, L"Show On Map"};
inline constexpr win::String_t TideStationCandidate{9927, L"Tide Station - \"%1$@\""};
inline constexpr win::String_t DescribedCandidate{9930, L"%1$@ - \"%2$@\""};
inline constexpr win::String_t PredictTides{9931, L"Predict Tides..."};
// The status line of those commands, then their tool tip.
inline constexpr win::String_t ShowOnMapPrompt{4430, L"Zoom to the selection\nZoom To"};
inline constexpr win::String_t PropertiesPrompt{4431, L"Get the properties of the selected item\nProperties..."};
inline constexpr win::String_t PredictTidesPrompt{4432, L"Predict tides for selected tide station\nPredict Tides"};

// What a screen reader says of the map: how much of the selected item's track it shows.
inline constexpr win::String_t MapOfTrack{30520, L"Map of a track of %1$@ points"};
inline constexpr win::String_t MapWithoutTrack{30521, L"Map without a track"};

} // namespace ko::mappane::strings
