#include "plt/graph/Graph.h"

#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "plt_scale/AutoFontSize.h"

#include <algorithm>
#include <utility>

namespace plt {
namespace {

constexpr float SmallestTitleFont = 9.5F;
constexpr float LargestTitleFont = 11.5F;

/// How far beside the plot area a click still counts.
constexpr gdi::SizeF HitMargin{5, 3};

namespace legend {
constexpr float FontSize = 7;
constexpr std::uint8_t Alpha = 150;
constexpr float ColumnGap = 3;
constexpr float RowGap = 1;
constexpr float Padding = 5;
constexpr float CornerDistance = 15;
/// The pixels that it must leave to the graph in each direction.
constexpr float RoomLeft = 150;
} // namespace legend

gdi::SizeF MeasureLegend(gdi::RenderIntf_t& renderer, const std::vector<LegendRow_t>& rows)
{
    gdi::SizeF size{0, -legend::RowGap};
    for (const LegendRow_t& row : rows) {
        const gdi::SizeF value = renderer.MeasureText(row.value);
        size.width = std::max(size.width, renderer.MeasureText(row.label).width + legend::ColumnGap + value.width);
        size.height += value.height + legend::RowGap;
    }
    return size;
}

} // namespace

Graph_t::Graph_t(GraphSettings_t settings, glo::AutoPtr_t<ScaleIntf_t> xScale, glo::AutoPtr_t<ScaleIntf_t> yScale)
    : settings_{std::move(settings)}, xScale_{std::move(xScale)}, yScale_{std::move(yScale)}
{
    glo::Assert(xScale_ && yScale_);
}

void Graph_t::SetZoneBackground(const BackgroundSettings_t& settings, std::vector<ZoneBand_t> zones)
{
    background_ = glo::MakeAuto<ZoneBackground_t>(settings, *xScale_, *yScale_, std::move(zones));
}

const ProjectorIntf_t& Graph_t::AddLine(const LinePlotSettings_t& settings, const SeriesIntf_t& xSeries,
                                        const SeriesIntf_t& ySeries, const ScaleDataIntf_t& yScale, bool smooth)
{
    if (smooth) {
        auto projector = glo::MakeAuto<ScreenProjector_t>(*xScale_, yScale, areas_.plot);
        plots_.push_back(glo::MakeAuto<SmoothLinePlot_t>(settings, *projector, xSeries, ySeries));
        projectors_.push_back(std::move(projector));
    } else {
        projectors_.push_back(glo::MakeAuto<BasicProjector_t>(*xScale_, yScale, areas_.plot));
        plots_.push_back(glo::MakeAuto<LinePlot_t>(settings, *projectors_.back(), xSeries, ySeries));
    }
    return *projectors_.back();
}

void Graph_t::SetSelector(glo::AutoPtr_t<SelectorIntf_t> selector)
{
    selector_ = std::move(selector);
}

bool Graph_t::HitTest(const gdi::PointF& point) const
{
    return areas_.plot.Inflated(HitMargin.width, HitMargin.height).Contains(point);
}

std::vector<ScaleIntf_t*> Graph_t::GetVerticalScales() const
{
    std::vector<ScaleIntf_t*> scales = GetExtraScales();
    scales.insert(scales.begin(), yScale_.Get());
    return scales;
}

std::vector<ScaleIntf_t*> Graph_t::GetAllScales() const
{
    std::vector<ScaleIntf_t*> scales = GetVerticalScales();
    scales.insert(scales.begin(), xScale_.Get());
    return scales;
}

void Graph_t::Zoom(void (ScaleRenderingIntf_t::*zoom)())
{
    cache_.Reset();
    (xScale_.Get()->*zoom)();
    // Only the horizontal range zooms, and each vertical axis keeps the whole of its values, so that every line that
    // the horizontal range covers stays inside the plot. Zoomed about the middle of its own range, as the horizontal
    // one is, a vertical axis would take no account of where the lines of the zoomed stretch lie: a stretch of high
    // heart rate would leave the plot at the top after a few zooms, and the graph would show nothing.
    for (ScaleIntf_t* scale : GetVerticalScales())
        scale->ZoomToFit();
}

void Graph_t::ZoomIn()
{
    Zoom(&ScaleIntf_t::ZoomIn);
}

void Graph_t::ZoomOut()
{
    Zoom(&ScaleIntf_t::ZoomOut);
}

void Graph_t::ZoomToFit()
{
    Zoom(&ScaleIntf_t::ZoomToFit);
}

void Graph_t::ZoomAt(const gdi::PointF& point, bool in)
{
    if (!hasPlotArea_ || areas_.plot.width <= 0)
        return;
    const float along = std::clamp(point.x - areas_.plot.x, 0.0F, areas_.plot.width);
    const double value = xScale_->FromScreen(areas_.plot.width, along);
    cache_.Reset();
    xScale_->ZoomAbout(value, in);
    for (ScaleIntf_t* scale : GetVerticalScales())
        scale->ZoomToFit();
}

// The vertical scales always show the whole of their values (see Zoom), so the horizontal one alone decides: a
// vertical one that could still zoom would otherwise keep a zoom button on that does nothing.
bool Graph_t::CanZoomIn() const
{
    return xScale_->CanZoomIn();
}

bool Graph_t::CanZoomOut() const
{
    return xScale_->CanZoomOut();
}

void Graph_t::ScrollX(ScrollRequest_t request, int position)
{
    cache_.Reset();
    xScale_->Scroll(request, position);
}

void Graph_t::ScrollY(ScrollRequest_t request, int position)
{
    cache_.Reset();
    for (ScaleIntf_t* scale : GetVerticalScales())
        scale->Scroll(request, position);
}

void Graph_t::Invalidate()
{
    background_->Invalidate();
    for (ScaleIntf_t* scale : GetAllScales())
        scale->Invalidate();
    for (const auto& plot : plots_)
        plot->Invalidate();
}

void Graph_t::Layout(const gdi::SizeF& graphSize)
{
    cache_.Reset();
    if (settings_.autoFontSize)
        settings_.font.size = AutoFontSize(graphSize, SmallestTitleFont, LargestTitleFont);
    for (ScaleIntf_t* scale : GetAllScales())
        scale->Layout(graphSize);
    for (const auto& plot : plots_)
        plot->Layout(graphSize);
    if (selector_)
        selector_->Layout(graphSize);
}

bool Graph_t::LayoutAreas(const gdi::RectF& area, gdi::RenderIntf_t& renderer)
{
    hasPlotArea_ = false;
    const float xAxisHeight = xScale_->Measure(renderer);
    const float yAxisWidth = yScale_->Measure(renderer);
    if (xAxisHeight == 0 || yAxisWidth == 0)
        return false;

    renderer.SetFont(settings_.font);
    const float titleHeight = renderer.MeasureText(settings_.title).height;
    const float top = area.y + settings_.topInset + (titleHeight == 0 ? 0 : titleHeight + settings_.topInset);
    const float left = area.x + settings_.leftInset + yAxisWidth;
    const float right = area.Right() - settings_.rightInset;
    const float bottom = area.Bottom() - settings_.bottomInset - xAxisHeight;
    areas_ = {.plot = gdi::RectF::FromEdges(left + 1, top, right - 1, bottom - 1),
              .xAxis = gdi::RectF::FromEdges(left, bottom, right, bottom + xAxisHeight),
              .yAxis = gdi::RectF::FromEdges(left - yAxisWidth, top, left, bottom)};
    PlaceExtraAxes(areas_, renderer);
    // The plots are laid out only in an area that they will draw in. Without one nothing is drawn, and a smooth line
    // keeps the curve of the last area that had room, which its readers follow, rather than one squeezed to a pixel.
    if (areas_.plot.IsEmpty())
        return false;

    for (const auto& plot : plots_)
        plot->UpdateLayout(areas_.plot, renderer);
    hasPlotArea_ = true;
    return true;
}

bool Graph_t::Draw(const gdi::RectF& area, gdi::RenderIntf_t& renderer, bool direct)
{
    const gdi::ScopedState_t saved{renderer};
    if (direct) {
        // The areas are about to be those of this drawing, and no longer those of the kept picture.
        cache_.Reset();
        renderer.Translate(area.x, area.y);
        DrawPicture(area.Size(), renderer);
    } else {
        DrawKeptPicture(area, renderer);
    }
    // Without a plot area the frame is all there is to see, from the kept picture as much as from a new one: the
    // answer says so in both cases, and neither the axes of a frozen viewport nor the selector is drawn over it, since
    // the areas they would take are empty or those of an earlier layout.
    if (!hasPlotArea_)
        return false;

    if (viewport_)
        DrawAxes(area, renderer);
    if (selector_)
        selector_->Draw(GetSelectorClip(area), renderer);
    return true;
}

void Graph_t::DrawKeptPicture(const gdi::RectF& area, gdi::RenderIntf_t& renderer)
{
    if (!cache_) {
        glo::AutoPtr_t<gdi::LayerIntf_t> layer = renderer.CreateLayer(area.Size());
        DrawPicture(area.Size(), layer->GetRenderer());
        cache_ = std::move(layer);
    }
    renderer.DrawLayer(*cache_, area.TopLeft());
}

void Graph_t::DrawPicture(const gdi::SizeF& size, gdi::RenderIntf_t& renderer)
{
    const gdi::RectF frame = gdi::RectF::At({}, size);
    renderer.SetSolidBrush(settings_.backgroundColour);
    renderer.SetPen(settings_.borderColour, settings_.borderWidth);
    renderer.FillRectangle(frame);
    // A line runs through the pixels that it names, and the last of them is one short of the size.
    renderer.DrawRectangle({0, 0, size.width - 1, size.height - 1});
    if (!LayoutAreas(frame, renderer))
        return;

    DrawTitle(size.width, renderer);
    background_->Draw(renderer, areas_.plot);
    DrawUnderlay(renderer);
    std::vector<gdi::PointBuffer_t> lines;
    for (const auto& plot : plots_) {
        plot->Draw(renderer, areas_.plot);
        lines.push_back(plot->GetDrawnLine());
    }
    background_->DrawOver(renderer, areas_.plot, lines);
    if (!viewport_)
        DrawAxes(frame, renderer);
}

void Graph_t::DrawTitle(float graphWidth, gdi::RenderIntf_t& renderer) const
{
    renderer.SetFont(settings_.font);
    renderer.SetSolidBrush(settings_.textColour);
    renderer.DrawText({(graphWidth - renderer.MeasureText(settings_.title).width) / 2, settings_.topInset},
                      settings_.title);
}

void Graph_t::DrawAxes(const gdi::RectF& area, gdi::RenderIntf_t& renderer) const
{
    ScaleDrawArgs_t xAxis{renderer, areas_.xAxis};
    ScaleDrawArgs_t yAxis{renderer, areas_.yAxis};
    if (viewport_) {
        xAxis.visible =
            areas_.xAxis.Intersected(*viewport_).Intersected(viewport_->Translated(areas_.xAxis.x - area.x, 0));
        yAxis.area = GetFrozenYAxisArea(area);
        renderer.SetSolidBrush(settings_.stripColour.GetOr(settings_.backgroundColour));
        renderer.FillRectangle(gdi::RectF::FromEdges(viewport_->x, area.y, yAxis.area.Right(), area.Bottom()));
    }
    yScale_->Draw(yAxis);
    xScale_->Draw(xAxis);
}

gdi::RectF Graph_t::GetFrozenYAxisArea(const gdi::RectF& area) const
{
    return areas_.yAxis.Translated(viewport_->x - area.x, 0);
}

gdi::RectF Graph_t::GetSelectorClip(const gdi::RectF& area) const
{
    if (!viewport_)
        return areas_.plot;
    const gdi::RectF seen = areas_.plot.Intersected(*viewport_);
    return gdi::RectF::FromEdges(std::max(seen.x, GetFrozenYAxisArea(area).Right()), seen.y, seen.Right(),
                                 seen.Bottom());
}

void Graph_t::DrawLegend(const gdi::RectF& area, gdi::RenderIntf_t& renderer,
                         const std::vector<LegendRow_t>& rows) const
{
    renderer.SetFont({settings_.font.face, legend::FontSize});
    const gdi::SizeF size = MeasureLegend(renderer, rows);
    if (rows.empty() || area.width < size.width + legend::RoomLeft || area.height < size.height + legend::RoomLeft)
        return;

    const float right = area.Right() - settings_.rightInset - legend::CornerDistance;
    const float bottom = area.Bottom() - settings_.bottomInset - areas_.xAxis.height - legend::CornerDistance;
    const gdi::RectF text = gdi::RectF::At({right - size.width, bottom - size.height}, size);
    const gdi::RectF box = text.Inflated(legend::Padding, legend::Padding);
    renderer.SetSolidBrush(settings_.backgroundColour.WithAlpha(legend::Alpha));
    renderer.SetPen(settings_.textColour.WithAlpha(legend::Alpha), 1);
    renderer.FillRectangle(box);
    renderer.DrawRectangle(box);

    renderer.SetSolidBrush(settings_.textColour);
    float top = text.y;
    for (const LegendRow_t& row : rows) {
        const gdi::SizeF value = renderer.MeasureText(row.value);
        renderer.DrawText({text.x, top}, row.label);
        renderer.DrawText({right - value.width, top}, row.value);
        top += value.height + legend::RowGap;
    }
}

// The mouse reaches the selector only while the graph has a plot area: without one there is no range of values under
// the pointer, and a selector that read one would read it from scales with nothing to show.
void Graph_t::OnLeftButtonDown(const gdi::PointF& point)
{
    if (HasActiveSelector())
        selector_->OnLeftButtonDown(point);
}

void Graph_t::OnLeftButtonUp(const gdi::PointF& point)
{
    if (HasActiveSelector())
        selector_->OnLeftButtonUp(point);
}

void Graph_t::OnMouseMove(const gdi::PointF& point, const MouseKeys_t& keys)
{
    if (HasActiveSelector())
        selector_->OnMouseMove(point, keys);
}

void Graph_t::OnRightButtonDown(const gdi::PointF& point)
{
    if (HasActiveSelector())
        selector_->OnRightButtonDown(point);
}

void Graph_t::OnRightButtonUp(const gdi::PointF& point)
{
    if (HasActiveSelector())
        selector_->OnRightButtonUp(point);
}

} // namespace plt
