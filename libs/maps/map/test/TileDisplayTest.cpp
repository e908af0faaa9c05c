#include "map/Assembler.h"

#include "LakesProduct.h"

#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/win/RegValue.h"
#include "glo/win/Registry.h"
#include "map/Display.h"
#include "map/DisplayCollection.h"
#include "map/DisplaySettings.h"
#include "map/Overlays.h"
#include "map/TileManager.h"
#include "map/testing/GeneratedMap.h"
#include "support/FreshProcess.h"
#include "tdb/ProductDir.h"
#include "thr/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>

namespace map {
namespace {

using namespace std::chrono_literals;
using testing::At;

constexpr std::uint32_t Product = testing::LakesProduct;
constexpr gdi::RectF Screen{0, 0, 1200, 300};
constexpr std::uint32_t Lake = 0xFF97AFD5;

void InstallProduct()
{
    testing::InstallLakesProduct();
}

std::uint32_t CentrePixel(Display_t& display)
{
    gdi::Layer_t target{{Screen.width, Screen.height}, gdi::LayerKind_t::Software};
    display.Draw(target.GetRenderer());
    return target.GetDibSection().PixelAt(600, 150);
}

TileDisplayLayer_t& TilesOf(Display_t& display)
{
    for (const auto& layer : display.GetDisplayList().GetLayers())
        if (auto* tiles = dynamic_cast<TileDisplayLayer_t*>(layer.get()))
            return *tiles;
    throw std::logic_error{"no tile layer"};
}

/// Runs the message loop until `done` holds, for 20 seconds at the most.
template <class Done_t>
void PumpUntil(const Done_t& done)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        thr::PumpMessagesUntil(std::min(deadline, std::chrono::steady_clock::now() + 20ms));
}

void WaitForTiles(Assembler_t& assembler)
{
    PumpUntil([&] { return assembler.GetProgress() >= 100 && !assembler.GetManager().GetHeldTiles().empty(); });
}

/// A map of one lake between its southern and northern latitudes and its western and eastern longitudes.
std::shared_ptr<testing::GeneratedMap_t> LakeMap(double south, double west, double north, double east)
{
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddArea({0x3C, 0, 0, {At(south, west), At(south, east), At(north, east), At(north, west)}});
    return map;
}

/// A source of that map alone, as the product's.
std::shared_ptr<testing::GeneratedSource_t> SourceOf(std::shared_ptr<const testing::GeneratedMap_t> map)
{
    auto source = std::make_shared<testing::GeneratedSource_t>();
    source->Add(Product, std::move(map));
    return source;
}

/// The product installed with its maps from a source, and a display of the size given; at the end the display goes,
/// with the source, and the tile workers stop.
struct ProductView_t {
    ProductView_t(std::shared_ptr<const MapSourceIntf_t> source, const gdi::RectF& screen)
    {
        InstallProduct();
        SetMapSource(std::move(source));
        collection.AddDisplay(display);
        display.Initialise(screen);
    }
    ~ProductView_t()
    {
        collection.RemoveDisplay(display);
        SetMapSource(nullptr);
        TileQueueManager_t::Instance().Shutdown();
    }
    ProductView_t(const ProductView_t&) = delete;
    ProductView_t& operator=(const ProductView_t&) = delete;

    /// Shows the product at a zoom step over a centre, the view in the reference latitude given, if any.
    void Show(int step, const geo::Position_t& centre, glo::Optional_t<double> referenceLatitude = {})
    {
        collection.GetScale().SetScaleIndex(step);
        collection.SetProduct(Product, View_t{collection.GetScale().GetProjector().GetScale(), centre, 0},
                              referenceLatitude);
    }

