/*
 * Times the delivery of map tiles in three comparisons: 64 tiles against 8, all processors against
 * one worker, and files kept against files dropped. View_t builds a generated map, installs it as
 * the map source and keeps the tile descriptors; its Time method requests tiles and pumps messages
 * until Requester_t has counted them all. The source, the tile factory and the worker queue are
 * shared by the whole process, so the benchmarks set the worker count themselves before they time
 * anything.
 */
#include "glo/win/SystemInfo.h"
#include "harness/Benchmark.h"
#include "map/TileFactory.h"
#include "map/testing/FixtureMap.h"
#include "map/testing/GeneratedMap.h"
#include "thr/MessageLoop.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t Product = 11;
constexpr std::uint32_t Level = 6;
constexpr int Side = 8;

/// A dense product written by the map fixture and read through the map engine: a grid of streets, blocks and
/// places over the view, so that each tile has real work.
std::shared_ptr<map::testing::GeneratedSource_t> MakeProduct(const geo::Box_t& view)
{
    const double degree = 180.0 / 2147483648.0;
    const double south = view.GetSouth() * degree, west = view.GetWest() * degree;
    const double height = (view.GetNorth() - view.GetSouth()) * degree;
    // East becomes a double before west is taken away, so the difference cannot overflow an
    // integer.
    const double width = (static_cast<double>(view.GetEast()) - view.GetWest()) * degree;
    mapfixture::Tile_t tile;
    // A margin of one hundredth on each side keeps the view and the features at its edges inside
    // the tile.
    tile.south = south - height * 0.01;
    tile.west = west - width * 0.01;
    tile.north = south + height * 1.01;
    tile.east = west + width * 1.01;
    tile.levels = {{24, 8, 8}, {18, 1, 1}};
    // Takes fractions of the view, north first: at(0.5, 0.5) is its centre.
    auto at = [&](double v, double u) { return mapfixture::Degrees_t{south + v * height, west + u * width}; };
    using mapfixture::Kind_t;
    constexpr int Streets = 160;
    for (int i = 0; i < Streets; ++i) {
        const double t = (i + 0.5) / Streets;
        // Streets in pieces of an eighth of the view, as a map's compiler cuts them at its subdivisions.
        for (int piece = 0; piece < 8; ++piece) {
            // The test for ten comes first: street 30 gets 0x02 although it also divides by three,
            // street 9 gets 0x05 and street 7 gets 0x06.
            mapfixture::Feature_t across{Kind_t::Line, static_cast<std::uint32_t>(i % 10 == 0  ? 0x02
                                                                                  : i % 3 == 0 ? 0x05
                                                                                               : 0x06)};
            auto down = across;
            // Runs to 8 inclusive, so a piece ends on the point where the next begins: piece 0
            // ends at 8/64 and piece 1 starts there.
            for (int k = 0; k <= 8; ++k) {
                const double s = (piece * 8 + k) / 64.0;
                // The wobble of 0.002 is less than the 0.5/160 = 0.0031 between the outermost
                // street and the edge, so streets stay in the view. The limit of 0.999 does the
                // same for the last point, where s is 1.
                across.points.push_back(at(t + 0.002 * std::sin(40 * s + i), std::min(s, 0.999)));
                down.points.push_back(at(std::min(s, 0.999), t + 0.002 * std::cos(40 * s + i)));
            }
            across.label = "STREET " + std::to_string(i);
            down.label = "AVENUE " + std::to_string(i);
            tile.features.push_back(std::move(across));
            tile.features.push_back(std::move(down));
        }
    }
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            // A block starts a tenth into its cell and is 0.6 of a cell wide, which leaves 0.4 of
            // a cell free before the next one.
            const double v = (i + 0.1) / 40, u = (j + 0.1) / 40, d = 0.6 / 40;
            const std::uint32_t type = (i + j) % 7 == 0 ? 0x3C : (i * j) % 5 == 0 ? 0x14 : 0x0A;
            tile.features.push_back(
                {Kind_t::Area, type, -1, "", {at(v, u), at(v, u + d), at(v + d, u + d), at(v + d, u)}});
            tile.features.push_back({Kind_t::Point,
                                     static_cast<std::uint32_t>(0x2A + (i + j) % 6),
                                     -1,
                                     "PLACE " + std::to_string(i * 40 + j),
                                     {at(v + d / 2, u + d / 2)}});
        }
    auto source = std::make_shared<map::testing::GeneratedSource_t>();
    source->Add(Product, map::testing::ReadFixtureMap(tile));
    return source;
}

