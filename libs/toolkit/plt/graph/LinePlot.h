#pragma once

#include "gdi_intf/Color.h"
#include "plt/graph/Projector.h"
#include "plt_series/SeriesIntf.h"

namespace plt {

/// Something that a graph draws in its plot area.
class PlotIntf_t {
public:
    virtual ~PlotIntf_t() = default;

    /// The data have changed.
    virtual void Invalidate() {}
    /// The graph has a new size.
    virtual void Layout(const gdi::SizeF& /*graphSize*/) {}
    /// The scales and the plot area are settled, and drawing comes next.
    virtual void UpdateLayout(const gdi::RectF& /*plotArea*/, gdi::RenderIntf_t& /*renderer*/) {}
    virtual void Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const = 0;
    /// The pixels that the plot's line runs through, in the order drawn; empty when it draws none.
    virtual gdi::PointBuffer_t GetDrawnLine() const { return {}; }
};

struct LinePlotSettings_t {
    int markerSize = 0; ///< the radius in pixels of a circle at each point; 0 for none
    gdi::Color lineColour{};
    gdi::Color markerOutlineColour{};
    gdi::Color markerFillColour{};
    float lineWidth = 1;
    float markerOutlineWidth = 1;
    gdi::Color areaColour = gdi::Transparent; ///< of the area under the line
};

/// A line straight through the points of two series.
class LinePlot_t : public PlotIntf_t {
public:
    /// The projector and the series must outlive the plot.
    LinePlot_t(const LinePlotSettings_t& settings, const ProjectorIntf_t& projector, const SeriesIntf_t& xSeries,
               const SeriesIntf_t& ySeries);

    /// Fails an assertion unless the series are equally long, with two points or more.
    void Draw(gdi::RenderIntf_t& renderer, const gdi::RectF& plotArea) const override;
    gdi::PointBuffer_t GetDrawnLine() const override { return IsDrawable() ? GetLine() : gdi::PointBuffer_t{}; }

protected:
    bool IsDrawable() const;
    gdi::PointBuffer_t ProjectSeries() const;
    /// The pixels of the smallest and of the largest x and y.
    gdi::PointBuffer_t ProjectExtremes() const;

    /// The points that the line goes through.
    virtual gdi::PointBuffer_t GetLine() const;
    virtual void DrawLine(gdi::RenderIntf_t& renderer, gdi::PointBuffer_t line) const;
    virtual void DrawMarkers(gdi::RenderIntf_t& renderer, const gdi::RectF& reach, int radius) const;

private:
    void FillUnder(gdi::RenderIntf_t& renderer, gdi::PointBuffer_t line, float bottom) const;

    LinePlotSettings_t settings_;
    const ProjectorIntf_t& projector_;
    const SeriesIntf_t& xSeries_;
    const SeriesIntf_t& ySeries_;
};

/// A curve through the key points of the averaged line. It is smoothed on the screen, so zooming in shows more detail.
class SmoothLinePlot_t : public LinePlot_t {
public:
    SmoothLinePlot_t(const LinePlotSettings_t& settings, ScreenProjector_t& projector, const SeriesIntf_t& xSeries,
                     const SeriesIntf_t& ySeries);

    /// Smooths the line and leaves it with the projector.
    void UpdateLayout(const gdi::RectF& plotArea, gdi::RenderIntf_t& renderer) override;

protected:
    gdi::PointBuffer_t GetLine() const override { return projector_.GetDrawnPoints(); }
    void DrawLine(gdi::RenderIntf_t& renderer, gdi::PointBuffer_t line) const override;
    /// At the points of the series, not of the curve.
    void DrawMarkers(gdi::RenderIntf_t& renderer, const gdi::RectF& reach, int radius) const override;

private:
    ScreenProjector_t& projector_;
};

} // namespace plt
