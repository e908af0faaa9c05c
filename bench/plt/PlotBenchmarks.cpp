/*
 * Times how the cost of drawing a smoothed line graph grows with its points: first paints of a
 * hilly and of a nearly flat series at 100,000 points against 10,000, and a drag across the graph
 * at 100,000 against 1,000. A chart samples a profile into its series, builds the graph on them
 * and paints once when constructed, so the timed calls start from a graph that has been drawn
 * before. Frames go to an image in memory, without a window.
 */
#include "gdi/GdiPlusRenderer.h"
#include "harness/Benchmark.h"
#include "plt/graph/LineGraph.h"
#include "plt_scale/LinearXScale.h"
#include "plt_scale/LinearYScale.h"
#include "plt_series/Series.h"

#include <QImage>

#include <cmath>
#include <random>

namespace {

constexpr gdi::RectF Area{0, 0, 1000, 400};

/// The value at a share of the way through an activity.
using Profile_t = double (*)(double share);

double Hilly(double share)
{
    // The generator is default-seeded and shared by all calls, so the noise repeats from run to
    // run but depends on the order in which charts are built.
    static std::mt19937 random;
    return 140 + 25 * std::sin(share * 23) + 10 * std::sin(share * 131) + std::normal_distribution{0.0, 1.0}(random);
}

/// One step at the start: a series that is wholly flat would not be smoothed at all.
double Flat(double share)
{
    // With 10,000 points the first 100 are at 100, and with 100,000 the first 1,000.
    return share < 0.01 ? 100 : 140;
}

/// Does in each frame what the selector of the activity graphs does.
class Crosshair_t : public plt::SelectorIntf_t {
public:
    // Binds references to the graph's own projector and interpolator, so the graph must be
    // complete before this is made.
    explicit Crosshair_t(const plt::LineGraph_t& graph)
        : projector_{*graph.GetProjector(plt::LeftLine)}, line_{*graph.GetInterpolator(plt::LeftLine)}
    {
    }

    void Layout(const gdi::SizeF&) override {}
    void OnMouseMove(const gdi::PointF& point, const plt::MouseKeys_t&) override
    {
        selected_ = line_.Interpolate(projector_.FromScreen(point).x);
    }

    void Draw(const gdi::RectF& clip, gdi::RenderIntf_t& renderer) override
    {
        const gdi::PointF at = projector_.ToScreen(selected_);
        renderer.SetPen(gdi::Black, 1);
        renderer.DrawLine({at.x, clip.y}, {at.x, clip.Bottom()});
        renderer.DrawLine({clip.x, at.y}, {clip.Right(), at.y});
        std::vector<gdi::RectF> occupied;
        renderer.DrawCallout(at, L"0:41:07, 152 bpm", clip, occupied, {}, gdi::Black, {});
    }

private:
    const plt::ProjectorIntf_t& projector_;
    const plt::InterpFunctorIntf_t& line_;
    plt::DataPoint_t selected_;
};

plt::BasicSeries_t Sample(int count, Profile_t profile)
{
    plt::Coordinates_t values;
    // The share stops short of 1: for 10,000 points the last is 0.9999.
    for (int i = 0; i < count; ++i)
        values.emplace_back(profile(static_cast<double>(i) / count));
    return {std::move(values), L""};
}

class Chart_t {
public:
    Chart_t(int points, Profile_t profile)
        : x_{Sample(points, [](double share) { return share * 100; })}, y_{Sample(points, profile)}
    {
        plt::LineGraphSettings_t settings;
        settings.smooth = true;
        settings.lines[plt::LeftLine].lineWidth = 2;
        plt::LineGraph_t::Lines_t lines;
        // The graph gets pointers to this chart's own series, so a chart must stay at its address
        // while its graph is in use.
        lines[plt::LeftLine] = {&x_, &y_, glo::MakeAuto<plt::LinearYScale_t>(plt::ScaleSettings_t{}, y_)};
        graph_ = glo::MakeAuto<plt::LineGraph_t>(
            settings, std::vector<plt::ZoneBand_t>{}, std::move(lines),
            glo::MakeAuto<plt::LinearXScale_t>(plt::ScaleSettings_t{}, plt::SeriesList_t{&x_}));
        graph_->SetSelector(glo::MakeAuto<Crosshair_t>(*graph_));
        PaintAnew();
    }

    void PaintAnew()
    {
        // Laying out again is what sets this apart from a drag, whose frames reuse the last
        // layout.
        graph_->Layout(Area.Size());
        Paint();
    }

    void DragAcross()
    {
        // Gives 90 frames, at x from 100 to 990, whatever the number of points.
        for (float x = 100; x < Area.width; x += 10) {
            graph_->OnMouseMove({x, 100}, {.leftButton = true});
            Paint();
        }
    }

private:
    void Paint()
    {
        gdi::GdiPlusRenderer_t renderer{screen_};
        graph_->Draw(Area, renderer);
    }

    // The series stand before the graph that points to them, so they are built first and destroyed
    // last.
    plt::BasicSeries_t x_;
    plt::BasicSeries_t y_;
    glo::AutoPtr_t<plt::LineGraph_t> graph_;
    QImage screen_{static_cast<int>(Area.width), static_cast<int>(Area.height), QImage::Format_RGB32};
};

bench::Result_t CompareFirstPaints(Profile_t profile)
{
    Chart_t large{100'000, profile};
    Chart_t small{10'000, profile};
    return bench::CompareTimes([&] { large.PaintAnew(); }, [&] { small.PaintAnew(); });
}

const bench::Benchmark_t draw{"plot-draw", 12, [] { return CompareFirstPaints(Hilly); }};
const bench::Benchmark_t drawFlat{"plot-draw-flat", 12, [] { return CompareFirstPaints(Flat); }};

const bench::Benchmark_t drag{"plot-drag", 1.5, [] {
                                  Chart_t large{100'000, Hilly};
                                  Chart_t small{1'000, Hilly};
                                  return bench::CompareTimes([&] { large.DragAcross(); }, [&] { small.DragAcross(); });
                              }};

} // namespace
