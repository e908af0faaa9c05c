#pragma once

#include "gdi/Descriptors.h"

#include <QBrush>
#include <QPen>

// The Qt pens and brushes behind those of the drawing interface. They hold copies of their images.
namespace gdi {

QBrush MakeTextureBrush(const DibSection_t& image);
QBrush MakeGradientBrush(const RectF& rect, Color top, Color bottom);
QBrush MakeBrush(const BrushDescriptor_t& descriptor);

/// With round caps and joins, as all pens that callers choose.
QPen MakeRoundPen(const QBrush& brush, float width);
/// With flat caps and mitred joins.
QPen MakeFlatPen(const QBrush& brush, float width);
QPen MakePen(const PenDescriptor_t& descriptor);

/// The round pen with dashes whose lengths, caps included, are those of the pattern in pen widths.
QPen WithDashes(QPen pen, DashPattern_t pattern);

/// A pen that lays the texture of `pen` along the line instead of tiling it over the surface.
QPen AlignTexture(const QPen& pen, const QLineF& line);

} // namespace gdi
