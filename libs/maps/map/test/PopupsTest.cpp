/*
 * Tests the popups shown for nearby features, the label of a found feature, the layer that
 * highlights a selected one, and the shared symbol pictures. A stub host supplies a fixed 400 by
 * 300 view and records repaint requests. Popups go through two calls, Update to compare results
 * and clear outdated popups, then Show to build new ones, and are checked by their rectangles and
 * types. Labels, markers and highlights are drawn into an image of the same size as the view, so a
 * screen position can be read back directly as a pixel.
 */
#include "map/Popups.h"
#include "map/SelectedFeatureLayer.h"
#include "map/Symbols.h"

#include "gdi/GdiPlusRenderer.h"
#include "glo/Exception.h"
#include "glo/GlobalLock.h"
#include "map/Projector.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace map {
namespace {

/// A window of 400 by 300 pixels over a view of the equator at 1000 semicircles per pixel.
class Host_t : public PopupHostIntf_t {
public:
    // Map position 0, 0 falls on the centre of the rectangle, at pixel 200, 150, which the
    // expected coordinates below rely on.
    Host_t() : projector_(1000, geo::Position_t{0, 0}, gdi::RectF{0, 0, 400, 300}, 0.0) {}
    gdi::RectF GetClientRect() const override { return {0, 0, 400, 300}; }
    const ProjectorIntf_t& GetProjector() const override { return projector_; }
    void RepaintRect(const gdi::RectF& rect) override { repainted.push_back(rect); }

    std::vector<gdi::RectF> repainted;

private:
    CosProjector_t projector_;
};

// Without a position the feature has no spot of its own, and popups for it are anchored at the
// pointer instead.
NrstFeature_t Feature(std::wstring name, glo::Optional_t<geo::Position_t> at = {},
                      FeatureKind_t kind = FeatureKind_t::Point, bool icon = false)
{
    NrstFeature_t feature;
    feature.kind = kind;
    feature.name = std::move(name);
    feature.mapPoint = at;
    if (icon) {
        // A plain pointer into the list of the process-wide instance; the feature does not own it.
        feature.imageList = &ImageList_t::Instance().GetSymbolList();
        feature.imageIndex = 5;
    }
    return feature;
}

TEST(PopupFontsTest, FollowTheMapFontAtItsSizeAndATruncatedThirtyPercentMore)
{
    // The sign of the stored height is dropped. The large font is 1.3 times the normal one, cut
    // and not rounded: 12 gives 15.6 and so 15, 13 gives 16.9 and so 16. The smallest 32-bit value
    // has no positive counterpart, so it becomes 2147483647; 2000000000 still fits as the normal
    // size, but its large size of 2600000000 does not.
    for (const auto& [height, normal, large] : std::vector<std::array<int, 3>>{
             {-10, 10, 12},
             {-12, 12, 15},
             {13, 13, 16},
             // A stored height that its product, or its size, would carry past the
             // largest stops there.
             {-2000000000, 2000000000, std::numeric_limits<std::int32_t>::max()},
             {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
              std::numeric_limits<std::int32_t>::max()}}) {
        gdi::LogFont_t font;
        font.height = height;
        const PopupFonts_t fonts = MakePopupFonts(font);
        EXPECT_EQ(fonts.normal.height, normal) << height;
        EXPECT_EQ(fonts.large.height, large) << height;
    }
}

TEST(PopupWindowListTest, AMarkerAndAtMostThreeBoxesTheNearestOnTop)
{
    Host_t host;
    PopupWindowList_t popups;
    const gdi::PointF pointer{100, 200};
    std::vector<NrstFeature_t> five;
    five.reserve(5);
    // The results are passed nearest first, so Feature 0 is the one expected on top.
    for (int i = 0; i < 5; ++i)
        five.push_back(Feature(L"Feature " + std::to_wstring(i), geo::Position_t{0, 0}));
    five[0].secondText = L" (far)";
    // Update returns true when the popups no longer match the results, and leaves the list empty
    // until Show is called. When nothing has changed it returns false and the popups can stay.
    EXPECT_TRUE(popups.Update(pointer, five, host));
    EXPECT_TRUE(popups.IsEmpty());
    popups.Show(five, host);
    EXPECT_FALSE(popups.Update(pointer, five, host)) << "the same results at the same spot";
    // Entry 0 is the marker, and the box of the nearest result is the last entry. Two of the five
    // results get no box.
    ASSERT_EQ(popups.GetPopups().size(), 4u) << "a marker and three boxes, no hint in a map window";
    EXPECT_NE(dynamic_cast<const PipWindow_t*>(popups.GetPopups()[0].get()), nullptr);
    // The result's spot, not the pointer, anchors them: the centre of the view.
    EXPECT_FLOAT_EQ(popups.GetRequestPoint().x, 200);
    EXPECT_EQ(popups.GetText(), L"Feature 0 (far)");
    const auto* top = dynamic_cast<const PopupWindow_t*>(popups.GetPopups()[3].get());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetText(), L"Feature 0 (far)");
    // Starts at 2 because entry 0 is the marker and each box is compared with the one before it. A
    // later entry sits higher on the screen: a box 20 pixels high at y 100 would have the next one
    // below it start at 119.
    for (std::size_t i = 2; i < 4; ++i) {
        const gdi::RectF lower = popups.GetPopups()[i - 1]->GetRect();
        const gdi::RectF upper = popups.GetPopups()[i]->GetRect();
        EXPECT_FLOAT_EQ(upper.y + upper.height - 1, lower.y) << "boxes share a pixel of rim";
    }
    // The boxes start 5 pixels to the right of the anchor at x 200. A pointer 5 pixels from the
    // anchor still keeps the popups, one 9 pixels away does not.
    EXPECT_FLOAT_EQ(popups.GetPopups()[1]->GetRect().x, 205);
    EXPECT_FALSE(popups.IsOutside({205, 150}));
    EXPECT_TRUE(popups.IsOutside({209, 150}));

