/*
 * Drives map tiles from request to delivery and checks them at three depths: the factory with its
 * worker queue and its memory and disk stores, the store's eviction and limits alone, and the
 * renderer called directly. In the queued tests, workers render while the test's thread pumps
 * messages until a requester is told, so a test must pump rather than just wait. Stub maps can
 * stall or throw inside a search, which lets a test act while a render is under way. The map
 * source, factory, queue and settings are shared by the whole process, so tests put back what they
 * change. Pixel checks read the tile's image directly.
 */
#include "map/TileFactory.h"

#include "FlushCounter.h"

#include "gdi/Layer.h"
#include "glo/Nonfatal.h"
#include "map/MapRenderer.h"
#include "map/testing/FixtureMap.h"
#include "map/testing/GeneratedMap.h"
#include "mat/MeasurementSystem.h"
#include "thr/MessageLoop.h"

#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>

namespace map {
namespace {

using namespace std::chrono_literals;
using testing::At;

// The number under which the tests add maps to a source and which TileHolding puts into its
// descriptors; the two must agree, or a render finds no maps.
constexpr std::uint32_t Product = 7;
constexpr std::uint32_t Level = 6;

/// The tile of the product at the level that holds the place.
TileDescriptor_t TileHolding(const geo::Position_t& place, std::uint32_t level = Level)
{
    // A box of one point meets the tile around that point, so the first descriptor is the answer;
    // at() throws if there is none. Callers pass places such as 0.001 degrees rather than 0,
    // because tile edges lie at whole multiples of the tile side and 0 is one of them.
    std::vector<TileDescriptor_t> descriptors;
    ComputeTileDescriptors(geo::Box_t{place, place}, GetLevelResolution(level), level, 0, Product, geo::Box_t::World(),
                           0, descriptors);
    return descriptors.at(0);
}

// Runs this thread's message loop until the condition holds, and returns false once the time is
// up. The condition is tested before the clock, so one that already holds succeeds even with a
// timeout of zero.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Pumps in slices of at most 20 ms, because a worker may make the condition true without
        // posting a message here. Near the end the slice shrinks: with 5 ms left it pumps for 5
        // ms, not 20.
        thr::PumpMessagesUntil(std::min(deadline, std::chrono::steady_clock::now() + 20ms));
    }
    return true;
}

/// Counts the tiles it receives.
class Requester_t : public TileRequester_t {
public:
    // Keeps the tile pointers and not just a number, so that tests can compare tiles by identity
    // and look at their content afterwards.
    void OnTileReady(const TilePtr_t& tile) override { received.push_back(tile); }
    std::vector<TilePtr_t> received;
};

/// A map that stalls its searches until released, or throws from them.
class SlowMap_t final : public MapContentIntf_t {
public:
    std::uint32_t GetMapId() const override { return 1; }
    std::uint8_t GetResolutionBits() const override { return 24; }
    void SearchAreas(const geo::Box_t&, const mpl::Criteria_t&,
                     const std::function<void(const MapFeature_t&)>&) const override
    {
        // Counted before the stall and before the throw, so a test that sees searches above 0
        // knows that a worker is inside the render at that moment.
        ++searches;
        // Tested ahead of the wait, so a failing map throws at once and needs no release.
        if (fail)
            throw std::runtime_error{"broken map"};
        // Holds the worker thread here until the test sets released. A test that leaves it false
        // keeps the queue from becoming idle, and the fixture's destructor then waits out its full
        // timeout.
        while (!released)
            std::this_thread::sleep_for(1ms);
    }
    void SearchLines(const geo::Box_t&, const mpl::Criteria_t&,
                     const std::function<void(const MapFeature_t&)>&) const override
    {
    }
    void SearchPoints(const geo::Box_t&, const mpl::Criteria_t&,
                      const std::function<void(const MapPointFeature_t&)>&) const override
    {
    }
    std::wstring FindLabel(std::uint32_t, bool) const override { return {}; }
    std::pair<std::wstring, std::uint32_t> GetLabelAndId(const LabelPoint_t&, std::uint32_t) const override
    {
        return {};
    }
    std::uint32_t GetLocale() const override { return 1033; }

    // Mutable because the searches are const, and atomic, like the two flags below, because the
    // test's thread and the workers use them at the same time.
    mutable std::atomic<int> searches{0};
    std::atomic<bool> released{false};
    std::atomic<bool> fail{false};
};

class SlowSource_t final : public MapSourceIntf_t {
public:
    std::vector<std::shared_ptr<const MapContentIntf_t>> OpenMaps(std::uint32_t, const geo::Box_t&, std::uint8_t,
                                                                  bool) const override
    {
        // Hands out the same map whatever product, box or resolution is asked for, so the flags
        // and the counter that the test holds are those the worker sees.
        return {map};
    }
    std::shared_ptr<SlowMap_t> map = std::make_shared<SlowMap_t>();
};

