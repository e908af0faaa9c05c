#pragma once

#include <QWidget>

namespace afx {

/// The frame that follows a drag across a window. The window calls Paint at the end of its own painting.
class Marquee_t {
public:
    /// With `keepInside`, the whole frame stays within the window.
    Marquee_t(QWidget& window, int thickness, bool keepInside);

    void Begin(QPointF point);
    void MoveTo(QPointF point);
    void End();
    bool IsActive() const { return active_; }

    /// The rectangle inside the frame, whichever way the user dragged. It remains after End.
    QRectF GetRect() const { return QRectF{start_, current_}.normalized(); }

    QPointF ClampPoint(QPointF point) const;
    void Paint(QPainter& painter) const;

private:
    QWidget& window_;
    int thickness_;
    bool keepInside_;
    bool active_ = false;
    QPointF start_;
    QPointF current_;
};

} // namespace afx
