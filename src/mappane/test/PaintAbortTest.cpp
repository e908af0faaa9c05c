/*
 * Tests when a long repaint of the map window is given up because of input that waits in the event
 * queue. The fixture adds two layers to the user-data plane, one that sleeps and a later one that
 * counts, so a count that stays put after a repaint means the drawing stopped on the way.
 * PaintWith posts input at the native window, repaints before the event loop can deliver it, and
 * reports whether the count rose. The tests then run the event loop, so that the input takes
 * effect and does not wait into the next paint.
 */
#include "mappane/MapWindow.h"

#include "fdi/testing/DatabaseTest.h"
#include "map/Display.h"
#include "map/DisplayLayer.h"
#include "mappane/Tools.h"
#include "mat/Units.h"
#include "tdb/ProductDir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace ko {
namespace {

using namespace std::chrono_literals;

/// A drawing of the user's data that takes its time, so that the waiting input is looked at after it.
class SlowLayer_t : public ::map::DisplayLayerIntf_t {
public:
    ::map::Plane_t GetPlane() const override { return ::map::Plane_t::UserData; }
    // Below LastLayer_t's 20, so that the sleep is over before the counter is reached.
    int GetOrder() const override { return 0; }
    void Draw(gdi::RenderIntf_t&) override { std::this_thread::sleep_for(delay); }
    // Long enough for the waiting input to stop the paint; with 20 ms the last test expects the
    // same key to leave the paint alone.
    std::chrono::milliseconds delay = 170ms;
};

/// Drawn last on the plane: it tells whether the drawing ran to its end.
class LastLayer_t : public ::map::DisplayLayerIntf_t {
public:
    ::map::Plane_t GetPlane() const override { return ::map::Plane_t::UserData; }
    int GetOrder() const override { return 20; }
    void Draw(gdi::RenderIntf_t&) override { ++drawn; }
    // Never reset, so callers compare it with a value they took before.
    int drawn = 0;
};

// One event to queue. keyOrButton is a Qt::Key for the two key types and a Qt::MouseButton for
// anything else. The mouse cases give timestamps because a release counts as a click only when it
// is later than its press.
struct Input_t {
    QEvent::Type type;
    int keyOrButton;
    quint64 timestamp = 0;
    Qt::KeyboardModifiers modifiers = {};
};

class PaintAbortTest : public fdi::DatabaseTest_t {
protected:
    PaintAbortTest()
    {
        tdb::SetNullProductAllowed(true);
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
        window_.resize(400, 300);
        window_.show();
        window_.setFocus();
        auto slow = glo::MakeAuto<SlowLayer_t>();
        // The display list takes ownership below, so the raw pointer is taken before the move and
        // serves only to reach the layer later.
        slow_ = slow.get();
        auto last = glo::MakeAuto<LastLayer_t>();
        last_ = last.get();
        window_.GetDisplay().GetDisplayList().Add(std::move(slow));
        window_.GetDisplay().GetDisplayList().Add(std::move(last));
        // Lets the events of showing the window run before a test starts counting drawings.
        QApplication::processEvents();
    }

    /// Queues the input as the window system does, at the window, and paints while it waits. True when the
    /// paint's drawing ran to its end.
    bool PaintWith(const std::vector<Input_t>& inputs)
    {
        // Empties the queue first, so that only the given inputs wait during the paint.
        QApplication::processEvents();
        QWindow* handle = window_.windowHandle();
        const QPointF at{100, 100};
        for (const Input_t& input : inputs) {
            QInputEvent* event = nullptr;
            if (input.type == QEvent::KeyPress || input.type == QEvent::KeyRelease) {
                event = new QKeyEvent(input.type, input.keyOrButton, input.modifiers);
            } else {
                const auto button = static_cast<Qt::MouseButton>(input.keyOrButton);
                // Qt's button state is the one after the event: a press includes its own button, a
                // release no longer does.
                const Qt::MouseButtons buttons = input.type == QEvent::MouseButtonPress ? button : Qt::NoButton;
                event = new QMouseEvent(input.type, at, window_.mapToGlobal(at), button, buttons, input.modifiers);
            }
            event->setTimestamp(input.timestamp);
            // Posted rather than sent, so that the event still waits while the paint runs. The
            // queue owns it from here and deletes it.
            QCoreApplication::postEvent(handle, event);
        }
        // A paint that drew no layers would leave the count unchanged and look like an abandoned
        // one, so the canvas is invalidated before each repaint.
        window_.GetDisplay().GetCanvas().Invalidate();
        const int before = last_->drawn;
        // repaint() paints at once, without a return to the event loop, so the posted inputs are
        // still undelivered while the layers draw.
        window_.repaint();
        return last_->drawn > before;
    }

