#include "gdi/impl/Paint.h"

#include "gdi/QtImage.h"
#include "gdi/impl/QtTypes.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace gdi {

QBrush MakeTextureBrush(const DibSection_t& image)
{
    return QBrush{ViewOf(image).copy()};
}

QBrush MakeGradientBrush(const RectF& rect, Color top, Color bottom)
{
    if (top == bottom)
        return ToQt(top);
    QLinearGradient gradient{rect.x, rect.y, rect.x, rect.Bottom()};
    gradient.setColorAt(0, ToQt(top));
    gradient.setColorAt(1, ToQt(bottom));
    gradient.setSpread(QGradient::RepeatSpread);
    return gradient;
}

QBrush MakeBrush(const BrushDescriptor_t& descriptor)
{
    return descriptor.GetPattern() != nullptr ? MakeTextureBrush(*descriptor.GetPattern())
                                              : QBrush{ToQt(descriptor.GetColor())};
}

// A negative width has no meaning to Qt, which keeps the width it had and warns; it draws as the thinnest line.
QPen MakeRoundPen(const QBrush& brush, float width)
{
    return {brush, std::max(width, 0.0F), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

QPen MakeFlatPen(const QBrush& brush, float width)
{
    return {brush, std::max(width, 0.0F), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
}

QPen MakePen(const PenDescriptor_t& descriptor)
{
    // The descriptor keeps its image padded already, and it is padded once more here: the texture is two rows
    // higher than the padded image, rows that are transparent and so change nothing drawn. AlignTexture measures the
    // rows that it centres on the line from this texture's height and is made for these two rows: without them it
    // draws the picture a row off its middle and cuts its top row.
    if (descriptor.GetPattern() != nullptr)
        return MakeRoundPen(MakeTextureBrush(PadTextureImage(*descriptor.GetPattern())), descriptor.GetWidth());
    return WithDashes(MakeRoundPen(ToQt(descriptor.GetColor()), descriptor.GetWidth()), descriptor.GetDashPattern());
}

QPen WithDashes(QPen pen, DashPattern_t pattern)
{
    // Qt puts the caps, half a width at each end, outside the length of a dash. A dash no longer than its caps keeps
    // a trace of a length, since Qt asks for lengths above zero.
    constexpr qreal caps = 1;
    constexpr qreal shortestDash = 0.01;
    QList<qreal> lengths;
    for (std::size_t i = 0; i + 1 < pattern.size(); i += 2)
        lengths << std::max(pattern[i] - caps, shortestDash) << pattern[i + 1] + caps;
    if (!lengths.isEmpty())
        pen.setDashPattern(lengths);
    return pen;
}

QPen AlignTexture(const QPen& pen, const QLineF& line)
{
    QBrush brush = pen.brush();
    const auto rows = static_cast<float>(brush.textureImage().height() - PatternPenMargin);
    brush.setTransform(QTransform::fromTranslate(line.x1(), line.y1())
                           .rotateRadians(std::atan2(line.dy(), line.dx()))
                           .translate(0, 1 - rows / 2));
    return MakeFlatPen(brush, std::min(static_cast<float>(pen.widthF()), rows));
}

} // namespace gdi