// Counts the answers and ignores the tiles. The count has no lock, so OnTileReady has to come on
// the thread that reads it.
class Requester_t : public map::TileRequester_t {
public:
    void OnTileReady(const map::TilePtr_t&) override { ++received; }
    std::size_t received = 0;
};

/// The 8 by 8 tiles of a view, and the time to get the first `count` of them from the factory.
class View_t {
public:
    View_t()
    {
        const double resolution = map::GetLevelResolution(Level);
        const auto edge = static_cast<std::int32_t>(resolution * map::TileSize * Side);
        // North-east corner first. Drawing the view in by 1,000 semicircles keeps it off the tile
        // borders at 0 and `edge`, where it could touch a further row or column.
        const geo::Box_t view{geo::Position_t{edge - 1000, edge - 1000}, geo::Position_t{1000, 1000}};
        map::ComputeTileDescriptors(view, resolution, Level, 0, Product, geo::Box_t::World(), 0, descriptors_);
        // The destructor clears this source again, so two views must not be alive at the same
        // time.
        map::SetMapSource(MakeProduct(view));
    }
    ~View_t() { map::SetMapSource(nullptr); }

    /// From the workers: what the memory cache held is dropped first, and with `fresh` the files as well.
    double Time(std::size_t count, bool fresh)
    {
        auto& factory = map::TileFactory_t::Instance();
        if (fresh)
            factory.Flush();
        else
            factory.ReleaseAll();
        // The factory gets a pointer to this local, which is why the method may not return before
        // all the requested tiles have arrived.
        Requester_t requester;
        return bench::Seconds([&] {
            for (std::size_t i = 0; i < count; ++i) {
                map::TileRequest_t request;
                request.descriptor = descriptors_.at(i);
                request.orders = map::BuildDrawOrders(false);
                factory.RequestTile(request, &requester, static_cast<std::int32_t>(count - i));
            }
            // Checks the count again at least about every 5 ms. Only OnTileReady raises it, so the
            // loop ends when all the tiles have been answered.
            while (requester.received < count)
                thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 5ms);
        });
    }

    std::size_t GetCount() const { return descriptors_.size(); }

private:
    std::vector<map::TileDescriptor_t> descriptors_;
};

// Waits for the new workers to register, which keeps their start out of the times measured
// afterwards.
void UseWorkers(unsigned count)
{
    auto& queue = map::TileQueueManager_t::Instance();
    queue.Restart(count);
    queue.GetQueue()->WaitForWorkers(map::TileQueueManager_t::RegistrationTimeout);
}

const bench::Benchmark_t render{"tile-render", 10, [] {
                                    UseWorkers(win::GetProcessorCount());
                                    View_t view;
                                    return bench::Compare([&] { return view.Time(64, true); },
                                                          [&] { return view.Time(8, true); }, 3);
                                }};

// Both closures set the worker count, as the other one leaves its own behind. Time starts its
// clock later, so the restart is not measured.
const bench::Benchmark_t workers{"tile-workers", 0.5, [] {
                                     View_t view;
                                     const unsigned all = win::GetProcessorCount();
                                     return bench::Compare(
                                         [&] {
                                             UseWorkers(all);
                                             return view.Time(64, true);
                                         },
                                         [&] {
                                             UseWorkers(1);
                                             return view.Time(64, true);
                                         },
                                         3);
                                 }};

// The first call only fills the files and its time is thrown away. The second drops the memory
// cache but keeps the files, so it times tiles that need not be drawn again.
const bench::Benchmark_t cached{"tile-cached", 0.2, [] {
                                    UseWorkers(win::GetProcessorCount());
                                    View_t view;
                                    return bench::Compare(
                                        [&] {
                                            view.Time(64, true);
                                            return view.Time(64, false);
                                        },
                                        [&] { return view.Time(64, true); }, 3);
                                }};

} // namespace
