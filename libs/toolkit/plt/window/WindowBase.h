#pragma once

#include "plt/graph/SelectorIntf.h"
#include "plt_scale/ScaleIntf.h"

#include <QAbstractScrollArea>

namespace plt {

/// A widget that turns what Qt tells it into the terms of a graph, without knowing any graph. Points are logical
/// pixels of the area within the scroll bars. An exception out of a hook is carried as afx/core/Guard.h describes.
class WindowBase_t : public QAbstractScrollArea {
public:
    /// Without scroll bars, and with the object name "VelmorPlotCtrl".
    explicit WindowBase_t(QWidget* parent = nullptr);

    void ShowScrollBars(bool shown);

    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ZoomToFit() = 0;
    virtual bool CanZoomIn() const = 0;
    virtual bool CanZoomOut() const = 0;
    /// The data have changed. This does not repaint.
    virtual void Invalidate() = 0;

protected:
    /// Must cover the whole area.
    virtual void Draw(const gdi::RectF& area, gdi::RenderIntf_t& renderer) = 0;
    /// Also comes when the window moves to a screen of another scale.
    virtual void Resize(const gdi::SizeF& size) = 0;

    /// A button counts only while no other button, and neither Shift nor Control, is down.
    virtual void LeftButtonDown(const gdi::PointF& point) = 0;
    virtual void LeftButtonUp(const gdi::PointF& point) = 0;
    virtual void RightButtonDown(const gdi::PointF& point) = 0;
    virtual void RightButtonUp(const gdi::PointF& point) = 0;
    virtual void MouseMove(const gdi::PointF& point, const MouseKeys_t& keys) = 0;
    virtual void UpdateCursor(const gdi::PointF& point) = 0;
    /// The wheel turned by whole notches at the point, away from the user when `notches` is positive. Comes only
    /// while neither Shift nor Control is down; with them the wheel scrolls.
    virtual void Wheel(const gdi::PointF& point, int notches) = 0;

    virtual void HorizontalScroll(ScrollRequest_t request, int position) = 0;
    virtual void VerticalScroll(ScrollRequest_t request, int position) = 0;

    bool HasScrollBars() const;
    /// Moves the scroll bars without that counting as scrolling.
    void SetScrollInfo(const ScrollInfo_t& horizontal, const ScrollInfo_t& vertical);
    gdi::SizeF GetClientSize() const;
    void Repaint();

    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Listen(QScrollBar& bar, void (WindowBase_t::*scroll)(ScrollRequest_t, int));

    qreal pixelRatio_ = devicePixelRatio();
    /// What a wheel that turns in small steps, as a touchpad does, has turned short of a notch.
    int wheelRest_ = 0;
};

} // namespace plt