    DisplayCollection_t collection;
    Display_t display{collection, [](const gdi::SizeF& size) {
                          return glo::MakeAuto<gdi::Layer_t>(size, gdi::LayerKind_t::Software);
                      }};
};

/// An overlay over a box that draws nothing.
class BoxOverlay_t final : public OverlayIntf_t {
public:
    explicit BoxOverlay_t(geo::Box_t box) : box_(box) {}
    bool IsDrawnOnTop() const override { return false; }
    bool ReleaseMemory() override { return false; }
    void SetVisibleRegion(const geo::Region_t&, int) override {}
    void SetZoomScales(const std::vector<ZoomStep_t>&) override {}
    geo::Box_t GetCoveredArea() const override { return box_; }
    void Draw(const geo::Box_t&, gdi::RenderIntf_t&, int, const ProjectorIntf_t&) override {}
    geo::Box_t GetBounds() const override { return box_; }
    int GetDrawOrder() const override { return 10; }
    bool IsAlwaysDrawn() const override { return false; }
    glo::Optional_t<double> GetResolution() const override { return {}; }

private:
    geo::Box_t box_;
};

/// An overlay that paints its box red.
class RedOverlay_t final : public OverlayIntf_t {
public:
    explicit RedOverlay_t(geo::Box_t box) : box_(box) {}
    bool IsDrawnOnTop() const override { return false; }
    bool ReleaseMemory() override { return false; }
    void SetVisibleRegion(const geo::Region_t&, int) override {}
    void SetZoomScales(const std::vector<ZoomStep_t>&) override {}
    geo::Box_t GetCoveredArea() const override { return box_; }
    void Draw(const geo::Box_t&, gdi::RenderIntf_t& renderer, int, const ProjectorIntf_t& projector) override
    {
        const auto northWest = projector.MapToScreen(geo::Position_t{box_.GetNorth(), box_.GetWest()});
        const auto southEast = projector.MapToScreen(geo::Position_t{box_.GetSouth(), box_.GetEast()});
        renderer.SetSolidBrush(gdi::Color{0xFFFF0000});
        renderer.FillRectangle(gdi::RectF::FromEdges(northWest.x, northWest.y, southEast.x, southEast.y));
    }
    geo::Box_t GetBounds() const override { return box_; }
    int GetDrawOrder() const override { return 60; }
    bool IsAlwaysDrawn() const override { return true; }
    glo::Optional_t<double> GetResolution() const override { return {}; }

private:
    geo::Box_t box_;
};

/// Records which tiles a tile manager wants drawn again.
class DirtyTiles_t final : public TileManagerListener_t {
public:
    void OnTileReady(const TilePtr_t&) override {}
    void OnTilesChanged(const DescriptorSet_t&, const DescriptorSet_t&) override {}
    void OnTilesCleared() override {}
    void OnTilesDirty(const DescriptorSet_t& descriptors) override
    {
        dirty.insert(descriptors.begin(), descriptors.end());
    }
    void OnAllTilesReady() override {}
    DescriptorSet_t dirty;
};

/// A raster overlay that goes away over the view: the tiles beneath it are drawn again, and the tile factory keeps
/// them.
void CheckOverlayChanges(DisplayCollection_t& collection)
{
    DirtyTiles_t listener;
    TileManager_t manager{listener, collection.GetProductSelection(), collection.GetScale(),
                          TileLayerFactory_t::Instance()};
    manager.OnProductSelectionChanged();
    PumpUntil([&] { return manager.GetProgress() >= 100; });
    const auto& held = manager.GetHeldTiles();
    ASSERT_FALSE(held.empty());
    const auto memory = TileFactory_t::Instance().GetMemoryCount();
    const auto& first = held.begin()->first;
    const geo::Box_t inside{geo::Position_t{first.centre.GetLatitude() + 10, first.centre.GetLongitude() + 10},
                            first.centre};
    auto& overlays = OverlayManager_t::Instance();
    const zgb::ZjxOverlayDataId_t id{zgb::KeyName_t{L"over the lake"}};
    overlays.AddZjxOverlay(id, glo::MakeSmart<BoxOverlay_t>(inside));
    overlays.RemoveZjxOverlay(id);
    EXPECT_TRUE(listener.dirty.contains(first));
    EXPECT_LT(listener.dirty.size(), held.size() + 1);
    EXPECT_EQ(TileFactory_t::Instance().GetMemoryCount(), memory) << "overlays change no tile";

    // Far from the view nothing is drawn again.
    listener.dirty.clear();
    const zgb::ZjxOverlayDataId_t far{zgb::KeyName_t{L"far away"}};
    overlays.AddZjxOverlay(far, glo::MakeSmart<BoxOverlay_t>(geo::Box_t{At(-40, -100), At(-41, -101)}));
    overlays.RemoveZjxOverlay(far);
    EXPECT_TRUE(listener.dirty.empty());
}

/// The product with a map of one lake, shown on a display of the screen's size at zoom step 12 over the lake.
struct LakeView_t : ProductView_t {
    explicit LakeView_t(std::shared_ptr<testing::GeneratedMap_t> lake = LakeMap(46, 7, 48, 9))
        : ProductView_t{SourceOf(lake), Screen}, map(std::move(lake))
    {
        Show(12, At(47, 8));
    }

