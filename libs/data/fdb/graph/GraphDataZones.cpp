#include "fdb/graph/GraphData.h"
#include "fdb/graph/Strings.h"
#include "glo/Assert.h"
#include "glo/TimeSpan.h"
#include "mat/Units.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

namespace fdb {
namespace {

using Bands_t = std::vector<plt::ZoneBand_t>;

/// For the bands in percent of an athlete who has not entered one.
constexpr std::uint8_t AssumedMaximumHeartRate = 185;

template <class Zone>
std::wstring DescribeZone(std::size_t number, const Zone&)
{
    return std::to_wstring(number);
}

std::wstring DescribeZone(std::size_t number, const SpeedZone_t& zone)
{
    return std::to_wstring(number) + (zone.name.empty() ? L"" : L" - " + zone.name);
}

template <class Zones, class ToShown = std::identity>
Bands_t MakeBands(const Zones& zoneSet, const win::String_t& label, ToShown toShown = {})
{
    if (!zoneSet.IsComplete())
        return {};

    const auto zones = zoneSet.GetZones();
    const win::ResourceString_t pattern{label};
    Bands_t bands;
    for (std::size_t i = 0; i < Zones::ZoneCount; ++i) {
        const double low = zones[i].low;
        const double high = zones[i].high;
        bands.push_back({toShown(low), toShown(high), pattern.Format(DescribeZone(i + 1, zones[i]))});
    }
    return bands;
}

double ToShownSpeed(double speed)
{
    return mat::Units_t::Get().GetSpeedConverter()->BaseToMajor(speed);
}

/// The first zone begins at a standstill, whose pace has no end: its band reaches up to the slowest pace shown.
double ToShownPace(double speed)
{
    return mat::Units_t::Get().GetPaceConverter()->BaseToMajor(speed > 0 ? 1 / speed : SlowestPace);
}

Bands_t MakePercentBands(const UserProfileActivity_t& settings)
{
    // A maximum of 0 is none entered: bands divided by it would have no bounds.
    const std::uint8_t entered = settings.maximumHeartRate.GetOr(0);
    const double maximum = entered != 0 ? entered : AssumedMaximumHeartRate;
    return MakeBands(settings.heartRateZones, strings::HeartRatePercentBand,
                     [maximum](double heartRate) { return heartRate * 100 / maximum; });
}

bool Meets(const plt::ZoneBand_t& band, double lowest, double highest)
{
    return !(highest < band.low || lowest > band.high);
}

/// How much of a line that goes `width` along the axis, between the values `lowest` and `highest`, lies in the band,
/// which it meets.
double ShareInZone(const plt::ZoneBand_t& band, double width, double lowest, double highest, bool holdsHigh)
{
    // Only a line that stays on one value can spend time on a bound; it counts in the band that begins there. Zones
    // adjoin, so a bound is the high end of one band and the low end of the next: a line on it, counted in both,
    // would make the zones' totals add up to more than the activity lasted.
    if (lowest == highest)
        return lowest < band.high || holdsHigh ? width : 0;
    return width * (std::min(highest, band.high) - std::max(lowest, band.low)) / (highest - lowest);
}

/// Finds the bands that the lines of a row meet. Zones are entered as bands whose bounds rise from one to the next,
/// and those that a line meets then follow one another, near the ones that the line before met: the search starts
/// there. Other bands, and lines without a value, are tried band by band.
class BandFinder_t {
public:
    explicit BandFinder_t(const Bands_t& bands)
        : bands_{bands}, rising_{std::ranges::adjacent_find(bands, [](const auto& band, const auto& next) {
                                     return !(band.low <= next.low && band.high <= next.high);
                                 }) == bands.end()}
    {
    }