class TilePipelineTest : public ::testing::Test {
protected:
    // Gives each test four fresh workers and an empty factory. A tile left from an earlier test
    // would be served from memory or disk, and the counts of opened maps and searches would be
    // wrong.
    TilePipelineTest()
    {
        TileQueueManager_t::Instance().Restart(4);
        TileFactory_t::Instance().Flush();
        // The handler captures this fixture, so it must not outlive it; the earlier handler is
        // kept for the destructor to put back.
        previousLog_ =
            glo::SetNonfatalLog([this](const glo::NonfatalError_t& error) { errors_.push_back(error.message); });
    }
    ~TilePipelineTest() override
    {
        // The order matters: requests are cancelled and the workers run dry first, while the map
        // source and errors_ still exist. Only then is the source taken away, the factory emptied
        // and the old log handler restored.
        TileQueueManager_t::Instance().CancelAll();
        PumpUntil([] { return TileQueueManager_t::Instance().GetQueue()->IsIdle(); });
        SetMapSource(nullptr);
        TileFactory_t::Instance().Flush();
        glo::SetNonfatalLog(previousLog_);
    }

    static TileRequest_t Request(double latitude, double longitude)
    {
        TileRequest_t request;
        request.descriptor = TileHolding(At(latitude, longitude));
        request.orders = BuildDrawOrders(false);
        return request;
    }

    std::vector<std::wstring> errors_;
    glo::NonfatalLog_t previousLog_;
};

TEST_F(TilePipelineTest, TwoRequestersOfOneTileCauseOneRenderAndOneNoticeEach)
{
    auto source = std::make_shared<testing::GeneratedSource_t>();
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddArea({0x3C, 0, 0, {At(0, 0), At(0, 1), At(1, 1), At(1, 0)}});
    source->Add(Product, map);
    SetMapSource(source);

    auto& factory = TileFactory_t::Instance();
    Requester_t first, second;
    // Both requests go out before any message is pumped, so the second joins a tile that is still
    // pending instead of finding a finished one.
    const auto request = Request(0.001, 0.001);
    factory.RequestTile(request, &first, 5);
    factory.RequestTile(request, &second, 9);
    ASSERT_TRUE(PumpUntil([&] { return !first.received.empty() && !second.received.empty(); }));
    // One opening of the maps stands for one render; the same count further down shows that the
    // third request did not render.
    EXPECT_EQ(source->GetOpenCount(), 1u);
    // Pumped for rather than checked at once, since the worker may let go of its maps only after
    // the tile has been delivered.
    EXPECT_TRUE(PumpUntil([&] { return source->GetReleaseCount() >= 1; })) << "the worker let go of its maps";
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_EQ(second.received.size(), 1u);
    // Both requesters share one tile object; neither gets a copy.
    EXPECT_EQ(first.received[0].Get(), second.received[0].Get());
    EXPECT_TRUE(factory.LookupTile(request.descriptor));
    EXPECT_EQ(factory.GetPendingCount(), 0u);

    // A request after a restart of the memory cache reads the file that the worker wrote, and renders nothing.
    factory.ReleaseAll();
    Requester_t third;
    factory.RequestTile(request, &third, 1);
    ASSERT_TRUE(PumpUntil([&] { return !third.received.empty(); }));
    EXPECT_EQ(source->GetOpenCount(), 1u);
    EXPECT_GT(third.received[0]->GetContent(), 0);
}

TEST_F(TilePipelineTest, TheNearestTileComesFirst)
{
    auto source = std::make_shared<SlowSource_t>();
    // Released from the start, so that this map never stalls and acts as an empty one.
    source->map->released = true;
    SetMapSource(source);
    // Replaces the fixture's four workers by one. With several, both tiles could be rendered side
    // by side and the order of delivery would say nothing about priority.
    TileQueueManager_t::Instance().Restart(1);
    auto& factory = TileFactory_t::Instance();
    std::vector<std::int32_t> order;
    class Recorder_t : public TileRequester_t {
    public:
        explicit Recorder_t(std::vector<std::int32_t>& order) : order_(order) {}
        void OnTileReady(const TilePtr_t& tile) override { order_.push_back(tile->GetDescriptor().column); }

    private:
        std::vector<std::int32_t>& order_;
    } recorder{order};
    // Queued while the single worker has not registered yet: dispatch follows priority, not arrival.
    auto far = Request(0.001, 0.001);
    auto near = Request(0.001, 0.2);
    // The far tile is asked for first but with priority 1 against 2, so an order by arrival would
    // put its column first and fail the check.
    factory.RequestTile(far, &recorder, 1);
    factory.RequestTile(near, &recorder, 2);
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order[0], near.descriptor.column);
}

