#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/LogFont.h"
#include "geo/Box.h"
#include "glo/AutoPtr.h"
#include "ogl_map/PolylineMesh.h"

#include <string>

namespace ogl {

class MapMesh_t;
class Scale_t;

/// A named box of the GPS data store's content: a name plate and the box's outline on the terrain, made only when
/// the area is shown.
struct NamedArea_t {
    std::wstring name;
    geo::Box_t box;
    bool shown = false;
    /// The painted name plate, `width` x `height` pixels.
    glo::AutoPtr_t<gdi::DibSection_t> image;
    int width = 0;
    int height = 0;
    PolylineMesh_t outline;

    /// Paints the name in white on a blue plate, on the calling thread's surface of the render context.
    void PaintName(const gdi::LogFont_t& font);
    /// Drapes the box's corners from the north-east round to it again.
    void BuildOutline(const Scale_t& view, const MapMesh_t& terrain);
};

} // namespace ogl