    // The fifth result never had a box, yet losing it still counts as a change: the results are
    // compared, not what is on the screen.
    five.pop_back();
    EXPECT_TRUE(popups.Update(pointer, five, host)) << "another number of results";
    EXPECT_TRUE(popups.IsEmpty());
    EXPECT_FALSE(host.repainted.empty()) << "the old popups are painted over";
}

TEST(PopupWindowListTest, MarkersFollowTheNearestResult)
{
    struct Case_t {
        const char* what;
        std::vector<NrstFeature_t> results;
        // A marker adds one entry in front of the boxes.
        bool marker;
        bool iconMarker;
        // Compared only if the marker is a PipWindow_t; for other markers the value is not looked
        // at.
        bool inverted;
        // With a single result the symbol moves into the marker; with two, one marker cannot stand
        // for both, so the boxes carry their symbols.
        bool boxIcons;
    };
    const geo::Position_t at{0, 0};
    const std::vector<Case_t> cases{
        {"one with a symbol: the symbol marks it, the box has none",
         {Feature(L"Spring", at, FeatureKind_t::Point, true)},
         true,
         true,
         false,
         false},
        {"two with symbols: each box has its own",
         {Feature(L"Spring", at, FeatureKind_t::Point, true), Feature(L"Well", at, FeatureKind_t::Point, true)},
         true,
         true,
         false,
         true},
        {"an intersection: a white square",
         {Feature(L"A and B", at, FeatureKind_t::Intersection)},
         true,
         false,
         true,
         false},
        {"a plain point: a black square", {Feature(L"Spot", at)}, true, false, false, false},
        {"no spot: no marker", {Feature(L"Lake", {}, FeatureKind_t::Area)}, false, false, false, false},
    };
    for (const auto& c : cases) {
        // A new host and list for each case, so that Update has nothing to compare with and must
        // report a change.
        Host_t host;
        PopupWindowList_t popups;
        ASSERT_TRUE(popups.Update({50, 60}, c.results, host)) << c.what;
        popups.Show(c.results, host);
        const auto& shown = popups.GetPopups();
        // No case has more than three results, so the limit on boxes does not affect this sum.
        ASSERT_EQ(shown.size(), c.results.size() + (c.marker ? 1 : 0)) << c.what;
        if (c.marker) {
            EXPECT_EQ(dynamic_cast<const IconPipWindow_t*>(shown[0].get()) != nullptr, c.iconMarker) << c.what;
            if (const auto* pip = dynamic_cast<const PipWindow_t*>(shown[0].get()))
                EXPECT_EQ(pip->IsInverted(), c.inverted) << c.what;
        } else {
            EXPECT_FLOAT_EQ(popups.GetRequestPoint().x, 50) << c.what << ": the pointer anchors";
        }
        // The last entry is a box whether or not there is a marker, which makes it the one to ask
        // about icons.
        const auto* box = dynamic_cast<const PopupWindow_t*>(shown.back().get());
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->HasIcon(), c.boxIcons) << c.what;
    }
}