TEST_F(TilePipelineTest, AUnitsChangeDuringARenderLeavesNoOldTile)
{
    auto source = std::make_shared<SlowSource_t>();
    SetMapSource(source);
    auto& factory = TileFactory_t::Instance();
    Requester_t requester;
    const auto request = Request(0.001, 0.001);
    factory.RequestTile(request, &requester, 1);
    // Makes sure that the flush below falls in the middle of the render; before that point it
    // would merely drop a waiting request.
    ASSERT_TRUE(PumpUntil([&] { return source->map->searches > 0; }));

    // The worker finishes the render after the flush, without noticing a cancel.
    factory.Flush();
    source->map->released = true;
    ASSERT_TRUE(PumpUntil([] { return TileQueueManager_t::Instance().GetQueue()->IsIdle(); }));
    // An idle queue means that the worker is done, but a notice it posted could still lie in this
    // thread's message loop. Pumping a little longer gives such a notice the chance to arrive, so
    // that the empty list below proves something.
    thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 50ms);
    // An old tile could survive in three places, and each is checked: with the requester, in the
    // factory's memory and as a file.
    EXPECT_TRUE(requester.received.empty());
    EXPECT_FALSE(factory.LookupTile(request.descriptor));
    EXPECT_FALSE(std::filesystem::exists(MakeTileFileName(request.descriptor)));
}

TEST_F(TilePipelineTest, WithoutRoomOnDiskATileIsShownButNoFileIsWritten)
{
    auto source = std::make_shared<SlowSource_t>();
    source->map->released = true;
    SetMapSource(source);
    auto& factory = TileFactory_t::Instance();
    // The limit belongs to the shared factory. It is put back before the ASSERT on delivery,
    // because a failing ASSERT leaves the test at once and later tests would run with a limit of
    // 0.
    const auto limit = factory.GetDiskLimit();
    factory.SetDiskLimit(0);
    Requester_t requester;
    const auto request = Request(0.001, 0.001);
    factory.RequestTile(request, &requester, 1);
    const bool delivered = PumpUntil([&] { return !requester.received.empty(); });
    factory.SetDiskLimit(limit);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(factory.GetDiskCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(MakeTileFileName(request.descriptor)))
        << "a file that the index never holds would never be deleted";
}

