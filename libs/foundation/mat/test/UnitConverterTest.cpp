/*
 * Tests the unit converters that the tables hand out for distance, speed, pace, elevation and
 * other quantities. A converter goes between a base unit, such as the metre, and a major and a
 * minor unit, such as km and m, and picks one of the two by a threshold when it formats. The tests
 * cover text in both directions, the conversion of whole series, and the factors in the table
 * rows. Number text follows Qt's default locale, which the whole process shares, so the test that
 * changes it puts it back; the others expect a decimal point.
 */
#include "glo/Exception.h"
#include "mat/UnitConverterTable.h"

#include <QLocale>

#include <gmock/gmock.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace mat {
namespace {

using ::testing::ElementsAre;
using enum DistUnitsTypes_t;

const UnitConverterTableImpl_t& Tables()
{
    return UnitConverterTableImpl_t::Get();
}

// Returns the text carried by the exception when parsing fails, and an empty string when it
// succeeds. Other exceptions pass through and fail the test.
std::wstring ComplaintAbout(const std::wstring& text)
{
    try {
        Tables().GetDistanceConverter(Metric)->ParseMajor(text);
    } catch (const glo::InvalidInput_t& error) {
        return error.GetInput();
    }
    return {};
}

TEST(UnitConverter, ShowsAndReadsNumbersInTheLocalesFormAndWritesExportsWithThePoint)
{
    const QLocale before;
    QLocale::setDefault(QLocale{QLocale::German, QLocale::Germany});
    // The same converter is used under both locales, which shows that the locale is looked up at
    // each call and not when the converter is obtained.
    const UnitConverterIntf_t& metric = *Tables().GetDistanceConverter(Metric);
    EXPECT_EQ(metric.FormatWithUnits(5500), L"5,5 km");
    EXPECT_EQ(metric.FormatWithSymbols(5500), "5.5 km");
    EXPECT_DOUBLE_EQ(metric.ParseMajor(L"12,5"), 12500);
    // The point is read as a decimal sign even where the locale writes a comma. The reverse does
    // not hold: under the restored locale the comma is refused.
    EXPECT_DOUBLE_EQ(metric.ParseMajor(L"12.5"), 12500);
    QLocale::setDefault(before);
    EXPECT_EQ(metric.FormatWithUnits(5500), L"5.5 km");
    EXPECT_THROW(metric.ParseMajor(L"12,5"), glo::InvalidInput_t);
}

// The statute rows change from feet to miles between 100 and 170 m, and 170 m is 0.106 mi, shown
// as 0.1. The sign plays no part, so -2500 m is shown in km. One decimal is kept at 99.4 km but
// dropped at 99.6 km, which then rounds to 100.
TEST(UnitConverter, ChoosesUnitAndDecimalsByMagnitude)
{
    const struct {
        DistUnitsTypes_t units;
        double meters;
        const wchar_t* text;
    } cases[] = {{Statute, 100, L"328 ft"},
                 {Statute, 170, L"0.1 mi"},
                 {Statute, 5000, L"3.1 mi"},
                 {Statute, 500000, L"311 mi"},
                 {Metric, 0, L"0 m"},
                 {Metric, 999, L"999 m"},
                 {Metric, 1000, L"1.0 km"},
                 {Metric, -2500, L"-2.5 km"},
                 {Metric, 99400, L"99.4 km"},
                 {Metric, 99600, L"100 km"},
                 {NauticalMeters, 185, L"185 m"},
                 {NauticalFeet, 1852, L"1.0 nm"}};
    for (const auto& [units, meters, text] : cases)
        EXPECT_EQ(Tables().GetDistanceConverter(units)->FormatWithUnits(meters), text);
    // The short distance table keeps feet up to 1000 ft, or 304.8 m, so the same 170 m stays in
    // feet here.
    EXPECT_EQ(GetShortDistanceTable().at(Statute)->FormatWithUnits(170), L"558 ft");
}

TEST(UnitConverter, DecimalsCountOnlyInFixedNotation)
{
    const auto& distance = *Tables().GetDistanceConverter(Metric);
    // FormatMajorValue takes a number that is already in the major unit, while FormatWithSymbols
    // takes metres and converts them. The flag asks for fixed notation; without it the count of 3
    // is ignored and six significant digits are the limit.
    EXPECT_EQ(distance.FormatMajorValue(1, true, 3), L"1.000");
    EXPECT_EQ(distance.FormatMajorValue(1, false, 3), L"1");
    EXPECT_EQ(distance.FormatMinor(1.23456789, false), L"1.23457");
    // A negative count of decimals is no count at all: the number gets the six of a stream's default precision.
    EXPECT_EQ(distance.FormatMajorValue(1.5, true, -1), L"1.500000");
    EXPECT_EQ(distance.FormatWithSymbols(1500, true, -2), "1.500000 km");
}

TEST(UnitConverter, HugeAndUndefinedValuesGetNoDecimal)
{
    using Limits_t = std::numeric_limits<double>;
    // The first value is 2^32, just past what 32 bits can hold, and a NaN fails every ordered
    // comparison. The answer must still be a plain no.
    for (const double value : {4294967296.0, -1e300, Limits_t::infinity(), Limits_t::quiet_NaN()})
        EXPECT_FALSE(Tables().GetDistanceConverter(Metric)->NeedsOneDecimal(value)) << value;
}

TEST(UnitConverter, ExportsUseSymbolsInPlaceOfLabels)
{
    EXPECT_EQ(Tables().GetSpeedConverter(Metric)->FormatWithUnits(10), L"36 km/h");
    EXPECT_EQ(Tables().GetSpeedConverter(Metric)->FormatWithSymbols(10), "36 kph");
    // Temperature needs an offset as well as a factor: 100 degrees Celsius times 1.8 plus 32 is
    // 212.
    EXPECT_EQ(GetTemperatureTable().at(TemperatureUnits_t::Fahrenheit)->FormatWithUnits(100), L"212 °F");
}

TEST(UnitConverter, ParsesANumberWithNothingAfterIt)
{
    EXPECT_EQ(Tables().GetDistanceConverter(Metric)->ParseMajor(L" 12"), 12000);
    EXPECT_DOUBLE_EQ(Tables().GetDistanceConverter(Statute)->ParseMinor(L"+10.0"), 3.048);
    EXPECT_EQ(GetTemperatureTable().at(TemperatureUnits_t::Fahrenheit)->ParseMajor(L"32"), 0);
    // Each text starts with a complete number, 1e5 and 2E-3 included, so the complaint is about
    // the rest. Blanks are accepted before a number but not after it.
    for (const auto* text : {L"12 ", L"12km", L"1,5", L"1e5e", L"2E-3E"})
        EXPECT_EQ(ComplaintAbout(text), L"Extra characters follow number.");
    // An exponent without its digits leaves no number, as a stream reads it, rather than one with letters after it.
    for (const auto* text : {L"", L"km", L"nan", L"1e999", L"1e", L"2.5E+", L"3e-x"})
        EXPECT_EQ(ComplaintAbout(text), L"Not a number.");
    // Too small for a double is zero, as a stream reads it; only too large is no number.
    const std::wstring tiny = L"0." + std::wstring(400, L'0') + L"1";
    // The last exponent does not even fit in 64 bits, and must still count as too small rather
    // than as an error.
    for (const std::wstring& text : {std::wstring{L"1e-400"}, tiny, std::wstring{L"-7e-99999999999999999999"}})
        EXPECT_EQ(Tables().GetDistanceConverter(Metric)->ParseMajor(text), 0) << text;
}

// One unit serves the whole series. Unlike formatting, the choice heeds the sign and needs a value
// strictly above 1000 m: neither -5000 nor 1000 is, so the second series stays in metres. The
// output vector is replaced at each call, not extended.
TEST(UnitConverter, ASeriesTakesTheMajorUnitOnlyAboveTheThreshold)
{
    const auto& distance = *Tables().GetDistanceConverter(Metric);
    std::vector<double> converted;
    EXPECT_TRUE(distance.ConvertSeries({100, 1500}, converted));
    EXPECT_THAT(converted, ElementsAre(0.1, 1.5));
    EXPECT_FALSE(distance.ConvertSeries({-5000, 1000}, converted));
    EXPECT_THAT(converted, ElementsAre(-5000, 1000));
    EXPECT_THROW(distance.ConvertSeries({}, converted), glo::Assert_t);
}

TEST(UnitConverter, ConvertsASeriesInPlaceOrIntoACopyToTheValuesThatItGivesOneByOne)
{
    const std::vector<double> base{0, -3.5, 0.1, 1609.344, 1e300, std::numeric_limits<double>::quiet_NaN()};
    for (const UnitConverterIntf_t* converter :
         {Tables().GetDistanceConverter(Statute), Tables().GetPaceConverter(Metric),
          Tables().GetElevationConverter(ElevationUnits_t::Feet)}) {
        std::vector<double> major = base;
        std::vector<double> minor = base;
        converter->BaseToMajorInPlace(major);
        converter->BaseToMinorInPlace(minor);
        std::vector<double> majorCopy(base.size());
        std::vector<double> minorCopy(base.size());
        converter->BaseToMajorInto(base, majorCopy);
        converter->BaseToMinorInto(base, minorCopy);
        for (std::size_t i = 0; i < base.size(); ++i) {
            // The bits are compared because a NaN never equals itself, and so that a difference in
            // the last digit or in the sign of a zero shows.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(major[i]),
                      std::bit_cast<std::uint64_t>(converter->BaseToMajor(base[i])));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(minor[i]),
                      std::bit_cast<std::uint64_t>(converter->BaseToMinor(base[i])));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(majorCopy[i]), std::bit_cast<std::uint64_t>(major[i]));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(minorCopy[i]), std::bit_cast<std::uint64_t>(minor[i]));
        }
    }
}

