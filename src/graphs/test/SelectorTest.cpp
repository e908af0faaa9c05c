/*
 * Tests a graph's selector by showing five-point series in a real plot window and calling the
 * graph's mouse handlers directly. Results are read from the selector itself and from a recording
 * listener, which sees what is published. `Show` has to run before a test uses the fixture's
 * graph; each further call replaces graph and window, while the listener keeps its earlier
 * entries.
 */
#include "graphs/GraphSelector.h"

#include "afx/core/Guard.h"

#include "fdb/testing/SampleProfile.h"
#include "graphs/GraphDataList.h"
#include "graphs/GraphWindow.h"
#include "graphs/test/SampleRides.h"
#include "mat/Units.h"
#include "plt/window/Window.h"
#include "plt_scale/LinearXScale.h"
#include "plt_scale/LinearYScale.h"
#include "plt_series/ConverterSeries.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ko {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

// The second round handles events that the first one posted, such as a paint asked for during
// layout. `RethrowCarried` comes last so that it follows both rounds.
void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
    afx::RethrowCarried();
}

/// One line of hand-made series in its plot window, and what its selector publishes.
class Selector : public ::testing::Test {
protected:
    void Show(const plt::SeriesIntf_t& x, bool timeAxis, fdb::SegmentMap_t timeTable = {}, int width = 640,
              int height = 360)
    {
        GraphWindow_t::SeriesPairs_t series;
        series[plt::LeftLine] = {&x, &heartRate};
        GraphWindow_t::YScales_t scales;
        scales[plt::LeftLine] =
            glo::MakeAuto<plt::LinearYScale_t>(plt::ScaleSettings_t{L"Heart Rate"}, plt::SeriesList_t{&heartRate});
        graph = glo::MakeAuto<GraphWindow_t>(
            plt::LineGraphSettings_t{}, std::vector<plt::ZoneBand_t>{}, timeAxis, series,
            glo::MakeAuto<plt::LinearXScalePositive_t>(plt::ScaleSettings_t{}, plt::SeriesList_t{&x}, x.GetMaximum()),
            std::move(scales), SelectorStyle_t{.timeTable = std::move(timeTable)});
        window = glo::MakeAuto<plt::Window_t>(*graph);
        window->resize(width, height);
        window->show();
        Settle();
    }

    /// The pixel of a value on the x axis, on the middle row of the plot.
    gdi::PointF PixelAt(double x) const
    {
        // Only the x of the projected point is used, so the 0 given as its y has no effect. The
        // graph must have been laid out, or the plot area is not yet known.
        const gdi::RectF& plot = graph->GetPlotArea();
        const auto* projector = graph->GetProjector(plt::LeftLine);
        return {projector->ToScreen({x, 0}).x, plot.y + plot.height / 2};
    }

    // Pairs by index with the five x values of each test: the third point has 152 bpm, the fourth
    // 160. Members are destroyed in reverse order, so the window goes before the graph it was made
    // on.
    plt::BasicSeries_t heartRate{{120, 150, 152, 160, 140}, L"bpm"};
    testing::RecordingListener_t listener;
    glo::AutoPtr_t<GraphWindow_t> graph;
    glo::AutoPtr_t<plt::Window_t> window;
};

TEST_F(Selector, FirstPaintSelectsTheMiddleOfTheLineAndPublishesIt)
{
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    const mat::UnitConverterIntf_t& miles = *mat::Units_t::Get().GetDistanceConverter();
    // The series holds base units and shows miles: its middle value, `end / 2`, reads as 3.25 and
    // is published as 3.25 * 1609.344 = 5230.368 m.
    const double end = miles.MajorToBase(6.5);
    const plt::ConverterSeries_t distance{{0, end / 4, end / 2, end * 3 / 4, end}, miles, plt::UnitKind_t::Major};
    Show(distance, false);
    // The units are global to the program. They are put back before the first `ASSERT`, which
    // would leave the test at once on failure and pass miles on to later tests.
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    ASSERT_TRUE(graph->GetSelector()->GetSelection());
    EXPECT_DOUBLE_EQ(graph->GetSelector()->GetSelection()->x, 3.25);
    EXPECT_EQ(graph->GetSelector()->GetLabel(), L"3.25 mi, 152 bpm");
    // Exactly one message, although `Show` runs the event loop twice.
    ASSERT_THAT(listener.heard, ::testing::SizeIs(1));
    EXPECT_THAT(listener.lastValue, DoubleNear(3.25 * 1609.344, 1e-6));
}

