/*
 * Checks the painting of waypoints and the task that builds the images and lines of a whole set of
 * items. The painting tests look at the size, anchor and pixels of one finished image in a fine
 * and a coarse view. The task tests fill a set with waypoints, tracks, routes and named areas, run
 * the task over it and look at the items afterwards, since the results are stored in the items
 * themselves. A cancel object that counts its checks stops the task at a known place, which shows
 * the order of the work.
 */
#include "glo/Exception.h"
#include "ogl/Exception.h"
#include "ogl/testing/PixelView.h"
#include "ogl_map/ZgbRenderTask.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

namespace ogl {
namespace {

const geo::Region_t Wide(geo::Box_t(geo::Position_t(1 << 30, 1 << 30), geo::Position_t(-(1 << 30), -(1 << 30))));

gdi::LogFont_t Font()
{
    gdi::LogFont_t font;
    font.height = -13;
    font.SetFaceName(L"DejaVu Sans");
    return font;
}

// The display modes used in these tests are 0 for the symbol alone, 1 for the name, 2 for the
// comment and 3 for the waypoint's own picture.
glo::AutoPtr_t<WaypointSymbol_t> Waypoint(const std::wstring& name, int displayMode)
{
    auto waypoint = glo::MakeAuto<WaypointSymbol_t>();
    waypoint->name = name;
    waypoint->displayMode = displayMode;
    waypoint->position = geo::Position_t(1000, 1000);
    return waypoint;
}

class WaypointPaintTest : public ::testing::Test {
protected:
    // A pixel size just fine enough for the texts of unselected waypoints.
    testing::PixelView_t fine_ = testing::MakePixelView(64, 64, 9999, Wide, 100);
    // One step coarser than the other view. The limit of 10000 is exclusive, so here the name of
    // an unselected waypoint is already dropped.
    testing::PixelView_t coarse_ = testing::MakePixelView(64, 64, 10000, Wide, 100);

    // Takes the waypoint over and hands it back, so a caller moves it in and then uses only the
    // result.
    glo::AutoPtr_t<WaypointSymbol_t> Paint(glo::AutoPtr_t<WaypointSymbol_t> waypoint, const testing::PixelView_t& view)
    {
        waypoint->PaintImage(*view.scale, *view.terrain, Font());
        return waypoint;
    }
};

TEST_F(WaypointPaintTest, ASymbolGetsAMarginAndItsNameBesideIt)
{
    const auto plain = Paint(Waypoint(L"Spring", 0), fine_);
    ASSERT_TRUE(plain->image);
    // The symbol takes 24 pixels and the margin 4 on each side, so the anchor at 16 = 4 + 12 is
    // the middle of the symbol.
    EXPECT_EQ(plain->width, 24 + 8);
    EXPECT_EQ(plain->height, 24 + 8);
    EXPECT_EQ(plain->size, 24);
    EXPECT_EQ(plain->anchorX, 16);
    EXPECT_EQ(plain->anchorY, 16);

    const auto named = Paint(Waypoint(L"Spring", 1), fine_);
    EXPECT_GT(named->width, plain->width + 3 + 20);
    EXPECT_EQ(named->image->GetWidth(), named->width);
    // At a pixel size of 10000 the name of an unselected waypoint is left out.
    EXPECT_EQ(Paint(Waypoint(L"Spring", 1), coarse_)->width, plain->width);
}

TEST_F(WaypointPaintTest, TheCommentShowsItsFirstLineOnly)
{
    auto twoLines = Waypoint(L"Hut", 2);
    // A carriage return ends the first line. The two widths can be compared because name, mode and
    // view are the same.
    twoLines->comment = L"Open in summer\rKey at the farm";
    auto oneLine = Waypoint(L"Hut", 2);
    oneLine->comment = L"Open in summer";
    EXPECT_EQ(Paint(std::move(twoLines), fine_)->width, Paint(std::move(oneLine), fine_)->width);
}

TEST_F(WaypointPaintTest, ASelectedWaypointShowsItsNameOnADarkBackground)
{
    auto waypoint = Waypoint(L"Spring", 0);
    waypoint->selected = true;
    const auto painted = Paint(std::move(waypoint), coarse_);
    EXPECT_GT(painted->width, 32 + 20);
    // Row 1 is in the margin above the symbol, so the background shows there alone: black with an
    // alpha of 0x96, or 150 of 255.
    EXPECT_EQ(painted->image->PixelAt(16, 1), 0x96000000U);
}

TEST_F(WaypointPaintTest, AnOwnPictureShowsInItsDisplayModesScaledToTwentyFourPixels)
{
    auto waypoint = Waypoint(L"View", 3);
    // Twice as wide as high: scaled from 48 to 24 pixels in height, its width goes from 96 to 48,
    // and 4 pixels are added to each for the border.
    waypoint->ownPicture = glo::MakeSmart<gdi::DibSection_t>(96, 48);
    waypoint->ownPicture->Fill(gdi::Color{0xFF00FF00});
    const auto painted = Paint(std::move(waypoint), coarse_);
    EXPECT_EQ(painted->width, 48 + 4);
    EXPECT_EQ(painted->height, 24 + 4);
    EXPECT_EQ(painted->image->PixelAt(20, 12), 0xFF00FF00U);
    EXPECT_EQ(painted->anchorX, 4 + 24);
}

TEST_F(WaypointPaintTest, AProximityCircleIsARingOf90PointsOnTheTerrain)
{
    auto waypoint = Waypoint(L"Camp", 0);
    // Without a proximity distance there is no circle to build, and asking for one fails an
    // assertion. Painting below builds it once the distance is set.
    EXPECT_THROW(waypoint->BuildProximityCircle(*fine_.scale, *fine_.terrain), glo::Assert_t);
    waypoint->proximity = 500.0;
    const auto painted = Paint(std::move(waypoint), fine_);
    const geo::Polyline_t& ring = painted->proximityLine.GetPolyline();
    ASSERT_EQ(ring.size(), 90U);
    // The last point repeats the first to close the ring, so 90 points make 89 sides. The line
    // mesh has more vertices because the sides are sampled over the terrain.
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_GT(painted->proximityLine.GetLineMesh().GetVertexCount(), 90U);
}

// Answers a cancel from the given check on, counting the checks.
class CancelAt_t : public thr::CancelRequested_t {
public:
    explicit CancelAt_t(int from) : from_(from) {}

