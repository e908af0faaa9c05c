/*
 * Lets the platform's style draw each primitive, then traces an outline over radio buttons and
 * check boxes whose palette has a dark base. Installing it wraps a style of the same name as the
 * current one.
 */
#include "afx/drawing/IndicatorStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace afx {
namespace {

/// Below this lightness of its base, a palette is dark.
constexpr int DarkLightness = 128;
/// Of the ring, out of 255, for an enabled and a disabled control.
constexpr int EnabledAlpha = 190;
constexpr int DisabledAlpha = 90;

} // namespace

void IndicatorStyle_t::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) ||
        option->palette.color(QPalette::Base).lightness() >= DarkLightness)
        return;
    QColor ring = option->palette.color(QPalette::Text);
    ring.setAlpha(option->state & State_Enabled ? EnabledAlpha : DisabledAlpha);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen{ring, 1});
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inward keeps the 1 wide pen within the rectangle: for 13 x 13 at 0, the line's
    // centre runs from 0.5 to 12.5.
    const QRectF box = QRectF{option->rect}.adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(box);
    else
        painter->drawRoundedRect(box, 1, 1);
    painter->restore();
}

void InstallIndicatorStyle()
{
    // A fresh base is created because setStyle deletes the application's previous style, which the
    // proxy would otherwise still use.
    QApplication::setStyle(new IndicatorStyle_t{QStyleFactory::create(QApplication::style()->name())});
}

} // namespace afx
