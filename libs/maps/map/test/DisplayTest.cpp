/*
 * Checks what a display puts on the screen by drawing it into bitmaps and reading single pixels
 * back. DisplayTest joins one display to a collection; Paint draws it and returns a pixel, while
 * Probe_t layers in its display list write their names into a shared log, so a test sees both the
 * picture and the order of drawing. The UserTrack tests need no display: apart from the one on
 * line widths, they draw straight onto a layer through a projector of 1000 semicircles a pixel
 * centred on zero, so that screen positions can be worked out by hand.
 */
#include "map/Display.h"
#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "map/DisplayCollection.h"
#include "map/RenderAborted.h"
#include "map/UserTrack.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace map {
namespace {

constexpr gdi::RectF Screen{0, 0, 200, 100};

glo::AutoPtr_t<gdi::LayerIntf_t> MakeLayer(const gdi::SizeF& size)
{
    return glo::MakeAuto<gdi::Layer_t>(size, gdi::LayerKind_t::GdiPlus);
}

/// Counts its drawings, and paints a square in its colour.
class Probe_t : public DisplayLayerIntf_t {
public:
    Probe_t(Plane_t plane, int order, std::vector<int>& log, int name)
        : plane_(plane), order_(order), log_(log), name_(name)
    {
    }
    Plane_t GetPlane() const override { return plane_; }
    int GetOrder() const override { return order_; }
    // The name is logged before the drawing can be given up, so an abandoned attempt counts too.
    // The square covers 10 to 20 on both axes: a pixel at (15, 15) shows it, one at (50, 50) does
    // not.
    void Draw(gdi::RenderIntf_t& renderer) override
    {
        log_.push_back(name_);
        if (abort)
            throw RenderAborted_t{};
        renderer.SetSolidBrush(gdi::Color{0xFF0000FF});
        renderer.FillRectangle({10, 10, 10, 10});
    }
    bool abort = false;

private:
    Plane_t plane_;
    int order_;
    // Not owned: the fixture's vector, shared by the probes of a test so that their drawings form
    // one sequence.
    std::vector<int>& log_;
    int name_;
};

class DisplayTest : public ::testing::Test {
protected:
    DisplayTest()
    {
        display_.Initialise(Screen);
        collection_.AddDisplay(display_);
    }