TEST(PopupWindowListTest, BoxesStayInsideTheRightAndTopEdges)
{
    Host_t host;
    PopupWindowList_t popups;
    // The spot lies at the top right corner of the window.
    const geo::Position_t corner = host.GetProjector().ScreenToMap({398, 2});
    const std::vector<NrstFeature_t> results{Feature(L"Near", corner), Feature(L"Middle", corner),
                                             Feature(L"A far feature with a long name", corner)};
    // The pointer is in the opposite corner on purpose: the boxes must follow the spot. Placed 5
    // pixels to its right they would start at x 403, beyond the edge at 400, so they are moved
    // left until their right edges meet it, whatever their widths.
    popups.Update({0, 0}, results, host);
    popups.Show(results, host);
    const auto& shown = popups.GetPopups();
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const gdi::RectF rect = shown[i]->GetRect();
        EXPECT_FLOAT_EQ(rect.Right(), 400) << i;
        EXPECT_GE(rect.y, 0) << i;
    }
    EXPECT_FLOAT_EQ(shown[3]->GetRect().y, 0) << "the nearest starts at the top";
    // With no room above, the nearest box takes the top and the others go down from it, still
    // sharing one pixel of rim.
    for (std::size_t i = 2; i < shown.size(); ++i) {
        const gdi::RectF upper = shown[i]->GetRect();
        const gdi::RectF lower = shown[i - 1]->GetRect();
        EXPECT_FLOAT_EQ(lower.y, upper.y + upper.height - 1) << "pushed down below the box above";
    }
}

class DrawnTest : public ::testing::Test {
protected:
    // QImage leaves the pixels of a new image uninitialised, so it has to be filled before a test
    // can tell what was drawn.
    DrawnTest() { image_.fill(Qt::white); }
    // Fractions are cut off, so 100.75 reads pixel 100. The value is laid out as 0xAARRGGBB:
    // opaque white is 0xFFFFFFFF and opaque black 0xFF000000.
    std::uint32_t Pixel(const gdi::PointF& at) const
    {
        return static_cast<std::uint32_t>(image_.pixel(static_cast<int>(at.x), static_cast<int>(at.y)));
    }
    QImage image_{400, 300, QImage::Format_ARGB32};
    Host_t host_;
};

TEST_F(DrawnTest, ALabelIsDrawnWhileItsPositionIsInViewEdgesIncluded)
{
    const geo::Box_t box = host_.GetProjector().GetMapBox();
    for (const auto& [what, position, drawn] : std::vector<std::tuple<const char*, geo::Position_t, bool>>{
             {"centre", {0, 0}, true},
             {"north edge", {box.GetNorth(), 0}, true},
             {"north of the view", {box.GetNorth() + 1000, 0}, false},
             {"east of the view", {0, box.GetEast() + 1000}, false}}) {
        // The image is shared by all rounds, and a marker left from the round before would be
        // taken for this one's.
        image_.fill(Qt::white);
        FeatureLabel_t label;
        EXPECT_TRUE(label.IsEmpty());
        label.Set(host_, L"Result", position, false);
        {
            gdi::GdiPlusRenderer_t renderer{image_};
            label.Draw(renderer);
        }
        const gdi::PointF point = host_.GetProjector().MapToScreen(position);
        // The black marker lies on the spot.
        EXPECT_EQ(Pixel({point.x, std::max(point.y, 1.0F)}) == 0xFF000000, drawn) << what;
        // Emptiness therefore does not depend on the text: a cleared label still returns it.
        label.Clear();
        EXPECT_TRUE(label.IsEmpty());
        EXPECT_EQ(label.GetText(), L"Result") << "the text stays";
    }
}

