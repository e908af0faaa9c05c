#include "plt/graph/LinePlot.h"

#include "gdi_intf/RenderIntf.h"
#include "glo/Assert.h"
#include "plt/graph/VisibleLine.h"
#include "plt_series/KeyPoints.h"

#include <algorithm>
#include <utility>

namespace plt {
namespace {

/// Smoothing never bothers with less than this many pixels.
constexpr double FinestDetail = 2;

gdi::PointBuffer_t OnlyWithin(gdi::PointBuffer_t points, const gdi::RectF& rect)
{
    std::erase_if(points, [&](const gdi::PointF& point) { return !rect.Contains(point); });
    return points;
}

/// Each y becomes the mean of itself and the neighbours it has.
DataPoints_t AverageWithNeighbours(const gdi::PointBuffer_t& points)
{
    DataPoints_t averaged;
    averaged.reserve(points.size());
    averaged.push_back({points[0].x, (double{points[0].y} + points[1].y) / 2});
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        averaged.push_back({points[i].x, (double{points[i - 1].y} + points[i].y + points[i + 1].y) / 3});
    averaged.push_back({points.back().x, (double{points.end()[-2].y} + points.back().y) / 2});
    return averaged;
}

gdi::PointBuffer_t Smooth(const gdi::PointBuffer_t& points, const KeyPointLimits_t& limits)
{
    const KeyPointLimits_t coarse{std::max(limits.deviation, FinestDetail), std::max(limits.chordLength, FinestDetail)};
    gdi::PointBuffer_t smoothed;
    for (const DataPoint_t& point : FindKeyPoints(AverageWithNeighbours(points), coarse))
        smoothed.push_back({static_cast<float>(point.x), static_cast<float>(point.y)});
    return smoothed;
}

} // namespace

LinePlot_t::LinePlot_t(const LinePlotSettings_t& settings, const ProjectorIntf_t& projector,
                       const SeriesIntf_t& xSeries, const SeriesIntf_t& ySeries)
    : settings_{settings}, projector_{projector}, xSeries_{xSeries}, ySeries_{ySeries}
{
}

void LinePlot_t::Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const
{
    glo::Assert(IsDrawable());
    const gdi::ScopedState_t saved{renderer};
    renderer.SetClipRect({plotArea.x, plotArea.y, plotArea.width + 1, plotArea.height + 1});

    // A line of many thousand points is drawn through a few for each column of pixels, which look the same and draw
    // as fast as a short line.
    gdi::PointBuffer_t line = ReduceToVisible(GetLine(), plotArea);
    if (settings_.areaColour.Alpha() != 0)
        FillUnder(renderer, line, plotArea.Bottom());
    renderer.SetPen(settings_.lineColour, settings_.lineWidth);
    DrawLine(renderer, std::move(line));

    if (settings_.markerSize != 0) {
        renderer.SetSolidBrush(settings_.markerFillColour);
        renderer.SetPen(settings_.markerOutlineColour, settings_.markerOutlineWidth);
        // Markers whose circles lie wholly outside the clip are left out: they would not show, and a long line has
        // many of them when it is zoomed in.
        const float reach = static_cast<float>(settings_.markerSize) + settings_.markerOutlineWidth + 1;
        DrawMarkers(renderer, plotArea.Inflated(reach, reach), settings_.markerSize);
    }
}

bool LinePlot_t::IsDrawable() const
{
    return xSeries_.Size() == ySeries_.Size() && xSeries_.Size() >= 2;
}

gdi::PointBuffer_t LinePlot_t::ProjectSeries() const
{
    gdi::PointBuffer_t points(xSeries_.Size());
    std::transform(xSeries_.Begin(), xSeries_.End(), ySeries_.Begin(), points.begin(),
                   [this](const auto& x, const auto& y) {
                       return projector_.ToScreen({x.GetValue(), y.GetValue()});
                   });
    return points;
}

gdi::PointBuffer_t LinePlot_t::ProjectExtremes() const
{
    return {projector_.ToScreen({xSeries_.GetMinimum(), ySeries_.GetMinimum()}),
            projector_.ToScreen({xSeries_.GetMaximum(), ySeries_.GetMaximum()})};
}

gdi::PointBuffer_t LinePlot_t::GetLine() const
{
    gdi::PointBuffer_t line = ProjectSeries();
    // Keeps the end of the line off the frame of the plot area.
    line.back().x -= 1;
    return line;
}

// By value for the smooth line's override, which works on the points in place.
void LinePlot_t::DrawLine(gdi::RenderIntf_t& renderer,
                          gdi::PointBuffer_t line) const // NOLINT(performance-unnecessary-value-param)
{
    renderer.DrawPolyline(line);
}

void LinePlot_t::DrawMarkers(gdi::RenderIntf_t& renderer, const gdi::RectF& reach, int radius) const
{
    const gdi::PointBuffer_t centres = OnlyWithin(GetLine(), reach);
    renderer.FillCircles(centres, radius);
    renderer.DrawCircles(centres, radius);
}

void LinePlot_t::FillUnder(gdi::RenderIntf_t& renderer, gdi::PointBuffer_t line, float bottom) const
{
    line.insert(line.end(), {{line.back().x, bottom}, {line.front().x, bottom}});
    renderer.SetSolidBrush(settings_.areaColour);
    renderer.FillPolygon(line);
}

SmoothLinePlot_t::SmoothLinePlot_t(const LinePlotSettings_t& settings, ScreenProjector_t& projector,
                                   const SeriesIntf_t& xSeries, const SeriesIntf_t& ySeries)
    : LinePlot_t{settings, projector, xSeries, ySeries}, projector_{projector}
{
}

void SmoothLinePlot_t::UpdateLayout(const gdi::RectF&, gdi::RenderIntf_t&)
{
    if (!IsDrawable())
        return;
    const gdi::PointBuffer_t extremes = ProjectExtremes();
    const auto limits =
        KeyPointLimits_t::ForExtent(extremes.back().x - extremes.front().x, extremes.front().y - extremes.back().y);
    const bool straight = limits.deviation == 0 || limits.chordLength == 0;
    projector_.SetDrawnPoints(straight ? extremes : Smooth(ProjectSeries(), limits));
}

void SmoothLinePlot_t::DrawLine(gdi::RenderIntf_t& renderer, gdi::PointBuffer_t line) const
{
    // The curve as drawn takes the place of its key points, so that a value read on the line is that of the curve the
    // user sees, until the next layout smooths again. Where points far outside the plot were left out of the drawing,
    // the curve there is not the line's, and the key points stay.
    const bool whole = line.size() == projector_.GetDrawnPoints().size();
    renderer.DrawSmoothPolyline(line);
    if (whole)
        projector_.SetDrawnPoints(std::move(line));
}

void SmoothLinePlot_t::DrawMarkers(gdi::RenderIntf_t& renderer, const gdi::RectF& reach, int radius) const
{
    for (const gdi::PointF& centre : OnlyWithin(ProjectSeries(), reach)) {
        renderer.FillCircle(centre, radius);
        renderer.DrawCircle(centre, radius);
    }
}

} // namespace plt