TEST_F(TilePipelineTest, ARenderThatThrowsStillDeliversAnEmptyTileThatIsNotKept)
{
    auto source = std::make_shared<SlowSource_t>();
    source->map->fail = true;
    SetMapSource(source);
    auto& factory = TileFactory_t::Instance();
    Requester_t requester;
    const auto request = Request(0.001, 0.001);
    factory.RequestTile(request, &requester, 1);
    // The requester hears of the tile even though its render failed, so it does not wait for ever.
    // The tile has no content and is absent from the lookup, so the failure is not remembered as a
    // finished tile.
    ASSERT_TRUE(PumpUntil([&] { return !requester.received.empty(); }));
    EXPECT_EQ(requester.received[0]->GetContent(), 0);
    EXPECT_FALSE(factory.LookupTile(request.descriptor));
    // One failed render makes exactly one entry in the log.
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(TilePipelineTest, ACancelledRenderDeliversNothingAndLogsNothing)
{
    auto source = std::make_shared<SlowSource_t>();
    SetMapSource(source);
    auto& factory = TileFactory_t::Instance();
    Requester_t requester;
    const auto request = Request(0.001, 0.001);
    factory.RequestTile(request, &requester, 1);
    ASSERT_TRUE(PumpUntil([&] { return source->map->searches > 0; }));
    // Withdrawn while the worker is stalled inside the search. The map is released only
    // afterwards, so the render ends with the cancel already in place.
    factory.CancelRequest(request.descriptor, &requester);
    source->map->released = true;
    ASSERT_TRUE(PumpUntil([] { return TileQueueManager_t::Instance().GetQueue()->IsIdle(); }));
    EXPECT_TRUE(requester.received.empty());
    // Stopping a cancelled render is no error: unlike the render that throws, it leaves the log
    // empty.
    EXPECT_TRUE(errors_.empty());
}

TEST(TileCacheLimitsTest, FollowTheMachine)
{
    // The results fit a tenth of the argument divided by 1024, held between 64 and 512. 2 << 20
    // gives 2048 and so 204; 8 << 20 would give 819 and is cut to 512; 512 << 10 would give 51 and
    // is raised to 64.
    EXPECT_EQ(TileFactory_t::ComputeMemoryLimit(2ULL << 20), 204u);
    EXPECT_EQ(TileFactory_t::ComputeMemoryLimit(8ULL << 20), 512u);
    EXPECT_EQ(TileFactory_t::ComputeMemoryLimit(512ULL << 10), 64u);
    // The second argument is an optional setting, and an absent one differs from 0: the same disk
    // gives 500 without a setting and 0 with a setting of 0. A setting of 20000 is cut to 5000,
    // and a small first argument gives 0 even when nothing is set.
    EXPECT_EQ(TileFactory_t::ComputeDiskLimit(100ULL << 30, {}), 500u);
    EXPECT_EQ(TileFactory_t::ComputeDiskLimit(100ULL << 30, 20000U), 5000u);
    EXPECT_EQ(TileFactory_t::ComputeDiskLimit(5ULL << 20, {}), 0u);
    EXPECT_EQ(TileFactory_t::ComputeDiskLimit(100ULL << 30, 0U), 0u);
}

TEST(TileLruCacheTest, EvictsTheLeastRecentAndIndexesNothingWithoutRoom)
{
    std::vector<std::int32_t> evicted;
    TileLruCache_t<std::filesystem::path> cache{
        [&](const TileDescriptor_t& descriptor, std::filesystem::path&) { evicted.push_back(descriptor.column); }};
    // The descriptors differ in their column alone, which is enough to make them separate entries.
    auto at = [](std::int32_t column) {
        TileDescriptor_t descriptor;
        descriptor.column = column;
        return descriptor;
    };
    // A new cache has a limit of 0. This insert must not reach the eviction callback either, as
    // the list compared at the end holds nothing but column 2.
    cache.Insert(at(1), "1");
    EXPECT_EQ(cache.GetCount(), 0u) << "a limit of 0 keeps nothing and evicts nothing";
    cache.SetLimit(2);
    cache.Insert(at(1), "1");
    cache.Insert(at(2), "2");
    // Touching 1 makes 2 the least recent entry. The insert of 3 then exceeds the limit of 2 and
    // pushes out 2; without the touch it would have been 1.
    ASSERT_NE(cache.Touch(at(1)), nullptr);
    cache.Insert(at(3), "3");
    EXPECT_EQ(evicted, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(cache.GetCount(), 2u);
}

TEST(TileRendererTest, ALakeAndARoadAcrossATileEdgeDrawWithoutASeam)
{
    auto source = std::make_shared<testing::GeneratedSource_t>();
    auto map = std::make_shared<testing::GeneratedMap_t>();
    const TileDescriptor_t left = TileHolding(At(0.001, 0.001));
    const auto width = left.box.GetEast() - left.box.GetWest();
    // The right neighbour is built by hand: the next column, and the same box moved east by one
    // tile width, so that its west edge is exactly the left tile's east edge. Boxes are given by
    // their north-east corner and then their south-west corner.
    TileKey_t next = left.GetKey();
    ++next.column;
    const TileDescriptor_t right{next,
                                 geo::Box_t{geo::Position_t{left.box.GetNorth(), left.box.GetEast() + width},
                                            geo::Position_t{left.box.GetSouth(), left.box.GetEast()}},
                                 512, 512};
    // The road runs along this latitude, near pixel row 256 of 512. The lake ends an eighth of the
    // width above it, about 64 pixels, so it stays clear of the rows 240 to 271 that are examined
    // below.
    const auto middle = (left.box.GetNorth() + left.box.GetSouth()) / 2;
    // A lake over the left tile's upper half, and a widest road along the middle of both.
    map->AddArea({0x3C,
                  0,
                  0,
                  {geo::Position_t{left.box.GetNorth(), left.box.GetWest()},
                   geo::Position_t{left.box.GetNorth(), left.box.GetEast()},
                   geo::Position_t{middle + width / 8, left.box.GetEast()},
                   geo::Position_t{middle + width / 8, left.box.GetWest()}}});
    map->AddLine({0x01,
                  0,
                  0,
                  {geo::Position_t{middle, left.box.GetWest() + width / 2},
                   geo::Position_t{middle, right.box.GetWest() + width / 2}}});
    source->Add(Product, map);
    SetMapSource(source);

    // Renders on the test's own thread, without factory or queue, so no pumping is needed and
    // nothing comes from a cache.
    auto render = [](const TileDescriptor_t& descriptor) {
        auto tile = glo::MakeSmart<Tile_t>(descriptor, TileLayerFactory_t::Instance());
        tile->Render({});
        return tile;
    };
    const auto a = render(left);
    const auto b = render(right);
    const auto& pa = gdi::Layer_t::From(a->GetImage()).GetDibSection();
    const auto& pb = gdi::Layer_t::From(b->GetImage()).GetDibSection();
    EXPECT_EQ(pa.PixelAt(100, 40), 0xFF97AFD5u) << "the lake";
    // Down the column at the tile edge: outline, road, outline.
    std::vector<std::uint32_t> column;
    // Collects the colours down the left tile's last column, with each run of equal pixels entered
    // once, so the search for the road and its outline does not depend on their exact rows.
    for (int y = 240; y < 272; ++y)
        if (column.empty() || column.back() != pa.PixelAt(511, y))
            column.push_back(pa.PixelAt(511, y));
    EXPECT_NE(std::ranges::find(column, 0xFFFAAA2Du), column.end());
    EXPECT_NE(std::ranges::find(column, 0xFFC09040u), column.end());
    // The left tile's last column and the right tile's first are neighbours on the screen. Only
    // whether a pixel has the road's colour is compared, so blended pixels at the outline may
    // differ.
    for (int y = 240; y < 272; ++y)
        EXPECT_EQ(pa.PixelAt(511, y) == 0xFFFAAA2Du, pb.PixelAt(0, y) == 0xFFFAAA2Du) << "no seam at row " << y;
    EXPECT_EQ(pb.PixelAt(256, 500), 0xFFFFFFE6u) << "the land ground of a product without bounds of its own";

    // A product whose bounds end in the middle of the right tile: the ground stops there.
    auto bounded = glo::MakeSmart<Tile_t>(right, TileLayerFactory_t::Instance());
    TileRenderInput_t input;
    // The bounds cover the western half of the right tile, which ends at pixel column 256: column
    // 128 lies inside and has the ground colour, while column 384 lies outside and stays 0, fully
    // transparent.
    input.productBounds = geo::Box_t{geo::Position_t{right.box.GetNorth(), right.box.GetWest() + width / 2},
                                     geo::Position_t{right.box.GetSouth(), right.box.GetWest()}};
    bounded->Render(input);
    const auto& pc = gdi::Layer_t::From(bounded->GetImage()).GetDibSection();
    EXPECT_EQ(pc.PixelAt(128, 500), 0xFFFFFFE6u);
    EXPECT_EQ(pc.PixelAt(384, 500), 0u) << "outside the product nothing is drawn";
    // This test has no fixture to clean up after it, so it takes its map source away itself;
    // otherwise the next test would draw from it.
    SetMapSource(nullptr);
}

TEST(TileRendererTest, MinimumLabelPriorityFollowsTheScale)
{
    struct Case_t {
        double scale;
        int priority;
    };
    auto source = std::make_shared<testing::GeneratedSource_t>();
    const std::vector<std::shared_ptr<const MapContentIntf_t>> maps;
    const auto orders = BuildDrawOrders(false);
    CosProjector_t projector{1000, {}, {0, 0, 10, 10}};
    auto layer = TileLayerFactory_t::Instance().CreateLayer({10, 10});
    SimpleLabeler_t labeler{{0, 0, 10, 10}, {}};
    const RenderContext_t context{layer->GetRenderer(), labeler, projector, maps, orders};
    const auto land = CreateMapRenderer(2, context);
    // Each limit belongs to the lower side: exactly 50000 gives 22 and just above it 30, exactly
    // 5000 gives 1 and just above it 10. Since 5000.1 gives 10 and 50000 gives 22, another step
    // lies between them, which these cases do not pin down.
    for (const auto& c : {Case_t{50000.1, 30}, Case_t{50000, 22}, Case_t{5000.1, 10}, Case_t{5000, 1}})
        EXPECT_EQ(land->GetMinimumLabelPriority(c.scale), c.priority) << c.scale;
    // The other kind of renderer keeps the minimum at 1 even at a scale where the land renderer
    // asks for 30.
    EXPECT_EQ(CreateMapRenderer(1, context)->GetMinimumLabelPriority(1e6), 1) << "marine";
    EXPECT_EQ(land->Render(true, true), 0) << "nothing is drawn without maps";
}

} // namespace
} // namespace map

