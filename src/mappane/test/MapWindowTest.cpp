/*
 * Drives a map window with synthetic Qt mouse, wheel and key events and checks the outcome through
 * its projector, its zoom step, its tools and the pixels it paints. The tracks come from small
 * generators with round times and distances, so expected pieces and points can be worked out by
 * hand. The fixtures stack up: one makes shared settings, the next adds a shown window, the last
 * adds a user, a stored course and the tool that puts points on it. Positions on the ground are
 * taken before an action and projected again after it, since screen coordinates hold for one view
 * only. Answers to modal dialogs are queued before the click that opens them. Tools, listeners and
 * providers local to a test are detached before they go out of scope, because the window or a
 * shared instance holds pointers to them.
 */
#include "mappane/MapWindow.h"
#include "mappane/CoursePointTool.h"
#include "mappane/MapDialog.h"

#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "dialogs/items/CoursePointDialog.h"
#include "fdb/course/CourseData.h"
#include "fdb/creator/Creator.h"
#include "fdb/profile/Defaults.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "gdi/GdiPlusRenderer.h"
#include "gdi_intf/Color.h"
#include "geo/Geodesy.h"
#include "map/Display.h"
#include "map/NearestResult.h"
#include "map/Symbols.h"
#include "map/UserTrack.h"
#include "mat/Units.h"
#include "shell/Document.h"
#include "shell/Registry.h"
#include "shell/frame/MainFrame.h"
#include "shell/list/ListView.h"
#include "shell/trees/AbstractTree.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace ko {
namespace {

using afx::testing::ModalScript_t;

// Track times count from this instant. With points 100 seconds apart, a time names a point: 300
// seconds after it is the point with index 3.
const glo::Time_t Start{2021, 6, 1, 10, 0, 0};

// The cast is needed because braces refuse an implicit conversion from a run-time int to double.
glo::Time_t At(int seconds)
{
    return Start + glo::TimeSpan_t{static_cast<double>(seconds)};
}

/// Ten points heading north, 100 seconds and 100 metres apart by their recorded distances.
fdb::FitnessTrack_t MakeTrack(int count = 10, std::int32_t step = 100'000)
{
    fdb::TimedPoints_t points;
    for (int index = 0; index < count; ++index) {
        fdb::TrackPoint_t point;
        // Positions are 32-bit integers in which a full circle is 2^32 units. Latitude grows by
        // one step a point, while longitude swings by a quarter step on odd indexes: 100'000'000,
        // 100'025'000, 100'000'000 and so on. The track is therefore a steep zigzag, and no piece
        // of it is exactly vertical.
        point.position = geo::Position_t{500'000'000 + index * step, 100'000'000 + (index % 2) * step / 4};
        // This distance is a recorded value and does not come from the positions: one step of
        // 100'000 units is about 930 metres of latitude, yet it counts as 100. Lookups by distance
        // are expected to go by this value.
        point.distance = static_cast<float>(100 * index);
        points.push_back({At(index * 100), point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    return track;
}

/// A run of an hour round a lake, a point every 5 seconds, with a detour halfway.
fdb::FitnessTrack_t MakeLoop()
{
    fdb::TimedPoints_t points;
    // 720 steps of 5 seconds make 3600 seconds. The loop below includes the last index, so there
    // are 721 points and the last one closes the ring at the position of the first.
    constexpr int Count = 720;
    double distance = 0;
    glo::Optional_t<geo::Position_t> previous;
    for (int index = 0; index <= Count; ++index) {
        const double angle = 2 * geo::Pi * index / Count;
        // The radius ripples by 8 percent, five times a round. Within 0.3 radians of the half-way
        // angle it grows by another 0.15: that is 34 steps either side of index 360, so points 326
        // to 394 form the detour.
        const double wobble = 1 + 0.08 * std::sin(5 * angle) + (std::abs(angle - geo::Pi) < 0.3 ? 0.15 : 0);
        fdb::TrackPoint_t point;
        // The two radii differ because a degree of longitude is shorter than one of latitude here:
        // at 47.36 degrees, 0.018 degrees north is about 2.0 km and 0.03 degrees east about 2.3
        // km, so the ring looks nearly round on the map.
        point.position = geo::Position_t::FromDegrees(47.36 + 0.018 * wobble * std::sin(angle),
                                                      8.54 + 0.03 * wobble * std::cos(angle));
        // The first point has no predecessor and keeps distance 0. Later points add the geodesic
        // length of their piece, so unlike in the straight track the recorded distances agree with
        // the positions.
        if (previous)
            distance += geo::Distance(*previous, *point.position);
        previous = point.position;
        // The sum is kept in double and narrowed only when stored, so float rounding does not
        // build up over the 720 pieces.
        point.distance = static_cast<float>(distance);
        points.push_back({At(index * 5), point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    return track;
}

// Renders the widget anew at each call, so the colour is that of the present state and needs no
// wait for a paint event. The point is in the widget's logical coordinates and is scaled to the
// pixels of the picture: at a ratio of 2, (100.5, 5) reads pixel (201, 10).
gdi::Color PixelAt(QWidget& window, const gdi::PointF& point)
{
    const QImage image = window.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return gdi::Color{
        static_cast<std::uint32_t>(image.pixel(static_cast<int>(point.x * ratio), static_cast<int>(point.y * ratio)))};
}

// Takes a range and not one exact value, so that a slightly blended pixel still counts. The limits
// on green keep out red below and yellow above.
bool IsOrange(gdi::Color color)
{
    return color.Red() > 200 && color.Green() > 100 && color.Green() < 180 && color.Blue() < 40;
}

// Delivers the event straight to the widget and returns after its handler has run, so results can
// be checked on the next line. By Qt's convention `button` is the one that caused the event and
// `buttons` those held after it: a left release passes LeftButton and NoButton, a move passes
// NoButton and whatever is held.
void SendMouse(QWidget& window, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event{type, at, window.mapToGlobal(at), button, buttons, modifiers};
    QApplication::sendEvent(&window, &event);
}

// Starts with a move without a button, as a real pointer arrives before it presses. Equal ends
// make a plain click. The modifiers go with the press, the drag and the release, but not with the
// arrival.
void Drag(QWidget& window, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
{
    SendMouse(window, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    SendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    SendMouse(window, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    SendMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

/// As the program starts: the null product may stand for no map, and the units are metric.
class NoMapProducts_t : public fdi::DatabaseTest_t {
protected:
    // A base class is constructed before the members of a derived fixture, so both settings are in
    // force by the time a fixture's own map window is made.
    NoMapProducts_t()
    {
        tdb::SetNullProductAllowed(true);
        mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    }
};

class MapWindowTest : public NoMapProducts_t {
protected:
    MapWindowTest()
    {
        // The size is that of the whole widget. The scroll bars take their share, so the map
        // itself is smaller than 400 by 300, and tests that need an exact map size work out the
        // difference.
        window_.resize(400, 300);
        window_.show();
    }

    // Projects a point of the window's track through the present view, so the result must be asked
    // for again after a zoom or a scroll. The index must lie within the track and the point must
    // have a position: neither is checked.
    gdi::PointF ScreenOf(std::size_t index) const
    {
        const auto& point = *std::next(window_.GetTrack().begin(), static_cast<std::ptrdiff_t>(index));
        return window_.GetProjector().MapToScreen(*point.point.position);
    }

    MapWindow_t window_;
};

TEST(TrackPlaces, TheCursorFindsThePieceWhoseRunningTotalReachesIt)
{
    // The points are 100 metres and 100 seconds apart, so one number can be looked up as metres
    // and as seconds with the same result.
    const TrackPlaces_t places{MakeTrack()};
    using Piece_t = TrackPlaces_t::Piece_t;
    // A piece names its two ends as segment and point. 350 is first reached by point 4, at 400, so
    // the piece runs from point 3 to 4. 0 is reached by the first point itself, and the piece
    // begins and ends there. 900 is still the last point, while 900.5 lies beyond the end and
    // finds nothing.
    const struct {
        double value;
        glo::Optional_t<Piece_t> byDistance;
        glo::Optional_t<Piece_t> byTime;
    } cases[] = {
        {0, Piece_t{{0, 0}, {0, 0}}, Piece_t{{0, 0}, {0, 0}}},
        {350, Piece_t{{0, 3}, {0, 4}}, Piece_t{{0, 3}, {0, 4}}},
        {900, Piece_t{{0, 8}, {0, 9}}, Piece_t{{0, 8}, {0, 9}}},
        {900.5, {}, {}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(places.FindAtDistance(each.value), each.byDistance) << each.value;
        EXPECT_EQ(places.FindAtTime(each.value), each.byTime) << each.value;
    }
}

TEST(TrackPlaces, PausesAddNothingAndPointsWithoutWayArePassedOverByDistance)
{
    // The first segment covers 0 to 200 metres and 0 to 200 seconds.
    fdb::FitnessTrack_t track = MakeTrack(3);
    fdb::TimedPoints_t later;
    for (int index = 0; index < 3; ++index) {
        fdb::TrackPoint_t point;
        // The middle point has no distance, and none of the three gets a position. The distances
        // of the others, 1000 and 1200, do not carry on from the first segment: only their
        // difference of 200 counts.
        if (index != 1)
            point.distance = static_cast<float>(1000 + 100 * index);
        // The segment begins 10'000 seconds after the start, 9'800 seconds after the first one
        // ended. If that pause were counted, the lookup of 250 seconds below could not reach into
        // this segment at its first piece.
        later.push_back({At(10'000 + index * 100), point});
    }
    track.AppendSegment(fdb::TrackSegment_t{std::move(later)});
    const TrackPlaces_t places{track};
    // 200 m in the first segment; the second adds 200 m between its first and last points only.
    EXPECT_EQ(places.FindAtDistance(250), (TrackPlaces_t::Piece_t{{1, 0}, {1, 2}}));
    // By time the middle point does count: 200 seconds of the first segment plus 50 of the second
    // fall between its points 0 and 1, where the lookup by distance had to go on to point 2.
    EXPECT_EQ(places.FindAtTime(250), (TrackPlaces_t::Piece_t{{1, 0}, {1, 1}}));
    // There is one polyline for each segment, even for one without positions. It stays in the list
    // empty, so that polyline numbers keep matching segment numbers.
    ASSERT_EQ(places.GetPolylines().size(), 2U);
    EXPECT_EQ(places.GetPolylines()[1].size(), 0U);
}

TEST(MapTools, ResumingAndPuttingAsideReachTheToolsOwnActivationAndTheSpareHooksStayQuiet)
{
    // Counts what a derived tool is told, to show that the base's hooks go through its overrides.
    struct Counting_t : ::map::Tool_t {
        explicit Counting_t(bool flag) : Tool_t(QCursor{}, flag) {}
        void Activate() override
        {
            // The base goes first so that its own state, which IsActive reports, is kept up. The
            // counter then shows that the call came through the override.
            Tool_t::Activate();
            ++activations;
        }
        void Deactivate() override
        {
            Tool_t::Deactivate();
            ++deactivations;
        }
        int activations = 0;
        int deactivations = 0;
    };
    // The flag passed to the constructor is only handed back by GetCreationFlag. The rest must
    // behave alike for both values.
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        Counting_t tool{flag};
        ::map::ToolIntf_t& intf = tool;
        EXPECT_EQ(intf.GetCreationFlag(), flag);

        // The calls go through the interface, as from code that does not know the derived class.
        // Reactivate must end in the overridden Activate, and Suspend in the overridden
        // Deactivate.
        intf.Reactivate();
        EXPECT_TRUE(intf.IsActive());
        EXPECT_EQ(tool.activations, 1);
        intf.Suspend();
        EXPECT_FALSE(intf.IsActive());
        EXPECT_EQ(tool.deactivations, 1);

        // The spare hooks must leave no trace. Although they are given buttons and a place, the
        // checks below still find no button down, no pointer inside and no further activation.
        intf.ReservedHook1(::map::LeftButton, 3, 4);
        intf.ReservedHook2(::map::RightButton, 5, 6);
        intf.ReservedHook3();
        EXPECT_EQ(intf.ReservedQuery(), 0);
        EXPECT_EQ(intf.GetText(), L"");
        QAction command{nullptr};
        // A new action is enabled, so it is disabled first: otherwise the check could not tell
        // that the tool enabled it.
        command.setEnabled(false);
        intf.OnUpdateCommandUI(command);
        EXPECT_TRUE(command.isEnabled());
        EXPECT_FALSE(intf.IsActive() || intf.IsLeftButtonDown() || intf.IsRightButtonDown() || intf.IsMouseInside());
        // Still one activation and one deactivation, so none of the calls since Suspend went
        // through either of them.
        EXPECT_EQ(tool.activations + tool.deactivations, 2);
    }
}

TEST(CoursePointIcons, TypesBeyondTheIconsShowTheFirst)
{
    using Type_t = fdb::CoursePoint_t::PointType_t;
    EXPECT_EQ(CoursePointIconIndex(Type_t::Generic), 20);
    EXPECT_EQ(CoursePointIconIndex(Type_t::Sprint), 50);
    // The cast makes a value past the listed types. It must give the icon index of Generic and not
    // one past the end of the icons.
    EXPECT_EQ(CoursePointIconIndex(static_cast<Type_t>(16)), 20);
}

TEST_F(MapWindowTest, WithoutMapProductsTheTrackFillsTheViewGreyOnWhiteOverThePlainBackground)
{
    // No scale or centre is set here: handing over the track must by itself choose a view that
    // holds its ten points.
    window_.SetTrack(MakeTrack());
    afx::testing::SavePicture(window_, "map-track");
    const gdi::RectF screen = window_.GetProjector().GetScreenRect();
    for (std::size_t index = 0; index < 10; ++index)
        EXPECT_TRUE(screen.Contains(ScreenOf(index))) << index;
    // Point 4 is an inner one. The first and last points carry marks of their own, which would
    // hide the colour of the line.
    EXPECT_EQ(PixelAt(window_, ScreenOf(4)).argb, 0xFF606060U);
    // Beside the line, within its halo, across the middle of a steep piece.
    const float width = ::map::UserDataLineWidth(window_.GetProjector().GetScale()) + 4;
    const gdi::PointF middle{(ScreenOf(4).x + ScreenOf(5).x) / 2, (ScreenOf(4).y + ScreenOf(5).y) / 2};
    const gdi::PointF beside{middle.x + width / 2 + 1.5F, middle.y};
    EXPECT_EQ(PixelAt(window_, beside).argb, 0xFFFFFFFFU);
    // The top right corner is clear of the track, so it shows the background alone.
    EXPECT_EQ(PixelAt(window_, {screen.Right() - 5, 5}).argb, ::map::NoMapBackground.argb);
    EXPECT_EQ(window_.GetTool(), &window_.GetZoomTool());
}

TEST_F(MapWindowTest, ThePlainBackgroundFollowsADarkPaletteAndComesBackInALightOne)
{
    window_.SetTrack(MakeTrack());
    const QPalette light = window_.palette();
    QPalette dark = light;
    // The three roles get different greys so that the result tells which one is used: the corner
    // must take Base, 0x242424, and not Window, 0x303030.
    dark.setColor(QPalette::Window, QColor{0x30, 0x30, 0x30});
    dark.setColor(QPalette::Base, QColor{0x24, 0x24, 0x24});
    dark.setColor(QPalette::Text, QColor{0xE0, 0xE0, 0xE0});
    window_.setPalette(dark);
    const gdi::RectF screen = window_.GetProjector().GetScreenRect();
    const gdi::PointF corner{screen.Right() - 5, 5};
    afx::testing::SavePicture(window_, "map-track-dark");
    EXPECT_EQ(PixelAt(window_, corner).argb, 0xFF242424U);
    EXPECT_EQ(PixelAt(window_, ScreenOf(4)).argb, 0xFF606060U) << "the track keeps its colours";
    window_.setPalette(light);
    EXPECT_EQ(PixelAt(window_, corner).argb, ::map::NoMapBackground.argb);
}

TEST_F(MapWindowTest, TheGraphCursorMarksItsPieceAndTheViewFollowsIt)
{
    window_.SetTrack(MakeTrack());
    // Calls ScreenOf each time it is used, so it gives the place in the view of that moment and
    // not of the moment the lambda was made.
    const auto middle = [this](std::size_t a, std::size_t b) {
        return gdi::PointF{(ScreenOf(a).x + ScreenOf(b).x) / 2, (ScreenOf(a).y + ScreenOf(b).y) / 2};
    };
    // The notification names no window: window_ hears of it without being told directly. 350
    // metres falls on the piece from point 3 to 4.
    NotifyPointAtDistance(350);
    EXPECT_TRUE(IsOrange(PixelAt(window_, middle(3, 4))));
    // A quarter of the way along a piece beyond the cursor, clear of the arrowhead at its middle.
    const gdi::PointF beyond{(3 * ScreenOf(5).x + ScreenOf(6).x) / 4, (3 * ScreenOf(5).y + ScreenOf(6).y) / 4};
    EXPECT_EQ(PixelAt(window_, beyond).argb, 0xFF606060U);
    // The marked piece is kept as a small segment of its two end points. Its first time, 300
    // seconds, identifies point 3.
    ASSERT_EQ(window_.GetCursorSegment().GetPointCount(), 2U);
    EXPECT_EQ(window_.GetCursorSegment().GetFirst().time, At(300));

    // 5000 lies beyond the 900 metres of the track. No piece is found, and the cursor stays where
    // it was instead of vanishing.
    NotifyPointAtDistance(5000);
    EXPECT_EQ(window_.GetCursorSegment().GetFirst().time, At(300));

    // After the cursor at the start, the first piece is marked too.
    NotifyPointAtTime(0);
    // Time 0 gives a piece that begins and ends at the first point. Moving on to 50 seconds must
    // widen it to the piece from point 0 to 1.
    NotifyPointAtTime(50);
    EXPECT_TRUE(IsOrange(PixelAt(window_, middle(0, 1))));

    NotifyClearPoint();
    // Clearing must empty the segment and also take the orange off the map, which the pixel check
    // confirms.
    EXPECT_EQ(window_.GetCursorSegment().GetPointCount(), 0U);
    EXPECT_EQ(PixelAt(window_, middle(0, 1)).argb, 0xFF606060U);

    // Zoomed in fully and centred on the first point, the view no longer holds the piece from
    // point 8 to 9, some 7.5 km to the north. The cursor can then be shown only by moving the map.
    window_.GetScale().ZoomInFully();
    window_.SetCentre(*window_.GetTrack().GetFirst().point.position);
    NotifyPointAtDistance(850);
    // The view goes to the centre of the box round the piece's two ends. It does not go to the
    // place 850 metres along, so both ends lie evenly about the middle.
    const geo::Box_t piece{std::vector{*std::next(window_.GetTrack().begin(), 8)->point.position,
                                       *std::next(window_.GetTrack().begin(), 9)->point.position}};
    EXPECT_EQ(window_.GetProjector().GetCentre(), piece.GetCenter());
}

TEST_F(MapWindowTest, MarksTheStartTheFinishAndThePlaceOfTheGraphsCursorOnce)
{
    window_.SetTrack(MakeTrack());
    EXPECT_EQ(PixelAt(window_, ScreenOf(0)).argb, 0xFF2E9E44U);
    EXPECT_EQ(PixelAt(window_, ScreenOf(9)).argb, 0xFFD32F2FU);
    NotifyPointAtDistance(350);
    afx::testing::SavePicture(window_, "map-cursor");
    // The cursor's place is marked at the end of its piece, the point whose total reaches 350
    // metres: point 4, at 400. Point 3 must not get the mark as well.
    EXPECT_EQ(PixelAt(window_, ScreenOf(4)).argb, 0xFF1565C0U);
    EXPECT_NE(PixelAt(window_, ScreenOf(3)).argb, 0xFF1565C0U);
}

TEST_F(MapWindowTest, TheZoomToolTakesASmallDragForAClickAndZoomsToALargerBox)
{
    window_.SetTrack(MakeTrack());
    // A fixed step makes the changes below countable, whatever step the track was fitted at. It
    // stays away from both ends of the range, so there is room to zoom in and out.
    window_.GetScale().SetScaleIndex(10);
    // Kept as a reference on purpose: it shows the present view after each zoom, where a copy
    // would go stale.
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();

    // Ten pixels each way still count as a click, which zooms in by one step, from 10 to 11, and
    // centres. At eleven pixels, below, the drag becomes a box.
    Drag(window_, {100, 100}, {110, 110});
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 11U);
    EXPECT_EQ(projector.GetCentre(), window_.GetScale().GetProjector().GetCentre());
    const gdi::PointF released = projector.MapToScreen(projector.GetCentre());
    EXPECT_NEAR(released.x, projector.GetScreenCentre().x, 0.5);

    window_.GetScale().SetScaleIndex(10);
    // The box must be turned into a place on the map before the drag, because afterwards the same
    // pixels show other ground.
    const geo::Box_t box = projector.ScreenRectToMapBox({100, 100, 11, 11});
    Drag(window_, {100, 100}, {111, 111});
    // A box zooms as far as it fits, so even a small one goes further than the single step of a
    // click.
    EXPECT_GT(window_.GetScale().GetScaleIndex(), 11U);
    EXPECT_TRUE(projector.GetMapBox().Contains(box.GetCenter()));
    // After the release the tool must hold neither a box nor the button. A leftover would be drawn
    // again or would keep the tool from being changed.
    EXPECT_EQ(window_.GetZoomTool().GetBox(), nullptr);
    EXPECT_FALSE(window_.GetZoomTool().IsLeftButtonDown());

    // With Control a click only centres.
    window_.GetScale().SetScaleIndex(10);
    Drag(window_, {50, 60}, {50, 60}, Qt::ControlModifier);
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 10U);

    // A right click is the counterpart of the left one and goes one step out, from 10 to 9.
    SendMouse(window_, QEvent::MouseButtonPress, {50, 60}, Qt::RightButton, Qt::RightButton);
    SendMouse(window_, QEvent::MouseButtonRelease, {50, 60}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 9U);
}

TEST_F(MapWindowTest, AZoomDragAlongOneAxisZoomsToItAndAReleaseWithoutAMoveIsAClickThere)
{
    window_.SetTrack(MakeTrack());
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    struct Case_t {
        QPointF from;
        QPointF to;
    };
    // The first case is one pixel over the click limit on one axis and has no height at all. The
    // others have a size on one axis only. Zooming must go by the longer side, as fitting a side
    // of length 0 would give no usable scale.
    for (const Case_t& drag :
         {Case_t{{100, 100}, {111, 100}}, Case_t{{100, 150}, {220, 150}}, Case_t{{200, 60}, {200, 160}}}) {
        window_.GetScale().SetScaleIndex(10);
        // The middle of the drag is noted in map coordinates while the old view still holds. After
        // the zoom it must lie in the middle of the screen.
        const geo::Position_t middle = projector.ScreenToMap(
            {static_cast<float>(drag.from.x() + drag.to.x()) / 2, static_cast<float>(drag.from.y() + drag.to.y()) / 2});
        Drag(window_, drag.from, drag.to);
        EXPECT_GT(window_.GetScale().GetScaleIndex(), 10U) << drag.to.x() << "," << drag.to.y();
        const gdi::PointF centre = projector.MapToScreen(middle);
        EXPECT_NEAR(centre.x, projector.GetScreenCentre().x, 0.5) << drag.to.x() << "," << drag.to.y();
        EXPECT_NEAR(centre.y, projector.GetScreenCentre().y, 0.5) << drag.to.x() << "," << drag.to.y();
    }

    // The box is taken before its end comes to the release: with no move between, it is a click at the release.
    window_.GetScale().SetScaleIndex(10);
    // Taken before the click for the same reason: the release changes the view.
    const geo::Position_t released = projector.ScreenToMap({115, 100});
    SendMouse(window_, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    SendMouse(window_, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    // The release is 15 pixels away, more than the limit of 10, but no move has stretched the box.
    // It therefore counts as a click, goes one step in and centres on the release point, not on
    // the press.
    SendMouse(window_, QEvent::MouseButtonRelease, {115, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 11U);
    EXPECT_EQ(projector.GetCentre(), released);
}

TEST_F(MapWindowTest, AfterARepaintTheZoomBoxEndsAtThePointerWithinTheBorder)
{
    window_.SetTrack(MakeTrack());
    SendMouse(window_, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    SendMouse(window_, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(window_, QEvent::MouseMove, {150, 150}, Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(window_.GetZoomTool().GetBox(), nullptr);
    EXPECT_EQ(window_.GetZoomTool().GetBox()->GetRect(), (gdi::RectF{100, 100, 50, 50}));

    // An image of its own lets the test call Draw with a pointer position it chooses, apart from
    // the window's paint events.
    QImage image{400, 300, QImage::Format_ARGB32_Premultiplied};
    gdi::GdiPlusRenderer_t renderer{image};
    // Drawing moves the free corner of the box to the pointer it is given: from (100, 100) to
    // (180, 130) is 80 by 30, whatever the last mouse move said.
    window_.GetZoomTool().Draw(renderer, {180, 130});
    EXPECT_EQ(window_.GetZoomTool().GetBox()->GetRect(), (gdi::RectF{100, 100, 80, 30}));
    const gdi::RectF client = window_.GetMapRect();
    window_.GetZoomTool().Draw(renderer, {client.Right() + 40, -20});
    // A pointer outside is held 2 pixels inside the edge of the map. The top becomes 2, so the
    // height is 100 - 2 = 98, and the right side ends at the client's right edge less 2.
    EXPECT_EQ(window_.GetZoomTool().GetBox()->GetRect(), (gdi::RectF{100, 2, client.Right() - 2 - 100, 98}));
    // Lets go of the button, so that the tool does not end the test in the middle of a drag.
    SendMouse(window_, QEvent::MouseButtonRelease, {150, 150}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(MapWindowTest, TheWheelZoomsOneStepAKeepingThePositionUnderThePointer)
{
    window_.SetTrack(MakeTrack());
    window_.GetScale().SetScaleIndex(12);
    const gdi::PointF pointer{300, 80};
    // What lies under the pointer is noted before the zoom. The pointer is well off the centre, so
    // a zoom about the centre would shift this place and fail the check.
    const geo::Position_t under = window_.GetProjector().ScreenToMap(pointer);
    QWheelEvent wheel{QPointF{300, 80},
                      window_.mapToGlobal(QPointF{300, 80}),
                      {},
                      {0, 30},
                      Qt::NoButton,
                      {},
                      Qt::NoScrollPhase,
                      false};
    // The turn is only 30, a quarter of the usual 120 of a wheel notch, and still counts as one
    // whole step. Small turns are not added up.
    QApplication::sendEvent(&window_, &wheel);
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 13U);
    const gdi::PointF after = window_.GetProjector().MapToScreen(under);
    EXPECT_NEAR(after.x, pointer.x, 0.5);
    EXPECT_NEAR(after.y, pointer.y, 0.5);
}

TEST_F(MapWindowTest, OnlyTurnsOfTheWheelZoomNotASidewaysWheelNorTheStartAndEndOfAPadScroll)
{
    window_.SetTrack(MakeTrack());
    window_.GetScale().SetScaleIndex(12);
    // The first row is a turn of 0 outside a pad scroll: it is not upward, so it goes one step
    // out, to 11. The same 0 at the begin or end of a pad scroll is no turn and changes nothing.
    // Shift, Control and a sideways turn leave the step alone, while a pad update of -15 zooms out
    // like a wheel.
    const struct {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        Qt::ScrollPhase phase;
        std::size_t index;
    } cases[] = {
        {{0, 0}, {}, Qt::NoScrollPhase, 11},
        {{0, 120}, Qt::ShiftModifier, Qt::NoScrollPhase, 12},
        {{0, 120}, Qt::ControlModifier, Qt::NoScrollPhase, 12},
        {{120, 0}, {}, Qt::NoScrollPhase, 12},
        {{0, 0}, {}, Qt::ScrollBegin, 12},
        {{0, 0}, {}, Qt::ScrollEnd, 12},
        {{0, -15}, {}, Qt::ScrollUpdate, 11},
    };
    for (const auto& each : cases) {
        // Each row starts from the same step, so an unexpected zoom in one does not carry over
        // into the next.
        window_.GetScale().SetScaleIndex(12);
        QWheelEvent wheel{QPointF{300, 80},
                          window_.mapToGlobal(QPointF{300, 80}),
                          {},
                          each.angle,
                          Qt::NoButton,
                          each.modifiers,
                          each.phase,
                          false};
        QApplication::sendEvent(&window_, &wheel);
        EXPECT_EQ(window_.GetScale().GetScaleIndex(), each.index)
            << each.angle.x() << "," << each.angle.y() << " phase " << each.phase;
    }
}

TEST_F(MapWindowTest, TheHandDragsTheMapWithThePointer)
{
    window_.SetTrack(MakeTrack());
    window_.SetTool(&window_.GetHandTool());
    // The ground under the pointer at the start must be under it at the end: the map follows by
    // the full way of the drag, 40 to the right and 30 up.
    const geo::Position_t under = window_.GetProjector().ScreenToMap({100, 100});
    Drag(window_, {100, 100}, {140, 70});
    const gdi::PointF after = window_.GetProjector().MapToScreen(under);
    EXPECT_NEAR(after.x, 140, 0.5);
    EXPECT_NEAR(after.y, 70, 0.5);
}

TEST_F(MapWindowTest, TheHandFollowsADragWhosePressItDidNotSeeFromItsFirstMove)
{
    window_.SetTrack(MakeTrack());
    window_.SetTool(&window_.GetHandTool());
    // An earlier drag leaves its last point behind.
    Drag(window_, {300, 200}, {300, 220});
    // The press goes elsewhere; the moves that come with the button held are the first the hand sees of it.
    const geo::Position_t under = window_.GetProjector().ScreenToMap({110, 100});
    ::map::Hand_t& hand = window_.GetHandTool();
    // Calls the tool directly, with no press before it. This first move with the button held must
    // stand for the press and set the starting point. Measured from the earlier drag's last point,
    // (300, 220), the map would jump by 190 and 120 pixels.
    hand.OnMouseMove(::map::LeftButton, {110, 100});
    EXPECT_TRUE(hand.IsLeftButtonDown());
    // Only from here on does the map move: by 20 and -10, the way from the first move to this one.
    hand.OnMouseMove(::map::LeftButton, {130, 90});
    const gdi::PointF after = window_.GetProjector().MapToScreen(under);
    EXPECT_NEAR(after.x, 130, 0.5);
    EXPECT_NEAR(after.y, 90, 0.5);
    hand.OnLeftButtonUp(0, {130, 90});
}

TEST_F(MapWindowTest, EveryMoveOfTheHandSetsTheCentreEvenOnTheSamePixel)
{
    // Counts changes of the view and ignores those of the scale, as a drag of the hand alters the
    // centre alone.
    struct Views_t : ::map::ScaleListener_t {
        int changes = 0;
        void OnScaleChanged() override {}
        void OnViewChanged(const ::map::View_t&) override { ++changes; }
    } views;
    window_.SetTool(&window_.GetHandTool());
    ::map::Hand_t& hand = window_.GetHandTool();
    window_.GetScale().AddListener(&views);
    // The press must not count as a change. The three expected ones are the move on the same
    // pixel, the move of 4 pixels and the release, although the release is at the place of the
    // last move.
    hand.OnLeftButtonDown(::map::LeftButton, {100, 100});
    hand.OnMouseMove(::map::LeftButton, {100, 100});
    hand.OnMouseMove(::map::LeftButton, {104, 100});
    hand.OnLeftButtonUp(0, {104, 100});
    // The listener is a local that goes before the window does, so its pointer must be taken back
    // before the test ends.
    window_.GetScale().RemoveListener(&views);
    EXPECT_EQ(views.changes, 3) << "one centre change for each move and for the release";
}

TEST_F(MapWindowTest, AZoomBoxThatComesToNothingLetsGoAndAToolHoldingAButtonStays)
{
    window_.SetTrack(MakeTrack());
    window_.GetScale().SetScaleIndex(10);
    const geo::Position_t centre = window_.GetProjector().GetCentre();

    // A press at the corner, released outside without a move: the box has no size and nothing zooms.
    SendMouse(window_, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    // The box exists from the press on, before any move has given it a size.
    ASSERT_NE(window_.GetZoomTool().GetBox(), nullptr);
    // The request is refused without an error. Callers who need to know whether the tool changed
    // have to ask GetTool, as the next line does.
    window_.SetTool(&window_.GetHandTool());
    EXPECT_EQ(window_.GetTool(), &window_.GetZoomTool()) << "not while the zoom tool holds its button";
    // An unmoved drag released inside the map would be a click and would zoom. Here the release
    // lies outside, so both step and centre must stay, while the button and the box are still let
    // go.
    SendMouse(window_, QEvent::MouseButtonRelease, {-5, -5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window_.GetZoomTool().GetBox(), nullptr);
    EXPECT_FALSE(window_.GetZoomTool().IsLeftButtonDown());
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 10U);
    EXPECT_EQ(window_.GetProjector().GetCentre(), centre);

    // While the hand drags, zoom commands do nothing.
    window_.SetTool(&window_.GetHandTool());
    // The same request now succeeds, because the release has freed the zoom tool.
    EXPECT_EQ(window_.GetTool(), &window_.GetHandTool());
    SendMouse(window_, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(window_, QEvent::MouseMove, {120, 100}, Qt::NoButton, Qt::LeftButton);
    // Asserted, because the refusals below would prove nothing without a drag in progress.
    ASSERT_TRUE(window_.IsDragging());
    window_.ZoomIn();
    window_.ZoomOutFully();
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 10U);
    SendMouse(window_, QEvent::MouseButtonRelease, {120, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(window_.IsDragging());
    // Once the button is up the command works again. It goes from 10 to 11, which also shows that
    // the refused commands were dropped and not saved up.
    window_.ZoomIn();
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 11U);
}

TEST_F(MapWindowTest, WhilePopupsShowAFeatureTheToolWorksAtTheFeatureAndAnotherToolTakesThemAway)
{
    // Records where the tool was told the pointer is.
    struct Recorder_t : ::map::Tool_t {
        Recorder_t() : Tool_t(QCursor{}, false) {}
        void OnLeftButtonDown(unsigned flags, const gdi::PointF& point) override
        {
            // Each override calls the base first, so the tool keeps its own track of buttons and
            // pointer while the test records the place.
            Tool_t::OnLeftButtonDown(flags, point);
            points.push_back(point);
        }
        void OnLeftButtonUp(unsigned flags, const gdi::PointF& point) override
        {
            Tool_t::OnLeftButtonUp(flags, point);
            points.push_back(point);
        }
        void OnMouseMove(unsigned flags, const gdi::PointF& point) override
        {
            Tool_t::OnMouseMove(flags, point);
            points.push_back(point);
        }
        void OnRightButtonUp(unsigned flags, const gdi::PointF& point) override
        {
            Tool_t::OnRightButtonUp(flags, point);
            points.push_back(point);
        }
        std::vector<gdi::PointF> points;
    } recorder;
    // The recorder is a local, so it must be replaced as the current tool before the test ends.
    // The change to the hand at the bottom does that.
    window_.SetTool(&recorder);
    SendMouse(window_, QEvent::MouseMove, {103, 98}, Qt::NoButton, Qt::NoButton);

    // The popups of a point 3 pixels from the pointer stand at the point.
    ::map::NrstFeature_t spring;
    spring.kind = ::map::FeatureKind_t::Point;
    spring.name = L"Spring";
    spring.mapPoint = window_.GetProjector().ScreenToMap({100, 100});
    // The place is projected back instead of assumed to be (100, 100): going to map units and back
    // may round, and the comparisons below are exact.
    const gdi::PointF anchor = window_.GetProjector().MapToScreen(*spring.mapPoint);
    auto& popups = window_.GetPopups();
    // Update is given the pointer and the features found there and must report a change before
    // Show puts the popups up.
    ASSERT_TRUE(popups.Update({103, 98}, {spring}, window_));
    popups.Show({spring}, window_);
    ASSERT_FALSE(popups.IsEmpty());

    // Drops the moves made before the popups stood, so that exactly the four events below are
    // counted.
    recorder.points.clear();
    SendMouse(window_, QEvent::MouseMove, {104, 99}, Qt::NoButton, Qt::NoButton);
    SendMouse(window_, QEvent::MouseButtonPress, {104, 99}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(window_, QEvent::MouseButtonRelease, {104, 99}, Qt::LeftButton, Qt::NoButton);
    // Right releases are recorded too: the tool must hear the anchor for them as well, not the
    // pointer at (104, 99).
    SendMouse(window_, QEvent::MouseButtonRelease, {104, 99}, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(recorder.points.size(), 4u);
    for (const auto& point : recorder.points) {
        EXPECT_EQ(point.x, anchor.x);
        EXPECT_EQ(point.y, anchor.y);
    }

    // A move without a button changes nothing under the popups: they are not painted anew for it.
    struct PaintCounter_t : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Only counts. Returning false passes the event on, so the window still paints as
            // usual.
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
        int paints = 0;
    } counter;
    // Works off paints that are still pending from showing the popups. Otherwise they would arrive
    // later and be counted against the move.
    QApplication::processEvents();
    window_.installEventFilter(&counter);
    SendMouse(window_, QEvent::MouseMove, {105, 99}, Qt::NoButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(recorder.points.back().x, anchor.x);
    SendMouse(window_, QEvent::MouseMove, {105, 100}, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "a held button may move the map under them";
    window_.removeEventFilter(&counter);
    SendMouse(window_, QEvent::MouseButtonRelease, {105, 100}, Qt::LeftButton, Qt::NoButton);

    // Away from them the popups go, and the tool hears the pointer again.
    SendMouse(window_, QEvent::MouseMove, {150, 150}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(popups.IsEmpty());
    EXPECT_EQ(recorder.points.back().x, 150);

    // The popups are put up a second time to check the other way of losing them: a change of tool,
    // with no move of the pointer.
    ASSERT_TRUE(popups.Update({103, 98}, {spring}, window_));
    popups.Show({spring}, window_);
    window_.SetTool(&window_.GetHandTool());
    EXPECT_TRUE(popups.IsEmpty()) << "another tool";
    EXPECT_FALSE(popups.GetAnchor());
}

TEST_F(MapWindowTest, ScrollBarsRestInTheMiddleAndKeysMoveByLinesAndPages)
{
    // The scroll bars are found by object name, and the result is used unchecked. Renaming them in
    // the window breaks this test with a null pointer.
    auto& horizontal = *window_.findChild<QScrollBar*>("horizontalScroll");
    auto& vertical = *window_.findChild<QScrollBar*>("verticalScroll");
    // The vertical bar's width is added so that the map itself is 101 pixels wide. An odd width
    // shows how the range is split: from -51 to 50, which is 101 in all, with the box resting at
    // 0.
    window_.resize(101 + vertical.sizeHint().width(), 300);
    QApplication::processEvents();
    EXPECT_EQ(horizontal.minimum(), -51);
    EXPECT_EQ(horizontal.maximum(), 50);
    EXPECT_EQ(horizontal.value(), 0);

    // Now the map itself is 400 by 300, both bars being added on top, so the steps below come out
    // as whole numbers.
    window_.resize(400 + vertical.sizeHint().width(), 300 + horizontal.sizeHint().height());
    QApplication::processEvents();
    window_.GetScale().SetScaleIndex(12);
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    ASSERT_EQ(projector.GetScreenRect().width, 400);
    // A line is a twentieth of the map and a page nine tenths: 400 / 20 = 20 and 300 / 20 = 15,
    // 300 * 9 / 10 = 270 and 400 * 9 / 10 = 360. Control turns an arrow key's line into a page.
    // Upward is negative, as screen y grows downward.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        gdi::PointF moved;
    } cases[] = {
        {Qt::Key_Right, {}, {20, 0}},
        {Qt::Key_Up, {}, {0, -15}},
        {Qt::Key_PageDown, {}, {0, 270}},
        {Qt::Key_Left, Qt::ControlModifier, {-360, 0}},
    };
    for (const auto& each : cases) {
        const geo::Position_t before = projector.GetCentre();
        QKeyEvent press{QEvent::KeyPress, each.key, each.modifiers};
        QApplication::sendEvent(&window_, &press);
        // The former centre is projected into the new view. How far it now lies from the middle of
        // the screen is how far the view moved, with the sign turned round.
        const gdi::PointF now = projector.MapToScreen(before);
        EXPECT_NEAR(projector.GetScreenCentre().x - now.x, each.moved.x, 0.5) << each.key;
        EXPECT_NEAR(projector.GetScreenCentre().y - now.y, each.moved.y, 0.5) << each.key;
    }
    // A scroll by nothing reports that nothing moved.
    EXPECT_FALSE(window_.ScrollBy(0, 0));

    QKeyEvent plus{QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier};
    QApplication::sendEvent(&window_, &plus);
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 13U);
}

/// A window whose own steps the keys and the scroll bars must take, and which hears every tracked move of a box.
class SteppedWindow_t : public MapWindow_t {
public:
    // Both steps are far from what the size of the window would give, about 20 and 250, so a move
    // by 7 or 33 can only have come from these overrides.
    int GetHorizontalLineStep() const override { return 7; }
    int GetVerticalPageStep() const override { return 33; }
    void OnHorizontalThumbTrack(int position) override { tracked.push_back(position); }
    std::vector<int> tracked;
};

TEST_F(NoMapProducts_t, KeysAndScrollBoxesMoveByTheWindowsOwnStepsAndOnlyTrackedMovesAreHeard)
{
    SteppedWindow_t window;
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    window.GetScale().SetScaleIndex(12);
    const ::map::ProjectorIntf_t& projector = window.GetProjector();
    const gdi::RectF screen = projector.GetScreenRect();
    // The qualified calls go past the overrides and check the base's own values. The vertical line
    // step is not overridden and can be asked for directly.
    EXPECT_EQ(window.MapWindow_t::GetHorizontalLineStep(), static_cast<int>(screen.width / 20));
    EXPECT_EQ(window.GetVerticalLineStep(), static_cast<int>(screen.height / 20));
    EXPECT_EQ(window.MapWindow_t::GetVerticalPageStep(), static_cast<int>(screen.height * 9 / 10));
    const auto moved = [&](const geo::Position_t& before) {
        const gdi::PointF now = projector.MapToScreen(before);
        return gdi::PointF{projector.GetScreenCentre().x - now.x, projector.GetScreenCentre().y - now.y};
    };

    geo::Position_t before = projector.GetCentre();
    QKeyEvent right{QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier};
    QApplication::sendEvent(&window, &right);
    EXPECT_NEAR(moved(before).x, 7, 0.5);
    before = projector.GetCentre();
    QKeyEvent pageDown{QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier};
    QApplication::sendEvent(&window, &pageDown);
    EXPECT_NEAR(moved(before).y, 33, 0.5);
    auto& horizontal = *window.findChild<QScrollBar*>("horizontalScroll");
    before = projector.GetCentre();
    // The arrow of the scroll bar must use the window's step too, and not a single step set on the
    // bar.
    horizontal.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(moved(before).x, 7, 0.5);

    // The first move of a drag only sets where it starts; each later one moves the map and is heard; the release
    // moves from the last of them, unheard.
    QApplication::processEvents();
    before = projector.GetCentre();
    // With the slider marked as down, Qt reports each new position as a drag by the user would, so
    // no mouse events at the bar's exact pixels are needed.
    horizontal.setSliderDown(true);
    horizontal.setSliderPosition(10);
    EXPECT_NEAR(moved(before).x, 0, 0.5);
    horizontal.setSliderPosition(25);
    // 25 less the starting position of 10 moves the map by 15. Counting from 0 would give 25.
    EXPECT_NEAR(moved(before).x, 15, 0.5);
    horizontal.setSliderDown(false);
    EXPECT_NEAR(moved(before).x, 15, 0.5);
    // The position 10 is missing because it only set the start, and the release adds nothing. So
    // there is a single entry.
    EXPECT_EQ(window.tracked, std::vector<int>{25});
    EXPECT_FALSE(window.IsDragging());
    EXPECT_EQ(window.GetFeatureRadius({}), 8);
    EXPECT_TRUE(window.IsInteractive());
    EXPECT_TRUE(window.IsNavigable());
}

TEST_F(MapWindowTest, ADetachedDisplayLeavesTheSharedZoomWithNoScreenAndComesBackOverTheMap)
{
    struct Moves_t : ::map::Tool_t {
        Moves_t() : Tool_t(QCursor{}, false) {}
        int moves = 0;
        void OnMouseMove(unsigned flags, const gdi::PointF& point) override
        {
            ++moves;
            Tool_t::OnMouseMove(flags, point);
        }
    } tool;
    window_.SetTool(&tool);
    SendMouse(window_, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    window_.DetachDisplay();
    EXPECT_FALSE(window_.IsDisplayAttached());
    EXPECT_FALSE(window_.GetDisplayCollection().HasDisplay(window_.GetDisplay()));
    // The projector belongs to the zoom that displays share. With the display gone its screen is
    // empty, and no size of the old window is left behind.
    EXPECT_EQ(projector.GetScreenRect(), (gdi::RectF{0, 0, 0, 0}));
    // A paint without a display must get through without touching it.
    window_.repaint();
    SendMouse(window_, QEvent::MouseMove, {110, 100}, Qt::NoButton, Qt::NoButton);
    // The zero takes in the window's first move too, sent while the display was still attached: it
    // is not handed to the tool as a move either.
    EXPECT_EQ(tool.moves, 0) << "a detached window hands the tool no moves";

    // Attached twice on purpose: the second call must change nothing, and the display must be in
    // the collection afterwards.
    window_.AttachDisplay();
    window_.AttachDisplay();
    EXPECT_TRUE(window_.IsDisplayAttached());
    EXPECT_TRUE(window_.GetDisplayCollection().HasDisplay(window_.GetDisplay()));
    EXPECT_EQ(projector.GetScreenRect(), window_.GetMapRect());
    SendMouse(window_, QEvent::MouseMove, {120, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(tool.moves, 1);
    // The tool is a local, so the window gets one of its own back before the local is destroyed.
    window_.SetTool(&window_.GetZoomTool());
}

TEST_F(MapWindowTest, APrintFillsThePageWidthWithTheMapAndFramesItOnItsOwnEdges)
{
    window_.SetTrack(MakeTrack());
    // A map of 400 by 200 pixels on a portrait page of 4800 by 6400: as wide as the page, 2400 high.
    const gdi::RectF first = window_.GetMapRect();
    // The bars take 400 - first.width of the widget's width, so a map of 400 needs a widget of 400
    // + (400 - first.width), which is 800 - first.width. The height goes the same way: 200 + (300
    // - first.height). A map of 385 by 285 would lead to a widget of 415 by 215.
    window_.resize(800 - static_cast<int>(first.width), 500 - static_cast<int>(first.height));
    QApplication::processEvents();
    ASSERT_EQ(window_.GetMapRect(), (gdi::RectF{0, 0, 400, 200}));
    QImage page{4800, 6400, QImage::Format_ARGB32};
    // White marks the paper that printing left alone. The check below the map depends on it.
    page.fill(Qt::white);
    {
        // The painter must be finished before the page's pixels are read, hence the block.
        QPainter printer{&page};
        window_.Print(printer);
    }
    const auto colour = [&](int x, int y) { return static_cast<std::uint32_t>(page.pixel(x, y)); };
    // The scale is 4800 / 400 = 12, so the map is 200 * 12 = 2400 rows high. Its last row is 2399
    // and its last column 4799: the frame must lie on these and not one pixel outside.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4799, 0}, std::pair{4799, 1200}, std::pair{0, 2399},
                               std::pair{2400, 2399}, std::pair{4799, 2399}})
        EXPECT_EQ(colour(x, y), 0xFF000000u) << x << "," << y << ": the frame";
    EXPECT_NE(colour(2400, 1200), 0xFFFFFFFFu) << "the map";
    EXPECT_EQ(colour(2400, 2400), 0xFFFFFFFFu) << "nothing below the map";
}

TEST_F(MapWindowTest, APrintTellsTheToolOfThePaintAndEnlargesThePixelsAsTheyAre)
{
    struct Painted_t : ::map::Tool_t {
        Painted_t() : Tool_t(QCursor{}, false) {}
        int paints = 0;
        void OnPaint() override { ++paints; }
    } tool;
    window_.SetTool(&tool);
    const gdi::RectF map = window_.GetMapRect();
    constexpr int factor = 4;
    // The page is exactly four times the map on both axes, so each map pixel should fill a block
    // of 4 by 4 with no remainder.
    QImage page{static_cast<int>(map.width) * factor, static_cast<int>(map.height) * factor, QImage::Format_ARGB32};
    page.fill(Qt::white);
    {
        QPainter printer{&page};
        window_.Print(printer);
    }
    window_.SetTool(&window_.GetZoomTool());
    // Printing goes through the tool's paint hook as painting on the screen does, and must do so
    // exactly once.
    EXPECT_EQ(tool.paints, 1);

    // Each pixel of the map becomes a block of the page's pixels: none is blended with its neighbours.
    std::size_t mixed = 0;
    // The loops begin at the second block and stop before the last one, which leaves out the
    // outermost ring, where the frame is drawn over the picture.
    for (int y = factor; y + factor < static_cast<int>(map.height) * factor; y += factor) {
        for (int x = factor; x + factor < static_cast<int>(map.width) * factor; x += factor) {
            // Compares two inner pixels of one block, at offsets (1, 1) and (2, 2). Smooth scaling
            // would give them different mixtures wherever neighbouring map pixels differ.
            if (page.pixel(x + 1, y + 1) != page.pixel(x + factor - 2, y + factor - 2))
                ++mixed;
        }
    }
    EXPECT_EQ(mixed, 0u);
}

TEST_F(MapWindowTest, TheFeatureMenuOffersTidesForTideStationsAndNothingWithoutAFeature)
{
    // Builds a new menu at each call, so that the entries reflect the feature picked at that
    // moment. Separators show as a dash and cannot go unnoticed.
    const auto items = [&] {
        QMenu menu;
        window_.AddFeatureMenuItems(menu, {10, 10});
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << (action->isSeparator() ? QString{"-"} : action->text());
        return texts;
    };
    EXPECT_TRUE(items().isEmpty()) << "nothing picked";

    ::map::NrstFeature_t station;
    station.kind = ::map::FeatureKind_t::Point;
    station.type = ::map::Window_t::TideStationType;
    station.name = L"Harbour";
    station.mapPoint = geo::Position_t{0, 0};
    window_.SetPickedFeature(station);
    // The order matters too: showing the place comes before the tides.
    EXPECT_EQ(items(), (QStringList{"Show On Map", "Predict Tides..."}))
        << "offered also while nothing is there to predict them, when choosing it does nothing";
    {
        // The current tool has the last word on whether a feature command can be chosen.
        struct Refusing_t : ::map::Tool_t {
            Refusing_t() : Tool_t(QCursor{}, false) {}
            // Refuses by disabling the action it is handed. The menu must ask the tool after
            // setting up its entries, or the refusal would be lost.
            void OnUpdateCommandUI(QAction& command) const override { command.setEnabled(false); }
        } refusing;
        const auto enabled = [&] {
            QMenu menu;
            window_.AddFeatureMenuItems(menu, {10, 10});
            // The test for an empty list comes first, because asking an empty list for its front
            // is undefined.
            return !menu.actions().isEmpty() && menu.actions().front()->isEnabled();
        };
        EXPECT_TRUE(enabled()) << "the zoom tool";
        ::map::ToolIntf_t* const before = window_.GetTool();
        window_.SetTool(&refusing);
        EXPECT_FALSE(enabled());
        // Puts the former tool back before the refusing one goes out of scope.
        window_.SetTool(before);
    }
    {
        // A provider of feature properties predicts them.
        struct Provider_t : ::map::PropertiesDisplayProviderIntf_t {
            void ShowAddress(const std::wstring&, const MDB_address_side_type&, const mpl::Map_t&,
                             const geo::Position_t&) override
            {
            }
            void ShowPoint(const std::wstring&, const mpl::Point_t&, const mpl::Map_t&) override {}
            void ShowLine(const std::wstring&, const mpl::Line_t&, const mpl::Map_t&, const geo::Position_t&) override
            {
            }
            void ShowArea(const std::wstring&, const mpl::Area_t&, const mpl::Map_t&, const geo::Position_t&) override
            {
            }
            // Says yes for all three kinds while the Show functions do nothing, so the test needs
            // no real map data and opens no window.
            bool HasPointProperties(const mpl::Point_t&, const mpl::Map_t&) override { return true; }
            bool HasLineProperties(const mpl::Line_t&, const mpl::Map_t&) override { return true; }
            bool HasAreaProperties(const mpl::Area_t&, const mpl::Map_t&) override { return true; }
        } provider;
        ::map::PropertiesDisplay_t::Instance().SetProvider(&provider);
        // The provider has no bearing on this list: the tide entry was there without one. It is a
        // local registered with a shared instance, so it is taken out again at the end of this
        // block.
        EXPECT_EQ(items(), (QStringList{"Show On Map", "Predict Tides..."}));
        QMenu menu;
        window_.AddFeatureMenuItems(menu, {10, 10});
        QStringList tips;
        for (const QAction* action : menu.actions())
            tips << action->statusTip();
        EXPECT_EQ(tips, (QStringList{"Zoom to the selection", "Predict tides for selected tide station"}));
        ::map::PropertiesDisplay_t::Instance().SetProvider(nullptr);
    }

    // The same place with another type: the tide entry goes, which shows that it depends on the
    // type and not on the name or position.
    station.type = 0x2E;
    window_.SetPickedFeature(station);
    EXPECT_EQ(items(), QStringList{"Show On Map"}) << "no properties without a provider";

    // A line or an area is no point to show.
    for (const auto kind : {::map::FeatureKind_t::Line, ::map::FeatureKind_t::Area}) {
        ::map::NrstFeature_t street = station;
        street.kind = kind;
        window_.SetPickedFeature(street);
        EXPECT_TRUE(items().isEmpty());
    }

    // The feature's kind of place decides the scale it is shown at: a place of class 8 at step 19 from the widest,
    // from a wider view and from a closer one alike. Like every command of the menu, it leaves the menu's result to
    // be cleared.
    station.type = 0x08;
    station.mapPoint = geo::Position_t::FromDegrees(47, 8);
    // Starts nine steps wider than the expected 19. The second round starts at 25, six steps
    // closer, so the command must set the step and not merely zoom in.
    window_.GetScale().SetScaleIndex(10);
    window_.SetPickedFeature(station);
    EXPECT_TRUE(window_.ExecuteFeatureCommand(0, {}, ::map::Window_t::ShowOnMapCommand));
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 19u);
    // The tolerance is in map units, of which 2 are about 2 centimetres of latitude. It leaves
    // room for rounding in the projector.
    EXPECT_NEAR(window_.GetProjector().GetCentre().GetLatitude(), station.mapPoint->GetLatitude(), 2);
    window_.GetScale().SetScaleIndex(25);
    window_.ExecuteFeatureCommand(0, {}, ::map::Window_t::ShowOnMapCommand);
    EXPECT_EQ(window_.GetScale().GetScaleIndex(), 19u) << "a closer view comes out to the step of the place";
}

TEST_F(MapWindowTest, AnAreaAcrossTheDateLineIsLabelledInItsMiddleAndAClearedResultLeavesNoLabel)
{
    ::map::NrstFeature_t area;
    area.kind = ::map::FeatureKind_t::Area;
    area.name = L"Strait";
    // The shape has no outline, so the place of the label can only come from the box.
    area.shape = std::vector<std::vector<geo::Position_t>>{};
    // The corners are given north-east first. The east edge at -170 is past the date line from the
    // west edge at 170, so the box is 20 degrees wide and its middle is 170 + 10 = 180.
    const geo::Box_t across{geo::Position_t::FromDegrees(10, -170), geo::Position_t::FromDegrees(0, 170)};
    window_.ShowAreaResult(area, across);
    ASSERT_FALSE(window_.GetFeatureLabel().IsEmpty());
    // 180 and -180 are the same meridian, so only the amount is compared.
    EXPECT_NEAR(std::abs(window_.GetFeatureLabel().GetPosition().GetLongitudeDegrees()), 180, 0.01)
        << "the middle lies on the date line, not at Greenwich";
    EXPECT_EQ(window_.GetFoundFeature().name, L"Strait");
    window_.ClearResult();
    EXPECT_TRUE(window_.GetFeatureLabel().IsEmpty());
    EXPECT_TRUE(window_.GetFoundFeature().IsEmpty());

    // New pictures of the map's symbols take the result away, whose icon may no longer be the one it had.
    window_.ShowAreaResult(area, across);
    ::map::ImageList_t::Instance().NotifyChanged();
    EXPECT_TRUE(window_.GetFeatureLabel().IsEmpty());
    EXPECT_TRUE(window_.GetFoundFeature().IsEmpty());
}

TEST_F(MapWindowTest, ARightClickWithoutAProductPicksNothingAndLeavesTheToolFree)
{
    window_.SetTool(&window_.GetHandTool());
    // Sends a press and a release at the same spot. The tool must have heard both, or it would
    // still hold the right button.
    QTest::mouseClick(&window_, Qt::RightButton, Qt::NoModifier, QPoint{200, 150});
    EXPECT_TRUE(window_.GetPickedFeature().IsEmpty());
    EXPECT_FALSE(window_.GetHandTool().IsRightButtonDown());
    // Asks the lookup directly as well, so an empty pick is known to come from there being nothing
    // to find.
    EXPECT_TRUE(window_.FindFeaturesAt({200, 150}).empty());
}

TEST_F(NoMapProducts_t, TheViewOfAProductReturnsInTheNextWindow)
{
    geo::Position_t centre;
    {
        // The block ends this window's life before the next one is made. Its view must have been
        // kept by then, outside the window.
        MapWindow_t window;
        window.resize(400, 300);
        window.show();
        window.GetScale().SetScaleIndex(14);
        window.SetCentre(geo::Position_t::FromDegrees(46.5, 7.25));
        // Read back from the projector instead of using the degrees, since the centre may have
        // been rounded on the way in. The check below can then be exact.
        centre = window.GetProjector().GetCentre();
    }
    MapWindow_t window;
    // Nothing has set a scale or a centre on the second window, so both values can only be the
    // kept ones.
    EXPECT_EQ(window.GetScale().GetScaleIndex(), 14U);
    EXPECT_EQ(window.GetProjector().GetCentre(), centre);
}

class CoursePointToolTest : public MapWindowTest {
protected:
    CoursePointToolTest()
    {
        const std::string guid =
            fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = fdb::MakeDefaultUserProfile()});
        // The user has to exist and be open before courses can be added below.
        Front().OpenUser(guid);
        // Two points, a hundred seconds and about 9.3 km apart.
        fdb::TimedPoints_t points;
        for (int index = 0; index < 2; ++index) {
            fdb::TrackPoint_t point;
            // A million units of latitude are about 9330 metres, the distance recorded on the next
            // line. Recorded and geographic lengths agree, so a place between the ends can be
            // compared in metres.
            point.position = geo::Position_t{500'000'000 + index * 1'000'000, 100'000'000};
            point.distance = static_cast<float>(index * 9330);
            points.push_back({At(index * 100), point});
        }
        track_.AppendSegment(fdb::TrackSegment_t{std::move(points)});
        fdb::CourseData_t courses;
        courses.Add(fdb::Course_t{L"Long", {}, track_, L"", fdb::Creator_t::ThisApplication()});
        course_ = Front().MakeTreeNode(Front().AddCourses(courses), fds::NodeType_t::Course);
        // A click carries a place but no course. The course is therefore selected first, and the
        // window gets the same track that was stored with it.
        Front().SetSelectedNode(course_->GetNode());
        window_.SetTrack(track_);
        window_.SetTool(&window_.GetCoursePointTool());
    }

    static Database_t& Front() { return Database_t::Instance(); }

    // A press and a release without a move between them. If a dialog opens, this returns only
    // after it has closed, so its answer must be queued beforehand.
    void ClickAt(const gdi::PointF& point)
    {
        SendMouse(window_, QEvent::MouseButtonPress, {point.x, point.y}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(window_, QEvent::MouseButtonRelease, {point.x, point.y}, Qt::LeftButton, Qt::NoButton);
    }

    fdb::FitnessTrack_t track_;
    TreeNodePtr_t course_;
};

TEST_F(CoursePointToolTest, AClickHalfwayStoresACoursePointAndATrackPointBetweenTheEnds)
{
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    const gdi::PointF a = projector.MapToScreen(*track_.GetFirst().point.position);
    const gdi::PointF b = projector.MapToScreen(*track_.GetLast().point.position);

    ModalScript_t script;
    // One answer for each of the two clicks in this test.
    script.ThenClick("ok").ThenClick("ok");
    ClickAt({(a.x + b.x) / 2, (a.y + b.y) / 2});
    EXPECT_FALSE(window_.GetCoursePointTool().IsLeftButtonDown());

    std::vector<fdb::CoursePoint_t> points = Front().GetCoursePoints(course_);
    ASSERT_EQ(points.size(), 1U);
    // Half way between points 0 and 100 seconds apart gives 50 seconds: the time is interpolated
    // along the segment.
    EXPECT_EQ(points[0].GetTime(), At(50));
    // Read back from the database and kept in a variable, because the track below is a reference
    // into it.
    const fdb::CourseData_t stored = Front().GetCourseData(course_);
    const fdb::FitnessTrack_t& track = *stored.begin()->GetCourse().GetTrack();
    // The course point has no track point at its time, so one is added between the two ends, with
    // time and distance both interpolated.
    ASSERT_EQ(track.GetPointCount(), 3U);
    const auto middle = std::next(track.begin());
    EXPECT_EQ(middle->time, At(50));
    ASSERT_TRUE(middle->point.distance);
    // Half of 9330 is 4665 metres. The tolerance of 60 allows for the click being placed through
    // screen coordinates.
    EXPECT_NEAR(*middle->point.distance, 9330 / 2.0, 60);

    // With that point selected, a click elsewhere on the course stores another.
    for (const fds::NodePtr_t& node : Front().GetTreeChildNodes(*course_->GetNode()))
        if (node->GetType() == fds::NodeType_t::CoursePoint)
            Front().SetSelectedNode(node);
    // The window is handed the stored track, which now has three points. The click below reuses
    // the ends projected earlier, so the view must still be the same.
    window_.SetTrack(track);
    ClickAt({a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4});
    EXPECT_EQ(Front().GetCoursePoints(course_).size(), 2U);
}

TEST_F(CoursePointToolTest, ACoursePointWithinTheCatchWinsOverANearerTrackPointAndASegmentClickNearAnEndReusesIt)
{
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    // Close enough that 9 pixels are a few metres, and the first 0.4 seconds of the segment lie beyond them.
    std::size_t index = 0;
    // Turns the catch radius from pixels into metres: the projector gives map units, of which 2^32
    // make the equator's 2 * pi * 6378137 metres.
    const auto catchMetres = [&] {
        return projector.PixelsToMapDistance(CoursePointTool_t::CatchPixels) * 2 * 3.14159265358979 * 6378137 /
               4294967296.0;
    };
    // Zooms in step by step until the catch is under 9330 * 0.004 / 2, about 18.7 metres. The
    // place clicked later, 0.4 percent along, is 37 metres from the end, which is then at least
    // twice the catch away. The limit of 40 keeps the search from running on for ever, and the
    // assertion afterwards tells if it ran out.
    for (; index < 40 && catchMetres() > 9330 * 0.004 / 2; ++index)
        window_.GetScale().SetScaleIndex(index);
    ASSERT_LT(catchMetres(), 9330 * 0.004 / 2);
    const geo::Position_t a = *track_.GetFirst().point.position;
    const geo::Position_t b = *track_.GetLast().point.position;
    // So close in, the ends no longer fit on the screen together, so the start is brought to the
    // middle before anything is clicked there.
    window_.SetCentre(a);
    const auto along = [&](double share) {
        // Both ends have the same longitude, so only the latitude is interpolated: a share of
        // 0.004 of a million units is 4000.
        return geo::Position_t{static_cast<std::int32_t>(a.GetLatitude() + share * (b.GetLatitude() - a.GetLatitude())),
                               a.GetLongitude()};
    };
    std::vector<glo::Time_t> opened;
    // Notes the time the dialog opened with and then accepts it. The time tells which point the
    // tool chose.
    const auto note = [&opened](CoursePointDialog_t& dialog) {
        opened.push_back(dialog.GetPoint().GetTime());
        afx::testing::Click(dialog, "ok");
    };

    // A course point 6 pixels beside the track's first point, and a click on that point: the course point opens.
    ModalScript_t script;
    const gdi::PointF first = projector.MapToScreen(a);
    // Its time of 77 seconds matches no track point, so finding it in the dialog proves that the
    // course point was taken. The track point lies right under the click at distance 0 and has
    // time 0.
    Front().AddCoursePoint(
        course_,
        fdb::CoursePoint_t{
            At(77), projector.ScreenToMap({first.x + 6, first.y}), {}, L"", fdb::CoursePoint_t::PointType_t::Generic});
    script.Then<CoursePointDialog_t>(note);
    ClickAt(first);
    ASSERT_EQ(opened, std::vector<glo::Time_t>{At(77)});

    // Near the start of the segment, beyond the catch of its first point: the interpolated time rounds to it, and
    // its course point is made without a new track point.
    script.Then<CoursePointDialog_t>(note);
    ClickAt(projector.MapToScreen(along(0.004)));
    ASSERT_EQ(opened.size(), 2U);
    // 0.004 of 100 seconds is 0.4, which rounds to 0, the time of the first track point.
    EXPECT_EQ(opened[1], At(0));
    // The point added by the test and the new one. The first click only opened the existing point
    // and must not have made another.
    EXPECT_EQ(Front().GetCoursePoints(course_).size(), 2U);
    EXPECT_EQ(Front().GetCourseData(course_).begin()->GetCourse().GetTrack()->GetPointCount(), 2U);
}

TEST_F(CoursePointToolTest, CancelStoresNothingAndAClickAwayFromTheTrackDoesNothing)
{
    const ::map::ProjectorIntf_t& projector = window_.GetProjector();
    const gdi::PointF a = projector.MapToScreen(*track_.GetFirst().point.position);
    const gdi::PointF b = projector.MapToScreen(*track_.GetLast().point.position);
    ModalScript_t script;
    // There is one answer for two clicks: the second, 60 pixels beside the track, must not open a
    // dialog at all.
    script.ThenClick("cancel");
    ClickAt({(a.x + b.x) / 2, (a.y + b.y) / 2});
    ClickAt({(a.x + b.x) / 2 + 60, (a.y + b.y) / 2});
    EXPECT_TRUE(Front().GetCoursePoints(course_).empty());
    // Cancelling must also leave the track alone: the interpolated point may not be stored before
    // the dialog is accepted.
    EXPECT_EQ(Front().GetCourseData(course_).begin()->GetCourse().GetTrack()->GetPointCount(), 2U);
}

// In the main window a click away from the course must leave the courses tree as it is: the course stays selected,
// and on the map and the graph.
TEST_F(NoMapProducts_t, ACoursePointClickAwayFromTheCourseKeepsTheCourseSelectedInTheMainWindow)
{
    // The page must be registered before the frame is built, so that the list sheet has a Map tab
    // to switch to.
    RegisterMapPage();
    const std::string guid =
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = fdb::MakeDefaultUserProfile()});
    Database_t& front = Database_t::Instance();
    front.OpenUser(guid);
    fdb::CourseData_t courses;
    courses.Add(fdb::Course_t{L"Loop", {}, MakeLoop(), L"", fdb::Creator_t::ThisApplication()});
    const auto course = front.MakeTreeNode(front.AddCourses(courses), fds::NodeType_t::Course);
    // Chosen before the frame exists, so that it comes up on the courses tree.
    Registry_t::Instance().SetView(Registry_t::ViewType_t::Courses);
    front.Initialize();
    MainFrame_t frame;
    afx::testing::Activate(frame);
    front.Reload();
    frame.UpdateFrame();
    frame.ShowImportedNode(TreeKind_t::Courses, course);
    frame.UpdateNodeSelect();
    QApplication::processEvents();
    // The rest depends on this selection, so the test stops here if the start-up did not produce
    // it. Identifiers are compared, as the same node may be held in different objects.
    ASSERT_EQ(front.GetSelectedNode()->GetNode()->GetId(), course->GetNode()->GetId());

    // The Map tab of the list sheet.
    ListParent_t& sheet = frame.GetListView().GetListParent();
    sheet.setCurrentIndex(1);
    QApplication::processEvents();
    auto* page = dynamic_cast<MapDialog_t*>(&sheet.GetActivePage());
    ASSERT_NE(page, nullptr);
    MapWindow_t* window = &page->GetMapWindow();
    // An empty track would make any click miss, and the test would pass without showing anything.
    ASSERT_FALSE(window->GetTrack().IsEmpty());
    window->SetTool(&window->GetCoursePointTool());
    // The loop's centre lies far from the loop.
    const gdi::PointF centre = window->GetProjector().MapToScreen(geo::Position_t::FromDegrees(47.36, 8.54));
    SendMouse(*window, QEvent::MouseButtonPress, {centre.x, centre.y}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(*window, QEvent::MouseButtonRelease, {centre.x, centre.y}, Qt::LeftButton, Qt::NoButton);
    // Lets queued updates run, so that a selection dropped with a delay is caught as well.
    QApplication::processEvents();

    EXPECT_TRUE(front.GetCoursePoints(course).empty());
    ASSERT_NE(front.GetSelectedNode(), nullptr);
    EXPECT_EQ(front.GetSelectedNode()->GetNode()->GetId(), course->GetNode()->GetId());
    // The selection is held in two places, the database and the tree. Both must still name the
    // course.
    ASSERT_NE(frame.GetActiveTree().GetSelectedNode(), nullptr);
    EXPECT_EQ(frame.GetActiveTree().GetSelectedNode()->GetNode()->GetId(), course->GetNode()->GetId());
    EXPECT_FALSE(window->GetTrack().IsEmpty()) << "the course stays on the map";
    // The frame is closed while the user is still open, as its views show that user's data.
    frame.close();
    front.CloseUser();
}

TEST_F(NoMapProducts_t, ThePageOpensOnTheNullProductWithTheProductBoxHidden)
{
    // Called for its side effect: the shared directory of products exists before a page asks for
    // it.
    tdb::ProductDir_t::Instance();
    Document_t document;
    MapDialog_t page;
    page.Create();
    page.resize(500, 360);
    EXPECT_EQ(page.GetProductCombo().count(), 1);
    EXPECT_EQ(page.GetProductCombo().currentText(), "No Map");
    // Asks isHidden and not isVisible: the page has not been shown yet, so none of its children is
    // visible anyway. This tells that the box was hidden on purpose.
    EXPECT_TRUE(page.GetProductCombo().isHidden());
    EXPECT_EQ(page.GetMapWindow().GetDisplayCollection().GetProductId(), 0U);
    // Commands take their state when they are updated, so this must come before asking. No course
    // is selected, hence no tool for its points.
    page.GetCommands().Update();
    EXPECT_FALSE(page.GetCommands().Get(commands::map::CoursePointTool).isEnabled());

    page.show();
    page.GetMapWindow().SetTrack(MakeLoop());
    page.GetMapWindow().ShowPointAtDistance(4000);
    afx::testing::SavePicture(page, "map-page");
    // The name holds a percent sign and a %s of its own, which must come through as plain text.
    // The %s for the drive stays in the result, to be filled in later.
    EXPECT_EQ(MakeInsertDiskPrompt(L"50% %s Maps"), L"Please insert the disk \"50% %s Maps\" into drive %s.");
}

TEST_F(NoMapProducts_t, AProductThatWentAwaySinceTheLastStartIsToldOnce)
{
    tdb::ProductDir_t::Instance();
    Document_t document;
    {
        // Has no answers queued and serves to note messages. The block ends the page's life, so
        // each block stands for one start of the program.
        ModalScript_t quiet;
        MapDialog_t page;
        page.Create();
        page.show();
        EXPECT_TRUE(quiet.GetMessages().empty()) << "a first start, which never showed a map, has lost none";
    }
    // Plays the part of an earlier run that showed a product which is not available now.
    tdb::ProductSettings_t::Instance().SetMruProduct(0x18B40001);
    {
        ModalScript_t script;
        // Queued before the page is made, because the message may come up at any point from Create
        // to show.
        script.Answer(QMessageBox::Ok);
        MapDialog_t page;
        page.Create();
        page.show();
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_EQ(script.GetMessages()[0], L"Korrimo could not find any available map products.\n\nPlease insert a map "
                                           L"product and start Korrimo again.");
        EXPECT_EQ(page.GetMapWindow().GetDisplayCollection().GetProductId(), 0U) << "the track is shown alone";
    }
    // The third start comes after the loss was told. It must stay quiet, so the second start
    // cannot have left the missing product on record.
    ModalScript_t quiet;
    MapDialog_t again;
    again.Create();
    again.show();
    EXPECT_TRUE(quiet.GetMessages().empty());
}

} // namespace
} // namespace ko