    // Draws the whole display into a fresh layer of the screen's size, so nothing of an earlier
    // picture shows through. The point must lie inside the screen; its fractions are cut off.
    std::uint32_t Paint(const gdi::PointF& at)
    {
        gdi::Layer_t target{Screen.Size(), gdi::LayerKind_t::GdiPlus};
        display_.Draw(target.GetRenderer());
        return target.GetDibSection().PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // Must stay declared before display_: members are built in order of declaration, and display_
    // is given the collection in its constructor.
    DisplayCollection_t collection_{GetZoomTable(mat::DistUnitsTypes_t::Metric)};
    Display_t display_{collection_, MakeLayer};
    std::vector<int> log_;
};

TEST_F(DisplayTest, WithoutMapsTheViewIsThePlainBackground)
{
    EXPECT_EQ(Paint({5, 5}), NoMapBackground.argb);
    EXPECT_EQ(Paint({199, 99}), NoMapBackground.argb);

    constexpr gdi::Color dark{0xFF2A2A2A};
    display_.SetBackground(dark);
    EXPECT_EQ(Paint({5, 5}), dark.argb) << "a background set later is drawn at once";
}

TEST_F(DisplayTest, LayersDrawByPlaneThenOrderAndOnlyDirtyPlanesDrawAgain)
{
    DisplayList_t& list = display_.GetDisplayList();
    // Added as 3, 2, 1, they must draw as 2, 1, 3: UserData comes before Overlay although its
    // order is 8, and within Overlay order 0 goes before order 10.
    list.Add(glo::MakeAuto<Probe_t>(Plane_t::Overlay, 10, log_, 3));
    list.Add(glo::MakeAuto<Probe_t>(Plane_t::UserData, 8, log_, 2));
    list.Add(glo::MakeAuto<Probe_t>(Plane_t::Overlay, 0, log_, 1));
    EXPECT_EQ(Paint({15, 15}), 0xFF0000FFU);
    EXPECT_EQ(log_, (std::vector{2, 1, 3}));

    log_.clear();
    Paint({0, 0});
    // No plane has become dirty since the last drawing, so no probe is called again.
    EXPECT_TRUE(log_.empty());

    display_.GetCanvas().Invalidate(Plane_t::Overlay);
    Paint({0, 0});
    EXPECT_EQ(log_, (std::vector{1, 3}));

    log_.clear();
    // A change of scale makes both planes draw again, not just the one invalidated before.
    collection_.GetScale().ZoomIn();
    Paint({0, 0});
    EXPECT_EQ(log_, (std::vector{2, 1, 3}));
}

TEST_F(DisplayTest, AnAbandonedPlaneStaysDirtyAndTheOthersStillShow)
{
    auto probe = glo::MakeAuto<Probe_t>(Plane_t::UserData, 0, log_, 1);
    probe->abort = true;
    // The list takes over the pointer below. The reference keeps the flag within reach, and it
    // holds because moving the pointer leaves the object where it is.
    Probe_t& held = *probe;
    display_.GetDisplayList().Add(std::move(probe));
    // The exception must not leave Draw: the background still shows. Because the plane stays
    // dirty, the next Paint calls the probe again without an Invalidate.
    EXPECT_EQ(Paint({50, 50}), NoMapBackground.argb);
    EXPECT_TRUE(display_.GetCanvas().IsDirty(Plane_t::UserData));
    held.abort = false;
    EXPECT_EQ(Paint({15, 15}), 0xFF0000FFU);
    EXPECT_FALSE(display_.GetCanvas().IsDirty(Plane_t::UserData));

    display_.GetDisplayList().Remove(held);
    EXPECT_EQ(display_.GetDisplayList().GetLayers().size(), 3u)
        << "the base map, and the tiles of installed products with their names";
}

TEST(UserTrack, LineWidthFollowsTheResolutionWithinItsBounds)
{
    EXPECT_EQ(UserDataLineWidth(0), 1);
    const double semicirclesPerMetre = geo::SemicirclesPerCircle / geo::EarthCircumference;
    // The expected widths fit 100 divided by the metres a pixel covers, held to at most 5: 40
    // metres give 2.5, 1 metre would give 100 and is cut to 5, 1000 metres give 0.1.
    EXPECT_FLOAT_EQ(UserDataLineWidth(40 * semicirclesPerMetre), 2.5F);
    EXPECT_FLOAT_EQ(UserDataLineWidth(1 * semicirclesPerMetre), 5);
    EXPECT_FLOAT_EQ(UserDataLineWidth(1000 * semicirclesPerMetre), 0.1F) << "a thin line stays thin";
    EXPECT_FLOAT_EQ(UserDataLineWidth(100 * semicirclesPerMetre), 1);
    EXPECT_EQ(UserDataLineWidth(1e300), 1) << "only a width that vanishes becomes 1";
}

TEST(UserTrack, DrawsGreyOnAWhiteHaloAndNothingWhenTheBoxIsOutOfView)
{
    const CosProjector_t projector{1000, {0, 0}, Screen, 0.0};
    // Runs level through the middle of the screen, from x = 20 to x = 180 at y = 50.
    const geo::Polyline_t line{std::vector<geo::Position_t>{{0, -80000}, {0, 80000}}};
    const auto draw = [&](const geo::Box_t& box, Highlight_t highlight) {
        gdi::Layer_t layer{Screen.Size(), gdi::LayerKind_t::GdiPlus};
        layer.GetRenderer().Clear(NoMapBackground);
        DrawUserTrack(layer.GetRenderer(), projector, line, box, highlight, zgb::Color_t::Default, true, 4, false);
        const gdi::DibSection_t& pixels = layer.GetDibSection();
        // Taken on the line, 6 pixels above it and 10 above it: the line, its halo and the ground
        // beyond both.
        return std::vector{pixels.PixelAt(100, 50), pixels.PixelAt(100, 44), pixels.PixelAt(100, 40)};
    };
    // The north-east corner comes first. This box has no height, because the line keeps to one
    // latitude, and must still count as in view.
    const geo::Box_t box{line.back(), line.front()};
    EXPECT_EQ(draw(box, Highlight_t::Normal),
              (std::vector<std::uint32_t>{0xFF606060, 0xFFFFFFFF, NoMapBackground.argb}));
    const std::vector selected = draw(box, Highlight_t::Selected);
    // Orange, a little darkened by the black halo under it.
    EXPECT_GT(gdi::Color{selected[0]}.Red(), 200);
    EXPECT_GT(gdi::Color{selected[0]}.Green(), 100);
    EXPECT_LT(gdi::Color{selected[0]}.Blue(), 30);
    EXPECT_EQ(selected[1], 0xFF000000);

    const geo::Box_t faraway{{500000000, 500000000}, {400000000, 400000000}};
    EXPECT_EQ(draw(faraway, Highlight_t::Normal)[0], NoMapBackground.argb);
}

TEST(UserTrack, APieceWithinOnePixelShowsAsADot)
{
    // 1000 semicircles a pixel: the piece ends a tenth of a pixel from where it starts, and a single point.
    const CosProjector_t projector{1000, {0, 0}, Screen, 0.0};
    for (const auto& points : {std::vector<geo::Position_t>{{0, 0}, {0, 100}}, std::vector<geo::Position_t>{{0, 0}}}) {
        SCOPED_TRACE(points.size());
        gdi::Layer_t layer{Screen.Size(), gdi::LayerKind_t::GdiPlus};
        layer.GetRenderer().Clear(NoMapBackground);
        DrawUserTrack(layer.GetRenderer(), projector, geo::Polyline_t{points}, {}, Highlight_t::Selected,
                      zgb::Color_t::Default, false, 4, false);
        // Both pieces start at the projector's centre, so this is (100, 50).
        const gdi::PointF at = projector.MapToScreen(points.front());
        const gdi::DibSection_t& pixels = layer.GetDibSection();
        const gdi::Color centre{pixels.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y))};
        EXPECT_GT(centre.Red(), 200) << "orange in the middle";
        EXPECT_LT(centre.Blue(), 30);
        EXPECT_EQ(pixels.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y) - 6), 0xFF000000u) << "its halo";
    }
}

