#include "glo/Exception.h"
#include "mat/UnitConverterTable.h"
#include "plt_series/ConverterSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace plt {
namespace {

const mat::UnitConverterIntf_t& Kilometres()
{
    return *mat::UnitConverterTableImpl_t::Get().GetDistanceConverter(mat::DistUnitsTypes_t::Metric);
}

TEST(Series, KnowsItsExtremesUnlessItIsEmpty)
{
    const BasicSeries_t series{{3, -1, 8, 2}, L"%"};
    EXPECT_EQ(series.GetMinimum(), -1);
    EXPECT_EQ(series.GetMaximum(), 8);
    EXPECT_THROW(series.At(4), glo::Assert_t);
    EXPECT_THROW(BasicSeries_t{}.GetMinimum(), glo::Assert_t);
}

TEST(Series, ExtremesAreTheFirstValuesThatNoLaterOneBeats)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Wherever the gap lies after the first value, it is passed over.
    for (const Coordinates_t& values : {Coordinates_t{1, nan, 3}, Coordinates_t{5, 6, 7, 3, nan, 1}}) {
        const BasicSeries_t gapInside{values, L""};
        EXPECT_EQ(gapInside.GetMinimum(), 1);
        EXPECT_EQ(gapInside.GetMaximum(), values.size() == 3 ? 3 : 7);
    }
    // Nothing compares as beyond a value that is not a number, so a series that starts with one has it for both.
    const BasicSeries_t gapFirst{{nan, 1, 3}, L""};
    EXPECT_TRUE(std::isnan(gapFirst.GetMinimum()));
    EXPECT_TRUE(std::isnan(gapFirst.GetMaximum()));
}

TEST(Series, CopiesMovesAndThreadsFindTheSameExtremes)
{
    const BasicSeries_t original{{3, -1, 8, 2}, L"%"};
    // Copied before the extremes are first asked for, then asked from two threads at once.
    const BasicSeries_t copy = original;
    double copyMaximum = 0;
    std::thread asking{[&] { copyMaximum = copy.GetMaximum(); }};
    const double maximum = original.GetMaximum();
    asking.join();
    EXPECT_EQ(maximum, 8);
    EXPECT_EQ(copyMaximum, 8);
    EXPECT_EQ(copy.GetMinimum(), -1);

    BasicSeries_t moved = original;
    BasicSeries_t into = std::move(moved);
    EXPECT_EQ(into.GetMinimum(), -1);
    // What was moved from holds no values, and fails as an empty series does.
    // NOLINTBEGIN(bugprone-use-after-move)
    ASSERT_TRUE(moved.IsEmpty());
    EXPECT_THROW(moved.GetMinimum(), glo::Assert_t);
    EXPECT_THROW(moved.GetMaximum(), glo::Assert_t);
    // NOLINTEND(bugprone-use-after-move)

    // A series given new values over one whose extremes were found, as an axis that changes its unit.
    into = BasicSeries_t{{40, 50}, L"%"};
    EXPECT_EQ(into.GetMinimum(), 40);
    EXPECT_EQ(original.GetMinimum(), -1);
    moved = into;
    EXPECT_EQ(moved.GetMaximum(), 50);
}

TEST(BasicSeries, PrintsAnExtraDecimalOnlyWhereItTellsSomething)
{
    const BasicSeries_t series{{}, L" bpm", 1};
    EXPECT_EQ(series.FormatValue(2.25, true), L"2.25");
    EXPECT_EQ(series.FormatValue(2.5, true), L"2.5");
    EXPECT_EQ(series.FormatValue(2.27, false), L"2.3");
    EXPECT_EQ(series.FormatDifference(140, 142), L"2.0 bpm");
}

TEST(TimeSpanSeries, PrintsHoursMinutesAndSeconds)
{
    const TimeSpanSeries_t withHours{{}, L"", false};
    EXPECT_EQ(withHours.FormatValue(3725, true), L"1:02:05");
    EXPECT_EQ(withHours.FormatValue(59.6, true), L"0:01:00");
    EXPECT_EQ(withHours.FormatValue(90000, true), L"25:00:00");

    const TimeSpanSeries_t brief{{}, L"", true};
    EXPECT_EQ(brief.FormatValue(125, true), L"2:05");
    EXPECT_EQ(brief.FormatValue(3725, true), L"1:02:05");
}

TEST(ConverterSeries, ChoosesUnitAndPrecisionByItsLargestValue)
{
    const struct {
        double metres;
        const wchar_t* label;
        double shown;
        int precision;
    } cases[] = {{850, L"m", 850, 0}, {42195, L"km", 42.195, 1}, {150000, L"km", 150, 0}};
    for (const auto& c : cases) {
        const ConverterSeries_t series{{0, c.metres}, Kilometres()};
        EXPECT_EQ(series.GetUnitsLabel(), c.label);
        EXPECT_DOUBLE_EQ(series.GetMaximum(), c.shown);
        EXPECT_DOUBLE_EQ(series.FromDisplay(c.shown), c.metres);
        EXPECT_EQ(series.GetPrecision(), c.precision);
    }
}

