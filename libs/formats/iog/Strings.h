#pragma once

#include "glo/win/ResourceString.h"

namespace iog::strings {

/// The name of a track that a unit sent without one.
inline constexpr win::String_t DefaultTrackName{7576, L"Track"};

inline constexpr win::String_t WaypointLimit{
    7593, L"The maximum number of waypoints that can be sent is 32,767.\nPlease remove some waypoints and try your "
          L"transfer again."};
// "32.767" is the text that units' owners know.
inline constexpr win::String_t ProximityLimit{
    7594, L"The maximum number of proximity waypoints that can be sent is 32.767.\nPlease remove some proximity "
          L"waypoints and try your transfer again."};
inline constexpr win::String_t RouteLimit{
    7595, L"The maximum number of routes and via points that can be sent is 32,767.\nPlease remove some routes and via "
          L"points and try your transfer again."};
inline constexpr win::String_t TrackLimit{
    7596, L"The maximum number of tracks and trackpoints that can be sent is 32,767.\nPlease remove some tracks and "
          L"trackpoints and try your transfer again."};

} // namespace iog::strings
