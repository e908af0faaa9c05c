#include "fdb/track/FitnessTrack.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "harness/Benchmark.h"
#include "map/Assembler.h"
#include "mappane/MapWindow.h"
#include "mdb/testing/Product.h"
#include "shell/MapProducts.h"
#include "tdb/ProductDir.h"
#include "thr/MessageLoop.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

/// A loop of the given number of points, each with a position and a distance, about a metre apart.
fdb::FitnessTrack_t MakeLoop(int count)
{
    fdb::TimedPoints_t points;
    const glo::Time_t start{2022, 5, 1, 8, 0, 0};
    for (int index = 0; index < count; ++index) {
        const double angle = 2 * geo::Pi * index / count;
        fdb::TrackPoint_t point;
        point.position = geo::Position_t::FromDegrees(47.3 + 0.02 * std::sin(angle), 8.5 + 0.03 * std::cos(angle));
        point.distance = static_cast<float>(index);
        points.push_back({start + glo::TimeSpan_t{static_cast<double>(index)}, point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    return track;
}

/// A shown pane with the track, and the time of one move of the graph's cursor to a new piece, repainted.
class Pane_t {
public:
    explicit Pane_t(int count)
    {
        tdb::SetNullProductAllowed(true);
        window_ = std::make_unique<ko::MapWindow_t>();
        window_->resize(800, 600);
        window_->show();
        window_->SetTrack(MakeLoop(count));
        length_ = count - 1;
        bench::Keep(window_->grab());
    }

    double TimeMove()
    {
        // Back and forth between two places, so that every move reaches another piece.
        step_ = (step_ + 1) % 2;
        const double metres = length_ * (step_ == 0 ? 0.3 : 0.7);
        return bench::Seconds([&] {
            window_->ShowPointAtDistance(metres);
            // What the screen would show: the pane painted anew.
            bench::Keep(window_->grab());
        });
    }

private:
    std::unique_ptr<ko::MapWindow_t> window_;
    double length_ = 0;
    int step_ = 0;
};

const bench::Benchmark_t cursor{"map-cursor", 2, [] {
                                    Pane_t large{100'000};
                                    Pane_t small{1'000};
                                    return bench::Compare([&] { return large.TimeMove(); },
                                                          [&] { return small.TimeMove(); }, 21);
                                }};

/// Tiles of 0.2 degrees on each side of the grid product.
constexpr int GridSide = 4;

/// A shown pane over the fixture's grid product, or over the plain background, and the time of a pan by half the
/// view until the frame is painted anew, with every tile it needs already held.
class PannedPane_t {
public:
    explicit PannedPane_t(bool withProduct)
    {
        tdb::SetNullProductAllowed(true);
        window_ = std::make_unique<ko::MapWindow_t>();
        window_->resize(800, 600);
        window_->show();
        if (withProduct) {
            const auto* directory = tdb::ProductDir_t::Find();
            const std::uint32_t id = mapfixture::GridProduct(GridSide, GridSide).ProductId();
            if (!directory || !directory->GetProducts().contains(id))
                throw std::runtime_error{"the fixture product is not installed"};
            window_->ChangeProduct(directory->GetProduct(id), {}, {});
        }
        window_->GetScale().ShowBox(
            geo::Box_t{geo::Position_t::FromDegrees(0.5, 0.5), geo::Position_t::FromDegrees(0.3, 0.3)});
        // Once there and back, so that both views' tiles are held.
        Settle();
        Pan();
        Pan();
        if (withProduct && (!assembler_ || assembler_->GetManager().GetHeldTiles().empty()))
            throw std::runtime_error{"the product's tiles are not shown"};
    }

    double TimePan()
    {
        return bench::Seconds([&] { Pan(); });
    }

private:
    void Pan()
    {
        direction_ = -direction_;
        window_->PanBy({direction_ * 400.0F, 0});
        Settle();
    }

    /// Until the assembler holds every tile of the view, and the frame is painted.
    void Settle()
    {
        for (const auto& layer : window_->GetDisplay().GetDisplayList().GetLayers())
            if (auto* tiles = dynamic_cast<::map::TileDisplayLayer_t*>(layer.get()))
                assembler_ = &tiles->GetAssembler();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{60};
        while (assembler_ && assembler_->GetProgress() < 100 && std::chrono::steady_clock::now() < deadline)
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds{1});
        bench::Keep(window_->grab());
    }

    std::unique_ptr<ko::MapWindow_t> window_;
    ::map::Assembler_t* assembler_ = nullptr;
    float direction_ = 1;
};

const bench::Benchmark_t pan{"map-pan", 3, [] {
                                 mapfixture::WriteProduct(mapfixture::GridProduct(GridSide, GridSide),
                                                          win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps")));
                                 ko::OpenMapProducts();
                                 PannedPane_t product{true};
                                 PannedPane_t plain{false};
                                 return bench::Compare([&] { return product.TimePan(); },
                                                       [&] { return plain.TimePan(); }, 21);
                             }};

} // namespace
