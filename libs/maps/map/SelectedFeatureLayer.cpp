/*
 * Draws the chosen areas, the search label and the centre marker over the map. The layer asks its
 * host for the current choices at each drawing and leaves the painting to its renderer, which
 * projects positions through the shared projector. Later items cover earlier ones: picked area,
 * found area, label, marker.
 */
#include "map/SelectedFeatureLayer.h"

#include "gdi_intf/PointBuffer.h"
#include "gdi_intf/RenderIntf.h"
#include "geo/ScreenRegion.h"
#include "glo/Assert.h"
#include "map/Popups.h"
#include "map/Projector.h"
#include "map/SymbolImages.h"

namespace map {
namespace {

constexpr gdi::Color AreaFill{0x60CFF2B3};
constexpr gdi::Color AreaRim{0xFFD6EFA0};
constexpr float AreaRimWidth = 3;

} // namespace

void SelectedFeatureRenderer_t::DrawShape(gdi::RenderIntf_t& renderer, const NrstFeature_t& feature) const
{
    // Other kinds leave before the assertion, so only an area has to carry a shape.
    if (feature.kind != FeatureKind_t::Area)
        return;
    glo::Assert(feature.shape.IsPresent());
    // One region of all pieces, so that pieces that overlap are filled once.
    geo::ScreenRegion_t region;
    for (const auto& piece : *feature.shape) {
        std::vector<geo::ScreenPoint_t> points;
        points.reserve(piece.size());
        for (const auto& position : piece) {
            const gdi::PointF point = projector_.MapToScreen(position);
            points.push_back({point.x, point.y});
        }
        // A piece of fewer than three points encloses nothing, and an empty region has nothing to fill or outline.
        if (points.size() >= 3)
            region.Unite(geo::ScreenRegion_t{points});
    }
    if (region.IsEmpty())
        return;
    // Filled first, so that the rim is painted over the edge of the fill and keeps its own colour.
    renderer.SetSolidBrush(AreaFill);
    renderer.FillPolygonContours(region.GetPolygon());
    renderer.SetPen(AreaRim, AreaRimWidth);
    renderer.DrawPolygons(gdi::PointBufferList_t::FromPolygon(region.GetPolygon()));
}

void SelectedFeatureRenderer_t::DrawLabel(gdi::RenderIntf_t& renderer, const FeatureLabel_t& label) const
{
    label.Draw(renderer);
}

void SelectedFeatureRenderer_t::DrawCentreMarker(gdi::RenderIntf_t& renderer) const
{
    const gdi::RectF& screen = projector_.GetScreenRect();
    const gdi::DibSection_t& marker = GetCentreMarkerImage();
    const float x = screen.x + screen.width / 2;
    const float y = screen.y + screen.height / 2;
    // The image is placed by its top left corner, hence the half size taken off: a marker 16
    // pixels wide about x = 400 starts at 392.
    renderer.DrawImageAt(
        {x - static_cast<float>(marker.GetWidth()) / 2, y - static_cast<float>(marker.GetHeight()) / 2}, marker);
}

void SelectedFeatureLayer_t::Draw(gdi::RenderIntf_t& renderer)
{
    const NrstFeature_t& picked = host_.GetPickedFeature();
    // Picked areas must be of type 0x93 with a subtype from 7 to 10, both ends included. The found
    // feature below has no such test and relies on DrawShape to pass over anything that is not an
    // area.
    if (picked.kind == FeatureKind_t::Area && picked.type == HighlightedPickType &&
        picked.subtype >= FirstHighlightedSubtype && picked.subtype <= LastHighlightedSubtype)
        renderer_.DrawShape(renderer, picked);
    renderer_.DrawShape(renderer, host_.GetFoundFeature());
    renderer_.DrawLabel(renderer, host_.GetFeatureLabel());
    if (host_.ShowsCentreMarker())
        renderer_.DrawCentreMarker(renderer);
}

} // namespace map
