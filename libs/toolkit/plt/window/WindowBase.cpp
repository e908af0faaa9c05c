#include "plt/window/WindowBase.h"

#include "afx/core/Guard.h"
#include "gdi/GdiPlusRenderer.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace plt {
namespace {

/// The mouse wheel scrolls by a few such steps.
constexpr int StepsPerPage = 10;

gdi::PointF PointOf(const QMouseEvent& event)
{
    return {static_cast<float>(event.position().x()), static_cast<float>(event.position().y())};
}

MouseKeys_t KeysOf(const QMouseEvent& event)
{
    return {.leftButton = event.buttons().testFlag(Qt::LeftButton),
            .rightButton = event.buttons().testFlag(Qt::RightButton),
            .otherButton = event.buttons().testAnyFlags(~(Qt::LeftButton | Qt::RightButton)),
            .shift = event.modifiers().testFlag(Qt::ShiftModifier),
            .control = event.modifiers().testFlag(Qt::ControlModifier)};
}

ScrollRequest_t ToRequest(int sliderAction)
{
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollRequest_t::LineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollRequest_t::LineForward;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollRequest_t::PageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollRequest_t::PageForward;
    default:
        return ScrollRequest_t::ThumbTrack;
    }
}

void Apply(QScrollBar& bar, const ScrollInfo_t& info)
{
    // The graph moves by whole ticks; following it during a drag would pull the thumb from under the mouse.
    if (bar.isSliderDown())
        return;
    const QSignalBlocker quiet{bar};
    bar.setRange(0, ScrollInfo_t::Range - info.page);
    bar.setPageStep(info.page);
    bar.setSingleStep(std::max(1, info.page / StepsPerPage));
    bar.setValue(info.position);
}

} // namespace

WindowBase_t::WindowBase_t(QWidget* parent) : QAbstractScrollArea{parent}
{
    setObjectName("VelmorPlotCtrl");
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    ShowScrollBars(false);
    Listen(*horizontalScrollBar(), &WindowBase_t::HorizontalScroll);
    Listen(*verticalScrollBar(), &WindowBase_t::VerticalScroll);
}

void WindowBase_t::Listen(QScrollBar& bar, void (WindowBase_t::*scroll)(ScrollRequest_t, int))
{
    afx::Connect(bar, &QScrollBar::actionTriggered, *this,
                 [this, &bar, scroll](int action) { (this->*scroll)(ToRequest(action), bar.sliderPosition()); });
    afx::Connect(bar, &QScrollBar::sliderReleased, *this, [this] { Repaint(); });
}

void WindowBase_t::ShowScrollBars(bool shown)
{
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

bool WindowBase_t::HasScrollBars() const
{
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void WindowBase_t::SetScrollInfo(const ScrollInfo_t& horizontal, const ScrollInfo_t& vertical)
{
    Apply(*horizontalScrollBar(), horizontal);
    Apply(*verticalScrollBar(), vertical);
}

gdi::SizeF WindowBase_t::GetClientSize() const
{
    return {static_cast<float>(viewport()->width()), static_cast<float>(viewport()->height())};
}

void WindowBase_t::Repaint()
{
    viewport()->update();
}

bool WindowBase_t::viewportEvent(QEvent* event)
{
    bool handled = true;
    afx::RunGuarded([&] { handled = QAbstractScrollArea::viewportEvent(event); });
    return handled;
}

void WindowBase_t::paintEvent(QPaintEvent*)
{
    const gdi::RectF area = gdi::RectF::At({}, GetClientSize());
    if (area.IsEmpty())
        return;
    // On a screen of another scale the kept picture, made for the pixels of the last one, is laid out again.
    if (std::exchange(pixelRatio_, devicePixelRatio()) != devicePixelRatio())
        Resize(area.Size());
    gdi::GdiPlusRenderer_t renderer{*viewport()};
    Draw(area, renderer);
}

void WindowBase_t::resizeEvent(QResizeEvent*)
{
    Resize(GetClientSize());
}

void WindowBase_t::mousePressEvent(QMouseEvent* event)
{
    const MouseKeys_t keys = KeysOf(*event);
    if (keys == MouseKeys_t{.leftButton = true})
        LeftButtonDown(PointOf(*event));
    else if (keys == MouseKeys_t{.rightButton = true})
        RightButtonDown(PointOf(*event));
}

// The window does not tell double clicks apart: the second press of one is a press like the first.
void WindowBase_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void WindowBase_t::mouseReleaseEvent(QMouseEvent* event)
{
    if (KeysOf(*event) != MouseKeys_t{})
        return;
    if (event->button() == Qt::LeftButton)
        LeftButtonUp(PointOf(*event));
    else if (event->button() == Qt::RightButton)
        RightButtonUp(PointOf(*event));
}

void WindowBase_t::mouseMoveEvent(QMouseEvent* event)
{
    UpdateCursor(PointOf(*event));
    MouseMove(PointOf(*event), KeysOf(*event));
}

// The wheel zooms the graph about the pointer, as users expect of a graph and as its zoom buttons do, rather than
// going on to the window around it as the messages that the window does not handle do.
void WindowBase_t::wheelEvent(QWheelEvent* event)
{
    const int turned = event->angleDelta().y();
    if (turned == 0 || event->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    wheelRest_ += turned;
    const int notches = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ %= QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        Wheel({static_cast<float>(event->position().x()), static_cast<float>(event->position().y())}, notches);
}

} // namespace plt
