#include "tui/IndefiniteProgressCtrl.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace tui {
namespace {

constexpr int StripeWidth = 13;
constexpr int StripePeriod = 2 * StripeWidth;
constexpr int MillisecondsPerPixel = 25;
constexpr double CornerRadius = 2;

} // namespace

IndefiniteProgressCtrl_t::IndefiniteProgressCtrl_t(const char* name)
{
    setObjectName(name);
}

// The stripes are seen only while the bar is shown, so it ticks only then.
void IndefiniteProgressCtrl_t::showEvent(QShowEvent*)
{
    timer_.start(MillisecondsPerPixel, this);
}

void IndefiniteProgressCtrl_t::hideEvent(QHideEvent*)
{
    timer_.stop();
}

void IndefiniteProgressCtrl_t::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_.timerId()) {
        QProgressBar::timerEvent(event);
        return;
    }
    if (!running_)
        return;
    offset_ = (offset_ + 1) % StripePeriod;
    // Qt draws the bar with the window's next frame; a repaint at once would only draw it twice in one frame.
    update();
}

// In a rounded frame like the one that the style gives the ordinary bar at the same place, so that switching the bars
// keeps the outline; the palette, which has no colour of a scroll bar, gives the groove its base colour. The colours
// are taken from the palette at each painting, so that the bar follows a change to a dark palette as the rest of the
// window does.
void IndefiniteProgressCtrl_t::paintEvent(QPaintEvent*)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF{rect()}.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);

    QPainter painter{this};
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, palette().base());
    painter.setClipPath(outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().highlight());

    // A stripe falls to the right by the bar's height, so the first must start that far outside. Each row of a
    // stripe is the 13 whole pixels after its start, one further to the right on each row: crisp, not smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int slant = height();
    for (int x = offset_ - (slant / StripePeriod + 2) * StripePeriod; x < width(); x += StripePeriod)
        painter.drawPolygon(
            QPolygon{{{x, 0}, {x + StripeWidth, 0}, {x + StripeWidth + slant, slant}, {x + slant, slant}}});

    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(outline, palette().color(QPalette::Mid));
}

} // namespace tui
