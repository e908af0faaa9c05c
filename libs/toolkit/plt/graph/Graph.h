#pragma once

#include "gdi_intf/FontSpec.h"
#include "gdi_intf/LayerIntf.h"
#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "plt/graph/Background.h"
#include "plt/graph/GraphIntf.h"
#include "plt/graph/LinePlot.h"

#include <string>
#include <vector>

namespace plt {

struct GraphSettings_t {
    std::wstring title{};
    gdi::Color backgroundColour = gdi::White;
    gdi::Color borderColour{};
    float borderWidth = 1;
    gdi::Color textColour{};
    gdi::FontSpec_t font{};
    bool autoFontSize = true; ///< the size of the title follows the size of the graph
    /// Pixels between the edges of the graph and what it shows. The top one leaves room for the label of the highest
    /// tick, which stands a little above it, and for a gap under the title.
    float leftInset = 4;
    float topInset = 6;
    float rightInset = 4;
    float bottomInset = 4;
    glo::Optional_t<gdi::Color> stripColour{}; ///< behind the vertical axis of a viewport, if not the background
};

struct LegendRow_t {
    std::wstring label;
    std::wstring value;
};

/// A frame, a title, two axes, a background and plots. A derived class adds the last two as it is built.
///
/// A graph owns all of these, and its selector. The series belong to the caller and must outlive it.
class Graph_t : public GraphIntf_t, glo::NonCopyable_t {
public:
    const gdi::RectF& GetPlotArea() const override { return areas_.plot; }
    bool HitTest(const gdi::PointF& point) const override;

    void SetViewport(const glo::Optional_t<gdi::RectF>& viewport) override { viewport_ = viewport; }
    glo::Optional_t<gdi::RectF> GetViewport() const override { return viewport_; }

    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomToFit() override;
    /// Zooming acts on the horizontal axis, by its scale's steps; the vertical axes stay fitted to their values.
    bool CanZoomIn() const override;
    bool CanZoomOut() const override;
    void ZoomAt(const gdi::PointF& point, bool in) override;

    void ScrollX(ScrollRequest_t request, int position) override;
    void ScrollY(ScrollRequest_t request, int position) override;
    ScrollInfo_t GetScrollInfoX() const override { return xScale_->GetScrollInfo(); }
    ScrollInfo_t GetScrollInfoY() const override { return yScale_->GetScrollInfo(); }

    void Invalidate() override;
    void Layout(const gdi::SizeF& graphSize) override;
    bool LayoutAreas(const gdi::RectF& area, gdi::RenderIntf_t& renderer) override;
    bool Draw(const gdi::RectF& area, gdi::RenderIntf_t& renderer, bool direct = false) override;

    /// The mouse goes to the selector, while there is one and a plot area for it. Without a plot area the lines may be
    /// empty, or the area too small to map a pixel to a value, and a selector reading the line under the mouse would
    /// fail on every move.
    void OnLeftButtonDown(const gdi::PointF& point) override;
    void OnLeftButtonUp(const gdi::PointF& point) override;
    void OnMouseMove(const gdi::PointF& point, const MouseKeys_t& keys) override;
    void OnRightButtonDown(const gdi::PointF& point) override;
    void OnRightButtonUp(const gdi::PointF& point) override;

    /// Replaces the selector; an empty pointer removes it.
    void SetSelector(glo::AutoPtr_t<SelectorIntf_t> selector);

    /// A translucent box of rows at the lower right, unless it would crowd the graph.
    void DrawLegend(const gdi::RectF& area, gdi::RenderIntf_t& renderer, const std::vector<LegendRow_t>& rows) const;

protected:
    struct Areas_t {
        gdi::RectF plot;
        gdi::RectF xAxis;
        gdi::RectF yAxis;
    };

    /// Fails an assertion when a scale is missing.
    Graph_t(GraphSettings_t settings, glo::AutoPtr_t<ScaleIntf_t> xScale, glo::AutoPtr_t<ScaleIntf_t> yScale);

    const ScaleIntf_t& GetXScale() const { return *xScale_; }
    const ScaleIntf_t& GetYScale() const { return *yScale_; }
    const Areas_t& GetAreas() const { return areas_; }

    void SetZoneBackground(const BackgroundSettings_t& settings, std::vector<ZoneBand_t> zones);
    /// Adds a line over those added before. Returns its projector, a ScreenProjector_t when the line is smooth.
    const ProjectorIntf_t& AddLine(const LinePlotSettings_t& settings, const SeriesIntf_t& xSeries,
                                   const SeriesIntf_t& ySeries, const ScaleDataIntf_t& yScale, bool smooth);

    /// The vertical scales beyond the first, which are laid out, zoomed and scrolled along with it.
    virtual std::vector<ScaleIntf_t*> GetExtraScales() const { return {}; }
    /// Measures the extra scales and makes room for them, after the first two have been placed.
    virtual void PlaceExtraAxes(Areas_t& /*areas*/, gdi::RenderIntf_t& /*renderer*/) {}

    /// Comes between the background and the plots.
    virtual void DrawUnderlay(gdi::RenderIntf_t& /*renderer*/) {}
    /// The axes are part of the kept picture, unless there is a viewport for them to follow.
    virtual void DrawAxes(const gdi::RectF& area, gdi::RenderIntf_t& renderer) const;

private:
    std::vector<ScaleIntf_t*> GetVerticalScales() const;
    std::vector<ScaleIntf_t*> GetAllScales() const;
    void Zoom(void (ScaleRenderingIntf_t::*zoom)());
    bool HasActiveSelector() const { return selector_ && hasPlotArea_; }

    void DrawPicture(const gdi::SizeF& size, gdi::RenderIntf_t& renderer);
    void DrawKeptPicture(const gdi::RectF& area, gdi::RenderIntf_t& renderer);
    void DrawTitle(float graphWidth, gdi::RenderIntf_t& renderer) const;
    gdi::RectF GetFrozenYAxisArea(const gdi::RectF& area) const;
    gdi::RectF GetSelectorClip(const gdi::RectF& area) const;

    GraphSettings_t settings_;
    Areas_t areas_;
    bool hasPlotArea_ = false;
    glo::Optional_t<gdi::RectF> viewport_;

    glo::AutoPtr_t<ScaleIntf_t> xScale_;
    glo::AutoPtr_t<ScaleIntf_t> yScale_;
    glo::AutoPtr_t<BackgroundIntf_t> background_;
    std::vector<glo::AutoPtr_t<ProjectorIntf_t>> projectors_;
    std::vector<glo::AutoPtr_t<PlotIntf_t>> plots_;
    glo::AutoPtr_t<SelectorIntf_t> selector_;
    glo::AutoPtr_t<gdi::LayerIntf_t> cache_;
};

} // namespace plt
