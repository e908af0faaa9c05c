/*
 * Empties the sets of a request, one kind after another.
 */
#include "ogl_map/ZgbSets.h"

namespace ogl {

void ZgbSets_t::Clear()
{
    waypoints.clear();
    tracks.clear();
    routes.clear();
    namedAreas.clear();
}

} // namespace ogl
