#pragma once

#include "glo/Assert.h"
#include "glo/PointerSet.h"
#include "ogl_map/NamedArea.h"
#include "ogl_map/Route.h"
#include "ogl_map/Track.h"
#include "ogl_map/WaypointSymbol.h"

#include <array>
#include <cstdint>
#include <string>

namespace ogl {

inline const std::wstring& NameOf(const WaypointSymbol_t& waypoint)
{
    return waypoint.name;
}
inline const std::wstring& NameOf(const NamedArea_t& area)
{
    return area.name;
}
inline const std::wstring& NameOf(const Track_t& track)
{
    return track.GetKey().GetName().GetText();
}
inline const std::wstring& NameOf(const Route_t& route)
{
    return route.GetKey().GetName().GetText();
}

/// Orders scene items by their names, code unit by code unit. Neither pointer may be empty.
struct ByName_t {
    using is_transparent = void;

    bool operator()(const auto& a, const auto& b) const
    {
        glo::Assert(a && b);
        return NameOf(*a) < NameOf(*b);
    }
};

using WaypointSet_t = glo::PointerSet_t<WaypointSymbol_t, ByName_t>;
using TrackSet_t = glo::PointerSet_t<Track_t, ByName_t>;
using RouteSet_t = glo::PointerSet_t<Route_t, ByName_t>;
using NamedAreaSet_t = glo::PointerSet_t<NamedArea_t, ByName_t>;

/// The scene items of the GPS data store that one request builds, each kind by name.
struct ZgbSets_t {
    WaypointSet_t waypoints;
    TrackSet_t tracks;
    RouteSet_t routes;
    NamedAreaSet_t namedAreas;

    bool IsEmpty() const { return waypoints.empty() && tracks.empty() && routes.empty() && namedAreas.empty(); }
    void Clear();
};

/// A request of the owner of a three-dimensional view to build the store's items on a tile worker: the unbuilt
/// items, which the job takes over, and five words of its own that travel with them unread.
struct ZgbRenderInfo_t {
    virtual ~ZgbRenderInfo_t() = default;

    ZgbSets_t sets;
    std::array<std::uint32_t, 5> data{};
};

/// The same for the items the user has selected, which replace the selected half of the display data.
struct SelectedZgbRenderInfo_t : ZgbRenderInfo_t {};

} // namespace ogl
