#pragma once

#include "gdi_intf/FontSpec.h"
#include "gdi_intf/LogFont.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>

#include <span>

class QBrush;
class QPaintDevice;
class QPainter;

namespace gdi {

inline constexpr float PointsPerInch = 72;

/// A face that is not installed gives way to the default face, and that to any sans-serif one.
QFont MakeFont(const FontSpec_t& font);
/// A negative height is that of the characters and a positive one that of a whole line, in pixels.
QFont MakeFont(const LogFont_t& font);

/// The box that PaintText fills, with a line for each line of the text.
QSizeF MeasureTextBox(const QFont& font, const QPaintDevice& device, const QString& text);

/// Writes the text in the painter's font with its top left at the origin, over a white copy at each halo offset.
void PaintText(QPainter& painter, const QString& text, const QBrush& brush, std::span<const QPointF> haloOffsets);

} // namespace gdi