namespace map {
namespace {

TEST(MarineTileTest, LightsAndTopmarksDrawAndAStrayWedgeIsIgnored)
{
    auto source = std::make_shared<testing::GeneratedSource_t>();
    auto chart = std::make_shared<testing::GeneratedMap_t>();
    const TileDescriptor_t descriptor = TileHolding(At(0.001, 0.001));
    MapPointFeature_t light{{0x16, 2, 0}, descriptor.centre};
    light.objectClass = 7;
    light.navaid = true; // whose navaid record gives it a topmark
    light.topmark = 10;
    // The limits 0 and 900 enclose the quarter circle from south to west that is looked for below,
    // so they count tenths of a degree.
    light.sectors = {{0, 900, 1, 30}};
    // Lies at the same place as the light but has a wedge bearing and no sectors. Nothing is
    // asserted about it directly; the tile must simply render in its presence.
    MapPointFeature_t stray{{263, 13, 0}, descriptor.centre};
    stray.objectClass = 3;
    stray.wedgeBearing = 0;
    chart->AddPoint(light).AddPoint(stray);
    source->Add(Product, chart);
    SetMapSource(source);

    Tile_t tile{descriptor, TileLayerFactory_t::Instance()};
    tile.Render({nullptr, nullptr, 1, 0});
    EXPECT_GT(tile.GetContent(), 0);
    const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection();
    // The red sector runs from south to west at a radius of 100 pixels.
    int red = 0;
    // Scans the whole tile for pure opaque red, so the test depends neither on the exact place of
    // the arc nor on its blended edge pixels.
    for (int y = 0; y < pixels.GetHeight(); ++y)
        for (int x = 0; x < pixels.GetWidth(); ++x)
            red += pixels.PixelAt(x, y) == 0xFFFF0000u ? 1 : 0;
    EXPECT_GT(red, 0);
    SetMapSource(nullptr);
}

TEST(MarineTileTest, TheSymbolOfADetailChartJustBeyondTheTileReachesIntoIt)
{
    // The tile lies in one detail chart; the next begins 2 pixels east of the tile, with a town 3 pixels east whose
    // dot reaches back over the edge: the tile must open that chart, though it does not meet the tile, to draw its
    // part of the dot.
    TileDescriptor_t descriptor = TileHolding(At(0.001, 0.001));
    descriptor.compose = true;
    const auto pixel = GetLevelResolution(Level);
    const auto& box = descriptor.box;
    // Turns a distance in pixels east of the tile's edge into a longitude; the fraction of a map
    // unit is cut off.
    const auto east = [&](double pixels) { return box.GetEast() + static_cast<std::int32_t>(pixels * pixel); };
    // Renders the same charts with or without the town and returns the pixel in the last column of
    // the middle row. The town lies at the latitude of the tile's centre, so its dot reaches the
    // edge in that row.
    const auto edgePixel = [&](bool withTown) {
        auto source = std::make_shared<testing::GeneratedSource_t>();
        auto beyond = std::make_shared<testing::GeneratedMap_t>(2);
        beyond->SetBounds({geo::Position_t{box.GetNorth(), east(200)}, geo::Position_t{box.GetSouth(), east(2)}});
        if (withTown)
            beyond->AddPoint({{0x01, 0, 0}, geo::Position_t{descriptor.centre.GetLatitude(), east(3)}});
        auto inside = std::make_shared<testing::GeneratedMap_t>(3);
        // This chart ends where the next one begins, 2 pixels beyond the tile, so it covers the
        // tile completely and the neighbour can matter only through its symbol.
        inside->SetBounds({geo::Position_t{box.GetNorth(), east(2)}, box.GetSouthWest()});
        source->Add(Product, std::make_shared<testing::GeneratedMap_t>(1));
        source->Add(Product, inside);
        source->Add(Product, beyond);
        SetMapSource(source);
        Tile_t tile{descriptor, TileLayerFactory_t::Instance()};
        tile.Render({nullptr, nullptr, 1, 0});
        SetMapSource(nullptr);
        const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection();
        return pixels.PixelAt(pixels.GetWidth() - 1, pixels.GetHeight() / 2);
    };
    // The two renders differ in nothing but the town, so a different pixel must come from its dot,
    // and the test need not know the dot's colour.
    EXPECT_NE(edgePixel(true), edgePixel(false));
}

} // namespace
} // namespace map