    void RequestCancel() override {}
    void Reset() override {}
    // Counts first and compares after, so a value of 3 lets two checks pass and cancels at the
    // third and every later one.
    bool IsCancelRequested() const override { return ++checks >= from_; }
    thr::WaitResult_t WaitForAny(std::span<const win::Event_t>, std::chrono::milliseconds) const override { return {}; }
    // A clone starts counting from zero, and its checks don't show in the original.
    std::unique_ptr<thr::CancelRequested_t> Clone() override { return std::make_unique<CancelAt_t>(from_); }
    std::unique_ptr<const thr::CancelRequested_t> CloneConst() const override
    {
        return std::make_unique<CancelAt_t>(from_);
    }

    // Mutable because the check that counts is a const method.
    mutable int checks = 0;

private:
    int from_;
};

class ZgbRenderTaskTest : public ::testing::Test {
protected:
    testing::PixelView_t view_ = testing::MakePixelView(64, 64, 100, Wide, 16777216.0);
    ZgbSets_t sets_;

    void SetUp() override
    {
        sets_.waypoints.insert(Waypoint(L"Spring", 0));
        LineDisplayData_t line;
        line.segments = {geo::Polyline_t({{0, 0}, {0, 3000}})};
        line.section = geo::Polyline_t({{0, 0}, {0, 1000}});
        sets_.tracks.insert(glo::MakeAuto<Track_t>(zgb::TrackId_t(zgb::KeyName_t(L"Loop")), line, 100.0));
        sets_.routes.insert(glo::MakeAuto<Route_t>(zgb::RouteId_t(zgb::KeyName_t(L"Ridge")), line, 100.0));
        auto area = glo::MakeAuto<NamedArea_t>();
        area->name = L"Basin";
        area->box = geo::Box_t(geo::Position_t(2000, 2000), geo::Position_t(0, 0));
        sets_.namedAreas.insert(std::move(area));
        auto hidden = glo::MakeAuto<NamedArea_t>();
        hidden->name = L"Cove";
        sets_.namedAreas.insert(std::move(hidden));
        // Both areas were moved into the set, so the flag is set through the set's own pointers.
        // The one that isn't shown must get no image.
        for (const auto& a : sets_.namedAreas)
            a->shown = a->name == L"Basin";
    }

    void Run(const thr::CancelRequested_t& cancel)
    {
        // The task works on the fixture's sets, not on copies, so the tests can look at the items
        // after it has run or been cancelled.
        ZgbRenderTask_t task(sets_, view_.scale, view_.terrain, {1, 2, 3, 4, 5}, cancel);
        EXPECT_EQ(task.GetData()[4], 5U);
        task.Run();
    }

    // Goes through the iterator and then the owning pointer, so the set must not be empty.
    const Track_t& TheTrack() const { return **sets_.tracks.begin(); }
    const Route_t& TheRoute() const { return **sets_.routes.begin(); }
};

TEST_F(ZgbRenderTaskTest, EveryKindIsBuiltWithItsSection)
{
    // More checks than the task makes, so it runs to its end. The count of 3 is what lets the next
    // test choose its place to cancel.
    CancelAt_t never(100);
    Run(never);
    EXPECT_EQ(never.checks, 3);
    for (const auto& area : sets_.namedAreas)
        EXPECT_EQ(static_cast<bool>(area->image), area->name == L"Basin") << area->name;
    EXPECT_TRUE((*sets_.waypoints.begin())->image);
    EXPECT_EQ(TheTrack().GetSegmentLines().size(), 1U);
    EXPECT_GT(TheTrack().GetSectionLine().GetLineMesh().GetVertexCount(), 0U);
    EXPECT_EQ(TheRoute().GetSegmentLines().size(), 1U);
    EXPECT_EQ(TheRoute().GetSectionLines().size(), 1U);
}

TEST_F(ZgbRenderTaskTest, ACancelWhileTracksAreBuiltLeavesTheRoutes)
{
    // The third check comes after the track's lines are made and before the route's, so cancelling
    // there keeps the first and leaves the second empty. What was built before a cancel stays in
    // the items.
    CancelAt_t afterTracks(3);
    EXPECT_THROW(Run(afterTracks), ZgbRenderAborted_t);
    EXPECT_EQ(TheTrack().GetSegmentLines().size(), 1U);
    EXPECT_TRUE(TheRoute().GetSegmentLines().empty());
}

TEST_F(ZgbRenderTaskTest, TheFirstCheckComesAfterTheAreasEvenWhenThereAreNone)
{
    sets_.namedAreas.clear();
    CancelAt_t first(1);
    EXPECT_THROW(Run(first), ZgbRenderAborted_t);
    EXPECT_EQ(first.checks, 1);
    // The first check also comes before the waypoints, so a cancel there leaves them without
    // images.
    EXPECT_FALSE((*sets_.waypoints.begin())->image);
}

} // namespace
} // namespace ogl