    /// Calls `visit` with the index of each band that a line between the two values meets, the lowest index first.
    void ForEachMet(double lowest, double highest, auto visit)
    {
        if (!rising_ || std::isnan(lowest) || std::isnan(highest)) {
            for (std::size_t band = 0; band < bands_.size(); ++band) {
                if (Meets(bands_[band], lowest, highest))
                    visit(band);
            }
            return;
        }
        // The first band that ends at or above the lowest value, and the first after those that begin at or below
        // the highest.
        while (first_ > 0 && bands_[first_ - 1].high >= lowest)
            --first_;
        while (first_ < bands_.size() && bands_[first_].high < lowest)
            ++first_;
        while (end_ < bands_.size() && bands_[end_].low <= highest)
            ++end_;
        while (end_ > 0 && bands_[end_ - 1].low > highest)
            --end_;
        for (std::size_t band = first_; band < end_; ++band)
            visit(band);
    }

private:
    const Bands_t& bands_;
    bool rising_;
    std::size_t first_ = 0;
    std::size_t end_ = 0;
};

/// For each band, how much of the axis the line spends in it: in one pass over the values as they are held, as a long
/// track is read from memory. The line's first value also holds from `start`, where it was taken, to its first place.
std::vector<double> SumLengthsInZones(const Bands_t& bands, const plt::Series_t& axis, const plt::Series_t& values,
                                      glo::Optional_t<double> start)
{
    const std::span<const double> x = axis.GetCoordinates().GetValues();
    const std::span<const double> y = values.GetCoordinates().GetValues();
    glo::Assert(x.size() == y.size());
    std::vector<double> sums(bands.size());
    if (start && *start < x[0]) {
        for (std::size_t band = 0; band < bands.size(); ++band)
            sums[band] += LengthInZone(bands[band], *start, y[0], x[0], y[0], band + 1 == bands.size());
    }
    BandFinder_t finder{bands};
    // Most lines of a reading stay on one value, as the next line often does: the one band that gains from a line
    // on that value is kept for the next, and the others gain nothing, so the sums are the same. That band's sum is
    // kept at hand meanwhile, so that each line waits for the addition before it alone, not for memory as well.
    bool onLevel = false;
    double levelValue = 0;
    std::size_t levelBand = 0;
    double levelSum = 0;
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        if (x[i] >= x[i + 1])
            continue;
        const double width = x[i + 1] - x[i];
        if (onLevel && y[i] == levelValue && y[i + 1] == levelValue) {
            levelSum += width;
            continue;
        }
        if (onLevel)
            sums[levelBand] = levelSum;
        const auto [lowest, highest] = std::minmax(y[i], y[i + 1]);
        std::size_t gaining = 0;
        std::size_t lastGaining = 0;
        // The bands that the line does not meet gain nothing.
        finder.ForEachMet(lowest, highest, [&](std::size_t band) {
            const double share = ShareInZone(bands[band], width, lowest, highest, band + 1 == bands.size());
            sums[band] += share;
            if (share != 0) {
                ++gaining;
                lastGaining = band;
            }
        });
        if (lowest == highest && gaining == 1) {
            onLevel = true;
            levelValue = lowest;
            levelBand = lastGaining;
        }
        if (onLevel)
            levelSum = sums[levelBand];
    }
    if (onLevel)
        sums[levelBand] = levelSum;
    return sums;
}

/// The totals in whole steps, each rounded down or up so that together they make the rounded sum, as a reader who
/// adds up the rows expects: the largest remainders are rounded up. A total of 0 stays 0.
std::vector<double> RoundKeepingTheSum(const std::vector<double>& totals, double step)
{
    std::vector<double> rounded(totals.size());
    std::vector<std::pair<double, std::size_t>> remainders;
    double sum = 0;
    double roundedSum = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const double steps = std::max(totals[i], 0.0) / step;
        rounded[i] = std::floor(steps);
        sum += steps;
        roundedSum += rounded[i];
        if (steps > rounded[i])
            remainders.emplace_back(steps - rounded[i], i);
    }
    std::ranges::sort(remainders, std::greater{});
    const auto missing = static_cast<std::size_t>(std::max(0.0, std::round(sum) - roundedSum));
    for (std::size_t i = 0; i < std::min(missing, remainders.size()); ++i)
        rounded[remainders[i].second] += 1;
    for (double& total : rounded)
        total *= step;
    return rounded;
}

/// A zone that the line never entered is left blank, which tells it apart from one entered for less than the half
/// second that rounds to "0:00".
std::vector<std::wstring> FormatTotals(const plt::TimeSpanSeries_t&, const std::vector<double>& seconds)
{
    using Span_t = glo::TimeSpan_t;
    constexpr double Second = 1;
    const std::vector<double> rounded = RoundKeepingTheSum(seconds, Second);
    std::vector<std::wstring> totals;
    for (std::size_t zone = 0; zone < seconds.size(); ++zone) {
        totals.push_back(seconds[zone] <= 0
                             ? std::wstring{}
                             : Span_t{rounded[zone]}.Format(Span_t::Days_t::IntoHours, Span_t::Precision_t::Seconds,
                                                            Span_t::ZeroHours_t::Omit));
    }
    return totals;
}

/// One unit for the whole row: the larger one when the longest total reaches it, so that the zones compare at a
/// glance.
std::vector<std::wstring> FormatTotals(const plt::ConverterSeries_t& axis, const std::vector<double>& distances)
{
    constexpr int MajorDecimals = 2;
    constexpr double MajorStep = 0.01;
    constexpr double MinorStep = 1;
    const mat::UnitConverterIntf_t& converter = *axis.GetConverter();
    double longest = 0;
    for (const double sum : distances)
        longest = std::max(longest, axis.FromDisplay(sum));
    const bool major = converter.IsAboveThreshold(longest);
    std::vector<double> shown;
    for (const double sum : distances) {
        const double base = axis.FromDisplay(sum);
        shown.push_back(major ? converter.BaseToMajor(base) : converter.BaseToMinor(base));
    }
    shown = RoundKeepingTheSum(shown, major ? MajorStep : MinorStep);
    std::vector<std::wstring> totals;
    for (std::size_t zone = 0; zone < distances.size(); ++zone) {
        if (distances[zone] <= 0)
            totals.emplace_back();
        else if (major)
            totals.push_back(converter.FormatMajorValue(shown[zone], true, MajorDecimals) + L' ' +
                             converter.GetMajorUnitLabel());
        else
            totals.push_back(converter.FormatMinorValue(shown[zone], true, 0) + L' ' + converter.GetMinorUnitLabel());
    }
    return totals;
}

