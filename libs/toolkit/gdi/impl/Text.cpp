#include "gdi/impl/Text.h"

#include "glo/QtText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace gdi {
namespace {

constexpr int Layout = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

/// Pixels of a font whose description leaves the height open.
constexpr int DefaultHeight = 12;
/// Descriptions come from settings and map files; no text is taller than this.
constexpr int GreatestHeight = 4096;

/// Every renderer makes its fonts here, so that a text measured by one fits where another draws it. A face that is
/// not installed therefore gives way to the same face in all of them, though GdiPlusRenderer_t alone would take the
/// sans serif first: the default face first, as GdiRenderer_t takes it, and then the desktop's sans serif.
QFont MakeFace(const std::wstring& face)
{
    QFont font{QStringList{glo::ToQString(face), glo::ToQString(DefaultFontFace)}};
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int CharacterHeight(QFont font, int height)
{
    if (height <= 0)
        return height == 0 ? DefaultHeight : -height;
    constexpr int sampleHeight = 100;
    font.setPixelSize(sampleHeight);
    return std::max(1, qRound(height * sampleHeight / std::max(1.0, QFontMetricsF{font}.height())));
}

} // namespace

QFont MakeFont(const FontSpec_t& font)
{
    QFont made = MakeFace(font.face);
    made.setPointSizeF(font.size);
    return made;
}

QFont MakeFont(const LogFont_t& font)
{
    QFont made = MakeFace(font.GetFaceName());
    if (font.weight > 0)
        made.setWeight(static_cast<QFont::Weight>(std::min<int>(font.weight, QFont::Black)));
    made.setItalic(font.italic);
    made.setUnderline(font.underline);
    made.setStrikeOut(font.strikeOut);
    made.setPixelSize(CharacterHeight(made, std::clamp<int>(font.height, -GreatestHeight, GreatestHeight)));
    return made;
}

QSizeF MeasureTextBox(const QFont& font, const QPaintDevice& device, const QString& text)
{
    if (text.isEmpty())
        return {0, 0};
    return QFontMetricsF{font, &device}.boundingRect(QRectF{}, Layout, text).size();
}

void PaintText(QPainter& painter, const QString& text, const QBrush& brush, std::span<const QPointF> haloOffsets)
{
    const auto paintAt = [&](const QPointF& topLeft) { painter.drawText(QRectF{topLeft, QSizeF{1, 1}}, Layout, text); };
    painter.setPen(Qt::white);
    std::ranges::for_each(haloOffsets, paintAt);
    painter.setPen(QPen{brush, 1});
    paintAt({});
}

} // namespace gdi
