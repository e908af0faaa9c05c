#include "plt/graph/Background.h"

#include "gdi_intf/RenderIntf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace plt {
namespace {

constexpr float LabelIndent = 3;
/// Where a band has no free place, its name starts this far right of the band's top left corner.
constexpr float CrowdedIndent = 2;
/// The pixels that a name keeps clear of a line, and the step between the places tried along its band.
constexpr float LabelClearance = 2;
constexpr float LabelStep = 6;

/// Whether the line passes through the box. The line runs left to right, as the lines of a graph do.
bool Crosses(const gdi::PointBuffer_t& line, const gdi::RectF& box)
{
    auto point = std::ranges::lower_bound(line, box.x, {}, &gdi::PointF::x);
    if (point != line.begin())
        --point;
    for (; point != line.end() && std::next(point) != line.end() && point->x <= box.Right(); ++point) {
        const gdi::PointF& a = *point;
        const gdi::PointF& b = *std::next(point);
        const float left = std::max(std::min(a.x, b.x), box.x);
        const float right = std::min(std::max(a.x, b.x), box.Right());
        if (left > right)
            continue;
        const auto yAt = [&](float x) { return a.x == b.x ? a.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
        const float first = a.x == b.x ? a.y : yAt(left);
        const float last = a.x == b.x ? b.y : yAt(right);
        if (std::max(first, last) >= box.y && std::min(first, last) <= box.Bottom())
            return true;
    }
    return false;
}

/// Whether the name fits within the band, clear of its ends.
bool HasRoomFor(const gdi::RectF& band, const gdi::SizeF& size)
{
    return band.height >= size.height && band.width >= size.width + 2 * LabelIndent;
}

/// Along the middle of the band, from its left end, the first place for a name that no line crosses and that keeps
/// clear of the names already placed, if the band has one.
std::optional<gdi::PointF> FindFreePlace(const gdi::RectF& band, const gdi::SizeF& size,
                                         const std::vector<gdi::PointBuffer_t>& lines,
                                         const std::vector<gdi::RectF>& placed)
{
    if (!HasRoomFor(band, size))
        return std::nullopt;
    const float top = band.y + (band.height - size.height) / 2;
    for (float left = band.x + LabelIndent; left + size.width <= band.Right() - LabelIndent; left += LabelStep) {
        const gdi::RectF clear = gdi::RectF::At({left, top}, size).Inflated(LabelClearance, LabelClearance);
        if (std::ranges::none_of(lines, [&](const gdi::PointBuffer_t& line) { return Crosses(line, clear); }) &&
            std::ranges::none_of(placed, [&](const gdi::RectF& name) { return name.Overlaps(clear); }))
            return gdi::PointF{left, top};
    }
    return std::nullopt;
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
    DrawGrid(renderer, plotArea);
}

gdi::RectF ZoneBackground_t::GetBand(const ZoneBand_t& zone, const gdi::RectF& plotArea) const
{
    const gdi::RectF area{std::trunc(plotArea.x), std::trunc(plotArea.y), std::trunc(plotArea.width),
                          std::trunc(plotArea.height)};
    // Limiting each edge by itself copes with a pace zone that starts at a standstill, which is infinitely slow.
    const auto edge = [&](double value) { return std::fmax(area.y, std::fmin(GetRowOf(value, area), area.Bottom())); };
    return gdi::RectF::FromEdges(area.x, edge(zone.high), area.Right(), edge(zone.low)).Normalized();
}

void ZoneBackground_t::DrawBands(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    const gdi::ScopedState_t saved{renderer};
    renderer.SetClipRect(plotArea);
    const auto drawEveryOther = [&](std::size_t first) {
        for (std::size_t i = first; i < zones_.size(); i += 2) {
            // A zone outside the shown values has no area left, and its outline would be a stray line on the edge.
            if (const gdi::RectF band = GetBand(zones_[i], plotArea); !band.IsEmpty()) {
                renderer.FillRectangle(band);
                renderer.DrawRectangle(band);
            }
        }
    };
    renderer.SetSolidBrush(GetSettings().bandColour);
    drawEveryOther(0);
    renderer.SetHatchBrush(gdi::HatchKind::DiagonalCross, GetSettings().hatchColour, gdi::White.WithAlpha(0));
    drawEveryOther(1);
}

void ZoneBackground_t::DrawOver(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea,
                                const std::vector<gdi::PointBuffer_t>& lines) const
{
    const gdi::ScopedState_t saved{renderer};
    renderer.SetClipRect(plotArea);
    renderer.SetSolidBrush(GetSettings().labelColour);
    // One small size for every band, rather than a size that grows with the band: a name is placed only where it fits
    // wholly inside its band between the lines, which a small name does in many more places, and the names of
    // neighbouring bands read as one set.
    renderer.SetFont({.size = LabelFontSize});
    // A band too thin for its name has it at its top left corner, over the bands below. Those are placed first, so
    // that the names that can go anywhere along their bands keep clear of them, and of each other.
    struct Name_t {
        const ZoneBand_t* zone;
        gdi::RectF band;
        gdi::SizeF size;
        std::optional<gdi::PointF> at;
    };
    std::vector<Name_t> names;
    for (const ZoneBand_t& zone : zones_) {
        // The band already lies within the whole pixels of the plot area, which place its name as they place it.
        const gdi::RectF band = GetBand(zone, plotArea);
        if (band.width <= std::numeric_limits<float>::epsilon() || band.height <= std::numeric_limits<float>::epsilon())
            continue;
        names.push_back({&zone, band, renderer.MeasureText(zone.label), std::nullopt});
    }
    const auto atCorner = [](const Name_t& name) { return gdi::PointF{name.band.x + CrowdedIndent, name.band.y}; };
    std::vector<gdi::RectF> placed;
    for (Name_t& name : names) {
        if (!HasRoomFor(name.band, name.size)) {
            name.at = atCorner(name);
            placed.push_back(gdi::RectF::At(*name.at, name.size));
        }
    }
    for (Name_t& name : names) {
        if (name.at)
            continue;
        name.at = FindFreePlace(name.band, name.size, lines, placed).value_or(atCorner(name));
        placed.push_back(gdi::RectF::At(*name.at, name.size));
    }
    for (const Name_t& name : names)
        renderer.DrawText(*name.at, name.zone->label);
}

} // namespace plt
