/*
 * Builds and combines the sets of kinds that a transfer works with, and cuts a store down to such
 * a set. Nothing here keeps state. The set operations return new sets, except SetProximityKind,
 * which changes the caller's.
 */
#include "zdx_userdata/ItemKinds.h"

#include "zgb/Database.h"

#include <algorithm>
#include <iterator>

namespace zdx {

ItemKinds_t MakeItemKinds(bool maps, bool waypoints, bool proximityWaypoints, bool routes, bool tracks)
{
    ItemKinds_t kinds;
    const bool chosen[] = {maps, waypoints, proximityWaypoints, routes, tracks};
    // The kind is the index into the array, so the array must keep the enum's order: waypoints and
    // tracks alone give {1, 4}.
    for (int kind = Maps; kind <= Tracks; ++kind) {
        if (chosen[kind])
            kinds.insert(kind);
    }
    return kinds;
}

ItemKinds_t MakeAllItemKinds(bool all)
{
    return MakeItemKinds(all, all, all, all, all);
}

void SetProximityKind(ItemKinds_t& kinds, bool proximity)
{
    if (proximity)
        kinds.insert(ProximityWaypoints);
    else
        kinds.erase(ProximityWaypoints);
}

ItemKinds_t IntersectItemKinds(const ItemKinds_t& a, const ItemKinds_t& b)
{
    ItemKinds_t result;
    // Both inputs must be in ascending order for this: {1, 2, 4} and {1, 3, 4} give {1, 4}.
    std::ranges::set_intersection(a, b, std::inserter(result, result.end()));
    return result;
}

ItemKinds_t SubtractItemKinds(const ItemKinds_t& a, const ItemKinds_t& b)
{
    ItemKinds_t result;
    std::ranges::set_difference(a, b, std::inserter(result, result.end()));
    return result;
}

bool HasUserDataKinds(const ItemKinds_t& kinds)
{
    // Maps and proximity waypoints do not count, so {0, 2} gives false.
    return kinds.contains(Waypoints) || kinds.contains(Routes) || kinds.contains(Tracks);
}

void FilterStoreByItemKinds(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    if (!kinds.contains(Waypoints) && !kinds.contains(Routes))
        store.ClearWaypoints();
    else if (!kinds.contains(Waypoints))
        store.EraseUnusedWaypoints();
    else if (!kinds.contains(Routes))
        store.ClearRoutes();
    if (!kinds.contains(Tracks))
        store.ClearTracks();
}

bool IsUserWaypointKind(zgb::WaypointType_t::Type_t kind)
{
    return kind == zgb::WaypointType_t::User || kind == zgb::WaypointType_t::Photo;
}

} // namespace zdx
