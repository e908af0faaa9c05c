#pragma once

#include "zgb/Keys.h"

#include <vector>

// Names for items that arrive without one, or with one that a store already holds. These only compute names: they
// never insert, journal or notify. Each asserts a list that is not empty; the waypoint one also that no store is
// null. A numbered name is always made from the same base name, never from the candidate before it.
namespace zgb {

class Database_t;
class Route_t;
using Databases_t = std::vector<Database_t*>;

/// An empty name takes the first store's default name. The name is cut to the smallest maximum length of the
/// stores, then numbered at its end ("Hilltop", "Hillto1", ...) until no store holds it.
void MakeUniqueWaypointId(WaypointId_t& key, const Databases_t& databases);
/// "Trip", "Trip 1", "Trip 2", ...
void MakeUniqueRouteId(RouteId_t& key, const Databases_t& databases);
/// "Track", "Track 001", ...
void MakeUniqueTrackId(TrackId_t& key, const Databases_t& databases);
/// "Overlay", "Overlay 1", ...
void MakeUniqueZjxOverlayId(ZjxOverlayDataId_t& key, const Databases_t& databases);
/// "A to B" after the route's first and last waypoint, or "Empty"; numbered when taken, unless it is the current
/// key's own name.
RouteId_t MakeDefaultRouteId(const Route_t& route, const Databases_t& databases, const RouteId_t* currentKey);

} // namespace zgb