namespace map {
namespace {

TEST(TileRendererTest, DisplayServicesZeroLeavesOutServicePointsBelowTwentyFourBits)
{
    auto source = std::make_shared<testing::GeneratedSource_t>();
    auto map = std::make_shared<testing::GeneratedMap_t>();
    const geo::Position_t place = At(0.001, 0.001);
    // The third number of a feature is the id by which AddLabel gives it its text: 1 for the
    // service point and 2 for the town. Both lie at one place, so any tile that holds one holds
    // the other.
    map->AddPoint({{0x2A, 0, 1}, place}).AddLabel(1, L"CAFE");
    map->AddPoint({{0x04, 0, 2}, place}).AddLabel(2, L"TOWN");
    source->Add(Product, map);
    SetMapSource(source);
    // The levels whose views resolve 23 and 24 bits, and one on each side of them.
    std::map<std::uint8_t, std::uint32_t> levels;
    for (std::uint32_t level = 0; level < GetCurrentZoomTable().size(); ++level) {
        const TileDescriptor_t descriptor = TileHolding(place, level);
        const CosProjector_t projector{GetLevelResolution(level), descriptor.centre,
                                       gdi::RectF{0, 0, descriptor.pixelWidth, descriptor.pixelHeight}};
        // Several levels can resolve the same number of bits; emplace keeps the first of them, so
        // each number of bits is rendered at one level.
        levels.emplace(ComputeResolutionBits(projector, 0), level);
    }
    ASSERT_TRUE(levels.contains(23) && levels.contains(24));
    // Renders a new tile at each call, so a changed setting takes effect without any cache in
    // between. The texts are sorted because the order of the labels is not what is tested.
    const auto labels = [&](std::uint32_t level) {
        Tile_t tile{TileHolding(place, level), TileLayerFactory_t::Instance()};
        tile.Render({});
        std::vector<std::wstring> texts;
        for (const auto& record : tile.GetLabeler().GetPoints())
            texts.push_back(record.text);
        std::ranges::sort(texts);
        return texts;
    };
    win::RegValue_t<std::int32_t> services{win::ApplicationSettingsKey(), L"DisplayServices", 1};
    for (const std::int32_t shown : {1, 0}) {
        services.Set(shown);
        // The settings object has to be told to read the registry again; writing the value alone
        // would leave the old one in use.
        DisplaySettings_t::Instance().Reload();
        for (const auto& [bits, level] : levels) {
            if (bits < 22 || bits > 25)
                continue;
            // With the setting at 0 the service point is missing at 23 bits but present at 24,
            // while the town shows in every case. With the setting at 1 both show throughout.
            const bool cafe = shown == 1 || bits >= 24;
            const std::vector<std::wstring> expected =
                cafe ? std::vector<std::wstring>{L"CAFE", L"TOWN"} : std::vector<std::wstring>{L"TOWN"};
            EXPECT_EQ(labels(level), expected) << "DisplayServices " << shown << " at " << int{bits} << " bits";
        }
    }
    // The value lives in the registry and would outlast the test, so it goes back to 1 and is
    // loaded again.
    services.Set(1);
    DisplaySettings_t::Instance().Reload();
    SetMapSource(nullptr);
}

TEST(TileFlushTest, SettingsFontAndUnitsDiscardEveryTile)
{
    testing::FlushCounter_t counter;
    auto& factory = TileFactory_t::Instance();
    DisplaySettings_t::Instance().Reload();
    // A reload flushes once even though no setting was changed.
    EXPECT_EQ(counter.flushes, 1);
    auto font = MapFont_t::GetDefault();
    font.height = -20;
    MapFont_t::Instance().Set(font);
    EXPECT_EQ(counter.flushes, 2);
    // Going back to the default font is a change like any other and counts as the third flush,
    // besides leaving the shared font as later tests expect it.
    MapFont_t::Instance().Set(MapFont_t::GetDefault());
    EXPECT_EQ(counter.flushes, 3);
    // The factory's own count runs on through the whole process, so only the difference is
    // checked.
    const auto before = TileFactory_t::GetFlushCount();
    factory.OnUnitsChanged();
    EXPECT_EQ(TileFactory_t::GetFlushCount(), before + 1);
}

} // namespace
} // namespace map