// Clicks at a value in the unit on the axis and expects metres. In feet, 800 * 0.3048 = 243.84.
TEST_F(Selector, PublishesMetresFromTheUnitShown)
{
    const struct {
        mat::DistUnitsTypes_t units;
        plt::UnitKind_t kind;
        double x;
        double meters;
    } cases[]{{mat::DistUnitsTypes_t::Metric, plt::UnitKind_t::Major, 3.25, 3250},
              {mat::DistUnitsTypes_t::Statute, plt::UnitKind_t::Minor, 800, 243.84},
              {mat::DistUnitsTypes_t::Statute, plt::UnitKind_t::Major, 2, 3218.688}};
    for (const auto& c : cases) {
        mat::Units_t::Get().SetDistanceUnits(c.units);
        const mat::UnitConverterIntf_t& converter = *mat::Units_t::Get().GetDistanceConverter();
        // The axis ends at 4 major or 1000 minor units, so each clicked x lies inside it.
        const double end = c.kind == plt::UnitKind_t::Major ? converter.MajorToBase(4) : converter.MinorToBase(1000);
        const plt::ConverterSeries_t distance{{0, end / 4, end / 2, end * 3 / 4, end}, converter, c.kind};
        Show(distance, false);
        graph->OnLeftButtonDown(PixelAt(c.x));
        // A click is only as exact as a pixel. At 3250 m the margin is 6.5 m, and 4000 m across a
        // window 640 wide is at least 6.25 m a pixel.
        EXPECT_THAT(listener.lastValue, DoubleNear(c.meters, c.meters * 0.002)) << c.x;
    }
    mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
}

TEST_F(Selector, ClicksBesideThePlotSelectOnlyWithinAFewPixels)
{
    const plt::TimeSpanSeries_t time{{0, 600, 1200, 1800, 2400}, L"min:sec", true};
    // In the table, an entry with a value begins a stretch at that track time and an empty one
    // ends it. Here one stretch covers the whole line.
    Show(time, true, {{0, 0.0}, {2400, {}}});
    const gdi::RectF& plot = graph->GetPlotArea();
    const float row = plot.y + plot.height / 2;

    graph->OnLeftButtonDown({plot.x - 4, row});
    ASSERT_TRUE(graph->GetSelector()->GetSelection());
    EXPECT_EQ(graph->GetSelector()->GetSelection()->x, 0);
    EXPECT_EQ(listener.Last(), "t:0");

    // Four pixels outside still snaps to the first point, six pixels clears the selection: the
    // limit lies between them.
    graph->OnLeftButtonDown({plot.x - 6, row});
    EXPECT_FALSE(graph->GetSelector()->GetSelection());
    EXPECT_EQ(listener.Last(), "clear");

    // The axis reaches a little past the last time, where there is no line.
    graph->OnLeftButtonDown({plot.Right() - 1, row});
    EXPECT_FALSE(graph->GetSelector()->GetSelection());

    // Relies on the click before having left nothing selected. A plain move must not select; the
    // same move with the left button held must.
    graph->OnMouseMove(PixelAt(1200), {});
    EXPECT_FALSE(graph->GetSelector()->GetSelection());
    graph->OnMouseMove(PixelAt(1200), {.leftButton = true});
    EXPECT_TRUE(graph->GetSelector()->GetSelection());
}

