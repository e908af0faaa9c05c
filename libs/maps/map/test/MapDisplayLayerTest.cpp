#include "map/MapDisplayLayer.h"

#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "map/MapCache.h"
#include "map/NearestResult.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Tile.h"
#include "support/FreshProcess.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSelection.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace map {
namespace {

namespace fs = std::filesystem;

/// One detail tile 20000000 over (0, 0) to (0.2, 0.2) with "Point 20000000" at its middle and "Road 20000000"
/// through it, under the base map 19999999 with "Point 19999999" at the same spot.
constexpr std::uint16_t Family = 312;
constexpr std::uint32_t ProductId = std::uint32_t{Family} << 16 | 1;
/// The same maps, with the detail tile's features damaged once it is open.
constexpr std::uint16_t DamagedFamily = 313;
constexpr std::uint32_t DamagedId = std::uint32_t{DamagedFamily} << 16 | 1;

/// Semicircles per pixel of the views: maps show their finest level, 24 bits.
constexpr double Scale = 128;

geo::Position_t Degrees(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

/// Where the point of the base map (or of the detail tile) lies on its map's grid.
geo::Position_t PointOf(bool base)
{
    const auto product = mapfixture::GridProduct(1, 1);
    const auto written = mapfixture::WriteTile(base ? product.baseMap : product.tiles.front());
    const auto& point = written.placed.front().points.front();
    return {point.latitude, point.longitude};
}

/// `pixels` east of that point.
geo::Position_t EastOf(bool base, double pixels)
{
    const auto point = PointOf(base);
    return {point.GetLatitude(), point.GetLongitude() + static_cast<std::int32_t>(pixels * Scale)};
}

fs::path Install(std::uint16_t family, const std::string& folder)
{
    const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    if (!fs::exists(bundle / folder)) {
        auto product = mapfixture::GridProduct(1, 1);
        product.familyId = family;
        product.folderName = folder;
        mapfixture::WriteProduct(product, bundle);
    }
    return bundle / folder;
}

/// Deletes them when it goes.
struct Results_t {
    ~Results_t() { ClearResults(queue); }
    std::multiset<std::wstring> Names() const
    {
        std::multiset<std::wstring> names;
        for (auto* result : queue)
            names.insert(result->GetName());
        return names;
    }
    NearestResultQueue_t queue;
};

/// A display's search of one product, at the view about the points.
struct Layer_t {
    explicit Layer_t(std::uint32_t productId)
        : factory(mpl::MapFactory_t::GetThreadState()),
          cache(factory, MapCache_t::WindowKind),
          projector(Scale, Degrees(0.1, 0.1), {0, 0, 400, 300}, 0.1),
          layer(cache, selection, projector)
    {
        factory.SetProduct(productId);
        selection.SelectProduct(productId);
    }
    /// Opens the maps of the view, as a display does before it draws.
    void Prepare()
    {
        factory.SetView(projector.GetMapBox());
        cache.Prepare(selection.GetProduct(), 24);
        thr::CancelRequestedFunctor_t never;
        cache.Update(never);
    }

    mpl::MapFactory_t factory;
    MapCache_t cache;
    tdb::ProductSelection_t selection;
    CosProjector_t projector;
    MapDisplayLayer_t layer;
};

class MapDisplayLayerTest : public ::testing::Test {
protected:
    MapDisplayLayerTest()
    {
        Install(Family, "Layered.zmap");
        Install(DamagedFamily, "Damaged.zmap");
    }
};

TEST_F(MapDisplayLayerTest, FindNearestLooksFourteenPixelsAroundInTheBaseMapWhileNoMapIsOpen)
{
    support::InFreshProcess([] {
        Layer_t display(ProductId);
        ASSERT_TRUE(display.cache.IsEmpty());
        struct Case_t {
            double pixels;
            std::multiset<std::wstring> names;
        };
        for (const auto& [pixels, names] :
             {Case_t{10, {L"Point 19999999"}}, Case_t{13, {L"Point 19999999"}}, Case_t{20, {}}}) {
            Results_t results;
            display.layer.FindNearest(EastOf(true, pixels), results.queue);
            EXPECT_EQ(results.Names(), names) << pixels << " pixels away";
        }
        // The search leaves the cache as it was.
        EXPECT_TRUE(display.cache.IsEmpty());
    });
}

TEST_F(MapDisplayLayerTest, TheOpenDetailMapsAreSearchedAndTheBaseMapAsTheProductKeepsIt)
{
    support::InFreshProcess([] {
        Layer_t display(ProductId);
        display.Prepare();
        ASSERT_FALSE(display.cache.IsEmpty());
        const auto& product = display.selection.GetProduct();
        const bool base = product.AlwaysSearchesBaseMap() && product.KeepsBaseMapPoints();

        Results_t nearest;
        display.layer.FindNearest(EastOf(false, 10), nearest.queue);
        std::multiset<std::wstring> expected{L"Point 20000000", L"Road 20000000"};
        if (base)
            expected.insert(L"Point 19999999");
        EXPECT_EQ(nearest.Names(), expected);
        ASSERT_FALSE(nearest.queue.empty());
        EXPECT_NE(dynamic_cast<MapPointNearestResult_t*>(nearest.queue.front()), nullptr) << "points come first";

        // The caller's circle as it is given: lines are never reported, and a circle short of the point finds
        // nothing.
        Results_t inCircle;
        display.layer.FindInCircle({EastOf(false, 10), 12 * Scale}, inCircle.queue);
        expected.erase(L"Road 20000000");
        EXPECT_EQ(inCircle.Names(), expected);
        Results_t short_;
        display.layer.FindInCircle({EastOf(false, 10), 5 * Scale}, short_.queue);
        EXPECT_TRUE(short_.queue.empty());
    });
}

TEST_F(MapDisplayLayerTest, AMapThatTheEngineCannotReadEmptiesTheQueueOfWhatOthersFoundToo)
{
    support::InFreshProcess([] {
        Layer_t display(DamagedId);
        display.Prepare();
        ASSERT_FALSE(display.cache.IsEmpty());
        // The tile's feature data goes bad under the open map.
        const auto folder = Install(DamagedFamily, "Damaged.zmap") / "Roads" / "20000000";
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".RGN")
                std::ofstream{entry.path(), std::ios::binary | std::ios::trunc} << "damaged";

        Results_t results;
        auto* other = new MapIntersectionNearestResult_t({L"Found elsewhere"}, Degrees(0.1, 0.1), {});
        other->AddRef();
        results.queue.push_back(other);
        display.layer.FindNearest(EastOf(false, 10), results.queue);
        EXPECT_TRUE(results.queue.empty());
        display.layer.FindInCircle({EastOf(false, 10), 12 * Scale}, results.queue);
        EXPECT_TRUE(results.queue.empty());
    });
}

} // namespace
} // namespace map
