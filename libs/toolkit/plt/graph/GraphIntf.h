#pragma once

#include "plt/graph/SelectorIntf.h"
#include "plt_scale/ScaleIntf.h"

namespace plt {

/// A whole chart, as its window sees it. It belongs to the user-interface thread.
///
/// The picture is drawn once and kept. Layout, zooming and scrolling drop it; nothing else does.
class GraphIntf_t : public MouseHandlerIntf_t {
public:
    /// Where the lines are, as of the last LayoutAreas. The reference stays good and follows the layout.
    virtual const gdi::RectF& GetPlotArea() const = 0;
    /// Whether the point is in the plot area or a few pixels from it.
    virtual bool HitTest(const gdi::PointF& point) const = 0;

    /// The part that can be seen of a graph that is wider than its window. The vertical axis stays in it.
    virtual void SetViewport(const glo::Optional_t<gdi::RectF>& viewport) = 0;
    virtual glo::Optional_t<gdi::RectF> GetViewport() const = 0;

    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomToFit() = 0;
    virtual bool CanZoomIn() const = 0;
    virtual bool CanZoomOut() const = 0;
    /// Zooms as ZoomIn or ZoomOut, about the value under the point of the plot area, or of its nearer edge.
    virtual void ZoomAt(const gdi::PointF& point, bool in) = 0;

    virtual void ScrollX(ScrollRequest_t request, int position) = 0;
    virtual void ScrollY(ScrollRequest_t request, int position) = 0;
    virtual ScrollInfo_t GetScrollInfoX() const = 0;
    virtual ScrollInfo_t GetScrollInfoY() const = 0;

    /// The data have changed: the next picture fits the scales to them.
    virtual void Invalidate() = 0;
    virtual void Layout(const gdi::SizeF& graphSize) = 0;
    /// Shares the area out among title, axes and plot. False when there is nothing to plot or no room for it.
    virtual bool LayoutAreas(const gdi::RectF& area, gdi::RenderIntf_t& renderer) = 0;

    /// With `direct`, as for printing, the graph is drawn anew and not through the kept picture.
    /// Returns whether there is a plot area; without one, only the frame is drawn.
    virtual bool Draw(const gdi::RectF& area, gdi::RenderIntf_t& renderer, bool direct = false) = 0;
};

} // namespace plt