TEST(UserTrack, ArrowheadsFollowTheLineFromItsStartAndPointTheWayItRuns)
{
    // 1000 semicircles a pixel, the screen 200 pixels wide: arrows at 60 and 180 pixels along the line.
    const CosProjector_t projector{1000, {0, 0}, Screen, 0.0};
    const auto isRed = [](std::uint32_t pixel) {
        const gdi::Color colour{pixel};
        return colour.Red() > 200 && colour.Green() < 80 && colour.Blue() < 80;
    };
    const auto draw = [&](std::vector<geo::Position_t> points) {
        gdi::Layer_t layer{Screen.Size(), gdi::LayerKind_t::GdiPlus};
        layer.GetRenderer().Clear(NoMapBackground);
        DrawTrackArrows(layer.GetRenderer(), projector, geo::Polyline_t{std::move(points)});
        // The red pixels of each column.
        std::vector<int> columns(200);
        const gdi::DibSection_t& pixels = layer.GetDibSection();
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y)
                columns[static_cast<std::size_t>(x)] += isRed(pixels.PixelAt(x, y)) ? 1 : 0;
        return columns;
    };
    // Sums the columns from the first up to, but not including, the last.
    const auto redIn = [](const std::vector<int>& columns, int from, int to) {
        return std::accumulate(columns.begin() + from, columns.begin() + to, 0);
    };
    // West to east, straight or bent at a vertex that lies between two arrows: the same places.
    for (const auto& points : {std::vector<geo::Position_t>{{0, -100000}, {0, 100000}},
                               std::vector<geo::Position_t>{{0, -100000}, {0, -70000}, {0, 100000}}}) {
        SCOPED_TRACE(points.size());
        // The extra vertex falls at x = 30, yet the arrows stay at 60 and 180: the distance is
        // counted along the whole line and does not start again at a vertex.
        const auto columns = draw(points);
        // An arrowhead is broad at its base and narrow at its tip, so more red west of x = 60 than
        // east of it shows that it points east.
        EXPECT_GT(redIn(columns, 52, 60), redIn(columns, 60, 68)) << "the first points east, its base to the west";
        EXPECT_GT(redIn(columns, 60, 68), 0);
        EXPECT_EQ(redIn(columns, 0, 50), 0) << "none before half the spacing";
        EXPECT_EQ(redIn(columns, 70, 170), 0) << "none between the two";
        EXPECT_GT(redIn(columns, 172, 188), 0) << "the second";
    }
    // East to west, the first lies 60 pixels from the eastern end and points west.
    const auto back = draw({{0, 100000}, {0, -100000}});
    // The line now starts at x = 200, so the first arrowhead sits at 140, with its broad side in
    // the columns east of it.
    EXPECT_GT(redIn(back, 140, 148), redIn(back, 132, 140));
    EXPECT_EQ(redIn(back, 150, 200), 0);
    EXPECT_EQ(draw({{0, 0}}), std::vector<int>(200)) << "a single point has no way to point";
}

} // namespace
} // namespace map