    std::shared_ptr<testing::GeneratedMap_t> map;
};

void ShowTheLakeAndThenNoMap()
{
    LakeView_t lake;
    auto& map = lake.map;
    auto& collection = lake.collection;
    auto& display = lake.display;
    EXPECT_EQ(CentrePixel(display), NoMapBackground.argb) << "the first drawing only asks for the tiles";

    auto& assembler = TilesOf(display).GetAssembler();
    PumpUntil([&] { return assembler.GetProgress() >= 100; });
    ASSERT_EQ(assembler.GetProgress(), 100u);
    EXPECT_GT(assembler.GetManager().GetHeldTiles().size(), 0u);
    EXPECT_EQ(CentrePixel(display), Lake);
    EXPECT_EQ(assembler.GetLabeler().GetPlacedCount(), 0u);
    for (const auto& [descriptor, tile] : assembler.GetManager().GetHeldTiles())
        EXPECT_FALSE(tile->HoldsOverlays()) << "no overlay lies anywhere";

    // A small pan inside the covered tiles at the same resolution asks for nothing.
    const auto held = assembler.GetManager().GetHeldTiles().size();
    collection.GetScale().SetCentre(At(47.0001, 8.0001));
    EXPECT_EQ(assembler.GetManager().GetPendingCount(), 0u);
    EXPECT_EQ(assembler.GetManager().GetHeldTiles().size(), held);
    EXPECT_EQ(assembler.GetProgress(), 100u);
    CheckOverlayChanges(collection);

    // An overlay over the middle of the view is drawn over the tiles there, and goes with them when it goes.
    const zgb::ZjxOverlayDataId_t red{zgb::KeyName_t{L"red square"}};
    OverlayManager_t::Instance().AddZjxOverlay(red,
                                               glo::MakeSmart<RedOverlay_t>(geo::Box_t{At(47.3, 8.7), At(46.7, 7.3)}));
    TileFactory_t::Instance().Flush();
    PumpUntil([&] { return CentrePixel(display) == 0xFFFF0000u && assembler.GetProgress() >= 100; });
    EXPECT_EQ(CentrePixel(display), 0xFFFF0000u);
    // The factory took the new tiles in marked as holding overlays where they lie under the square.
    const geo::Box_t square{At(47.3, 8.7), At(46.7, 7.3)};
    std::size_t marked = 0;
    for (const auto& [descriptor, tile] : assembler.GetManager().GetHeldTiles()) {
        EXPECT_EQ(tile->HoldsOverlays(), descriptor.box.Intersects(square));
        marked += tile->HoldsOverlays() ? 1 : 0;
    }
    EXPECT_GT(marked, 0u);
    OverlayManager_t::Instance().RemoveZjxOverlay(red);
    for (const auto& [descriptor, tile] : assembler.GetManager().GetHeldTiles())
        EXPECT_FALSE(tile->HoldsOverlays()) << "the square went, and the factory still holds the tile";
    EXPECT_EQ(CentrePixel(display), Lake);

    // A pond across the edge between two tiles side by side: both propose its name, close together.
    const auto& tiles = assembler.GetManager().GetHeldTiles();
    const auto under = std::ranges::find_if(tiles, [&](const auto& entry) {
        return std::ranges::any_of(tiles, [&](const auto& other) {
            return other.first.row == entry.first.row && other.first.column == entry.first.column + 1;
        });
    });
    ASSERT_NE(under, tiles.end()) << "the view holds two tiles side by side";
    const auto edge = under->first.box.GetEast();
    const auto latitude = under->first.centre.GetLatitude();
    const std::int32_t half = (under->first.box.GetEast() - under->first.box.GetWest()) / 16;
    map->AddArea({0x41,
                  0,
                  2,
                  {geo::Position_t{latitude - half, edge - half}, geo::Position_t{latitude - half, edge + half},
                   geo::Position_t{latitude + half, edge + half}, geo::Position_t{latitude + half, edge - half}}});
    map->AddLabel(2, L"SMALL POND");
    TileFactory_t::Instance().Flush();
    CentrePixel(display);
    WaitForTiles(assembler);
    std::size_t proposed = 0;
    for (const auto& [descriptor, tile] : assembler.GetManager().GetHeldTiles())
        proposed += tile->GetLabeler().GetCount();
    EXPECT_EQ(proposed, 2u);
    EXPECT_EQ(assembler.GetLabeler().GetPlacedCount(), 1u) << "one pond, one name, though two tiles hold it";

    // Turning the view drops the placed labels, and they are placed again before the next drawing; a later change
    // at the same angle only moves them.
    auto& labeler = assembler.GetLabeler();
    auto view = collection.GetScale().GetProjector().GetView();
    view.angle = 90.4;
    labeler.OnViewChanged(view);
    EXPECT_EQ(labeler.GetPlacedCount(), 0u);
    labeler.Draw(0);
    EXPECT_EQ(labeler.GetPlacedCount(), 1u);
    view.angle = 89.6;
    labeler.OnViewChanged(view);
    EXPECT_EQ(labeler.GetPlacedCount(), 1u) << "the same angle, rounded";
    view.angle = 0;
    labeler.OnViewChanged(view);
    labeler.Draw(0);
    EXPECT_EQ(labeler.GetPlacedCount(), 1u);

    collection.SetProduct(0, {});
    EXPECT_EQ(CentrePixel(display), NoMapBackground.argb) << "without a product nothing of it is drawn";
}

TEST(TileDisplayTest, AProductsTilesArriveWithTheirLabelsAndWithoutAProductNothingIsDrawn)
{
    support::InFreshProcess([] { ShowTheLakeAndThenNoMap(); });
}

/// The generated maps, with the coarsest bits of the base map and the detail check under the test's control.
class CheckedSource_t final : public MapSourceIntf_t {
public:
    std::vector<std::shared_ptr<const MapContentIntf_t>> OpenMaps(std::uint32_t productId, const geo::Box_t& box,
                                                                  std::uint8_t bits, bool compose) const override
    {
        return maps.OpenMaps(productId, box, bits, compose);
    }
    std::uint8_t GetTopLevelBits(std::uint32_t) const override { return topBits; }
    DetailMapCheck_t CheckDetailMaps(std::uint32_t) const override
    {
        ++checks;
        return DetailMapCheck_t::Openable;
    }

