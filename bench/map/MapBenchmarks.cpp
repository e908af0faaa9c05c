#include "fdb/track/FitnessTrack.h"
#include "harness/Benchmark.h"
#include "map/MapWindow.h"
#include "tdb/ProductDir.h"

#include <cmath>
#include <memory>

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

} // namespace
