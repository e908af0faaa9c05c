#pragma once

#include "plt/graph/GraphIntf.h"
#include "plt/window/WindowBase.h"

namespace plt {

/// Shows one graph, and repaints it after zooming, scrolling and whatever is done with the left button.
class Window_t : public WindowBase_t {
public:
    /// The graph must outlive the window.
    explicit Window_t(GraphIntf_t& graph, QWidget* parent = nullptr);

    void ZoomIn() override;
    void ZoomOut() override;
    void ZoomToFit() override;
    bool CanZoomIn() const override { return graph_.CanZoomIn(); }
    bool CanZoomOut() const override { return graph_.CanZoomOut(); }
    void Invalidate() override { graph_.Invalidate(); }

protected:
    void Draw(const gdi::RectF& area, gdi::RenderIntf_t& renderer) override;
    void Resize(const gdi::SizeF& size) override { graph_.Layout(size); }

    void LeftButtonDown(const gdi::PointF& point) override;
    void LeftButtonUp(const gdi::PointF& point) override;
    void RightButtonDown(const gdi::PointF& point) override { graph_.OnRightButtonDown(point); }
    void RightButtonUp(const gdi::PointF& point) override { graph_.OnRightButtonUp(point); }
    void MouseMove(const gdi::PointF& point, const MouseKeys_t& keys) override;
    void UpdateCursor(const gdi::PointF& point) override;
    /// Zooms the horizontal axis about the point, a step a notch: in when the wheel turns away from the user.
    void Wheel(const gdi::PointF& point, int notches) override;

    void HorizontalScroll(ScrollRequest_t request, int position) override;
    void VerticalScroll(ScrollRequest_t request, int position) override;

private:
    GraphIntf_t& graph_;
};

} // namespace plt
