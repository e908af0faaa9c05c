/*
 * Tests the overlay manager with stub overlays that record being drawn, a listener that records
 * areas and can throw, and real ground overlays backed by small PNG files. The manager is one
 * process-wide instance: a test adds overlays, draws a box into a throwaway image, then reads back
 * the recorded names or the state of the picture cache. The fixture resets the manager after each
 * test, because overlays left in it would turn up in the next one.
 */
#include "map/Overlays.h"
#include "glo/win/Path.h"
#include "map/GroundOverlay.h"

#include "gdi/DibSection.h"
#include "gdi/Exception.h"
#include "gdi/GdiPlusRenderer.h"
#include "glo/win/Folders.h"
#include "map/Projector.h"
#include "zgb/Errors.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace map {
namespace {

// A full turn is 2^32 units, about 11930464.7 to the degree, rounded up here. Because of the
// rounding 180 * Degree is 2147483700, above the 32-bit maximum of 2147483647, so corners must
// stay within 179 degrees.
constexpr std::int32_t Degree = 11930465;

// The north-east corner goes first, then the south-west one, each as latitude and longitude.
// Square(10, 10) runs from 10 to 11 degrees both ways.
geo::Box_t Square(int westDegrees, int southDegrees, int size = 1)
{
    return {geo::Position_t{(southDegrees + size) * Degree, (westDegrees + size) * Degree},
            geo::Position_t{southDegrees * Degree, westDegrees * Degree}};
}

/// Records what the manager asks of it.
class Overlay_t : public OverlayIntf_t {
public:
    // The drawn vector is borrowed and may be null, in which case drawing leaves no trace.
    // Overlays that share one vector append their names in the order they are drawn, which is how
    // a test sees that order.
    Overlay_t(geo::Box_t bounds, int order, std::vector<int>* drawn = nullptr, int name = 0)
        : bounds_(bounds), order_(order), drawn_(drawn), name_(name)
    {
    }
    bool IsDrawnOnTop() const override { return false; }
    bool ReleaseMemory() override { return false; }
    void SetVisibleRegion(const geo::Region_t&, int) override {}
    void SetZoomScales(const std::vector<ZoomStep_t>&) override {}
    geo::Box_t GetCoveredArea() const override { return bounds_; }
    void Draw(const geo::Box_t&, gdi::RenderIntf_t&, int, const ProjectorIntf_t&) override
    {
        if (drawn_)
            drawn_->push_back(name_);
    }
    geo::Box_t GetBounds() const override { return bounds_; }
    int GetDrawOrder() const override { return order_; }
    bool IsAlwaysDrawn() const override { return false; }
    glo::Optional_t<double> GetResolution() const override { return {}; }

private:
    geo::Box_t bounds_;
    int order_;
    std::vector<int>* drawn_;
    int name_;
};

class Listener_t : public OverlayManager_t::Listener_t {
public:
    void OnOverlaysChanged(const std::vector<geo::Box_t>& areas) override
    {
        // Stored before the throw, so heard also keeps the areas of a call that failed.
        heard.insert(heard.end(), areas.begin(), areas.end());
        if (fails)
            throw gdi::RenderFailed_t{};
    }
    std::vector<geo::Box_t> heard;
    bool fails = false;
};

class OverlaysTest : public ::testing::Test {
protected:
    ~OverlaysTest() override { manager_.Reset(); }

    void Draw(const geo::Box_t& area, bool upper)
    {
        // The image only gives the renderer a target; the tests look at what was recorded, not at
        // its pixels.
        QImage image{16, 16, QImage::Format_ARGB32_Premultiplied};
        gdi::GdiPlusRenderer_t renderer{image};
        CosProjector_t projector;
        if (upper)
            manager_.DrawUpperOverlays(area, renderer, 0, projector);
        else
            manager_.DrawLowerOverlays(area, renderer, 0, projector);
    }

    // The height is fixed at 4, so only the width sets two pictures apart. Writing the same name
    // again replaces the earlier file.
    static std::wstring WritePicture(const std::string& name, int width)
    {
        const auto path = win::ToFilesystemPath(win::GetApplicationTempDirectory()) / name;
        QImage picture{width, 4, QImage::Format_ARGB32};
        picture.fill(Qt::red);
        picture.save(QString::fromStdString(path.string()), "PNG");
        return win::FromFilesystemPath(path);
    }

