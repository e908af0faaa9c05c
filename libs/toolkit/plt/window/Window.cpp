/*
 * Passes the window's input on to one graph and asks for a repaint where the picture may have
 * changed. Repaint only schedules; the later Draw paints the graph and copies its scroll state to
 * the bars, so the graph alone decides the position.
 */
#include "plt/window/Window.h"

#include <cstdlib>

namespace plt {

Window_t::Window_t(GraphIntf_t& graph, QWidget* parent) : WindowBase_t{parent}, graph_{graph}
{
    graph_.Invalidate();
    graph_.Layout(GetClientSize());
}

void Window_t::ZoomIn()
{
    graph_.ZoomIn();
    Repaint();
}

void Window_t::ZoomOut()
{
    graph_.ZoomOut();
    Repaint();
}

void Window_t::ZoomToFit()
{
    graph_.ZoomToFit();
    Repaint();
}

void Window_t::Draw(const gdi::RectF& area, gdi::RenderIntf_t& renderer)
{
    graph_.Draw(area, renderer);
    // Setting the bars here does not come back as a scroll request, because Apply blocks their
    // signals.
    if (HasScrollBars())
        SetScrollInfo(graph_.GetScrollInfoX(), graph_.GetScrollInfoY());
}

void Window_t::LeftButtonDown(const gdi::PointF& point)
{
    graph_.OnLeftButtonDown(point);
    Repaint();
}

void Window_t::LeftButtonUp(const gdi::PointF& point)
{
    graph_.OnLeftButtonUp(point);
    Repaint();
}

void Window_t::MouseMove(const gdi::PointF& point, const MouseKeys_t& keys)
{
    graph_.OnMouseMove(point, keys);
    if (keys.leftButton)
        Repaint();
}

void Window_t::UpdateCursor(const gdi::PointF&)
{
    viewport()->setCursor(Qt::ArrowCursor);
}

void Window_t::Wheel(const gdi::PointF& point, int notches)
{
    // The sign gives the direction and the size the number of steps: -2 zooms out twice about the
    // same point, with one repaint for both.
    for (int notch = 0; notch < std::abs(notches); ++notch)
        graph_.ZoomAt(point, notches > 0);
    Repaint();
}

void Window_t::HorizontalScroll(ScrollRequest_t request, int position)
{
    graph_.ScrollX(request, position);
    Repaint();
}

void Window_t::VerticalScroll(ScrollRequest_t request, int position)
{
    graph_.ScrollY(request, position);
    Repaint();
}

} // namespace plt
