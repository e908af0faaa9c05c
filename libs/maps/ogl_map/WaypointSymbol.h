#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/LogFont.h"
#include "geo/Position.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "ogl_map/PolylineMesh.h"
#include "zgb/Waypoint.h"

#include <string>

namespace ogl {

class MapMesh_t;
class Scale_t;

/// A waypoint of the GPS data store as the scene shows it: its symbol or its own picture, its name or comment on a
/// plate beside it, and its proximity circle on the terrain. The owner fills in what comes from the store; painting
/// writes the rest, on the calling thread's surface of the render context.
struct WaypointSymbol_t {
    /// Where the symbol's centre lies in the painted picture, in pixels from its top left.
    double anchorX = 0;
    double anchorY = 0;
    geo::Position_t position;
    std::wstring comment;
    /// Metres.
    glo::Optional_t<double> proximity;
    /// The store's display mode, 0 to 4: 3 and 4 show the own picture, 1 and 2 the name or the first line of the
    /// comment.
    int displayMode = 0;
    zgb::Symbol_t symbol = zgb::DefaultWaypointSymbol;
    /// The waypoint's own picture, when it has one.
    glo::SmartPtr_t<gdi::DibSection_t> ownPicture;
    bool selected = false;
    /// Lets the own picture show in any display mode.
    bool emphasised = false;
    std::wstring name;

    glo::AutoPtr_t<gdi::DibSection_t> image;
    int width = 0;
    int height = 0;
    /// The larger side of the drawn symbol, in pixels.
    float size = 0;
    PolylineMesh_t proximityLine;

    /// Paints the picture for the view's scale, and drapes the proximity circle when there is a distance.
    void PaintImage(const Scale_t& view, const MapMesh_t& terrain, const gdi::LogFont_t& font);
    /// A ring of 90 points at the proximity distance, which must be set (an assertion otherwise).
    void BuildProximityCircle(const Scale_t& view, const MapMesh_t& terrain);
};

} // namespace ogl
