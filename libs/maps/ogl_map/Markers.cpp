#include "ogl_map/Markers.h"

#include "gdi/DibSection.h"
#include "map/DisplaySettings.h"
#include "map/Projector.h"
#include "ogl/View.h"
#include "ogl_map/PolylineMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ogl {
namespace {

constexpr int MarkerSide = 16;
constexpr gdi::Color MarkerColor{0xFFFF0000};
// Detail levels below this place markers two heights apart; each level above adds a height.
constexpr int LevelOffset = 5;
constexpr int FewestHeights = 2;
constexpr double FirstMarkerLead = 0.75;
constexpr double DegreesPerRadian = 180 / std::numbers::pi;

gdi::DibSection_t DrawMarker()
{
    // Apex at the top centre, base along the bottom, sampled at pixel centres.
    gdi::DibSection_t image(MarkerSide, MarkerSide);
    constexpr double apexY = 1;
    constexpr double baseY = MarkerSide - 2;
    constexpr double centre = MarkerSide / 2.0;
    constexpr double halfBase = MarkerSide / 2.0 - 1;
    for (int y = 0; y < MarkerSide; ++y) {
        const double py = y + 0.5;
        if (py < apexY || py > baseY)
            continue;
        const double half = halfBase * (py - apexY) / (baseY - apexY);
        for (int x = 0; x < MarkerSide; ++x) {
            if (std::abs(x + 0.5 - centre) <= half)
                image.PixelAt(x, y) = MarkerColor.argb;
        }
    }
    return image;
}

} // namespace

const gdi::DibSection_t& GetMarkerImage()
{
    static const gdi::DibSection_t image = DrawMarker();
    return image;
}

void PlaceElevationMarkers(const PolylineMesh_t& mesh, const Scale_t& view,
                           glo::PointerVector_t<ElevationMarker_t>& markers)
{
    const SceneProjector_t& projector = view.GetProjector();
    const int level = map::ComputeResolutionBits(map::CosProjector_t(projector.pixelSize, projector.target, {}));
    const int heights = std::max(FewestHeights, level - LevelOffset);
    const gdi::DibSection_t& image = GetMarkerImage();
    const double interval = heights * image.GetHeight();
    const double pixel = view.GetScaleValue() * PixelScaleFactor;
    double walked = FirstMarkerLead * interval;

    const Mesh_t& line = mesh.GetLineMesh();
    const std::size_t count = line.GetVertexCount();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector3_t a = line.GetVertex(static_cast<Mesh_t::Index_t>(i));
        const Vector3_t b = line.GetVertex(static_cast<Mesh_t::Index_t>(i + 1));
        walked += Distance(a, b) / pixel;
        if (walked < interval)
            continue;
        // Degrees counter-clockwise from the scene's +y axis, where the picture's tip points.
        const double heading = (std::atan2(b.y - a.y, b.x - a.x) - std::atan2(1.0, 0.0)) * DegreesPerRadian;
        markers.push_back(glo::MakeAuto<ElevationMarker_t>(view.GetScaleValue(), view, image,
                                                           Billboard_t::Anchor_t::BottomMiddle, false, false, a,
                                                           Vector3_t{0, 0, heading}));
        walked = 0;
    }
}

} // namespace ogl