std::vector<std::wstring> MakeTotals(const Bands_t& bands, const auto& axis, const plt::Series_t& values,
                                     glo::Optional_t<double> start = {})
{
    if (values.IsEmpty())
        return {};
    return FormatTotals(axis, SumLengthsInZones(bands, axis, values, start));
}

/// "Heart Rate (bpm) Zone 2: 121 - 141" and "Speed Zone 2 - Easy: 18.0 - 24.0 km/h", a line each, for every zone.
std::vector<std::wstring> DescribeRanges(const Bands_t& heartRate, const Bands_t& speed)
{
    const mat::UnitConverterIntf_t& speedUnits = *mat::Units_t::Get().GetSpeedConverter();
    std::vector<std::wstring> ranges(std::max(heartRate.size(), speed.size()));
    for (std::size_t zone = 0; zone < heartRate.size(); ++zone) {
        const plt::ZoneBand_t& band = heartRate[zone];
        ranges[zone] = band.label + L": " + std::to_wstring(std::lround(band.low)) + L" - " +
                       std::to_wstring(std::lround(band.high));
    }
    for (std::size_t zone = 0; zone < speed.size(); ++zone) {
        const plt::ZoneBand_t& band = speed[zone];
        ranges[zone] += (ranges[zone].empty() ? L"" : L"\n") + band.label + L": " +
                        speedUnits.FormatMajorValue(band.low, true, 1) + L" - " +
                        speedUnits.FormatMajorValue(band.high, true, 1) + L' ' + speedUnits.GetMajorUnitLabel();
    }
    return ranges;
}

} // namespace

double LengthInZone(const plt::ZoneBand_t& band, double x0, double y0, double x1, double y1, bool holdsHigh)
{
    const auto [lowest, highest] = std::minmax(y0, y1);
    if (x0 >= x1 || !Meets(band, lowest, highest))
        return 0;
    return ShareInZone(band, x1 - x0, lowest, highest, holdsHigh);
}

std::vector<plt::ZoneBand_t> GraphData_t::GetZones(const std::wstring& graphName) const
{
    const auto kind = FindGraphKind(graphName);
    return kind ? GetZones(*kind) : Bands_t{};
}

std::vector<plt::ZoneBand_t> GraphData_t::GetZones(GraphKind_t kind) const
{
    const UserProfileActivity_t* settings = FindSportSettings();
    if (!settings)
        return {};

    switch (kind) {
    case GraphKind_t::Pace:
    case GraphKind_t::SplitPace:
        return MakeBands(settings->speedZones, strings::PaceBand, ToShownPace);
    case GraphKind_t::Speed:
        return MakeBands(settings->speedZones, strings::SpeedBand, ToShownSpeed);
    case GraphKind_t::HeartRate:
        return MakeBands(settings->heartRateZones, strings::HeartRateBand);
    case GraphKind_t::HeartRatePercent:
        return MakePercentBands(*settings);
    case GraphKind_t::Power:
        return settings->powerData ? MakeBands(settings->powerData->zones, strings::PowerBand) : Bands_t{};
    default:
        return {};
    }
}

void GraphData_t::ComputeZoneTotals()
{
    const Graph_t& heartRate = graphs_[GraphKind_t::HeartRate];
    const Bands_t heartRateBands = GetZones(GraphKind_t::HeartRate);
    const Graph_t& speed = graphs_[GraphKind_t::Speed];
    const Bands_t speedBands = GetZones(GraphKind_t::Speed);
    glo::Optional_t<double> heartRateStart;
    if (heartRate.firstTakenAt && !heartRate.distanceAxis->series.IsEmpty())
        heartRateStart = heartRate.distanceAxis->series.ToDisplay(*heartRate.firstTakenAt);
    zoneTotals_ = {
        .heartRateTime = MakeTotals(heartRateBands, *heartRate.timeAxis, *heartRate.valuesByTime),
        .heartRateDistance =
            MakeTotals(heartRateBands, heartRate.distanceAxis->series, *heartRate.valuesByDistance, heartRateStart),
        .speedTime = MakeTotals(speedBands, *speed.timeAxis, *speed.valuesByTime),
        .speedDistance = MakeTotals(speedBands, speed.distanceAxis->series, *speed.valuesByDistance),
        .zoneRanges = DescribeRanges(heartRateBands, speedBands),
    };
}

} // namespace fdb