namespace map {
namespace {

TEST(FixtureTileTest, AMapFileDrawsItsLakeRoadAndTownWithTheirLabels)
{
    // A description of a map file, not to be confused with the map's own Tile_t that is rendered
    // further down.
    mapfixture::Tile_t fixture;
    fixture.levels = {{24, 2, 2}, {18, 1, 1}};
    using mapfixture::Kind_t;
    fixture.features = {
        {Kind_t::Area, 0x3C, -1, "BLUE LAKE", {{0.001, 0.001}, {0.001, 0.05}, {0.05, 0.05}, {0.05, 0.001}}},
        {Kind_t::Line, 0x01, -1, "", {{-0.05, 0.0005}, {-0.05, 0.06}}},
        {Kind_t::Point, 0x04, -1, "HILLTOWN", {{0.011, 0.011}}},
    };
    auto source = std::make_shared<testing::GeneratedSource_t>();
    source->Add(Product, testing::ReadFixtureMap(fixture));
    SetMapSource(source);

    Tile_t tile{TileHolding(At(0.01, 0.01)), TileLayerFactory_t::Instance()};
    tile.Render({});
    EXPECT_EQ(tile.GetContent(), 24);
    const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection();
    // Repeats the tile's own projection, with the same resolution, centre and pixel size, to find
    // the pixel where a known place was drawn.
    const CosProjector_t projector{GetLevelResolution(Level), tile.GetDescriptor().centre,
                                   gdi::RectF{0, 0, tile.GetDescriptor().pixelWidth, tile.GetDescriptor().pixelHeight}};
    const auto inLake = projector.MapToScreen(At(0.01, 0.01));
    EXPECT_EQ(pixels.PixelAt(static_cast<int>(inLake.x), static_cast<int>(inLake.y)), 0xFF97AFD5u);
    std::vector<std::wstring> texts;
    // Area and point labels are kept in separate lists. The road has an empty name and adds no
    // text, so two texts remain once the lists are joined and sorted.
    for (const auto& record : tile.GetLabeler().GetLinesAndAreas())
        texts.push_back(record.text);
    for (const auto& record : tile.GetLabeler().GetPoints())
        texts.push_back(record.text);
    std::ranges::sort(texts);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"BLUE LAKE", L"HILLTOWN"})) << "as the map stores them, until shown";
    SetMapSource(nullptr);
}

} // namespace
} // namespace map

