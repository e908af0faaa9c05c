#pragma once

#include <QPainter>
#include <QPainterPath>

namespace gdi {

/// A QPainter on which lines and shapes follow the drawing interface's rule that whole coordinates are the centres
/// of pixels. Every call brings its own pen or brush, so that saved states do not carry them.
class Canvas_t {
public:
    /// Throws RenderFailed_t when the device cannot be painted on.
    explicit Canvas_t(QPaintDevice& device);

    QPainter& Painter() { return painter_; }
    const QPainter& Painter() const { return painter_; }

    void Stroke(const QPainterPath& path, const QPen& pen);
    void Fill(const QPainterPath& path, const QBrush& brush);

    /// Lines and rectangles that run along the pixel grid are moved onto it, to be sharp at any screen scale.
    void StrokePolyline(QPolygonF points, QPen pen);
    void StrokeRect(const QRectF& rect, QPen pen);
    void FillRect(const QRectF& rect, const QBrush& brush);

private:
    void SnapToPixels(QPolygonF& points, QPen& pen) const;

    QPainter painter_;
};

} // namespace gdi
