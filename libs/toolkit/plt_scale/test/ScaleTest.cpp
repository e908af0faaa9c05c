/*
 * Checks where axes put their ticks and how they fit, zoom and scroll, mostly by comparing whole
 * tick lists. Small helpers build a series of two values, lay out a scale for a graph size,
 * rebuild its ticks and copy them out. Series are named locals in each test because scales keep
 * pointers to them. Slave scales also need a master whose ticks have been rebuilt first.
 */
#include "glo/Exception.h"
#include "plt_scale/LinearXScale.h"
#include "plt_scale/LinearYScale.h"
#include "plt_scale/Ticks.h"
#include "plt_series/Series.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace plt {
namespace {

using testing::DoubleEq;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pointwise;
using Values_t = std::vector<double>;

/// Room for six intervals each way.
constexpr gdi::SizeF GraphSize{350, 350};

// Rebuilds first, since zooming and scrolling show in the ticks only after that. The result of
// RebuildTicks is dropped here, so a test that depends on it has to call it itself.
Values_t TicksOf(LinearScale_t& scale)
{
    scale.RebuildTicks();
    Values_t values;
    for (auto tick = scale.Begin(); tick != scale.End(); ++tick)
        values.push_back(tick->value);
    return values;
}

// Takes an rvalue so that a test can build the scale within the expectation. Nothing is moved out
// of it, and the values come back as a copy that outlives a temporary scale.
Values_t LaidOutTicks(LinearScale_t&& scale, const gdi::SizeF& size = GraphSize)
{
    scale.Layout(size);
    return TicksOf(scale);
}

// The two values are the extremes, which is what an axis is fitted to.
BasicSeries_t Between(double low, double high, int precision = 0)
{
    return {{low, high}, L"", precision};
}

TEST(Ticks, StepsAreRoundNumbers)
{
    // Two itself gives 2.5 and 5 gives 10, as a step must lie below a factor to take it; 10 stays
    // because its unit is 1 and the last resort is 10 units.
    const std::pair<double, double> linear[] = {{1.5, 2}, {2.2, 2.5}, {3, 5},  {6, 10},
                                                {0.7, 1}, {2, 2.5},   {5, 10}, {10, 10}};
    for (const auto& [raw, step] : linear)
        EXPECT_DOUBLE_EQ(RoundLinearStep(raw), step) << raw;

    // 200 seconds are 3.3 minutes and go up to 5, while 40000 seconds are over 11 hours and stop
    // at the largest step, 8 hours.
    const std::pair<double, double> time[] = {{45, 60},     {60, 60},     {200, 300},
                                              {1000, 1800}, {4000, 7200}, {40000, 28800}};
    for (const auto& [raw, step] : time)
        EXPECT_EQ(RoundTimeSpanStep(raw), step) << raw;
}

TEST(XScale, EndsAtRoundOrExactValues)
{
    const BasicSeries_t ten = Between(0, 10);
    // Ten over six intervals is 1.67, so the step is 2. Rounded ticks go on to 12 although 10 is a
    // multiple itself; exact ends stop at 10.
    EXPECT_THAT(LaidOutTicks(LinearXScalePositive_t{{}, {&ten}, 10}), ElementsAre(0, 2, 4, 6, 8, 10, 12));
    EXPECT_THAT(LaidOutTicks(LinearXScale_t{{}, {&ten}}), ElementsAre(0, 2, 4, 6, 8, 10));
    // The range comes from the 3000 and not from the series, which ends at 10. Four intervals need
    // 750 seconds each, which rounds up to 15 minutes.
    EXPECT_THAT(LaidOutTicks(TimeSpanXScale_t{{.densityAdjust = -2}, {&ten}, 3000}),
                ElementsAre(0, 900, 1800, 2700, 3600));

    const BasicSeries_t odd = Between(12.3, 47.9);
    EXPECT_THAT(LaidOutTicks(LinearXScale_t{{}, {&odd}}), ElementsAre(12.3, 20, 30, 40, 47.9));
}

TEST(XScale, StepIsNoFinerThanTheSeriesPrints)
{
    // By range alone the step would be 0.05 (0.18 / 6 = 0.03, rounded up), but one decimal cannot
    // print that, so 0.1 is the finest allowed.
    const BasicSeries_t series = Between(0, 0.18, 1);
    EXPECT_THAT(LaidOutTicks(LinearXScalePositive_t{{}, {&series}, 0.18}), Pointwise(DoubleEq(), {0.0, 0.1, 0.2}));
}

TEST(Scale, EmptySeriesArePassedOver)
{
    const BasicSeries_t empty;
    const BasicSeries_t ten = Between(0, 10);
    EXPECT_THAT(LaidOutTicks(LinearXScale_t{{}, {&empty, nullptr, &ten}}), ElementsAre(0, 2, 4, 6, 8, 10));
    EXPECT_THAT(LaidOutTicks(LinearXScale_t{{}, {&empty}}), IsEmpty());
    // The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_THROW((LinearXScale_t{{}, {}}), glo::Assert_t);
}

TEST(Scale, RangeThatCannotBeSteppedThroughFailsTheRebuild)
{
    const BasicSeries_t ten = Between(0, 10);
    // The master has ticks of its own, so the slave below can come out empty only because of its
    // own data.
    LinearYScale_t master{{}, ten};
    master.Layout(GraphSize);
    ASSERT_TRUE(master.RebuildTicks());

    const BasicSeries_t endless = Between(0, std::numeric_limits<double>::infinity());
    EXPECT_THAT(LaidOutTicks(LinearYScale_t{{}, endless}), IsEmpty());
    EXPECT_THAT(LaidOutTicks(LinearYScaleSlave_t{{}, endless, master}), IsEmpty());
    // Even at the longest step of 8 hours this range would need billions of ticks.
    EXPECT_THAT(LaidOutTicks(TimeSpanXScale_t{{}, {&ten}, 1e15}), IsEmpty());
    // At 1e20 a step of 1 is lost in rounding, so the ticks would never advance.
    EXPECT_THAT(MakeExactEndTicks({1e20, 1e20}, 1), IsEmpty());
}

TEST(YScale, FitsWithMarginsAndZoomsBackToThem)
{
    const BasicSeries_t heartRate = Between(120, 180);
    LinearYScale_t scale{{}, heartRate};
    scale.RebuildTicks();
    const auto view = [&] { return Values_t{scale.GetViewRange().minimum, scale.GetViewRange().maximum}; };
    // The margins are a tenth of the span of 60, hence 6 at each end.
    EXPECT_THAT(view(), ElementsAre(114, 186));

    scale.ZoomIn();
    // The span shrinks from 72 to 48 about the middle, 150. Zooming out multiplies it by 1.5
    // again, and the second ZoomOut below must change nothing.
    EXPECT_THAT(view(), ElementsAre(126, 174));
    EXPECT_TRUE(scale.CanZoomOut());
    scale.ZoomOut();
    scale.ZoomOut();
    EXPECT_THAT(view(), ElementsAre(114, 186));
    EXPECT_FALSE(scale.CanZoomOut());

    // Thirty unchecked steps would shrink the span to less than a thousandth, so a span above 1
    // shows that the limit held.
    for (int i = 0; i < 30; ++i)
        scale.ZoomIn();
    EXPECT_FALSE(scale.CanZoomIn());
    EXPECT_GT(scale.GetViewRange().Span(), 1);
}

TEST(YScale, ConstantSeriesShowsOneStep)
{
    // Margins are a share of the range and add nothing to a range of zero, so the axis has to open
    // up by itself.
    const BasicSeries_t five = Between(5, 5);
    EXPECT_THAT(LaidOutTicks(LinearYScale_t{{}, five}), ElementsAre(5, 6, 7));
}

TEST(Scale, FlatSeriesShowsARangeHoweverFineItsPrecision)
{
    for (const double value : {0.0, -5.0, 5.0, 1e-6}) {
        // From 7 decimals on, one unit of the last decimal is no larger than ValueTolerance, so a
        // step taken from the precision alone could vanish in the comparisons.
        for (const int precision : {0, 6, 7, 8, 12}) {
            const BasicSeries_t flat = Between(value, value, precision);
            LinearXScale_t x{{}, {&flat}};
            LinearYScale_t y{{}, flat};
            for (LinearScale_t* scale : std::initializer_list<LinearScale_t*>{&x, &y}) {
                scale->Layout(GraphSize);
                EXPECT_THAT(TicksOf(*scale), testing::SizeIs(testing::Ge(2U))) << value << " at " << precision;
                EXPECT_GT(scale->GetViewRange().Span(), 0) << value << " at " << precision;
                EXPECT_LE(scale->GetMinimum(), value);
                EXPECT_GT(scale->GetMaximum(), value);
                EXPECT_TRUE(std::isfinite(scale->ToScreen(100, value))) << value << " at " << precision;
            }
        }
    }
}

TEST(SlaveScale, CentresItsDataOnAsManyTicksAsItsMasterHas)
{
    // At a step of 10, four ticks over 0 to 10 leave two spare steps, and one of them goes below:
    // -10 to 20. With two ticks, no neighbouring multiples can have zero strictly between them, so
    // -5 to 7 falls back to the ends of the data.
    const struct {
        double masterMaximum;
        float height;
        BasicSeries_t data;
        Values_t ticks;
    } cases[] = {
        {140, 200, Between(0, 37), {0, 20, 40, 60}},  {140, 200, Between(30, 37), {30, 35, 40, 45}},
        {140, 200, Between(0, 10), {-10, 0, 10, 20}}, {140, 60, Between(15, 32), {0, 50}},
        {140, 60, Between(-5, 7), {-5, 7}},
    };
    for (const auto& c : cases) {
        const BasicSeries_t masterData = Between(0, c.masterMaximum);
        LinearYScale_t master{{.bottomMargin = 0, .topMargin = 0}, masterData};
        master.Layout({100, c.height});
        // The slave takes its number of ticks from the master, so a master with another number
        // would make the next comparison meaningless.
        ASSERT_EQ(TicksOf(master).size(), c.ticks.size());
        EXPECT_EQ(LaidOutTicks(LinearYScaleSlave_t{{}, c.data, master}), c.ticks);
    }
}

TEST(PaceScale, NeverReachesBelowNoTime)
{
    // A pause drawn as a slow pace widens the range so much that its margin would reach below 0:00.
    const BasicSeries_t pace = Between(20, 600);
    TimeSpanYScale_t scale{{}, pace};
    EXPECT_THAT(LaidOutTicks(std::move(scale)).front(), DoubleEq(0));
    TimeSpanYScale_t zoomed{{}, pace};
    zoomed.Layout(GraphSize);
    zoomed.RebuildTicks();
    EXPECT_EQ(zoomed.GetViewRange().minimum, 0);
    // The lower end cut off at zero has to count as fully zoomed out: a second ZoomOut must
    // neither pass it nor leave CanZoomOut true.
    zoomed.ZoomIn();
    zoomed.ZoomOut();
    zoomed.ZoomOut();
    EXPECT_EQ(zoomed.GetViewRange().minimum, 0);
    EXPECT_FALSE(zoomed.CanZoomOut());

    // A heart rate scale from 0 to 140 would put a further pace axis over 0 to 10 seconds a tick below 0:00.
    const BasicSeries_t masterData = Between(0, 140);
    LinearYScale_t master{{.bottomMargin = 0, .topMargin = 0}, masterData};
    master.Layout({100, 200});
    ASSERT_EQ(TicksOf(master).size(), 4);
    const BasicSeries_t shortPace = Between(0, 10);
    const Values_t ticks = LaidOutTicks(TimeSpanYScaleSlave_t{{}, shortPace, master});
    // The slave must keep the master's four ticks and still cover the data when its lowest tick is
    // held at zero.
    ASSERT_EQ(ticks.size(), 4);
    EXPECT_THAT(ticks.front(), DoubleEq(0));
    EXPECT_GE(ticks.back(), 10);
}

TEST(XScale, ScrollsByWholeTicksWithinTheData)
{
    const BasicSeries_t series = Between(0, 99);
    LinearXScalePositive_t scale{{}, {&series}, 99};
    scale.Layout(GraphSize);
    scale.RebuildTicks();
    scale.ZoomIn();
    scale.ZoomIn();
    // Each call scrolls on from where the one before left the scale, so the order of the
    // expectations below matters.
    const auto startAfter = [&](ScrollRequest_t request, int position = 0) {
        scale.Scroll(request, position);
        return TicksOf(scale).front();
    };
    ASSERT_THAT(TicksOf(scale), ElementsAre(20, 30, 40, 50, 60, 70, 80));
    // The ticks span 60 of the 100 that can be scrolled and start at 20, so the page is 0.6 and
    // the position 0.2 of 65535.
    EXPECT_EQ(scale.GetScrollInfo(), (ScrollInfo_t{.page = 39321, .position = 13107}));
    EXPECT_EQ(startAfter(ScrollRequest_t::ThumbRelease), 20);
    EXPECT_EQ(startAfter(ScrollRequest_t::LineBack), 10);
    // From 10 a full page would pass the end of the data; the span of 60 stops at 100 and so
    // starts at 40, where LineForward cannot move it either.
    EXPECT_EQ(startAfter(ScrollRequest_t::PageForward), 40);
    EXPECT_EQ(startAfter(ScrollRequest_t::LineForward), 40);
    EXPECT_EQ(startAfter(ScrollRequest_t::ThumbTrack, 0), 0);
}

TEST(YScale, ScrollBarStartsAtTheLargestValues)
{
    const BasicSeries_t series = Between(100, 200);
    LinearYScale_t scale{{}, series};
    scale.Layout(GraphSize);
    scale.RebuildTicks();
    scale.ZoomIn();
    scale.ZoomIn();
    // Until this rebuild the ticks are still those of the wide view, and scrolling goes by whole
    // ticks.
    scale.RebuildTicks();
    scale.Scroll(ScrollRequest_t::ThumbTrack, 0);
    // Position 0 is the top of a vertical axis: 200 and its margin of 10. Forward means down, so
    // one tick of 10 brings the top to 200.
    EXPECT_EQ(TicksOf(scale).back(), 210);
    EXPECT_EQ(scale.GetScrollInfo().position, 0);
    scale.Scroll(ScrollRequest_t::LineForward, 0);
    EXPECT_EQ(TicksOf(scale).back(), 200);
}

TEST(XScale, ActivityWithoutDistanceFillsItsScrollBar)
{
    const BasicSeries_t still = Between(0, 0);
    LinearXScalePositive_t scale{{}, {&still}, 0};
    scale.RebuildTicks();
    // A range of zero has no share to show or to start from, so the whole bar counts as one page.
    EXPECT_EQ(scale.GetScrollInfo(), (ScrollInfo_t{.page = ScrollInfo_t::Range, .position = 0}));
}

} // namespace
} // namespace plt