    OverlayManager_t& manager_ = OverlayManager_t::Instance();
};

TEST_F(OverlaysTest, PassesSplitByDrawOrderAndSearchesCrossTheMeridian)
{
    EXPECT_FALSE(manager_.HasOverlaysIn(geo::Box_t::World()));
    std::vector<int> drawn;
    // Added out of order, so that the drawing order must come from the draw order and not from
    // insertion: name 5 goes in last and is drawn first. Names 3 and 4, with orders 101 and -1,
    // belong to neither pass.
    for (const auto& [order, name] : std::vector<std::pair<int, int>>{{49, 1}, {50, 2}, {101, 3}, {-1, 4}, {0, 5}})
        ASSERT_TRUE(manager_.AddOverlay(glo::MakeSmart<Overlay_t>(Square(10, 10), order, &drawn, name)));
    // On both sides of the 180th meridian, found by one box that crosses it.
    const auto east = glo::MakeSmart<Overlay_t>(Square(178, 0), 60, &drawn, 6);
    const auto west = glo::MakeSmart<Overlay_t>(Square(-179, 0), 70, &drawn, 7);
    manager_.AddOverlay(east);
    manager_.AddOverlay(west);
    EXPECT_FALSE(manager_.AddOverlay(east)) << "the same overlay once";

    EXPECT_TRUE(manager_.HasOverlaysIn(Square(10, 10)));
    EXPECT_FALSE(manager_.HasOverlaysIn(Square(20, 20)));
    EXPECT_FALSE(manager_.HasOverlaysIn(geo::Box_t{}));

    Draw(Square(10, 10), false);
    EXPECT_EQ(drawn, (std::vector<int>{5, 1})) << "by draw order, 0 to 49";
    drawn.clear();
    Draw(Square(10, 10), true);
    EXPECT_EQ(drawn, (std::vector<int>{2}));
    drawn.clear();
    // East, at -178, is smaller than west, at 177, and that makes the box cross the meridian. It
    // spans 5 degrees and takes in both the square from 178 to 179 and the one from -179 to -178.
    const geo::Box_t across{geo::Position_t{1 * Degree, -178 * Degree}, geo::Position_t{0, 177 * Degree}};
    EXPECT_TRUE(manager_.HasOverlaysIn(across));
    Draw(across, true);
    EXPECT_EQ(drawn, (std::vector<int>{6, 7}));
}

TEST_F(OverlaysTest, ARemovedRasterOverlayTellsItsAreaAndAFailingListenerBecomesAnError)
{
    Listener_t listener;
    manager_.AddListener(&listener);
    const zgb::ZjxOverlayDataId_t first{zgb::KeyName_t{L"first"}};
    const zgb::ZjxOverlayDataId_t empty{zgb::KeyName_t{L"empty"}};
    manager_.AddZjxOverlay(first, glo::MakeSmart<Overlay_t>(Square(5, 5), 10));
    manager_.AddZjxOverlay(empty, glo::MakeSmart<Overlay_t>(geo::Box_t{}, 10));

    // Removing an id that was never added is no error and notifies nobody.
    manager_.RemoveZjxOverlay(zgb::ZjxOverlayDataId_t{zgb::KeyName_t{L"unknown"}});
    manager_.RemoveZjxOverlay(empty);
    EXPECT_TRUE(listener.heard.empty()) << "an empty covered area tells nobody";
    manager_.RemoveZjxOverlay(first);
    EXPECT_EQ(listener.heard, (std::vector<geo::Box_t>{Square(5, 5)}));
    EXPECT_FALSE(manager_.HasOverlaysIn(Square(5, 5)));

    // An id is free again once its overlay has been removed.
    manager_.AddZjxOverlay(first, glo::MakeSmart<Overlay_t>(Square(5, 5), 10));
    listener.fails = true;
    try {
        manager_.RemoveZjxOverlay(first);
        ADD_FAILURE() << "no error";
    } catch (const OverlayListenerException_t& error) {
        // The listener's RenderFailed_t does not come through as such: the manager throws its own
        // exception, which carries the areas. Searching with rfind from position 0 tests only
        // whether the message starts with the prefix.
        EXPECT_EQ(error.GetAreas(), (std::vector<geo::Box_t>{Square(5, 5)}));
        EXPECT_EQ(error.GetMessage().rfind(L"Original exception: ", 0), 0u);
    }
    // The manager was given the address of a local, and the fixture's reset runs only after that
    // local is gone.
    manager_.RemoveListener(&listener);
}

TEST_F(OverlaysTest, GroundOverlaysLoadTheirPictureOnceAndTheCacheKeepsTheRecentOnes)
{
    const std::wstring path = WritePicture("ground.png", 1000);
    // The box is 1000999 units wide and the picture 1000 pixels, so the integer division gives
    // 1000 where a real one would give 1000.999.
    GroundOverlay_t overlay{path, geo::Box_t{geo::Position_t{1000, 1000999}, geo::Position_t{0, 0}}};
    EXPECT_FALSE(overlay.HasResolution());
    overlay.ComputeResolution();
    EXPECT_FALSE(overlay.HasResolution()) << "no picture, no resolution";
    overlay.LoadImage();
    overlay.ComputeResolution();
    EXPECT_EQ(*overlay.GetResolution(), 1000.0) << "an integer division";
    std::filesystem::remove(win::ToFilesystemPath(path));
    EXPECT_NO_THROW(overlay.LoadImage()) << "a picture held is not read again";
    EXPECT_TRUE(overlay.IsImageLoaded());
    // The result tells whether there was a picture to let go, hence false the second time.
    EXPECT_TRUE(overlay.ReleaseImage());
    EXPECT_FALSE(overlay.ReleaseImage());

    GroundOverlay_t missing{path + L".gone", Square(0, 0)};
    try {
        missing.LoadImage();
        ADD_FAILURE();
    } catch (const zgb::InvalidOverlay_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Image not found: " + path + L".gone");
    }
    const auto bad = win::ToFilesystemPath(win::GetApplicationTempDirectory()) / "bad.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadImage reads it.
    std::ofstream{bad} << "not a picture";
    GroundOverlay_t broken{win::FromFilesystemPath(bad), Square(0, 0)};
    try {
        broken.LoadImage();
        ADD_FAILURE();
    } catch (const zgb::InvalidOverlay_t& error) {
        EXPECT_EQ(error.GetMessage(), L"Image not valid: " + win::FromFilesystemPath(bad));
    }
    EXPECT_FALSE(broken.IsImageLoaded());

    // A broken picture is passed over; each picture drawn stays loaded in the cache.
    manager_.AddGroundOverlay(zgb::KmlGroundOverlayId_t{"broken"},
                              glo::MakeSmart<GroundOverlay_t>(win::FromFilesystemPath(bad), Square(0, 0, 2), 1));
    // Kept here as well as in the manager, so that each overlay can be asked about its picture
    // after the cache has let it go.
    std::vector<glo::SmartPtr_t<GroundOverlay_t>> grounds;
    // Two more than the cache's capacity of 100, which gives Trim something to drop.
    for (int i = 0; i < 102; ++i) {
        // Pictures of different widths differ in resolution, so that none of them counts as another.
        grounds.push_back(
            glo::MakeSmart<GroundOverlay_t>(WritePicture("g" + std::to_string(i) + ".png", 1 + i), Square(0, 0, 2), 2));
        grounds.back()->SetResolution(1 + i); // else they would all be equal until their pictures were read
        manager_.AddGroundOverlay(zgb::KmlGroundOverlayId_t{std::to_string(i)}, grounds.back());
    }
    // The broken overlay has draw order 1 and the others 2, all within the lower pass. The cache
    // is allowed to exceed its capacity during a draw; Trim brings it back.
    Draw(Square(0, 0, 2), false);
    EXPECT_EQ(manager_.GetImageCacheCount(), 102u);
    EXPECT_TRUE(grounds.front()->IsImageLoaded());

    EXPECT_TRUE(manager_.Trim());
    EXPECT_EQ(manager_.GetImageCacheCount(), 100u);
    EXPECT_EQ(manager_.GetImageCacheCapacity(), 100u);
    EXPECT_FALSE(manager_.Trim());
    EXPECT_TRUE(manager_.ReleaseAll());
    EXPECT_EQ(manager_.GetImageCacheCount(), 0u);
    for (const auto& ground : grounds)
        EXPECT_FALSE(ground->IsImageLoaded());

    // Too small a share of the view: neither drawn nor kept.
    Draw(Square(-40, -40, 80), false);
    // The view spans 80 degrees and each picture 2, a fortieth of its side. ReleaseAll had emptied
    // the cache, so a count of 0 shows that this draw loaded nothing.
    EXPECT_EQ(manager_.GetImageCacheCount(), 0u);
    EXPECT_FALSE(grounds.front()->IsImageLoaded());
}

} // namespace
} // namespace map