TEST_F(Selector, PublishesTheTrackTimeOfAStretchBothEndsIncludedAndNothingBetweenStretches)
{
    // Moving from 0 s to 600 s and from 900 s to 2400 s, after 600 s spent moving.
    const plt::TimeSpanSeries_t time{{0, 600, 1200, 1800, 2400}, L"min:sec", true};
    // The second stretch begins at 900 s on the axis with track time 600 s, hence the 300 s taken
    // off below: 1500 becomes 1200. The click at 750 falls in the gap.
    Show(time, true, {{0, 0.0}, {600, {}}, {900, 600.0}, {2400, {}}});
    for (const double x : {300.0, 750.0, 1500.0}) {
        const gdi::PointF pixel = PixelAt(x);
        // Reads the value back from the pixel, so rounding in the projection drops out and the
        // tolerance can be 1e-6 instead of a pixel's width.
        const double at = graph->GetProjector(plt::LeftLine)->FromScreen(pixel).x;
        graph->OnLeftButtonDown(pixel);
        if (x == 750)
            EXPECT_EQ(listener.Last(), "clear");
        else
            EXPECT_THAT(listener.lastValue, DoubleNear(x < 900 ? at : at - 300, 1e-6)) << x;
    }

    // The first paint selects the middle exactly, 1200 s: once the end of a stretch, once the start of one.
    const struct {
        fdb::SegmentMap_t table;
        const char* published;
    } ends[]{{{{0, 0.0}, {1200, {}}}, "t:1200"}, {{{1200, 500.0}, {2400, {}}}, "t:500"}};
    // Each pass makes a new graph, whose first paint publishes again. In the second table, 1200 s
    // is the start itself, so its track time of 500 is published unchanged.
    for (const auto& end : ends) {
        Show(time, true, end.table);
        EXPECT_EQ(listener.Last(), end.published);
    }
}

// The middle is found by axis value, not by index: half of 4934 is 2467, the fourth point, hence
// 160 bpm. 2467 s is 41 * 60 + 7, shown as 0:41:07.
TEST_F(Selector, LabelLeavesOutTheUnitOfTheTimeAxis)
{
    const plt::TimeSpanSeries_t time{{0, 600, 1200, 2467, 4934}, L"hr:min:sec", false};
    Show(time, true);
    EXPECT_EQ(graph->GetSelector()->GetLabel(), L"0:41:07, 160 bpm");
}

// One short side is enough for the smallest font: 180 x 400 and 400 x 190 both give 8.5. The sizes
// are those of the window, which the plot only partly fills. The expected points are exact in
// binary, so plain equality works.
TEST_F(Selector, LabelFontFollowsTheSizeOfThePlot)
{
    const plt::BasicSeries_t x{{0, 1, 2, 3, 4}, L""};
    const struct {
        int width, height;
        float points;
    } cases[]{{180, 400, 8.5F}, {400, 190, 8.5F}, {450, 350, 9.5F}, {600, 450, 10}, {800, 600, 10.5F}};
    for (const auto& c : cases) {
        Show(x, false, {}, c.width, c.height);
        EXPECT_EQ(graph->GetSelector()->GetFont().size, c.points) << c.width << " x " << c.height;
    }
}

// The graph is neither put in a window nor painted, so the single "clear" comes from its
// construction. The last empty argument takes the place of the selector style that `Show` passes.
TEST_F(Selector, AGraphWithoutSelectorClearsThePoint)
{
    const plt::BasicSeries_t x{{0, 1, 2, 3, 4}, L""};
    GraphWindow_t::SeriesPairs_t series;
    series[plt::LeftLine] = {&x, &heartRate};
    GraphWindow_t::YScales_t scales;
    scales[plt::LeftLine] = glo::MakeAuto<plt::LinearYScale_t>(plt::ScaleSettings_t{}, plt::SeriesList_t{&heartRate});
    const GraphWindow_t bare{{},
                             {},
                             false,
                             series,
                             glo::MakeAuto<plt::LinearXScale_t>(plt::ScaleSettings_t{}, plt::SeriesList_t{&x}),
                             std::move(scales),
                             {}};
    EXPECT_EQ(bare.GetSelector(), nullptr);
    EXPECT_THAT(listener.heard, ElementsAre("clear"));
}

} // namespace
} // namespace ko
