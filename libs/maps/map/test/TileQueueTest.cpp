/*
 * Checks how the tile queue hands requests to workers: their order, cancelling, the cost limit on
 * compose tiles, flushes and product removal. It then checks how a worker ends a failed job and
 * which product it lets go of. The queue tests use fake workers that note a job and never report
 * back, so a job counts as running until the test itself calls RequestDone or TileRendered, and
 * that call also sets off the next dispatch. The worker tests turn this round: a real worker
 * reports to a queue that only records. Tests that replace the map source or the nonfatal log
 * reset them at their end.
 */
#include "map/TileQueue.h"

#include "LakesProduct.h"

#include "gdi_intf/LayerIntf.h"
#include "glo/Nonfatal.h"
#include "glo/testing/OnAnotherThread.h"
#include "map/MapContent.h"
#include "map/TileFactory.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace map {
namespace {

/// A worker on the test's own thread that records its jobs and the requests to abandon them.
class FakeWorker_t final : public thr::ObjectOf_t<TileWorkerIntf_t> {
public:
    // Runs inside the queue's dispatch and returns at once, without telling the queue that the job
    // has ended.
    void RenderTile(const TileRequest_t& request) override
    {
        jobs.push_back(request.descriptor.column);
        // Overwritten by each job, so it tells whether the tile's file existed when the latest one
        // began.
        fileSeen = std::filesystem::exists(MakeTileFileName(request.descriptor));
    }
    void SelectProduct(std::uint32_t) override {}
    void ReleaseProduct(std::uint32_t productId) override { released.push_back(productId); }

