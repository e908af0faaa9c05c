/*
 * Paints what lies behind a graph: a framed fill, grid lines at the ticks of the two scales and,
 * for zones, alternating bands with their names. Both Draw methods work from back to front, so
 * later steps cover earlier ones. Values become rows through GetRowOf, which the horizontal grid
 * lines and the band edges share, so the two line up.
 */
#include "plt/graph/Background.h"

#include "gdi/intf/RenderIntf.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace plt {
namespace {

constexpr gdi::Color SolidBandColour{0xFFD8D8D8};
constexpr gdi::Color HatchedBandColour{0xFFE8E8E8};
constexpr float LabelIndent = 2;

float GetLabelFontSize(float bandHeight)
{
    constexpr struct {
        float tallestBand;
        float points;
    } sizes[] = {{14, 8.5F}, {16, 9}, {20, 9.5F}, {26, 10}};
    // The heights must ascend, as the first that fits wins: a band 15 high gets 9 points, and one
    // above 26 gets the default font size.
    for (const auto& size : sizes) {
        if (bandHeight <= size.tallestBand)
            return size.points;
    }
    return gdi::FontSpec_t{}.size;
}

} // namespace

GridBackground_t::GridBackground_t(const BackgroundSettings_t& settings, const ScaleDataIntf_t& xScale,
                                   const ScaleDataIntf_t& yScale)
    : settings_{settings}, xScale_{xScale}, yScale_{yScale}
{
}

void GridBackground_t::Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    DrawFill(renderer, plotArea);
    DrawGrid(renderer, plotArea);
}

void GridBackground_t::DrawFill(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    // The frame lies one unit outside the plot at the top and right: a plot at (10, 20) of 100 by
    // 50 gets a frame from (10, 19) to (111, 70).
    const gdi::RectF frame{plotArea.x, plotArea.y - 1, plotArea.width + 1, plotArea.height + 1};
    renderer.SetSolidBrush(settings_.backgroundColour);
    renderer.SetPen(settings_.gridColour, settings_.gridLineWidth);
    renderer.FillRectangle(frame);
    renderer.DrawRectangle(frame);
}

void GridBackground_t::DrawGrid(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    const GridMode_t mode = settings_.gridMode;
    renderer.SetPen(settings_.gridColour, settings_.gridLineWidth);
    if (mode == GridMode_t::VerticalLines || mode == GridMode_t::Both) {
        for (auto tick = xScale_.Begin(); tick != xScale_.End(); ++tick) {
            const float x = plotArea.x + xScale_.ToScreen(plotArea.width, tick->value);
            // Runs one unit past the top of the plot to meet the frame; the horizontal lines do
            // the same at the right.
            renderer.DrawLine({x, plotArea.Bottom()}, {x, plotArea.y - 1});
        }
    }
    if (mode == GridMode_t::HorizontalLines || mode == GridMode_t::Both) {
        for (auto tick = yScale_.Begin(); tick != yScale_.End(); ++tick) {
            const float y = GetRowOf(tick->value, plotArea);
            renderer.DrawLine({plotArea.x, y}, {plotArea.Right() + 1, y});
        }
    }
}

float GridBackground_t::GetRowOf(double value, const gdi::RectF& plotArea) const
{
    // Rows grow downwards while values grow upwards, so the distance is taken off the bottom: with
    // the bottom at 200, a distance of 50 gives row 150.
    return plotArea.Bottom() - yScale_.ToScreen(plotArea.height, value);
}

ZoneBackground_t::ZoneBackground_t(const BackgroundSettings_t& settings, const ScaleDataIntf_t& xScale,
                                   const ScaleDataIntf_t& yScale, std::vector<ZoneBand_t> zones)
    : GridBackground_t{settings, xScale, yScale}, zones_{std::move(zones)}
{
}

void ZoneBackground_t::Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    DrawFill(renderer, plotArea);
    DrawBands(renderer, plotArea);
    // The grid comes after the bands, which would otherwise hide it, and the names come last so
    // that no line crosses them.
    DrawGrid(renderer, plotArea);
    DrawLabels(renderer, plotArea);
}

gdi::RectF ZoneBackground_t::GetBand(const ZoneBand_t& zone, const gdi::RectF& plotArea) const
{
    // Truncated so that band edges are worked out from a plot area in whole units.
    const gdi::RectF area{std::trunc(plotArea.x), std::trunc(plotArea.y), std::trunc(plotArea.width),
                          std::trunc(plotArea.height)};
    // Limiting each edge by itself copes with a pace zone that starts at a standstill, which is infinitely slow.
    const auto edge = [&](double value) { return std::fmax(area.y, std::fmin(GetRowOf(value, area), area.Bottom())); };
    // In an area from row 20 to 220, a zone with edges at 250 and 300 has both limited to 220,
    // which leaves no height, and the callers skip it. Normalizing puts the edges in order when
    // the scale runs the other way and `high` lies below `low`.
    return gdi::RectF::FromEdges(area.x, edge(zone.high), area.Right(), edge(zone.low)).Normalized();
}

void ZoneBackground_t::DrawBands(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    const gdi::ScopedState_t saved{renderer};
    renderer.SetClipRect(plotArea);
    // Two passes set each brush just once: zones 0, 2, 4 are solid and 1, 3, 5 hatched. No pen is
    // set here, so the outlines use the one from DrawFill.
    const auto drawEveryOther = [&](std::size_t first) {
        for (std::size_t i = first; i < zones_.size(); i += 2) {
            if (const gdi::RectF band = GetBand(zones_[i], plotArea); !band.IsEmpty()) {
                renderer.FillRectangle(band);
                renderer.DrawRectangle(band);
            }
        }
    };
    renderer.SetSolidBrush(SolidBandColour);
    drawEveryOther(0);
    // The hatch has a transparent ground, so the background fill shows between its lines.
    renderer.SetHatchBrush(gdi::HatchKind::DiagonalCross, HatchedBandColour, gdi::White.WithAlpha(0));
    drawEveryOther(1);
}

void ZoneBackground_t::DrawLabels(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    const gdi::ScopedState_t saved{renderer};
    renderer.SetClipRect(plotArea);
    renderer.SetSolidBrush(gdi::Black);
    // A narrow band's name reaches into the next band; where it would cover a name already written, it is left out.
    std::vector<gdi::RectF> written;
    for (const ZoneBand_t& zone : zones_) {
        const gdi::RectF band = GetBand(zone, plotArea);
        if (band.IsEmpty())
            continue;
        // The font must be set before the text is measured, because the box depends on it.
        renderer.SetFont({.size = GetLabelFontSize(band.height)});
        const gdi::RectF box = gdi::RectF::At({band.x + LabelIndent, band.y}, renderer.MeasureText(zone.label));
        // Earlier zones win, and a name left out blocks no later one: with bands 10 high and names
        // 14 high, every other name is written.
        if (std::ranges::any_of(written, [&](const gdi::RectF& other) { return other.Overlaps(box); }))
            continue;
        renderer.DrawText(box.TopLeft(), zone.label);
        written.push_back(box);
    }
}

} // namespace plt
