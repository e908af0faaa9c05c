#pragma once

#include "fdb/graph/GraphKind.h"
#include "glo/Optional.h"
#include "plt_series/ConverterDataType.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace fdb {

class ElevationSmoother_t;
class FitnessTrack_t;

/// Seconds per metre. Slower paces are plotted as this one, just under an hour for a mile.
inline constexpr double SlowestPace = 3599 / 1609.344;

/// The elapsed times at which the stretches of a track that cover distance begin and end. A beginning holds the
/// summed length of the earlier stretches, an end holds nothing.
using SegmentMap_t = std::map<double, glo::Optional_t<double>>;

struct Curve_t {
    plt::Coordinates_t x;
    /// Left empty over time for pace and speed, which show there the values that they have over distance.
    plt::Coordinates_t y;
    /// How many values the curve may come to hold, which it makes room for at its first.
    std::size_t expected = 0;
    /// Set when x is left empty as it would repeat the places of the readings, which TrackCurves_t holds.
    bool onReadingAxis = false;
    /// Set when no place is smaller than the one before it, so that the last is the farthest.
    bool rising = false;
    /// Set when x is left empty as it would repeat the places of that earlier curve.
    glo::Optional_t<GraphKind_t> placedAs;
    /// Over distance, where the first value was taken. The readings of an interval are placed at its end, so the
    /// first interval of a track holds its first value before the curve's first place.
    glo::Optional_t<double> firstTakenAt;

    /// Inline, as they come at every point of a track.
    [[gnu::always_inline]] void Add(double xValue, double yValue)
    {
        if (x.empty()) [[unlikely]] {
            x.reserve(expected);
            y.reserve(expected);
        }
        x.emplace_back(xValue);
        y.emplace_back(yValue);
    }
    /// The first value is also given to x = 0.
    [[gnu::always_inline]] void AddFromOrigin(double xValue, double yValue)
    {
        if (x.empty()) [[unlikely]]
            Add(0, yValue);
        Add(xValue, yValue);
    }
    /// The same for a curve that is placed as another.
    [[gnu::always_inline]] void AddValueFromOrigin(double yValue)
    {
        if (y.empty()) [[unlikely]] {
            y.reserve(expected);
            y.emplace_back(yValue);
        }
        y.emplace_back(yValue);
    }
    /// The same for a curve whose values are those of the curve over distance, which keeps its places alone.
    [[gnu::always_inline]] void AddPlaceFromOrigin(double xValue)
    {
        if (x.empty()) [[unlikely]] {
            x.reserve(expected);
            x.emplace_back(0);
        }
        x.emplace_back(xValue);
    }
    /// Two places or two values: over time, pace keeps its places alone, and speed neither.
    bool IsLine() const { return std::max(x.size(), y.size()) >= 2; }
};

/// The curves of a track in base units: metres, seconds, metres per second and seconds per metre.
struct TrackCurves_t {
    PerGraph_t<Curve_t> byDistance;
    PerGraph_t<Curve_t> byTime;
    SegmentMap_t segmentMap;
    double totalDistance = 0;
    /// Where the points lie that have any reading: heart rate, cadence, power or altitude. Most points have all.
    /// Neither falls, as no place of a track does.
    plt::Coordinates_t readingDistances;
    plt::Coordinates_t readingTimes;
};

/// All curves but grade and split pace, in one pass. Heart rate in percent needs a maximum.
TrackCurves_t TraceTrack(const FitnessTrack_t& track, glo::Optional_t<std::uint8_t> maximumHeartRate);

/// The grade in percent, each over the last 20 to 30 metres of the smoothed profile.
Curve_t TraceGrade(const ElevationSmoother_t& profile);

/// Adds the split pace: a level step for each `splitLength` metres, and one for the rest.
void AddSplitPace(TrackCurves_t& curves, double splitLength);

/// From -100 to 100; 0 over no distance.
double GradePercent(double startElevation, double endElevation, double distance);

} // namespace fdb