TEST_F(DrawnTest, AHiddenPopupRepaintsTheWholePixelsAroundItsRimAndNoMore)
{
    // At a spot between pixels: the rim, grown by one pixel, is cut to whole pixels, right and bottom edges too.
    const gdi::PointF spot{100.75F, 150.75F};
    const PipWindow_t pip{spot, false};
    {
        gdi::GdiPlusRenderer_t renderer{image_};
        // Smoothing also tints pixels that the rim covers only in part, which makes the drawn area
        // as wide as it gets.
        renderer.SetAntiAlias(true);
        pip.Draw(renderer);
    }
    pip.Invalidate(host_);
    ASSERT_EQ(host_.repainted.size(), 1u);
    const gdi::RectF repainted = host_.repainted.front();
    const gdi::RectF rect = pip.GetRect();
    // For positive coordinates trunc rounds down. A left edge at 96.75 would give 95 and a right
    // edge at 104.75 would give 105, which still covers pixel 104, the last one the rim touches.
    EXPECT_EQ(repainted, gdi::RectF::FromEdges(std::trunc(rect.x - 1), std::trunc(rect.y - 1),
                                               std::trunc(rect.Right() + 1), std::trunc(rect.Bottom() + 1)));
    // Every pixel that is no longer white must lie in the repainted area, or hiding the popup
    // would leave it behind. The centre of the pixel is tested, half a pixel in, so that no point
    // falls exactly on an edge.
    for (int y = 0; y < image_.height(); ++y)
        for (int x = 0; x < image_.width(); ++x)
            if (Pixel({static_cast<float>(x), static_cast<float>(y)}) != 0xFFFFFFFF)
                EXPECT_TRUE(repainted.Contains({static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F}))
                    << x << ", " << y << " is drawn outside the repainted pixels";
}

/// A host of the selected-feature layer with what a test sets.
class Selection_t : public SelectedFeatureIntf_t {
public:
    const NrstFeature_t& GetPickedFeature() const override { return picked; }
    const NrstFeature_t& GetFoundFeature() const override { return found; }
    const FeatureLabel_t& GetFeatureLabel() const override { return label; }
    bool ShowsCentreMarker() const override { return marker; }

    // Left alone, these are a default feature each, an empty label and no marker, so a test sets
    // only the part it is about.
    NrstFeature_t picked;
    NrstFeature_t found;
    FeatureLabel_t label;
    bool marker = false;
};