TEST(UnitConverterTable, RowsKeepTheirFactorsThresholdsAndShares)
{
    // Comparing pointers shows that both nautical settings share one converter.
    EXPECT_EQ(Tables().GetSpeedConverter(NauticalFeet), Tables().GetSpeedConverter(NauticalMeters));
    EXPECT_EQ(Tables().GetSpeedConverter(Metric)->GetMajorUnitLabel(), L"km/h");
    EXPECT_EQ(Tables().GetSpeedConverter(Metric)->GetMajorUnitSymbol(), "kph");
    // EXPECT_EQ compares doubles exactly, whereas EXPECT_DOUBLE_EQ lets them differ by a few units
    // in the last place.
    EXPECT_EQ(Tables().GetDepthConverter(DepthUnits_t::Fathoms)->BaseToMajor(1.8288000000000002), 1.0);
    EXPECT_EQ(Tables().GetElevationConverter(ElevationUnits_t::Feet)->FormatWithUnits(100), L"328 ft");
    EXPECT_EQ(Tables().GetElevationConverter(ElevationUnits_t::Feet)->FormatWithUnits(1), L"3 ft");
    EXPECT_DOUBLE_EQ(GetShortDistanceTable().at(Statute)->GetThreshold(), 304.8);
    // The threshold is a million square feet, each 0.09290304 square metres.
    EXPECT_DOUBLE_EQ(GetAreaTable().at(AreaUnits_t::Statute)->GetThreshold(), 92903.04000000001);
    EXPECT_EQ(GetFuelFlowTable().at(LiquidVolumeUnits_t::ImperialGallons)->GetMajorUnitLabel(), L"gph");
    EXPECT_DOUBLE_EQ(GetLiquidVolumeTable().at(LiquidVolumeUnits_t::ImperialGallons)->MajorToBase(1), 4.54609);
    EXPECT_DOUBLE_EQ(Tables().GetWeightConverter(WeightUnitsTypes_t::Pounds)->MajorToBase(1), 0.45359237);
}

TEST(UnitConverterTable, NauticalSettingsHaveAPace)
{
    EXPECT_EQ(Tables().GetPaceConverter(NauticalFeet), Tables().GetPaceConverter(Statute));
    EXPECT_DOUBLE_EQ(Tables().GetPaceConverter(NauticalMeters)->BaseToMajor(0.3), 300);
    // A value without a row raises an exception instead of giving a null pointer, which callers do
    // not expect.
    EXPECT_THROW(Tables().GetPaceConverter(static_cast<DistUnitsTypes_t>(4)), glo::Assert_t);
}

} // namespace
} // namespace mat
