/*
 * Copies what the scene draws of a track or route into a plain record: a track can give several
 * segments, a route gives one line and its stored shape.
 */
#include "ogl_map/LineDisplayData.h"

#include "zgb/Route.h"
#include "zgb/Track.h"

namespace ogl {

LineDisplayData_t::LineDisplayData_t(zgb::Track_t& track, bool selected, double resolution)
    : selected(selected), colorIndex(static_cast<int>(track.color))
{
    for (const zgb::BoxedPolyline_t& piece : track.GetDisplayPolylines(resolution))
        segments.push_back(piece.polyline);
}

LineDisplayData_t::LineDisplayData_t(const zgb::Route_t& route, bool selected)
    : selected(selected),
      colorIndex(static_cast<int>(route.color)),
      segments{route.GetPolyline()},
      alternativePath(route.storedShape)
{
}

} // namespace ogl
