/*
 * Drives a Qt window around the sample graph with made-up mouse, wheel and scroll bar events, and
 * checks which calls reach the selector and which part of the time axis is shown. Input goes to
 * the viewport or a scroll bar, and Settle then lets the repaint run. That matters because the
 * window updates its scroll bars only while drawing.
 */
#include "plt/window/Window.h"
#include "afx/core/Guard.h"
#include "glo/Exception.h"
#include "plt/test/SampleGraph.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace plt {
namespace {

class PlotWindow : public testing::Test {
protected:
    PlotWindow()
    {
        window.ShowScrollBars(true);
        window.resize(640, 360);
        window.show();
        Settle();
    }

    static void Settle()
    {
        // The second round picks up events that handlers posted during the first. Rethrowing comes
        // last, so that a failure carried out of either round surfaces in the test.
        QApplication::processEvents();
        QApplication::processEvents();
        afx::RethrowCarried();
    }

    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers keys = {})
    {
        // As in Qt, held is the state after the event: a press includes its own button, a release
        // does not.
        QMouseEvent event{type, QPointF{200, 100}, QPointF{200, 100}, button, held, keys};
        QApplication::sendEvent(window.viewport(), &event);
        Settle();
    }

    double FirstTimeShown() const { return graph->GetProjector(LeftLine)->FromScreen({0, 0}).x; }

    // The order of these members matters: each is built from the one before, and destruction runs
    // backwards, so the window goes before its graph and the graph before the ride.
    SampleRide_t ride;
    glo::AutoPtr_t<LineGraph_t> graph = ride.MakeGraph();
    MockSelector_t& selector = AddSelector(*graph);
    Window_t window{*graph};
};

// The plain press and the double click give the two left downs. Shift on the second release,
// Control on a press and a second held button each make the keys differ from a single plain
// button, so those three events are dropped.
TEST_F(PlotWindow, PassesOnOnlyPlainClicks)
{
    EXPECT_CALL(selector, OnLeftButtonDown(gdi::PointF{200, 100})).Times(2);
    EXPECT_CALL(selector, OnLeftButtonUp).Times(1);
    EXPECT_CALL(selector, OnRightButtonDown).Times(1);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, {});
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, {}, Qt::ShiftModifier);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
}

TEST_F(PlotWindow, RepaintsForADragButNotForAMove)
{
    // Both moves arrive, but only the one with the left button held asks for a repaint. The first
    // paint does not count, as the fixture has settled before this expectation is set.
    EXPECT_CALL(selector, OnMouseMove).Times(2);
    EXPECT_CALL(selector, Draw).Times(1);
    Send(QEvent::MouseMove, Qt::NoButton, {});
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
}

TEST_F(PlotWindow, ScrollBarFollowsTheZoomAndMovesTheGraph)
{
    QScrollBar& bar = *window.horizontalScrollBar();
    // With the whole time shown the page fills the range, which leaves the bar nowhere to go.
    EXPECT_EQ(bar.maximum(), 0);
    for (int i = 0; i < 3; ++i)
        window.ZoomIn();
    Settle();
    const double zoomed = FirstTimeShown();
    const int position = bar.value();
    EXPECT_GT(position, 0);

    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(FirstTimeShown(), zoomed + 120);
    EXPECT_GT(bar.value(), position);

    // Qt reports this as a slider move, which reaches the graph as ThumbTrack with position 0.
    bar.setSliderPosition(0);
    Settle();
    EXPECT_EQ(FirstTimeShown(), 0);
}

TEST_F(PlotWindow, TheWheelZoomsTheTimeAboutThePointerAndBackToTheWhole)
{
    const auto turn = [&](int delta, Qt::KeyboardModifiers keys = {}) {
        QWheelEvent event{QPointF{600, 150},
                          window.viewport()->mapToGlobal(QPointF{600, 150}),
                          {},
                          {0, delta},
                          Qt::NoButton,
                          keys,
                          Qt::NoScrollPhase,
                          false};
        QApplication::sendEvent(window.viewport(), &event);
        Settle();
    };
    const auto timeAt = [&](float x) { return graph->GetProjector(LeftLine)->FromScreen({x, 0}).x; };
    // Both are measured before zooming. The pointer at 600 is far right of the middle, so zooming
    // about the middle would be noticed.
    const double pointed = timeAt(600);
    const double whole = timeAt(640) - FirstTimeShown();

    for (int notch = 0; notch < 3; ++notch)
        turn(QWheelEvent::DefaultDeltasPerStep);
    EXPECT_LT(timeAt(640) - FirstTimeShown(), whole / 2);
    // The rounding of the ends to whole ticks moves it a little; the middle of the graph would have gone far.
    EXPECT_NEAR(timeAt(600), pointed, whole / 10);
    EXPECT_TRUE(graph->CanZoomOut());

    // A touchpad's small steps add up to notches; a wheel with Control held does not zoom.
    for (int step = 0; step < 4; ++step)
        turn(-QWheelEvent::DefaultDeltasPerStep / 2);
    // Four half steps of 60 made two notches out, so one of the three notches in is left. This
    // turn must not use it up; the plain one after it does.
    turn(-QWheelEvent::DefaultDeltasPerStep, Qt::ControlModifier);
    EXPECT_TRUE(graph->CanZoomOut());
    turn(-QWheelEvent::DefaultDeltasPerStep);
    EXPECT_FALSE(graph->CanZoomOut());
    EXPECT_EQ(FirstTimeShown(), 0);
}

TEST_F(PlotWindow, FailureWhilePaintingIsCarriedPastQt)
{
    EXPECT_CALL(selector, Draw).WillOnce(testing::Throw(glo::Exception_t{}));
    // Only schedules the paint, so the exception is thrown inside Settle, caught by the guard
    // around viewportEvent and rethrown once Qt has returned.
    window.ZoomIn();
    EXPECT_THROW(Settle(), glo::Exception_t);
}

} // namespace
} // namespace plt