    testing::GeneratedSource_t maps;
    std::uint8_t topBits = 0;
    mutable int checks = 0;
};

bool AllCompose(Assembler_t& assembler, bool compose)
{
    const auto& held = assembler.GetManager().GetHeldTiles();
    return !held.empty() &&
           std::ranges::all_of(held, [&](const auto& entry) { return entry.first.compose == compose; });
}

TEST(TileDisplayTest, AWorldNarrowerThanTheScreenIsDrawnOnceInTheMiddle)
{
    support::InFreshProcess([] {
        constexpr gdi::RectF wide{0, 0, 1800, 300};
        ProductView_t view{SourceOf(LakeMap(-30, -40, 30, 40)), wide};
        // As the map window does, the view takes the product's reference latitude, which its tiles are drawn with.
        view.Show(0, At(0, 0), GetProductReferenceLatitude(tdb::ProductDir_t::Instance().GetProduct(Product)));
        auto& collection = view.collection;
        auto& display = view.display;
        gdi::Layer_t target{{wide.width, wide.height}, gdi::LayerKind_t::Software};
        display.Draw(target.GetRenderer());
        WaitForTiles(TilesOf(display).GetAssembler());
        display.Draw(target.GetRenderer());
        const auto& projector = collection.GetScale().GetProjector();
        const auto world = static_cast<int>(std::round(4294967295.0 / projector.GetHorizontalScale()));
        ASSERT_LT(world, 1800 / 2) << "the world fits twice and more";
        const auto& pixels = target.GetDibSection();
        EXPECT_EQ(pixels.PixelAt(900, 150), Lake);
        EXPECT_NE(pixels.PixelAt(900 - world, 150), Lake) << "no copy of the world to the west";
        EXPECT_NE(pixels.PixelAt(900 + world, 150), Lake) << "nor to the east";

        // One step closer the world is still narrower than the screen; centred at 90 degrees east, its western half
        // lies east of the middle, and what reaches past the world's width comes in again at the west.
        collection.GetScale().SetScaleIndex(1);
        collection.GetScale().SetCentre(At(0, 90));
        display.Draw(target.GetRenderer());
        WaitForTiles(TilesOf(display).GetAssembler());
        display.Draw(target.GetRenderer());
        const auto wider = static_cast<float>(std::round(4294967295.0 / projector.GetHorizontalScale()));
        ASSERT_LT(wider, 1800);
        const auto west = 900 - wider / 2;
        EXPECT_EQ(pixels.PixelAt(static_cast<int>(west + wider * 0.25F), 150), Lake) << "0 degrees, wrapped in";
        EXPECT_NE(pixels.PixelAt(static_cast<int>(west + wider * 0.75F), 150), Lake) << "180 degrees";
    });
}

TEST(TileDisplayTest, DetailMapsAreComposedOnlyWhenTheSettingAndTheViewAskForThem)
{
    support::InFreshProcess([] {
        auto source = std::make_shared<CheckedSource_t>();
        source->maps.Add(Product, LakeMap(46, 7, 48, 9));
        ProductView_t view{source, Screen};
        view.Show(12, At(47, 8));
        auto& collection = view.collection;
        auto& display = view.display;
        CentrePixel(display);
        auto& assembler = TilesOf(display).GetAssembler();
        WaitForTiles(assembler);
        EXPECT_TRUE(AllCompose(assembler, true)) << "the view needs more than the base map's coarsest bits";
        EXPECT_EQ(source->checks, 0) << "a product on the base map's own file system is not checked";

        // The base map is as fine as the view and the product's threshold is far: the base map alone serves.
        source->topBits = 32;
        assembler.OnProductSelectionChanged();
        CentrePixel(display);
        WaitForTiles(assembler);
        const bool thresholdReached = ComputeResolutionBits(collection.GetScale().GetProjector()) >=
                                      tdb::ProductDir_t::Instance().GetProduct(Product).GetDetailThreshold();
        EXPECT_TRUE(AllCompose(assembler, thresholdReached));

        // "DrawDetailedMaps" off: no tile composes, whatever the view.
        source->topBits = 0;
        win::RegValue_t<bool>{win::ApplicationSettingsKey(), L"DrawDetailedMaps", true}.Set(false);
        DisplaySettings_t::Instance().Reload();
        CentrePixel(display);
        WaitForTiles(assembler);
        EXPECT_TRUE(AllCompose(assembler, false));
        EXPECT_EQ(CentrePixel(display), Lake);
    });
}

TEST(TileDisplayTest, AZoomStepWhoseTilesHoldNothingShowsNoStretchedPictureOfTheStepBefore)
{
    support::InFreshProcess([] {
        LakeView_t lake;
        CentrePixel(lake.display);
        auto& assembler = TilesOf(lake.display).GetAssembler();
        WaitForTiles(assembler);
        ASSERT_EQ(CentrePixel(lake.display), Lake);

        // One step in, the map has nothing: the lake stretched stands in only until the tiles come.
        SetMapSource(std::make_shared<testing::GeneratedSource_t>());
        lake.collection.GetScale().SetScaleIndex(11);
        EXPECT_EQ(CentrePixel(lake.display), Lake) << "the step before, stretched";
        WaitForTiles(assembler);
        ASSERT_FALSE(assembler.GetManager().GetHeldTiles().empty());
        for (const auto& [descriptor, tile] : assembler.GetManager().GetHeldTiles())
            ASSERT_EQ(tile->GetContent(), 0u);
        EXPECT_NE(CentrePixel(lake.display), Lake);
    });
}

TEST(TileDisplayTest, ARefreshDrawsTheHeldTilesAgainOnceTheLayerHasDrawn)
{
    support::InFreshProcess([] {
        LakeView_t lake;
        int redraws = 0;
        TileDisplayLayer_t tiles{
            lake.collection.GetProductSelection(), lake.collection.GetScale(), [&] { ++redraws; }, {}};
        auto& assembler = tiles.GetAssembler();
        assembler.RefreshTiles();
        EXPECT_EQ(redraws, 0) << "nothing before the first drawing";
        gdi::Layer_t target{{Screen.width, Screen.height}, gdi::LayerKind_t::Software};
        tiles.Draw(target.GetRenderer());
        WaitForTiles(assembler);
        ASSERT_FALSE(assembler.GetManager().GetHeldTiles().empty());
        const int before = redraws;
        assembler.RefreshTiles();
        EXPECT_EQ(redraws, before + 1) << "the held tiles are drawn again and the display told";
    });
}

/// The view of a display turned by an angle: positions land where the north-up view puts them, and only the
/// picture of the tiles turns.
class TurnedView_t final : public ProjectorIntf_t {
public:
    TurnedView_t(const ProjectorIntf_t& view, double angle) : view_(view), angle_(angle) {}
    double GetScale() const override { return view_.GetScale(); }
    double GetHorizontalScale() const override { return view_.GetHorizontalScale(); }
    double GetAngle() const override { return angle_; }
    const geo::Position_t& GetCentre() const override { return view_.GetCentre(); }
    const gdi::RectF& GetScreenRect() const override { return view_.GetScreenRect(); }
    geo::Box_t GetMapBox() const override { return view_.GetMapBox(); }
    geo::Box_t ScreenRectToMapBox(const gdi::RectF& rect) const override { return view_.ScreenRectToMapBox(rect); }
    gdi::PointF MapToScreen(const geo::Position_t& position) const override { return view_.MapToScreen(position); }
    geo::Position_t ScreenToMap(const gdi::PointF& point) const override { return view_.ScreenToMap(point); }

private:
    const ProjectorIntf_t& view_;
    double angle_;
};

TEST(TileDisplayTest, ATurnedViewDrawsThePictureTurnedAboutItsNorthWestCorner)
{
    support::InFreshProcess([] {
        constexpr gdi::RectF tall{0, 0, 1200, 800};
        // A lake over the view's western half.
        ProductView_t shown{SourceOf(LakeMap(46, 6, 48, 8)), tall};
        shown.Show(12, At(47, 8));
        auto& collection = shown.collection;
        auto& display = shown.display;
        gdi::Layer_t upright{{tall.width, tall.height}, gdi::LayerKind_t::Software};
        display.Draw(upright.GetRenderer());
        auto& assembler = TilesOf(display).GetAssembler();
        WaitForTiles(assembler);
        const auto& view = collection.GetScale().GetProjector();
        upright.GetRenderer().Clear(gdi::Color{0});
        assembler.Draw(upright.GetRenderer(), view);

        constexpr double Angle = 30;
        gdi::Layer_t turned{{tall.width, tall.height}, gdi::LayerKind_t::Software};
        assembler.Draw(turned.GetRenderer(), TurnedView_t{view, Angle});
        const auto& covered = assembler.GetManager().GetCoveredBox();
        const auto anchor = view.MapToScreen(geo::Position_t{covered.GetNorth(), covered.GetWest()});
        const double c = std::cos(Angle * std::numbers::pi / 180), s = std::sin(Angle * std::numbers::pi / 180);
        int compared = 0, moved = 0;
        for (int y = 20; y < 800; y += 40)
            for (int x = 20; x < 1200; x += 40) {
                const double u = x - anchor.x, v = y - anchor.y;
                const auto tx = static_cast<int>(std::lround(anchor.x + u * c - v * s));
                const auto ty = static_cast<int>(std::lround(anchor.y + u * s + v * c));
                if (tx < 0 || ty < 0 || tx >= 1200 || ty >= 800)
                    continue;
                // Points near the lake's shore may blend; the others keep their colour where the turn takes them.
                const bool lake = upright.GetDibSection().PixelAt(x, y) == Lake;
                const bool near = upright.GetDibSection().PixelAt(std::min(x + 3, 1199), y) == Lake != lake ||
                                  upright.GetDibSection().PixelAt(std::max(x - 3, 0), y) == Lake != lake;
                if (near)
                    continue;
                EXPECT_EQ(turned.GetDibSection().PixelAt(tx, ty) == Lake, lake) << x << "," << y;
                ++compared;
                moved += (upright.GetDibSection().PixelAt(tx, ty) == Lake) != lake ? 1 : 0;
            }
        EXPECT_GT(compared, 100);
        EXPECT_GT(moved, 10) << "the shore lies elsewhere in the turned picture";
    });
}

TEST(CopyLayerPixelsTest, StaysInsideBothLayers)
{
    gdi::Layer_t source{{8, 8}, gdi::LayerKind_t::Software};
    gdi::Layer_t target{{4, 4}, gdi::LayerKind_t::Software};
    source.GetDibSection().Fill(gdi::Color{0xFF112233});
    target.GetDibSection().Fill(gdi::Color{0xFF000000});
    CopyLayerPixels(source, {0, 0, 8, 8}, target, {2, -1, 8, 8});
    EXPECT_EQ(target.GetDibSection().PixelAt(1, 1), 0xFF000000u);
    EXPECT_EQ(target.GetDibSection().PixelAt(2, 0), 0xFF112233u);
    EXPECT_EQ(target.GetDibSection().PixelAt(3, 3), 0xFF112233u);
    CopyLayerPixels(source, {0, 0, 8, 8}, target, {10, 10, 8, 8});
}

TEST(BoxPixelRectTest, AnyPartOfAPixelPastTheLastWholeOneTakesOneMore)
{
    // At a coarse resolution one semicircle past 1024 pixels is a hundred-thousandth of a pixel: the image still
    // takes one more pixel each way for it, as it does at a fine one.
    for (const double resolution : {1000.0, 100000.0, 1000000.0}) {
        SCOPED_TRACE(resolution);
        const CosProjector_t projector{resolution, geo::Position_t{0, 0}, gdi::RectF{0, 0, 100, 100}, 0};
        const auto whole = static_cast<std::int32_t>(1024 * resolution);
        for (const auto& [edge, pixels] : {std::pair{whole, 1024.0F}, {whole + 1, 1025.0F}, {whole - 1, 1024.0F}}) {
            const auto rect = BoxPixelRect(geo::Box_t{geo::Position_t{edge, edge}, geo::Position_t{0, 0}}, projector);
            EXPECT_EQ(rect.width, pixels) << edge;
            EXPECT_EQ(rect.height, pixels) << edge;
        }
    }
}

} // namespace
} // namespace map