TEST(ConverterSeries, WithoutAUnitItConvertsAsItsMinorUnitButPrintsNothing)
{
    const ConverterSeries_t series{{0, 500}, Kilometres(), UnitKind_t::None};
    EXPECT_DOUBLE_EQ(series.At(1).GetValue(), 500);
    EXPECT_DOUBLE_EQ(series.ToDisplay(500), 500);
    EXPECT_DOUBLE_EQ(series.FromDisplay(500), 500);
    // Where the minor unit is not the base one, feet for metres, the conversions are seen to take it.
    const auto& miles = *mat::UnitConverterTableImpl_t::Get().GetDistanceConverter(mat::DistUnitsTypes_t::Statute);
    const ConverterSeries_t feet{{0, 3.048}, miles, UnitKind_t::None};
    EXPECT_NEAR(feet.At(1).GetValue(), 10, 1e-9);
    EXPECT_NEAR(feet.ToDisplay(3.048), 10, 1e-9);
    EXPECT_NEAR(feet.FromDisplay(10), 3.048, 1e-9);
    EXPECT_THROW(series.GetUnitsLabel(), glo::Assert_t);
    EXPECT_THROW(series.FormatValue(1, false), glo::Assert_t);
    EXPECT_THROW(series.GetPrecision(), glo::Assert_t);
    EXPECT_THROW(ConverterSeries_t{}.ToDisplay(1), glo::Assert_t);
}

TEST(ConverterSeries, ValuesThatAreKeptAreCopiedWithTheirColoursAndLeftInBaseUnits)
{
    const Coordinates_t metres{{1500, 0xFF0000FF}, {-250}, {0.5, 7}};
    const std::uint32_t colours[] = {0xFF0000FF, 0, 7};
    const struct {
        UnitKind_t kind;
        double shown[3];
    } cases[] = {{UnitKind_t::Major, {1.5, -0.25, 0.0005}}, {UnitKind_t::Minor, {1500, -250, 0.5}}};
    for (const auto& each : cases) {
        const ConverterSeries_t copied{metres, Kilometres(), each.kind};
        const ConverterSeries_t moved{Coordinates_t{metres}, Kilometres(), each.kind};
        for (const ConverterSeries_t* series : {&copied, &moved}) {
            ASSERT_EQ(series->Size(), 3U);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_DOUBLE_EQ(series->At(i).GetValue(), each.shown[i]) << i;
                EXPECT_EQ(series->At(i).GetColour(), colours[i]) << i;
            }
        }
    }
    EXPECT_EQ(metres, (Coordinates_t{{1500, 0xFF0000FF}, {-250}, {0.5, 7}}));
}

TEST(Coordinates, APartCopiedOrAssignedKeepsEachValueWithItsColour)
{
    const Coordinates_t all{{1, 0xFF0000FF}, {2}, {3, 7}, {4}};
    const Coordinates_t part{all.begin() + 1, all.end()};
    EXPECT_EQ(part, (Coordinates_t{{2}, {3, 7}, {4}}));
    EXPECT_EQ(part[1].GetColour(), 7U);

    Coordinates_t assigned{{9, 5}};
    assigned.assign(all.begin(), all.begin() + 3);
    EXPECT_EQ(assigned, (Coordinates_t{{1, 0xFF0000FF}, {2}, {3, 7}}));
    // Of itself, too.
    assigned.assign(assigned.begin() + 2, assigned.end());
    EXPECT_EQ(assigned, (Coordinates_t{{3, 7}}));
    // Values without colours have none, whatever was there before.
    const Coordinates_t plain{{5}, {6}};
    assigned.assign(plain.begin(), plain.end());
    EXPECT_EQ(assigned[0].GetColour(), 0U);
    EXPECT_EQ(assigned, plain);
}

TEST(ConverterSeries, DifferenceTakesItsExtraDecimalFromTheDistanceItselfAndReadsInTheConvertersChoice)
{
    const ConverterSeries_t marathon{{0, 42195}, Kilometres()};
    const ConverterSeries_t long_{{0, 150000}, Kilometres()};
    EXPECT_EQ(marathon.FormatValue(10.25, true), L"10.25");
    EXPECT_EQ(marathon.FormatDifference(10.0, 10.3), L"300.0 m");
    EXPECT_EQ(long_.FormatDifference(10.0, 10.3), L"300 m");
    // The extra decimal is asked of the distance in metres: 350 m gains nothing from a second, 1500 m nothing from a
    // first (so 1.5 km reads with the series' none), 1000.4 m does.
    EXPECT_EQ(marathon.FormatDifference(10.0, 10.35), L"350.0 m");
    EXPECT_EQ(long_.FormatDifference(10.0, 11.5), L"2 km");
    EXPECT_EQ(long_.FormatDifference(0, 1.0004), L"1.0 km");
    EXPECT_THROW(ConverterSeries_t{}.FormatValue(1, false), glo::Assert_t);
}

} // namespace
} // namespace plt
