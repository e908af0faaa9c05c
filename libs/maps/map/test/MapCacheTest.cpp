/*
 * Drives MapCache_t, ScreenMapCache_t and GatherNearestMaps over small products written to the
 * user's map folder. The fixture installs the products before a test body runs, and each body is
 * handed to InFreshProcess. A test sets the product and view on a factory, lets Prepare work out
 * which maps are wanted and Update open them, and reads the outcome from the cache, a listener or
 * the screen. The screen tests mostly hand maps to the screen themselves, then call Recompute and
 * look at what is visible. Listeners and map references have to outlive their use by the caches,
 * which fixes several orders of calls and declarations.
 */
#include "map/MapCache.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "map/Nearest.h"
#include "map/Projector.h"
#include "map/RenderAborted.h"
#include "mdb/testing/Product.h"
#include "support/FreshProcess.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace map {
namespace {

namespace fs = std::filesystem;

/// Four tiles of 0.2 degrees in a row east of (0, 0), 20000000 to 20000003, under the base map 19999999.
constexpr std::uint32_t ProductId = 310u << 16 | 1;

// Latitude comes first, as in the corners that View builds.
geo::Position_t Degrees(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

// A box from latitude 0.05 to 0.15, inside the row of tiles, given by its north-east corner and
// then its south-west one. The callers stay 0.01 degrees clear of tile edges, so that View(0.21,
// 0.59) meets the second and third tiles and not their neighbours.
geo::Box_t View(double west, double east)
{
    return {Degrees(0.15, east), Degrees(0.05, west)};
}

/// A base map from level 10 on under one tile of its size, drawn last over it from level 16 on; layered by coverage.
constexpr std::uint32_t LayeredId = 311u << 16 | 1;

// The family number has to match the upper half of LayeredId, by which the test asks for the
// product. That test first asserts that the product reads back as layered of kind 0, so a change
// to the flags here shows up there.
mapfixture::Product_t LayeredProduct()
{
    auto product = mapfixture::GridProduct(1, 1);
    product.folderName = "DrawnLast.zmap";
    product.familyId = 311;
    product.familyName = "Layered Maps";
    product.levelFlag = true;
    product.modeSwitch = true;
    product.baseMap.topBits = 10;
    product.tiles[0].treeFlags = 0x4;
    return product;
}

/// One tile whose chart frame (type 134 subtype 19) spans (0.08, 0.08) to (0.12, 0.12).
constexpr std::uint32_t ChartedId = 312u << 16 | 1;

// As above, the family number has to match the upper half of ChartedId.
mapfixture::Product_t ChartedProduct()
{
    auto product = mapfixture::GridProduct(1, 1);
    product.folderName = "Charted.zmap";
    product.familyId = 312;
    product.familyName = "Charted Maps";
    mapfixture::Feature_t frame;
    frame.kind = mapfixture::Kind_t::ExtendedArea;
    frame.type = 0x86;
    frame.subtype = 19;
    // The corners go round a square of 0.04 degrees in the middle of the tile; the first is not
    // repeated to close it.
    frame.points = {{0.08, 0.08}, {0.08, 0.12}, {0.12, 0.12}, {0.12, 0.08}};
    product.tiles[0].features.push_back(frame);
    return product;
}

// Writes the products whose folders are absent and returns the folder of the four-tile one. A
// folder already there is kept as it is, so the call can be repeated freely, as the fixture does
// for each test.
fs::path InstallProduct()
{
    const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    if (!fs::exists(bundle / "Fixture.zmap"))
        mapfixture::WriteProduct(mapfixture::GridProduct(4, 1), bundle);
    if (!fs::exists(bundle / "DrawnLast.zmap"))
        mapfixture::WriteProduct(LayeredProduct(), bundle);
    if (!fs::exists(bundle / "Charted.zmap"))
        mapfixture::WriteProduct(ChartedProduct(), bundle);
    return bundle / "Fixture.zmap";
}

/// Writes down what a cache tells.
class Log_t : public MapCacheListener_t {
public:
    void OnCleared() override { ++cleared; }
    // Ids are kept instead of references, so the lists can still be read after the cache has let a
    // map go.
    void OnMapRemoved(mpl::MapReference_t& reference) override { removed.push_back(reference.GetMapId()); }
    void OnMapAdded(mpl::MapReference_t& reference) override { added.push_back(reference.GetMapId()); }
    void OnUpdated(const tdb::Product_t&, std::uint8_t) override { ++updated; }

    // Assigns over the object in place, so the log stays registered with its cache.
    void Forget() { *this = {}; }

    int cleared = 0;
    int updated = 0;
    std::vector<std::uint32_t> removed;
    std::vector<std::uint32_t> added;
};

/// Cancels at the call that it is told.
class CancelAt_t : public thr::CancelRequestedFunctor_t {
public:
    explicit CancelAt_t(int call) : call_(call) {}
    // Counts before comparing: with 3, the first two calls return false, and the third and later
    // ones true.
    bool IsCancelRequested() const override { return ++calls_ >= call_; }

private:
    int call_;
    // Mutable because the overridden query is const.
    mutable int calls_ = 0;
};

class MapCacheTest : public ::testing::Test {
protected:
    MapCacheTest() { InstallProduct(); }
};

TEST_F(MapCacheTest, APanKeepsTheMapsThatStayAndOpensOnlyTheNewOnes)
{
    support::InFreshProcess([] {
        auto factory = mpl::MapFactory_t::GetThreadState();
        factory.SetProduct(ProductId);
        const auto& product = tdb::ProductDir_t::Instance().GetProduct(ProductId);
        MapCache_t cache(factory, MapCache_t::WindowKind);
        Log_t log;
        cache.AddListener(&log);
        EXPECT_TRUE(cache.IsEmpty());

        factory.SetView(View(0.01, 0.39));
        cache.Prepare(product, 24);
        // The view meets the first two tiles, and the base map lies under them; nothing has been
        // opened yet.
        EXPECT_EQ(cache.GetPending(), (std::set<std::uint32_t>{19999999, 20000000, 20000001}));
        thr::CancelRequestedFunctor_t never;
        cache.Update(never);
        EXPECT_EQ(log.cleared, 1);
        EXPECT_EQ(log.updated, 1);
        EXPECT_FALSE(cache.IsEmpty());

        // Emptied before the pan, so that what follows shows the effect of the pan alone.
        log.Forget();
        factory.SetView(View(0.21, 0.59));
        cache.Prepare(product, 24);
        // Checked before Update: the removal is already told during Prepare.
        EXPECT_EQ(log.removed, std::vector<std::uint32_t>{20000000}) << "only the map that left";
        EXPECT_EQ(cache.GetPending(), std::set<std::uint32_t>{20000002}) << "only the new map is to be opened";
        cache.Update(never);
        std::vector<std::uint32_t> active;
        for (auto* reference : cache)
            active.push_back(reference->GetMapId());
        // Sorted because the order in which the cache walks its maps is not what is tested here.
        std::sort(active.begin(), active.end());
        EXPECT_EQ(active, (std::vector<std::uint32_t>{19999999, 20000001, 20000002}));

        // Back again: the map that left comes from the released references, and is referenced once.
        factory.SetView(View(0.01, 0.39));
        cache.Prepare(product, 24);
        auto covering = cache.GetMapsCovering(View(0.05, 0.1));
        // No Update has run since Prepare, so the call itself had to open the tile; the other map
        // is the base map. The second call must find the same two without adding either again.
        ASSERT_EQ(covering.size(), 2u) << "opened on demand";
        covering = cache.GetMapsCovering(View(0.05, 0.1));
        EXPECT_EQ(covering.size(), 2u);
        EXPECT_TRUE(cache.GetPending().empty());

        // A search at a spot of tile 20000001 reads it first, then the base map as the product keeps it.
        const auto maps = GatherNearestMaps(cache, View(0.25, 0.26), product);
        // Stops here on an empty result, since front() needs an element.
        ASSERT_FALSE(maps.empty());
        EXPECT_EQ(maps.front().map.GetMapId(), 20000001u);
        EXPECT_TRUE(maps.front().searchAreas && maps.front().searchLines && maps.front().searchPoints);
        // Allows the base map to appear more than once, but no other map after the tile.
        for (std::size_t i = 1; i < maps.size(); ++i)
            EXPECT_EQ(maps[i].map.GetMapId(), 19999999u);
        // The log is declared after the cache and so destroyed before it; the cache must not keep
        // a pointer to it.
        cache.RemoveListener(&log);
    });
}

TEST_F(MapCacheTest, AMissingTileIsSkippedAndACancelKeepsWhatWasOpened)
{
    support::InFreshProcess([] {
        // The tile is put back afterwards: the installed product serves the other tests too.
        const auto tile = InstallProduct() / "Roads" / "20000003";
        const auto aside = InstallProduct() / "aside";
        // Moved before the product is asked for, and within the same bundle, so that it can be
        // moved back by another rename.
        fs::rename(tile, aside);
        auto factory = mpl::MapFactory_t::GetThreadState();
        factory.SetProduct(ProductId);
        const auto& product = tdb::ProductDir_t::Instance().GetProduct(ProductId);
        // Meets the four tiles, which makes five maps with the base map, one of them without its
        // files.
        factory.SetView(View(0.01, 0.79));

        MapCache_t cancelled(factory, MapCache_t::TileKind);
        Log_t log;
        cancelled.AddListener(&log);
        cancelled.Prepare(product, 24);
        // Two queries pass and the third cancels. That two maps were opened by then shows that the
        // cache asks once before each map.
        CancelAt_t third(3);
        EXPECT_THROW(cancelled.Update(third), RenderAborted_t);
        EXPECT_EQ(log.added, (std::vector<std::uint32_t>{19999999, 20000000})) << "two maps opened";
        EXPECT_EQ(log.updated, 0);
        // Five maps were wanted and two opened; the missing tile still counts among the three
        // left, as it had not been tried.
        EXPECT_EQ(cancelled.GetPending().size(), 3u);
        cancelled.RemoveListener(&log);

        MapCache_t cache(factory, MapCache_t::TileKind);
        cache.Prepare(product, 24);
        thr::CancelRequestedFunctor_t never;
        EXPECT_NO_THROW(cache.Update(never));
        // The base map and the three tiles that are present.
        EXPECT_EQ(std::distance(cache.begin(), cache.end()), 4) << "the deleted tile is left out";
        // The checks above are EXPECT and not ASSERT, so that a failed one still gets to this line
        // and the tile is put back.
        fs::rename(aside, tile);
    });
}

/// A screen of 400 by 100 pixels over the four tiles, and maps of the product's index handed to it as a cache
/// hands them over, each with the band given.
struct Screen_t {
    Screen_t() { factory.SetProduct(ProductId); }
    // Runs before the members are destroyed. The references are declared last and go first, so the
    // screen has to drop its maps here.
    ~Screen_t() { screen.OnCleared(); }
    void Add(std::size_t index, glo::Optional_t<std::uint8_t> band = {})
    {
        // A copy, so that a changed band stays out of the factory's index. Index 0 is the base map
        // and the tiles follow from 1.
        auto data = factory.GetMapIndex()[index];
        if (band)
            data.band = *band;
        // Held by pointer because the screen is given a reference to the object, which must not
        // move when the vector grows.
        references.push_back(std::make_unique<mpl::MapReference_t>(owner, ProductId, data, 24));
        screen.OnMapAdded(*references.back());
    }
    std::vector<const ScreenMapCache_t::ScreenMap_t*> Maps()
    {
        std::vector<const ScreenMapCache_t::ScreenMap_t*> maps;
        for (auto map = screen.begin(); map != screen.end(); ++map)
            maps.push_back(map->get());
        return maps;
    }
    // One entry for each visible map in the order of the screen, so two maps of band 4 give {4,
    // 4}.
    std::vector<int> VisibleBands()
    {
        std::vector<int> shown;
        for (const auto* map : Maps())
            if (map->visible)
                shown.push_back(map->reference->GetBand());
        return shown;
    }

    // The order of the members matters: the cache and the owner are built from the factory, and
    // the screen from the cache and the projector.
    mpl::MapFactory_t factory = mpl::MapFactory_t::GetThreadState();
    MapCache_t cache{factory, MapCache_t::TileKind};
    // The first argument is the scale in semicircles per pixel. 0.8 degrees over 400 pixels is
    // 0.002 degrees a pixel, so a tile of 0.2 degrees is 100 pixels wide and fills the height.
    CosProjector_t projector{2147483648.0 / 180 * 0.8 / 400, Degrees(0.1, 0.4), {0, 0, 400, 100}};
    ScreenMapCache_t screen{cache, projector, false};
    MapCachingTile_t owner{factory};
    std::vector<std::unique_ptr<mpl::MapReference_t>> references;
};

TEST_F(MapCacheTest, OneBandIsShownAtATimeAndTheScreenKnowsWhatEachMapCovers)
{
    support::InFreshProcess([] {
        Screen_t view;
        const std::uint8_t bands[] = {2, 4, 7, 4};
        // Starts at index 1 to leave out the base map.
        for (std::size_t i = 0; i < 4; ++i)
            view.Add(i + 1, bands[i]);

        view.cache.Prepare(tdb::GetNullProduct(), 3);
        view.screen.Recompute({true, 3}, 3);
        // Band 2 lies below level 3; of 4 and 7 the nearer one is taken, and both maps that have
        // it are shown.
        EXPECT_EQ(view.VisibleBands(), (std::vector<int>{4, 4}));
        EXPECT_EQ(view.screen.GetChartFrames(), nullptr);

        view.cache.Prepare(tdb::GetNullProduct(), 8);
        view.screen.Recompute({true, 3}, 8);
        EXPECT_EQ(view.VisibleBands(), (std::vector<int>{4, 4})) << "no band at or above the level: nothing changes";

        // Each tile covers a quarter of the screen, which its coverage says; the uncovered region stays whole since
        // the maps carry no coverage data of their own.
        for (const auto* map : view.Maps()) {
            const auto& bounds = map->coverage.GetBounds();
            EXPECT_NEAR(bounds.width, 100, 1);
            EXPECT_NEAR(bounds.height, 100, 1);
        }
        EXPECT_NEAR(view.screen.GetUncoveredRegion().GetBounds().width, 400, 1e-3);
    });
}

TEST_F(MapCacheTest, AStackedMapHidesTheMapsBeforeItWhereItLies)
{
    support::InFreshProcess([] {
        // The base map under the whole screen, then the first tile over its western quarter.
        Screen_t view;
        // The order of the two calls is the stacking order: the base map has to come first for the
        // tile to lie over it.
        view.Add(0);
        view.Add(1);
        view.cache.Prepare(tdb::GetNullProduct(), 24);
        // Both kinds must give the same result.
        for (const std::int32_t kind : {0, 1}) {
            view.screen.Recompute({true, kind}, 24);
            const auto maps = view.Maps();
            ASSERT_EQ(maps.size(), 2u);
            EXPECT_EQ(maps[0]->reference->GetMapId(), 19999999u);
            EXPECT_TRUE(maps[0]->visible && maps[1]->visible) << kind;
            EXPECT_EQ(maps[1]->visiblePart, nullptr) << "the tile shows whole";
            ASSERT_NE(maps[0]->visiblePart, nullptr) << "the base map only beside it";
            // The tile takes pixels 0 to 100 of the width, which leaves the base map the 300 from
            // 100 to 400.
            EXPECT_NEAR(maps[0]->visiblePart->GetBounds().x, 100, 1);
            EXPECT_NEAR(maps[0]->visiblePart->GetBounds().width, 300, 1);
        }
    });
}

TEST_F(MapCacheTest, AMapDrawnLastHidesNothingAndBelowItsLevelShowsNothing)
{
    support::InFreshProcess([] {
        auto factory = mpl::MapFactory_t::GetThreadState();
        factory.SetProduct(LayeredId);
        const auto& product = tdb::ProductDir_t::Instance().GetProduct(LayeredId);
        // Preconditions: if the product did not read back as layered of this kind, the checks
        // below would test something else.
        ASSERT_TRUE(product.IsLayered());
        ASSERT_EQ(product.GetLayeringKind(), 0);
        factory.SetView(View(0.01, 0.19));
        MapCache_t cache(factory, MapCache_t::WindowKind);
        CosProjector_t projector{2147483648.0 / 180 * 0.2 / 400, Degrees(0.1, 0.1), {0, 0, 400, 100}};
        // No map is added by hand in this test: the screen gets its maps through the cache while
        // that is prepared and updated.
        ScreenMapCache_t screen{cache, projector, false};
        thr::CancelRequestedFunctor_t never;
        // {level, the tile shown, the base map shown}; the base map always whole.
        for (const auto& [level, tileShown] : std::vector<std::pair<std::uint8_t, bool>>{{24, true}, {12, false}}) {
            // Widened to int because a std::uint8_t would be printed as a character.
            SCOPED_TRACE(int{level});
            cache.Prepare(product, level);
            cache.Update(never);
            std::vector<const ScreenMapCache_t::ScreenMap_t*> maps;
            for (auto map = screen.begin(); map != screen.end(); ++map)
                maps.push_back(map->get());
            // Also holds at level 12, where the tile stays in the list and is merely marked as not
            // visible.
            ASSERT_EQ(maps.size(), 2u);
            ASSERT_EQ(maps[1]->reference->GetMapId(), 20000000u) << "drawn last";
            ASSERT_TRUE(maps[1]->reference->IsTransparent());
            EXPECT_EQ(maps[1]->visible, tileShown);
            EXPECT_TRUE(maps[0]->visible);
            // Null means whole. At level 24 the tile lies over the base map and still cuts nothing
            // from it, unlike the stacked tile in the test before.
            EXPECT_EQ(maps[0]->visiblePart, nullptr);
        }
    });
}

TEST_F(MapCacheTest, ChartFramesAreTheScreenOutsideTheFramesOfTheMapsOfABandedProduct)
{
    support::InFreshProcess([] {
        auto factory = mpl::MapFactory_t::GetThreadState();
        factory.SetProduct(ChartedId);
        MapCache_t cache{factory, MapCache_t::TileKind};
        // 400 by 100 pixels over 0.2 degrees east by 0.05 north, centred on the tile.
        const CosProjector_t projector{2147483648.0 / 180 * 0.2 / 400, Degrees(0.1, 0.1), {0, 0, 400, 100}};
        ScreenMapCache_t screen{cache, projector, false};
        MapCachingTile_t owner{factory};
        auto data = factory.GetMapIndex()[1];
        ASSERT_EQ(data.mapId, 20000000u);
        // Equal to the level passed to Recompute, so the tile belongs to the band that is shown.
        data.band = 24;
        const auto tile = std::make_unique<mpl::MapReference_t>(owner, ChartedId, data, 24);
        screen.OnMapAdded(*tile);
        // The chart frames are those of a banded product, whether or not its maps' visibility is layered.
        for (const bool layered : {true, false}) {
            SCOPED_TRACE(layered);
            screen.Recompute({layered, 3}, 24);
            const auto* outside = screen.GetChartFrames();
            // Asserted because the lines below dereference it.
            ASSERT_NE(outside, nullptr);
            const auto frame = screen.GetChartFrames()->GetBounds();
            // The region surrounds the frame, so its bounds are still the full width. At 0.0005
            // degrees a pixel the frame covers pixels 160 to 240 across and 10 to 90 down, which
            // puts (200, 50) inside it and (10, 50) outside.
            EXPECT_NEAR(frame.width, 400, 1);
            EXPECT_TRUE(outside->Contains({10, 50}));
            EXPECT_FALSE(outside->Contains({200, 50})) << "inside the frame";
        }
        // The frames found in the loop must be gone again, not left over from the last Recompute.
        screen.Recompute({true, 0}, 24);
        EXPECT_EQ(screen.GetChartFrames(), nullptr) << "a product of another kind has none";
        // The tile is declared after the screen and destroyed before it, so the screen has to let
        // go of it first.
        screen.OnCleared();
    });
}

} // namespace
} // namespace map
