/*
 * Draws the scale bar and its label in the lower left of the screen rectangle. The bar has a fixed
 * length in pixels, and the label comes from the current step of the scale's table, so both are
 * read afresh at each drawing.
 */
#include "map/ScreenDisplayLayer.h"

#include "gdi_intf/RenderIntf.h"
#include "map/Scale.h"

#include <string>

namespace map {
namespace {

constexpr float Margin = 8;
constexpr float TickHeight = 5;
constexpr float LabelGap = 2;
constexpr gdi::Color BarColor{0xFF303030};
constexpr float LabelPoints = 8;
constexpr gdi::Color PlateColor{0xD0FFFFFF};
constexpr float PlateMargin = 2;

} // namespace

void ScreenDisplayLayer_t::Draw(gdi::RenderIntf_t& renderer)
{
    const gdi::RectF& screen = scale_.GetProjector().GetScreenRect();
    const auto length = static_cast<float>(ScaleBarPixels);
    // Leaves the bar out unless a margin of 8 fits on both sides of it and the screen is at least
    // 32 pixels high.
    if (screen.width < length + 2 * Margin || screen.height < 4 * Margin)
        return;
    const std::wstring label = scale_.GetTable()[scale_.GetScaleIndex()].GetLabel();
    const float left = screen.x + Margin;
    const float base = screen.Bottom() - Margin;
    const gdi::PointBuffer_t bar{
        {left, base - TickHeight}, {left, base}, {left + length, base}, {left + length, base - TickHeight}};

    // The wider white line goes first, so that the dark one leaves a light edge along both sides.
    renderer.SetPen(gdi::White, 4);
    renderer.DrawPolyline(bar);
    renderer.SetPen(BarColor, 2);
    renderer.DrawPolyline(bar);

    renderer.SetFont({gdi::DefaultFontFace, LabelPoints});
    // Measured after the font is set, since the size centres the label over the bar and shapes the
    // plate.
    const gdi::SizeF size = renderer.MeasureText(label);
    const gdi::PointF at{left + (length - size.width) / 2, base - TickHeight - LabelGap - size.height};
    // A light plate rather than a halo: a halo's white copies read as a second text on a dark background.
    renderer.SetSolidBrush(PlateColor);
    renderer.FillRectangle({at.x - PlateMargin, at.y, size.width + 2 * PlateMargin, size.height});
    renderer.SetSolidBrush(BarColor);
    renderer.DrawText(at, label);
}

} // namespace map
