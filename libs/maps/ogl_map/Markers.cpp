/*
 * Sets direction markers along a draped line at a spacing counted in window pixels. The spacing
 * follows from the map's detail level and the marker picture's height; the line mesh is then
 * walked vertex by vertex, adding up lengths until an interval is full. Markers are appended, so
 * those already in the caller's vector stay.
 */
#include "ogl_map/Markers.h"

#include "gdi/DibSection.h"
#include "map/DisplaySettings.h"
#include "map/Projector.h"
#include "map/SymbolImages.h"
#include "ogl/View.h"
#include "ogl_map/PolylineMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ogl {
namespace {

// Detail levels below this place markers two heights apart; each level above adds a height.
constexpr int LevelOffset = 5;
constexpr int FewestHeights = 2;
constexpr double FirstMarkerLead = 0.75;
constexpr double DegreesPerRadian = 180 / std::numbers::pi;

} // namespace

const gdi::DibSection_t& GetMarkerImage()
{
    return map::ZgbImages_t::Instance().GetArrowImage();
}

void PlaceElevationMarkers(const PolylineMesh_t& mesh, const Scale_t& view,
                           glo::PointerVector_t<ElevationMarker_t>& markers)
{
    const SceneProjector_t& projector = view.GetProjector();
    const int level = map::ComputeResolutionBits(map::CosProjector_t(projector.pixelSize, projector.target, {}));
    // Level 12 gives 7 heights, or 112 pixels for a picture 16 high, and the first marker is due
    // after 28; level 6 gives the least, 2 heights or 32 pixels.
    const int heights = std::max(FewestHeights, level - LevelOffset);
    const gdi::DibSection_t& image = GetMarkerImage();
    const double interval = heights * image.GetHeight();
    const double pixel = view.GetScaleValue() * PixelScaleFactor;
    double walked = FirstMarkerLead * interval;

    const Mesh_t& line = mesh.GetLineMesh();
    const std::size_t count = line.GetVertexCount();
    // Written as `i + 1 < count` because `count - 1` would wrap round for an empty mesh.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector3_t a = line.GetVertex(static_cast<Mesh_t::Index_t>(i));
        const Vector3_t b = line.GetVertex(static_cast<Mesh_t::Index_t>(i + 1));
        walked += Distance(a, b) / pixel;
        if (walked < interval)
            continue;
        // Degrees counter-clockwise from the scene's +y axis, where the picture's tip points.
        const double heading = (std::atan2(b.y - a.y, b.x - a.x) - std::atan2(1.0, 0.0)) * DegreesPerRadian;
        // The marker stands at the segment's start `a`. A segment along +x has heading 0 - 90 =
        // -90, a quarter turn clockwise from +y.
        markers.push_back(glo::MakeAuto<ElevationMarker_t>(view.GetScaleValue(), view, image,
                                                           Billboard_t::Anchor_t::BottomMiddle, false, false, a,
                                                           Vector3_t{0, 0, heading}));
        walked = 0;
    }
}

} // namespace ogl
