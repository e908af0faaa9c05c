#pragma once

// The kinds of item that a user-data transfer moves (zdx::ItemKinds_t: 0 maps, 1 waypoints, 2 proximity waypoints,
// 3 routes, 4 tracks), and the rule that cuts a store down to them.

#include "zdx/Device.h"
#include "zgb/Keys.h"

namespace zgb {
class Database_t;
}

namespace zdx {

enum ItemKind_t : int { Maps = 0, Waypoints = 1, ProximityWaypoints = 2, Routes = 3, Tracks = 4 };

ItemKinds_t MakeItemKinds(bool maps, bool waypoints, bool proximityWaypoints, bool routes, bool tracks);
/// All five, or none.
ItemKinds_t MakeAllItemKinds(bool all);
void SetProximityKind(ItemKinds_t& kinds, bool proximity);
ItemKinds_t IntersectItemKinds(const ItemKinds_t& a, const ItemKinds_t& b);
/// The kinds of `a` that `b` lacks.
ItemKinds_t SubtractItemKinds(const ItemKinds_t& a, const ItemKinds_t& b);
/// Whether any of waypoints, routes and tracks is chosen: what a user-data file carries.
bool HasUserDataKinds(const ItemKinds_t& kinds);

/// Keeps the waypoints, routes and tracks of the kinds: without waypoints and routes no waypoint stays; with
/// routes alone the waypoints that routes use stay; without routes or tracks those go. Maps, overlays and the rest
/// stay. The caller ends the store's transaction.
void FilterStoreByItemKinds(zgb::Database_t& store, const ItemKinds_t& kinds);

/// Kinds 0 (a user waypoint) and 14 (a photo's).
bool IsUserWaypointKind(zgb::WaypointType_t::Type_t kind);

} // namespace zdx
