/*
 * Converts the drawing interface's colours and geometry to Qt's types, and sizes and a device's
 * resolution the other way. Qt's geometry normally holds doubles, so only the way back to float
 * can round.
 */
#pragma once

#include "gdi_intf/Color.h"
#include "gdi_intf/PointBuffer.h"

#include <QColor>
#include <QPaintDevice>
#include <QPolygonF>
#include <QRectF>

namespace gdi {

inline QColor ToQt(Color color)
{
    // Keeps the alpha, which the QColor constructor that takes a QRgb would drop.
    return QColor::fromRgba(color.argb);
}
inline QPointF ToQt(const PointF& point)
{
    return {point.x, point.y};
}
inline QSizeF ToQt(const SizeF& size)
{
    return {size.width, size.height};
}
inline QRectF ToQt(const RectF& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

inline QPolygonF ToQt(const PointBuffer_t& points)
{
    QPolygonF polygon;
    polygon.reserve(std::ssize(points));
    for (const PointF& point : points)
        polygon.append(ToQt(point));
    return polygon;
}

inline SizeF FromQt(const QSizeF& size)
{
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

inline SizeF DpiOf(const QPaintDevice& device)
{
    return FromQt(QSizeF(device.logicalDpiX(), device.logicalDpiY()));
}

} // namespace gdi
