/*
 * Prepares the name plate and the terrain outline of a named box. `PaintName` measures the name
 * first, since the surface is sized from it, and returns at once for an area not shown;
 * `BuildOutline` does not look at that flag, so its caller decides.
 */
#include "ogl_map/NamedArea.h"

#include "ogl/RenderContext.h"

namespace ogl {
namespace {

constexpr gdi::Color PlateColor{0xFF3875D7};
constexpr int CornerSize = 4;
constexpr float PlateWidthMargin = 8;
constexpr float PlateHeightMargin = 4;

} // namespace

void NamedArea_t::PaintName(const gdi::LogFont_t& font)
{
    if (!shown)
        return;
    RenderContext_t& context = RenderContext_t::Instance();
    agg::Renderer_t& measurer = context.GetDefaultRenderer();
    measurer.SetLogFont(font);
    const gdi::SizeF text = measurer.MeasureText(name);
    // A name measuring 50 x 14 gets a surface of 58 x 18.
    width = static_cast<int>(text.width + PlateWidthMargin);
    height = static_cast<int>(text.height + PlateHeightMargin);

    agg::Renderer_t& renderer = context.GetRenderer(static_cast<unsigned>(width), static_cast<unsigned>(height));
    renderer.SetSolidBrush(PlateColor);
    renderer.FillRoundRectangle({2, 4, text.width + 4, text.height}, CornerSize, false);
    renderer.SetSolidBrush(gdi::White);
    renderer.SetLogFont(font);
    renderer.DrawText({4, 4}, name, false);
    image = context.CopyImage();
}

void NamedArea_t::BuildOutline(const Scale_t& view, const MapMesh_t& terrain)
{
    const geo::Position_t northEast = box.GetNorthEast();
    const geo::Position_t southWest = box.GetSouthWest();
    const geo::Position_t southEast(southWest.GetLatitude(), northEast.GetLongitude());
    const geo::Position_t northWest(northEast.GetLatitude(), southWest.GetLongitude());
    // Five points for four corners: without the repeated north-east one the box's north side would
    // be missing.
    outline.Drape(terrain, view, geo::Polyline_t({northEast, southEast, southWest, northWest, northEast}));
}

} // namespace ogl