namespace map {
namespace {

/// The tile of the column and row at the test's level, asked for through the factory.
TileRequest_t RequestAt(std::int32_t column, std::int32_t row)
{
    // The side of a tile in map units; adding a half aims at the middle, well away from the edges.
    // Column -3 gives -2.5 sides, which lies between the edges at -3 and -2 and so in column -3.
    // Row comes first below because a position is latitude, then longitude.
    const double cell = TileSize * GetLevelResolution(Level);
    const geo::Position_t middle{static_cast<std::int32_t>((row + 0.5) * cell),
                                 static_cast<std::int32_t>((column + 0.5) * cell)};
    TileRequest_t request;
    request.descriptor = TileHolding(middle);
    request.orders = BuildDrawOrders(false);
    return request;
}

TEST_F(TilePipelineTest, ATileWithLabelsComesBackFromDiskWithEqualPixelsAndAnEmptyOneIsAHeaderOnly)
{
    const TileRequest_t request = RequestAt(-3, 127);
    // Confirms that the helper's arithmetic and the descriptor code agree on the numbering, also
    // west of zero, before anything is built on the tile's box.
    ASSERT_EQ(request.descriptor.column, -3);
    ASSERT_EQ(request.descriptor.row, 127);
    const geo::Box_t& box = request.descriptor.box;
    const std::int32_t height = static_cast<std::int32_t>(box.GetHeight());
    const std::int32_t width = static_cast<std::int32_t>(box.GetWidth());
    // Takes fractions of the tile's height and width from its south-west corner, so 0.3 to 0.7
    // keeps the lake and its label away from the edges.
    const auto inside = [&](double north, double east) {
        return geo::Position_t{box.GetSouth() + static_cast<std::int32_t>(height * north),
                               box.GetWest() + static_cast<std::int32_t>(width * east)};
    };
    auto source = std::make_shared<testing::GeneratedSource_t>();
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddArea({0x3C, 0, 1, {inside(0.3, 0.3), inside(0.3, 0.7), inside(0.7, 0.7), inside(0.7, 0.3)}});
    map->AddLabel(1, L"NORTHERN LAKE");
    source->Add(Product, map);
    SetMapSource(source);

    auto& factory = TileFactory_t::Instance();
    Requester_t first;
    factory.RequestTile(request, &first, 1);
    ASSERT_TRUE(PumpUntil([&] { return !first.received.empty(); }));
    const TilePtr_t rendered = first.received[0];
    ASSERT_GT(rendered->GetContent(), 0);
    ASSERT_EQ(rendered->GetLabeler().GetCount(), 1u);

    // Empties the memory but leaves the files, so the next request has to read from disk; a Flush
    // would discard the files too.
    factory.ReleaseAll();
    Requester_t second;
    factory.RequestTile(request, &second, 1);
    ASSERT_TRUE(PumpUntil([&] { return !second.received.empty(); }));
    EXPECT_EQ(source->GetOpenCount(), 1u) << "served from the file, not rendered again";
    const TilePtr_t read = second.received[0];
    // The first tile is still held here, so a different address shows that the second was built
    // anew from the file and not found in memory.
    EXPECT_NE(read.Get(), rendered.Get());
    EXPECT_EQ(read->GetDescriptor(), request.descriptor);
    EXPECT_TRUE(std::ranges::equal(gdi::Layer_t::From(read->GetImage()).GetDibSection().GetPixels(),
                                   gdi::Layer_t::From(rendered->GetImage()).GetDibSection().GetPixels()));
    ASSERT_EQ(read->GetLabeler().GetCount(), 1u);
    EXPECT_EQ(read->GetLabeler().GetLinesAndAreas().front().text,
              rendered->GetLabeler().GetLinesAndAreas().front().text);

    // A tile with nothing on it keeps only its header on disk.
    SetMapSource(std::make_shared<testing::GeneratedSource_t>());
    // The neighbouring row, because the tile of row 127 is already on disk and would be served
    // from its file despite the new, empty source.
    const TileRequest_t empty = RequestAt(-3, 126);
    Requester_t third;
    factory.RequestTile(empty, &third, 1);
    ASSERT_TRUE(PumpUntil([&] { return !third.received.empty(); }));
    EXPECT_EQ(third.received[0]->GetContent(), 0);
    // The size is read as soon as the notice arrives, so the file must be written before the tile
    // is delivered. This form of file_size throws when there is no file, so an empty tile that was
    // not stored fails here as well.
    EXPECT_EQ(std::filesystem::file_size(MakeTileFileName(empty.descriptor)), 52u);
}

} // namespace
} // namespace map
