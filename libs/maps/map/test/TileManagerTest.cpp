#include "map/TileManager.h"

#include "LakesProduct.h"

#include "map/DisplayCollection.h"
#include "map/TileFactory.h"
#include "map/testing/GeneratedMap.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace map {
namespace {

using testing::At;

/// A worker on the test's own thread that records the order of its jobs.
class OrderWorker_t final : public thr::ObjectOf_t<TileWorkerIntf_t> {
public:
    void RenderTile(const TileRequest_t& request) override { jobs.push_back(request.descriptor); }
    void SelectProduct(std::uint32_t) override {}
    void ReleaseProduct(std::uint32_t) override {}

    std::vector<TileDescriptor_t> jobs;
};

/// Counts what the tile manager tells its display.
class Listener_t final : public TileManagerListener_t {
public:
    void OnTileReady(const TilePtr_t&) override { ++ready; }
    void OnTilesChanged(const DescriptorSet_t& gone, const DescriptorSet_t&) override { released += gone.size(); }
    void OnTilesCleared() override {}
    void OnTilesDirty(const DescriptorSet_t&) override {}
    void OnAllTilesReady() override {}
    int ready = 0;
    std::size_t released = 0;
};

/// The lakes product over a wide lake on a screen of 1500 by 1000 pixels, with a tile manager of its own and a queue
/// without workers, so that every request waits in the queue.
struct ManagerView_t {
    ManagerView_t()
    {
        testing::InstallLakesProduct();
        auto source = std::make_shared<testing::GeneratedSource_t>();
        auto lake = std::make_shared<testing::GeneratedMap_t>();
        lake->AddArea({0x3C, 0, 0, {At(20, -20), At(20, 40), At(70, 40), At(70, -20)}});
        source->Add(testing::LakesProduct, std::move(lake));
        SetMapSource(std::move(source));
        TileQueueManager_t::Instance().Restart(0);
        TileFactory_t::Instance().Flush();
        collection.GetScale().SetScreenRect({0, 0, 1500, 1000});
        Show(10, At(47, 8));
    }
    ~ManagerView_t() { SetMapSource(nullptr); }

    void Show(int step, const geo::Position_t& centre)
    {
        collection.GetScale().SetScaleIndex(step);
        collection.SetProduct(testing::LakesProduct,
                              View_t{collection.GetScale().GetProjector().GetScale(), centre, 0});
    }

    TileQueueImpl_t& Queue() { return *TileQueueManager_t::Instance().GetQueue(); }

    DisplayCollection_t collection;
    Listener_t listener;
    TileManager_t manager{listener, collection.GetProductSelection(), collection.GetScale(),
                          TileLayerFactory_t::Instance()};
};

TEST(TileManagerTest, TheTilesNearestTheCentreAreRenderedFirst)
{
    support::InFreshProcess([] {
        ManagerView_t view;
        view.manager.OnProductSelectionChanged();
        const auto pending = view.manager.GetPendingCount();
        ASSERT_GE(pending, 6u);
        ASSERT_EQ(view.Queue().GetQueuedCount(), pending);

        // One worker takes the requests one at a time, highest priority first.
        const auto worker = glo::MakeSmart<OrderWorker_t>();
        view.Queue().AddWorker(worker.Get());
        while (!worker->jobs.empty() && worker->jobs.size() < pending)
            view.Queue().RequestDone(worker->jobs.back());
        ASSERT_EQ(worker->jobs.size(), pending);
        const auto centre = view.collection.GetScale().GetCentre();
        std::vector<double> distances;
        for (const auto& job : worker->jobs)
            distances.push_back(job.DistanceTo(centre));
        EXPECT_TRUE(std::ranges::is_sorted(distances)) << "nearest first, farthest last";
        EXPECT_LT(distances.front(), distances.back());
    });
}

TEST(TileManagerTest, AViewElsewhereWithdrawsTheRequestsItNoLongerNeedsAndIgnoresTheirLateTiles)
{
    support::InFreshProcess([] {
        ManagerView_t view;
        view.manager.OnProductSelectionChanged();
        auto& factory = TileFactory_t::Instance();
        const DescriptorSet_t first{view.manager.GetPending().begin(), view.manager.GetPending().end()};
        ASSERT_FALSE(first.empty());

        // Far away at the same step: none of the first tiles is needed any more.
        view.Show(10, At(30, 30));
        view.manager.OnViewChanged();
        const auto& now = view.manager.GetPending();
        EXPECT_TRUE(std::ranges::none_of(now, [&](const TileDescriptor_t& d) { return first.contains(d); }));
        EXPECT_EQ(factory.GetPendingCount(), now.size()) << "the factory waits for the new tiles alone";
        EXPECT_EQ(view.Queue().GetQueuedCount(), now.size()) << "the old requests left the queue";

        // A tile of the old view that comes all the same is not held, and the display hears nothing of it.
        auto late = glo::MakeSmart<Tile_t>(*first.begin(), TileLayerFactory_t::Instance());
        late->CreateLayers();
        view.manager.OnTileReady(TilePtr_t{late.Get()});
        EXPECT_FALSE(view.manager.GetHeldTiles().contains(*first.begin()));
        EXPECT_EQ(view.listener.ready, 0);
        EXPECT_EQ(view.manager.GetPendingCount(), now.size());
    });
}

TEST(TileManagerTest, AViewOfNearlyTheWholeWorldAsksOnceForTheCellThatBothItsSidesReach)
{
    support::InFreshProcess([] {
        // 600 pixels at the widest step centred at 130 degrees west: the view runs from about 100 degrees east round
        // to just east of Greenwich, and both of its sides end in the cell east of Greenwich.
        ManagerView_t view;
        view.collection.GetScale().SetScreenRect({0, 0, 600, 1000});
        view.Show(0, At(0, -130));
        const auto box = view.collection.GetScale().GetProjector().GetMapBox();
        ASSERT_LT(box.GetEast(), box.GetWest());
        view.manager.OnProductSelectionChanged();
        const DescriptorSet_t asked = view.manager.GetPending();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(view.Queue().GetQueuedCount(), asked.size());
        for (const auto& descriptor : asked) {
            auto tile = glo::MakeSmart<Tile_t>(descriptor, TileLayerFactory_t::Instance());
            tile->CreateLayers();
            view.manager.OnTileReady(TilePtr_t{tile.Get()});
        }
        ASSERT_EQ(view.manager.GetProgress(), 100u);

        view.manager.Update(true);
        EXPECT_EQ(view.manager.GetPendingCount(), 0u) << "every tile of the view is held";
        EXPECT_EQ(view.manager.GetProgress(), 100u);
        EXPECT_EQ(view.manager.GetHeldTiles().size(), asked.size());
    });
}

} // namespace
} // namespace map