    std::vector<std::int32_t> jobs;
    std::vector<std::uint32_t> released;
    int abandons = 0;
    bool fileSeen = false;

private:
    // Only counts: the job goes on until the test ends it, which lets a test look at the queue
    // between a cancel and the end of the render.
    void OnExitRequested() override { ++abandons; }
};

/// Prices a compose tile by the column of its descriptor: column c meets c maps.
class PricedSource_t final : public MapSourceIntf_t {
public:
    std::vector<std::shared_ptr<const MapContentIntf_t>> OpenMaps(std::uint32_t, const geo::Box_t&, std::uint8_t,
                                                                  bool) const override
    {
        return {};
    }
    // Request() puts its map count in the box's longitude, so Request(2, true, 50) meets 50 maps
    // and, at 8 a map, costs 400.
    std::uint32_t CountMaps(std::uint32_t, const geo::Box_t& box) const override
    {
        return static_cast<std::uint32_t>(box.GetWest());
    }
};

// Column and compose are enough to name a tile again: RequestDone(Request(1, true).descriptor)
// ends the job queued with another map count, although the boxes differ.
TileRequest_t Request(std::int32_t column, bool compose = false, std::int32_t maps = 0)
{
    TileRequest_t request;
    request.descriptor.column = column;
    request.descriptor.compose = compose;
    request.descriptor.box = geo::Box_t{geo::Position_t{10, maps}, geo::Position_t{0, maps}};
    return request;
}

class TileQueueTest : public ::testing::Test {
protected:
    TileQueueImpl_t queue_{0};
    glo::SmartPtr_t<FakeWorker_t> first_ = glo::MakeSmart<FakeWorker_t>();
    glo::SmartPtr_t<FakeWorker_t> second_ = glo::MakeSmart<FakeWorker_t>();
};

TEST_F(TileQueueTest, HigherPrioritiesFirstEqualOnesInOrderAndARepeatKeepsItsPlace)
{
    queue_.QueueRequest(Request(1), 5);
    queue_.QueueRequest(Request(2), 5);
    queue_.QueueRequest(Request(3), 9);
    // Tile 1 is already waiting at 5. Had the repeat raised it to 100, it would run before tile 3.
    queue_.QueueRequest(Request(1), 100);
    EXPECT_EQ(queue_.GetQueuedCount(), 3u) << "requests wait for the first worker";
    queue_.AddWorker(first_.Get());
    EXPECT_EQ(first_->jobs, (std::vector<std::int32_t>{3}));
    // Each end frees the only worker for one more job: the end of 3 starts 1, the end of 1 starts
    // 2, and the end of 2 finds nothing waiting.
    queue_.RequestDone(Request(3).descriptor);
    queue_.RequestDone(Request(1).descriptor);
    queue_.RequestDone(Request(2).descriptor);
    EXPECT_EQ(first_->jobs, (std::vector<std::int32_t>{3, 1, 2}));
}

TEST_F(TileQueueTest, AHeadRequestBeingRenderedStallsDispatchUntilItsRenderEnds)
{
    queue_.AddWorker(first_.Get());
    queue_.QueueRequest(Request(1), 1);
    queue_.Cancel(Request(1).descriptor);
    // The first cancel leaves the job running, so the second meets the same render and must not
    // ask the worker again.
    queue_.Cancel(Request(1).descriptor);
    EXPECT_EQ(first_->abandons, 1) << "a render is asked to stop once";
    // The cancelled render of tile 1 has not ended, so this request waits at the head, ahead of
    // tile 2 with its lower priority.
    queue_.QueueRequest(Request(1), 5);
    queue_.QueueRequest(Request(2), 1);
    queue_.AddWorker(second_.Get());
    EXPECT_TRUE(second_->jobs.empty()) << "the head is rendered again only after its render ends";
    // One end releases both: tile 1 goes to the first worker again, and tile 2, no longer behind a
    // stalled head, goes to the second.
    queue_.RequestDone(Request(1).descriptor);
    EXPECT_EQ(first_->jobs, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(second_->jobs, (std::vector<std::int32_t>{2}));
}

TEST_F(TileQueueTest, ABudgetedProductRunsComposeTilesUpToItsLimit)
{
    SetMapSource(std::make_shared<PricedSource_t>());
    auto third = glo::MakeSmart<FakeWorker_t>();
    queue_.AddWorker(first_.Get());
    queue_.AddWorker(second_.Get());
    queue_.AddWorker(third.Get());
    // The limit is 3000, as the last step shows, where 8 + 2992 still runs. Costs of running jobs
    // add up and are taken off when they end.
    queue_.SelectProduct(7, true);
    queue_.QueueRequest(Request(1, true, 2700 / 8), 10); // costs 2700
    queue_.QueueRequest(Request(2, true, 50), 9);        // costs 400
    queue_.QueueRequest(Request(3, false), 8);
    EXPECT_EQ(first_->jobs.size(), 1u);
    EXPECT_TRUE(second_->jobs.empty()) << "400 more would pass the limit, and nothing behind it is tried";
    queue_.RequestDone(Request(1, true).descriptor);
    EXPECT_EQ(first_->jobs, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(second_->jobs, (std::vector<std::int32_t>{3}));
    // It is admitted although it passes the limit by itself and 400 are already running; otherwise
    // a tile this dear could never be drawn.
    queue_.QueueRequest(Request(4, true, 400), 1); // 3200 alone: always admitted
    EXPECT_EQ(third->jobs, (std::vector<std::int32_t>{4}));

    // The 3200 count towards the limit while they run; a new product starts the total afresh, and the jobs that
    // end after it take nothing below 0.
    queue_.RequestDone(Request(2, true).descriptor);
    queue_.RequestDone(Request(3).descriptor);
    queue_.QueueRequest(Request(5, true, 1), 1);
    EXPECT_EQ(queue_.GetQueuedCount(), 1u) << "8 more than 3200 pass the limit";
    // The total returns to 0 while tile 4 still runs. Its later end must not subtract 3200 from
    // the fresh total, but it does dispatch tile 5.
    queue_.SelectProduct(7, true);
    EXPECT_EQ(queue_.GetQueuedCount(), 1u) << "a product change dispatches nothing";
    queue_.RequestDone(Request(4, true).descriptor);
    EXPECT_EQ(queue_.GetQueuedCount(), 0u);
    queue_.QueueRequest(Request(6, true, 2992 / 8), 1);
    EXPECT_EQ(queue_.GetQueuedCount(), 0u) << "8 and 2992 reach the limit, not past it";
    // The source is set outside the fixture and would otherwise stay in place for later tests.
    SetMapSource(nullptr);
}

TEST_F(TileQueueTest, ATileBegunBeforeAFlushLeavesNoFileForTheNextRenderToRead)
{
    auto& factory = TileFactory_t::Instance();
    queue_.AddWorker(first_.Get());
    // Read before the flush, this count marks the first render as older than the flush when it is
    // reported below.
    const auto before = TileFactory_t::GetFlushCount();
    queue_.QueueRequest(Request(1), 1);
    factory.Flush();
    // The first render still runs, so this request waits and starts only from within TileRendered.
    queue_.QueueRequest(Request(1), 1);
    // The worker wrote its file after the flush had emptied the folder.
    const auto path = MakeTileFileName(Request(1).descriptor);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // render is reported.
    std::ofstream{path} << "old tile";
    // The order inside this call matters: the outdated file has to go before the waiting request
    // is dispatched, or the new render would find it. The old tile does not reach the factory
    // either.
    queue_.TileRendered(glo::MakeSmart<Tile_t>(Request(1).descriptor, TileLayerFactory_t::Instance()), before, true);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(first_->jobs, (std::vector<std::int32_t>{1, 1}));
    EXPECT_FALSE(first_->fileSeen) << "the render after the flush must not find the old file";
    EXPECT_FALSE(factory.LookupTile(Request(1).descriptor));
}

TEST(TileQueueProductsTest, AProductThatLeavesTheDirectoryIsLetGoByEveryWorker)
{
    support::InFreshProcess([] {
        // The queue is made before the products are found, as at start.
        TileQueueImpl_t queue{0};
        const auto first = glo::MakeSmart<FakeWorker_t>();
        const auto second = glo::MakeSmart<FakeWorker_t>();
        queue.AddWorker(first.Get());
        queue.AddWorker(second.Get());

        auto& directory = testing::InstallLakesProduct();
        queue.SelectProduct(testing::LakesProduct, false);

        // Nothing is called on the queue here: the removal itself has to reach it, and each worker
        // is told exactly once, even though neither has drawn a tile.
        directory.RemoveProduct(testing::LakesProduct);
        EXPECT_EQ(first->released, (std::vector<std::uint32_t>{testing::LakesProduct}));
        EXPECT_EQ(second->released, (std::vector<std::uint32_t>{testing::LakesProduct}));
    });
}

/// A queue that records what its worker reports.
class RecordingQueue_t final : public thr::ObjectOf_t<TileQueueManagerImplIntf_t> {
public:
    void AddWorker(const glo::SmartPtr_t<TileWorkerIntf_t>&) override {}
    // A worker's report starts no further job here, so a test sees the outcome of one RenderTile
    // call at a time.
    void TileRendered(const TilePtr_t&, std::uint64_t, bool) override { ++rendered; }
    void RequestDone(const TileDescriptor_t&) override { ++done; }

    int rendered = 0;
    int done = 0;
};

/// Layers that cannot be made, as when memory runs out.
class NoLayers_t final : public gdi::LayerFactoryIntf_t {
public:
    glo::AutoPtr_t<gdi::LayerIntf_t> CreateLayer(const gdi::SizeF&) override { throw glo::Exception_t{L"no memory"}; }
};

// Only debug and sanitizer builds check the calling thread, so only they hold this test.
#ifdef KORRIMO_CHECK_THREADS
TEST_F(TileQueueTest, AnotherThreadThatQueuesOrCancelsFailsAnAssertion)
{
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"QueueRequest", [&] { queue_.QueueRequest(Request(1), 1); }},
        {"Cancel", [&] { queue_.Cancel(Request(1).descriptor); }},
        {"CancelAll", [&] { queue_.CancelAll(); }},
        {"SelectProduct", [&] { queue_.SelectProduct(7, false); }},
        {"GetQueuedCount", [&] { queue_.GetQueuedCount(); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_TRUE(glo::testing::FailsAnAssertionOnAnotherThread(call)) << name;
    // Asked from the test's own thread, where the call is allowed.
    EXPECT_EQ(queue_.GetQueuedCount(), 0u) << "nothing was queued from the other thread";
}
#endif

TEST(TileWorkerTest, ATileWhoseEmptyStandInFailsTooEndsItsJobAndTheWorkerGoesOn)
{
    int logged = 0;
    // The handler refers to a local counter, so the previous log must be back before the test
    // returns.
    const auto previous = glo::SetNonfatalLog([&](const glo::NonfatalError_t&) { ++logged; });
    const auto queue = glo::MakeSmart<RecordingQueue_t>();
    const auto worker = glo::MakeSmart<TileWorker_t>(*queue);
    NoLayers_t layers;
    auto request = Request(3);
    request.descriptor.pixelWidth = request.descriptor.pixelHeight = 8;
    request.layers = &layers;
    request.writeFile = false;
    request.generation = TileFactory_t::GetFlushCount();
    EXPECT_NO_THROW(worker->RenderTile(request));
    EXPECT_EQ(queue->rendered, 0);
    // A job that delivers no tile must still report its end, or the queue would count the worker
    // as busy and hold back repeats of the tile.
    EXPECT_EQ(queue->done, 1) << "the queue no longer waits for the tile";
    EXPECT_NO_THROW(worker->RenderTile(request)) << "the next job runs";
    EXPECT_EQ(queue->done, 2);
    EXPECT_GE(logged, 2);
    glo::SetNonfatalLog(previous);
}

/// The maps of a worker's thread: the product it last drew, and what the worker let go of.
class ServingSource_t final : public MapSourceIntf_t {
public:
    std::vector<std::shared_ptr<const MapContentIntf_t>> OpenMaps(std::uint32_t, const geo::Box_t&, std::uint8_t,
                                                                  bool) const override
    {
        return {};
    }
    // The worker compares this with the newly chosen product; 0 means that the thread has no map
    // open.
    std::uint32_t GetThreadProductId() const override { return serving; }
    // Leaves serving as it is, so the test alone decides what the thread seems to have drawn.
    void ReleaseProduct(std::uint32_t productId) const override { released.push_back(productId); }

    std::uint32_t serving = 0;
    mutable std::vector<std::uint32_t> released;
};

TEST(TileWorkerTest, AChosenProductLetsGoOfTheProductThatTheThreadDrewNotOfTheOneChosenBefore)
{
    const auto source = std::make_shared<ServingSource_t>();
    SetMapSource(source);
    const auto queue = glo::MakeSmart<RecordingQueue_t>();
    const auto worker = glo::MakeSmart<TileWorker_t>(*queue);
    source->serving = 7;
    worker->SelectProduct(7);
    EXPECT_TRUE(source->released.empty()) << "the product that the thread draws";
    worker->SelectProduct(9);
    EXPECT_EQ(source->released, (std::vector<std::uint32_t>{7})) << "the one drawn, not the one chosen";
    // Meanwhile the thread drew the tiles of another display's product.
    source->serving = 5;
    // Product 9 is chosen already, yet the call still has work to do: the thread now serves 5,
    // which is let go. Comparing only with the previous choice would miss it.
    worker->SelectProduct(9);
    EXPECT_EQ(source->released, (std::vector<std::uint32_t>{7, 5}));
    source->serving = 0;
    worker->SelectProduct(3);
    EXPECT_EQ(source->released, (std::vector<std::uint32_t>{7, 5})) << "a thread that has no map open";
    SetMapSource(nullptr);
}

} // namespace
} // namespace map