    MapWindow_t window_;
    SlowLayer_t* slow_ = nullptr;
    LastLayer_t* last_ = nullptr;
};

constexpr int Left = Qt::LeftButton;
constexpr int Right = Qt::RightButton;

// The key cases show that the first key decides, except that Ctrl passes the decision on: A then
// Up lets the paint finish, Ctrl then G stops it, and Ctrl, G and G's release let it finish. For
// the left button, a press at 5 with a release at 9 stops the paint, while a release at 5 does
// not.
TEST_F(PaintAbortTest, WaitingInputThatMovesTheViewAbandonsALongPaintAndIsHandedOnAfterIt)
{
    const auto& projector = window_.GetProjector();
    window_.GetScale().SetScaleIndex(10);
    const struct {
        const char* name;
        std::vector<Input_t> inputs;
        bool aborts;
    } cases[] = {
        {"nothing waits", {}, false},
        {"up", {{QEvent::KeyPress, Qt::Key_Up}}, true},
        {"page down", {{QEvent::KeyPress, Qt::Key_PageDown}}, true},
        {"home", {{QEvent::KeyPress, Qt::Key_Home}}, true},
        {"end", {{QEvent::KeyPress, Qt::Key_End}}, true},
        {"a letter", {{QEvent::KeyPress, Qt::Key_A}}, false},
        {"Ctrl alone", {{QEvent::KeyPress, Qt::Key_Control}}, false},
        {"Ctrl with G",
         {{QEvent::KeyPress, Qt::Key_Control}, {QEvent::KeyPress, Qt::Key_G, 0, Qt::ControlModifier}},
         true},
        {"Ctrl, and G let go",
         {{QEvent::KeyPress, Qt::Key_Control},
          {QEvent::KeyPress, Qt::Key_G, 0, Qt::ControlModifier},
          {QEvent::KeyRelease, Qt::Key_G, 0, Qt::ControlModifier}},
         false},
        {"the first key counts", {{QEvent::KeyPress, Qt::Key_A}, {QEvent::KeyPress, Qt::Key_Up}}, false},
        {"plus", {{QEvent::KeyPress, Qt::Key_Plus, 0, Qt::KeypadModifier}}, true},
        {"the main keyboard's plus", {{QEvent::KeyPress, Qt::Key_Equal}}, true},
        {"minus", {{QEvent::KeyPress, Qt::Key_Minus}}, true},
        {"a press whose release has not come", {{QEvent::MouseButtonPress, Left, 5}}, false},
        {"a click", {{QEvent::MouseButtonPress, Left, 5}, {QEvent::MouseButtonRelease, Left, 9}}, true},
        {"a release not later than its press",
         {{QEvent::MouseButtonPress, Left, 5}, {QEvent::MouseButtonRelease, Left, 5}},
         false},
        {"a right press", {{QEvent::MouseButtonPress, Right, 5}}, true},
    };
    for (const auto& each : cases) {
        // Earlier cases zoom, so each starts again from a step with room both ways.
        window_.GetScale().SetScaleIndex(10);
        // PaintWith is true for a finished drawing, hence the negation.
        EXPECT_EQ(PaintWith(each.inputs), !each.aborts) << each.name;
        // The input reaches the window afterwards, and what was abandoned is drawn again.
        const auto centre = projector.GetCentre();
        const int drawn = last_->drawn;
        // The second round picks up a repaint that handling the input in the first one may have
        // asked for.
        QApplication::processEvents();
        QApplication::processEvents();
        if (each.aborts)
            EXPECT_GT(last_->drawn, drawn) << each.name;
        // Compared as a string_view, since == on the plain pointers would compare addresses.
        if (std::string_view{each.name} == "up")
            EXPECT_NE(projector.GetCentre(), centre);
        if (std::string_view{each.name} == "a click")
            EXPECT_EQ(window_.GetScale().GetScaleIndex(), 11U);
        // A press whose release never came is let go.
        if (window_.GetZoomTool().IsLeftButtonDown())
            QTest::mouseRelease(&window_, Qt::LeftButton, {}, QPoint{100, 100});
        if (window_.GetZoomTool().IsRightButtonDown())
            QTest::mouseRelease(&window_, Qt::RightButton, {}, QPoint{100, 100});
    }
}

// At index 0 the view cannot zoom out, so minus and a right press let the paint finish, while plus
// still stops it. At the last index the two plus keys have nothing left to do either.
TEST_F(PaintAbortTest, ZoomKeysAndTheRightButtonAbandonOnlyWhileTheViewCanZoomThatWay)
{
    auto& scale = window_.GetScale();
    scale.SetScaleIndex(0);
    EXPECT_TRUE(PaintWith({{QEvent::KeyPress, Qt::Key_Minus}}));
    QApplication::processEvents();
    EXPECT_TRUE(PaintWith({{QEvent::MouseButtonPress, Right, 5}}));
    QApplication::processEvents();
    EXPECT_FALSE(PaintWith({{QEvent::KeyPress, Qt::Key_Plus}}));
    QApplication::processEvents();

    scale.SetScaleIndex(scale.GetTable().size() - 1);
    ASSERT_FALSE(scale.CanZoomIn());
    for (const int key : {Qt::Key_Plus, Qt::Key_Equal}) {
        EXPECT_TRUE(PaintWith({{QEvent::KeyPress, key}})) << key;
        QApplication::processEvents();
    }
}

TEST_F(PaintAbortTest, TheDisplayKnowsWhenItsWindowHoldsTheFocus)
{
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    other.setFocus();
    // Focus changes arrive through the event loop, so it has to run before HasFocus is asked, here
    // and below.
    QApplication::processEvents();
    EXPECT_FALSE(window_.GetDisplay().HasFocus());
    window_.activateWindow();
    window_.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(window_.GetDisplay().HasFocus());
}

// With the hand tool, the click and the right press that stop a paint under the zoom tool let it
// finish.
TEST_F(PaintAbortTest, OnlyTheZoomToolLetsAClickAbandonAndAShortPaintNeverLooks)
{
    window_.SetTool(&window_.GetHandTool());
    window_.GetScale().SetScaleIndex(10);
    EXPECT_TRUE(PaintWith({{QEvent::MouseButtonPress, Left, 5}, {QEvent::MouseButtonRelease, Left, 9}}));
    QApplication::processEvents();
    EXPECT_TRUE(PaintWith({{QEvent::MouseButtonPress, Right, 5}}));
    QApplication::processEvents();

    // Back to the zoom tool, so that the shorter delay is the only difference from the case in
    // which Up stops the paint.
    window_.SetTool(&window_.GetZoomTool());
    slow_->delay = 20ms;
    EXPECT_TRUE(PaintWith({{QEvent::KeyPress, Qt::Key_Up}}));
    QApplication::processEvents();
}

} // namespace
} // namespace ko