TEST_F(DrawnTest, PickedLandCoverAndFoundAreasAreOutlinedInGreen)
{
    const auto& projector = host_.GetProjector();
    NrstFeature_t area = Feature(L"Wood", {}, FeatureKind_t::Area);
    area.type = 0x93;
    // A shape is a list of outlines; this one has a single rectangle from 100, 100 to 300, 200 on
    // the screen. Pixel 200, 150 is its centre, and 50, 50 lies outside it.
    area.shape = std::vector<std::vector<geo::Position_t>>{
        {projector.ScreenToMap({100, 100}), projector.ScreenToMap({300, 100}), projector.ScreenToMap({300, 200}),
         projector.ScreenToMap({100, 200})}};
    const auto inside = [&] { return Pixel({200, 150}); };
    // For a picked area of this type the subtypes 7 and 10 are highlighted, while 6 and 11 just
    // beyond them are not.
    for (const auto& [subtype, highlighted] :
         std::vector<std::pair<std::uint8_t, bool>>{{6, false}, {7, true}, {10, true}, {11, false}}) {
        image_.fill(Qt::white);
        Selection_t selection;
        selection.picked = area;
        selection.picked.subtype = subtype;
        SelectedFeatureLayer_t layer{selection, projector};
        gdi::GdiPlusRenderer_t renderer{image_};
        layer.Draw(renderer);
        EXPECT_EQ(inside() != 0xFFFFFFFF, highlighted) << int{subtype};
    }

    // The picked feature stays at its default here, so whatever is drawn comes from the found one.
    Selection_t selection;
    selection.found = area;
    selection.found.type = 0x3C;
    image_.fill(Qt::white);
    {
        SelectedFeatureLayer_t layer{selection, projector};
        gdi::GdiPlusRenderer_t renderer{image_};
        layer.Draw(renderer);
    }
    EXPECT_NE(inside(), 0xFFFFFFFF) << "a found area of any type";
    EXPECT_EQ(Pixel({50, 50}), 0xFFFFFFFF);

    // The shape is still set, so only the kind can keep it from being drawn.
    selection.found.kind = FeatureKind_t::Line;
    image_.fill(Qt::white);
    {
        SelectedFeatureLayer_t layer{selection, projector};
        gdi::GdiPlusRenderer_t renderer{image_};
        layer.Draw(renderer);
    }
    EXPECT_EQ(inside(), 0xFFFFFFFF) << "only areas have a shape drawn";

    selection.found.kind = FeatureKind_t::Area;
    // An area must come with an outline: the layer asserts and does not quietly skip it.
    selection.found.shape = {};
    SelectedFeatureLayer_t layer{selection, projector};
    gdi::GdiPlusRenderer_t renderer{image_};
    EXPECT_THROW(layer.Draw(renderer), glo::Assert_t) << "an area without its outline";
}

TEST(SymbolImagesTest, TheListHoldsEveryPictureInOrderAndTheStorePicturesCanBeReleased)
{
    const auto& list = ImageList_t::Instance().GetSymbolList();
    EXPECT_EQ(list.GetCount(), 291u);
    // The ids come in two runs: indexes 0 to 162 start at 26010, and 163 to 290 start again at
    // 26200. Index 290 is thus 26200 + 127 = 26327.
    EXPECT_EQ(ImageListImpl_t::GetResourceId(0), 26010u);
    EXPECT_EQ(ImageListImpl_t::GetResourceId(162), 26172u);
    EXPECT_EQ(ImageListImpl_t::GetResourceId(163), 26200u);
    EXPECT_EQ(ImageListImpl_t::GetResourceId(290), 26327u);
    // Pictures in the list differ in size, so the width of one says nothing about the next.
    EXPECT_EQ(list.GetItem(0)->GetBitmap().GetWidth(), 24);
    EXPECT_EQ(list.GetItem(290)->GetBitmap().GetWidth(), 64);
    EXPECT_EQ(GetCentreMarkerImage().GetWidth(), 66);

    auto& store = ZgbImages_t::Instance();
    EXPECT_EQ(store.GetArrowImage().GetWidth(), 16);
    EXPECT_EQ(store.GetArrowImage().GetHeight(), 16);
    EXPECT_EQ(store.GetImage(5).GetWidth(), 41);
    // After this the arrow picture can no longer be fetched and asking for it asserts, so the size
    // checks have to come first.
    store.ReleaseImages();
    EXPECT_THROW(store.GetArrowImage(), glo::Assert_t);
}

TEST(SymbolImagesTest, TheStorePicturesAreReachedUnderTheProgramsGlobalLock)
{
    // The store pictures are made and released under the program's global lock: a thread that asks for them waits
    // for whoever holds it.
    std::atomic<bool> reached{false};
    // Taken before the thread starts, so the asker cannot get to the store first.
    std::unique_lock held{glo::GetGlobalLock()};
    std::thread asker{[&] {
        ZgbImages_t::Instance();
        reached = true;
    }};
    // Leaves the asker time to set the flag if it did not have to wait for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A check that returned from the test here would destroy a thread not yet joined, which ends
    // the program; EXPECT_FALSE carries on to the join.
    EXPECT_FALSE(reached);
    // Must come before the join: the asker waits for this lock, and joining while holding it would
    // never finish.
    held.unlock();
    asker.join();
    EXPECT_TRUE(reached);
}

} // namespace
} // namespace map
