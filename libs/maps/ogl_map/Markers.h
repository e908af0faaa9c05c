#pragma once

#include "glo/PointerVector.h"
#include "ogl/Billboard.h"

namespace gdi {
class DibSection_t;
}

namespace ogl {

class PolylineMesh_t;
class Scale_t;

/// The picture of the direction markers: the first of the GPS store's pictures, a red triangle of 16 x 16 pixels
/// pointing up. Throws as `map::ZgbImages_t::Instance`.
const gdi::DibSection_t& GetMarkerImage();

/// Appends direction markers along the line mesh of a selected route or track, lying flat at its vertices with their
/// tips along the line: the first after a quarter of the interval, then one each interval, at most one a vertex.
/// The interval is a few marker heights in window pixels, more at finer map detail. The view must have a projector.
void PlaceElevationMarkers(const PolylineMesh_t& mesh, const Scale_t& view,
                           glo::PointerVector_t<ElevationMarker_t>& markers);

} // namespace ogl
