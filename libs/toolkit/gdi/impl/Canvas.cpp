/*
 * Draws paths, polylines and rectangles through one QPainter held for the canvas's lifetime.
 * Strokes and path fills run under a temporary half-unit shift, while rectangle fills do not, so
 * their whole coordinates stay on pixel edges. Straight grid-aligned lines and rectangle outlines
 * are also snapped to device pixels, which must happen inside that shift because the snapping
 * reads the painter's current transform.
 */
#include "gdi/impl/Canvas.h"

#include "gdi/Exception.h"

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

/// Qt's time for one smooth-edged polyline grows much faster than its length, so long ones go in pieces.
constexpr qsizetype SegmentsPerPiece = 32;

/// Moves whole coordinates to pixel centres for the length of a scope.
class PixelCentres_t {
public:
    explicit PixelCentres_t(QPainter& painter) : painter_{painter}, saved_{painter.worldTransform()}
    {
        // The shift is multiplied on the right, so it applies after the saved transform and is not
        // scaled or rotated by it.
        painter_.setWorldTransform(saved_ * QTransform::fromTranslate(0.5, 0.5));
    }
    ~PixelCentres_t() { painter_.setWorldTransform(saved_); }
    PixelCentres_t(const PixelCentres_t&) = delete;
    PixelCentres_t& operator=(const PixelCentres_t&) = delete;

private:
    QPainter& painter_;
    QTransform saved_;
};

bool KeepsGrid(const QTransform& transform)
{
    // Up to TxScale there is no rotation, shear or perspective, so upright lines stay upright; a
    // zero scale is refused because SnapToPixels inverts the transform.
    return transform.type() <= QTransform::TxScale && transform.isInvertible();
}

bool RunsAlongGrid(const QPolygonF& points)
{
    return points.size() == 2 && (points[0].x() == points[1].x() || points[0].y() == points[1].y());
}

} // namespace

Canvas_t::Canvas_t(QPaintDevice& device)
{
    if (!painter_.begin(&device))
        throw RenderFailed_t{};
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

void Canvas_t::Stroke(const QPainterPath& path, const QPen& pen)
{
    const PixelCentres_t centres{painter_};
    painter_.strokePath(path, pen);
}

void Canvas_t::Fill(const QPainterPath& path, const QBrush& brush)
{
    const PixelCentres_t centres{painter_};
    painter_.fillPath(path, brush);
}

void Canvas_t::StrokePolyline(QPolygonF points, QPen pen)
{
    const PixelCentres_t centres{painter_};
    if (RunsAlongGrid(points))
        SnapToPixels(points, pen);
    painter_.setPen(pen);

    // Pieces overlap at their joints: a translucent pen would paint there twice, a dash pattern
    // would restart, and flat caps would leave notches. Such pens get the whole line in one call.
    const bool seamsHide = pen.style() == Qt::SolidLine && pen.capStyle() == Qt::RoundCap && pen.brush().isOpaque();
    const qsizetype segments = seamsHide ? SegmentsPerPiece : points.size();
    // Neighbouring pieces share a point: 70 points go as 0-32, 32-64 and 64-69. Fewer than two
    // points draw nothing.
    for (qsizetype first = 0; first + 1 < points.size(); first += segments)
        painter_.drawPolyline(points.constData() + first,
                              static_cast<int>(std::min(segments + 1, points.size() - first)));
}

void Canvas_t::StrokeRect(const QRectF& rect, QPen pen)
{
    const PixelCentres_t centres{painter_};
    QPolygonF corners{rect.topLeft(), rect.bottomRight()};
    SnapToPixels(corners, pen);
    QPainterPath path;
    path.addRect({corners[0], corners[1]});
    painter_.strokePath(path, pen);
}

void Canvas_t::FillRect(const QRectF& rect, const QBrush& brush)
{
    const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
    // Smoothing would blend partly covered edge pixels, so rectangles that abut at a fraction of a
    // pixel would show a seam.
    painter_.setRenderHint(QPainter::Antialiasing, smooth && !KeepsGrid(painter_.deviceTransform()));
    painter_.fillRect(rect, brush);
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
}

/// Makes the pen a whole number of device pixels wide and puts its edges between pixels.
void Canvas_t::SnapToPixels(QPolygonF& points, QPen& pen) const
{
    const QTransform toDevice = painter_.deviceTransform();
    const qreal scale = toDevice.m11();
    if (!KeepsGrid(toDevice) || scale != toDevice.m22() || pen.widthF() * scale < 1)
        return;

    const auto roundHalfDown = [](qreal value) { return std::ceil(value - 0.5); };
    const qreal width = roundHalfDown(pen.widthF() * scale);
    // Snaps the stroke's near edge to a whole pixel, then returns to its centre: with width 1, a
    // centre at 10.25 becomes 10.5, filling exactly pixel 10.
    const auto snap = [&](qreal centre) { return roundHalfDown(centre - width / 2) + width / 2; };
    const QTransform fromDevice = toDevice.inverted();
    for (QPointF& point : points) {
        const QPointF onDevice = toDevice.map(point);
        point = fromDevice.map(QPointF{snap(onDevice.x()), snap(onDevice.y())});
    }
    pen.setWidthF(width / scale);
}

} // namespace gdi
