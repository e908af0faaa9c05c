/*
 * Tracks two corners of a drag and paints a band around the rectangle between them. Begin, MoveTo
 * and End only change state and request a repaint; the drawing happens when the window calls
 * Paint.
 */
#include "afx/drawing/Marquee.h"

#include "afx/drawing/PainterScope.h"

#include <algorithm>

namespace afx {

Marquee_t::Marquee_t(QWidget& window, int thickness, bool keepInside)
    : window_(window), thickness_(thickness), keepInside_(keepInside)
{
}

void Marquee_t::Begin(QPointF point)
{
    start_ = ClampPoint(point);
    active_ = true;
    MoveTo(point);
}

void Marquee_t::MoveTo(QPointF point)
{
    current_ = ClampPoint(point);
    window_.update();
}

void Marquee_t::End()
{
    active_ = false;
    window_.update();
}

QPointF Marquee_t::ClampPoint(QPointF point) const
{
    if (!keepInside_)
        return point;
    const auto clamp = [this](double value, int extent) {
        // With thickness 3 and extent 100, 120 becomes 97 and -5 becomes 3. The lower bound is
        // applied last, so it wins in a window too small for both.
        return std::max<double>(thickness_, std::min<double>(value, extent - thickness_));
    };
    return {clamp(point.x(), window_.width()), clamp(point.y(), window_.height())};
}

void Marquee_t::Paint(QPainter& painter) const
{
    if (!active_)
        return;
    // A point between pixels belongs to the pixel that holds it: the corners are cut to whole pixels, not rounded.
    const QRectF rect = GetRect();
    const auto whole = [](double value) { return static_cast<int>(value); };
    // QRect includes its last pixel, hence the -1: from 10.6 to 20.4 it covers pixels 10 to 19.
    const QRect inside{QPoint{whole(rect.left()), whole(rect.top())},
                       QPoint{whole(rect.right()) - 1, whole(rect.bottom()) - 1}};
    const QRect outside = inside.adjusted(-thickness_, -thickness_, thickness_, thickness_);

    // Black and white together show on any background.
    const ObjectSelector_t restore{painter};
    // Cutting out the inside confines both fills to the band.
    painter.setClipRegion(QRegion{outside}.subtracted(inside), Qt::IntersectClip);
    painter.fillRect(outside, Qt::white);
    painter.fillRect(outside, QBrush{Qt::black, Qt::Dense4Pattern});
}

} // namespace afx
