#include "fdb/graph/TrackCurves.h"

#include "fdb/track/ElevationSmoother.h"
#include "fdb/track/FitnessTrack.h"
#include "glo/Assert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace fdb {
namespace {

/// A grade is taken once the window is longer than the first, which then shrinks to the second. Metres.
constexpr double FullGradeWindow = 30;
constexpr double ShrunkGradeWindow = 21;
constexpr double SteepestGrade = 100;

constexpr std::array ReadingKinds{GraphKind_t::HeartRate, GraphKind_t::HeartRatePercent, GraphKind_t::Cadence,
                                  GraphKind_t::Power, GraphKind_t::Elevation};

/// Keeps the end of a split apart from the start of the next.
constexpr double SplitGap = 0.0001;
/// Only a damaged track is longer, and it gets no splits.
constexpr double MaxSplitCount = 100'000;

double SecondsBetween(glo::Time_t from, glo::Time_t to)
{
    return (to - from).GetSeconds();
}

/// The distance covered so far. It follows the recorded distances where there are any, and never falls.
class Odometer_t {
public:
    double Get() const { return distance_; }

    /// At the first point of a segment that has a distance or a position.
    void Start(const TimedPoint_t& at)
    {
        if (!baseline_ && at.point.distance)
            baseline_ = Baseline_t{at.time, *at.point.distance, distance_};
    }

    /// `step` is the way from the previous point that has a distance or a position.
    void Advance(const TimedPoint_t& to, double step)
    {
        if (to.point.distance && baseline_)
            FollowRecording(to.time, *to.point.distance);
        else
            distance_ += step;
        distance_ = Reach(distance_);
        Start(to);
    }

    /// Makes `distance` the least that later steps end at, and returns that least.
    double Reach(double distance) { return farthest_ = std::max(farthest_, distance); }

private:
    /// The first recorded distance, which need not be 0, and the way covered before it. It is taken at the first
    /// point that has one, not at the end of the first interval: the way up to the second such point would else be
    /// lost from every distance after it, and points that had only positions before would see the total fall back.
    struct Baseline_t {
        glo::Time_t time;
        float recorded;
        double covered;
    };

    void FollowRecording(glo::Time_t time, float recorded)
    {
        const double seconds = SecondsBetween(baseline_->time, time);
        const double way = recorded - baseline_->recorded;
        if (seconds > 0 && way / seconds < MaxPlausibleSpeed)
            distance_ = baseline_->covered + way;
    }

    double distance_ = 0;
    double farthest_ = 0;
    glo::Optional_t<Baseline_t> baseline_;
};

class Tracer_t {
public:
    Tracer_t(glo::Optional_t<std::uint8_t> maximumHeartRate, std::size_t pointCount)
        : maximumHeartRate_(maximumHeartRate.GetOr(0))
    {
        if (maximumHeartRate_ != 0) {
            for (std::size_t heartRate = 0; heartRate < heartRatePercents_.size(); ++heartRate)
                heartRatePercents_[heartRate] = static_cast<int>(heartRate) * 100.0 / maximumHeartRate_;
        }
        // Each reading lands once over time; over distance the points that end an interval start the next as well.
        for (Curve_t& curve : curves_.byTime)
            curve.expected = pointCount + 1;
        for (Curve_t& curve : curves_.byDistance)
            curve.expected = 2 * pointCount + 1;
        curves_.byDistance[GraphKind_t::Pace].expected = curves_.byDistance[GraphKind_t::Speed].expected =
            pointCount + 1;
        // The distance covered and the elapsed time never fall.
        for (const GraphKind_t kind : ReadingKinds)
            curves_.byDistance[kind].rising = curves_.byTime[kind].rising = true;
        curves_.byDistance[GraphKind_t::Pace].rising = curves_.byTime[GraphKind_t::Pace].rising = true;
        // Speed comes at each place of pace.
        curves_.byDistance[GraphKind_t::Speed].placedAs = curves_.byTime[GraphKind_t::Speed].placedAs =
            GraphKind_t::Pace;
    }

    void AddSegment(const TrackSegment_t& segment)
    {
        const auto elapsedAt = [before = elapsed_, start = segment.GetFirst().time](Point_t point) {
            return before + SecondsBetween(start, point->time);
        };

        glo::Optional_t<Point_t> firstPlaced;
        Point_t lastPlaced;
        // The readings that a point has are told once, though the point comes to the curves over distance as the end
        // of one interval and as the start of the next.
        unsigned lastPlacedReadings = 0;
        for (auto point = segment.begin(); point != segment.end(); ++point) {
            elapsed_ = elapsedAt(point);
            const unsigned readings = ReadingsOf(point->point);
            AddReadings(curves_.byTime, curves_.readingTimes, alignedByTime_, elapsed_, point->point, readings);
            if (!point->point.HasDistanceOrPosition())
                continue;
            if (firstPlaced) {
                AddInterval(lastPlaced, lastPlacedReadings, point, readings);
            } else {
                firstPlaced = point;
                odometer_.Start(*point);
            }
            lastPlaced = point;
            lastPlacedReadings = readings;
        }
        if (firstPlaced && *firstPlaced != lastPlaced)
            AddStretch(elapsedAt(*firstPlaced), elapsedAt(lastPlaced));
    }

    TrackCurves_t Finish()
    {
        curves_.totalDistance = odometer_.Get();
        if (curves_.totalDistance <= 0) {
            curves_.byDistance = {};
            curves_.readingDistances.clear();
            curves_.byTime[GraphKind_t::Pace] = curves_.byTime[GraphKind_t::Speed] = {};
        }
        PlaceReadings(curves_.byDistance, curves_.readingDistances);
        PlaceReadings(curves_.byTime, curves_.readingTimes);
        return std::move(curves_);
    }

private:
    using Point_t = TrackSegment_t::const_iterator;

    /// `axis` collects the places of the points with readings. A curve leaves its x empty while it has a value at
    /// each of them, and takes a copy of the places it had once it misses one. `takenAt` is where the point lies,
    /// for the point that begins an interval, which is placed at the interval's end. `aligned` holds the kinds of
    /// reading (Bit) whose curves are on the axis with a value at each of its places; `readings` those that the point
    /// has (ReadingsOf).
    [[gnu::always_inline]] void AddReadings(PerGraph_t<Curve_t>& curves, plt::Coordinates_t& axis, unsigned& aligned,
                                            double x, const TrackPoint_t& point, unsigned readings,
                                            glo::Optional_t<double> takenAt = {}) const
    {
        if (readings == 0)
            return;
        // Most points have the readings that all points before them had: each curve then only takes its value, and
        // stays on the axis. Each point comes here three times, so this spares most of the work of a long track,
        // and it is compiled into its callers; the rest is not.
        if (readings == aligned) [[likely]] {
            axis.emplace_back(x);
            ForEachReading(point, readings, [&](GraphKind_t kind, double y) { curves[kind].y.emplace_back(y); });
            return;
        }
        AddOtherReadings(curves, axis, aligned, x, point, readings, takenAt);
    }

    [[gnu::noinline]] void AddOtherReadings(PerGraph_t<Curve_t>& curves, plt::Coordinates_t& axis, unsigned& aligned,
                                            double x, const TrackPoint_t& point, unsigned readings,
                                            glo::Optional_t<double> takenAt) const
    {
        if (axis.empty())
            axis.reserve(curves[GraphKind_t::HeartRate].expected);
        axis.emplace_back(x);
        ForEachReading(point, readings, [&](GraphKind_t kind, double y) {
            Curve_t& curve = curves[kind];
            if (curve.y.empty() && takenAt)
                curve.firstTakenAt = takenAt;
            if (curve.x.empty() && curve.y.size() + 1 == axis.size()) {
                if (curve.y.empty())
                    curve.y.reserve(curve.expected);
                curve.y.emplace_back(y);
                return;
            }
            if (curve.x.empty()) {
                curve.x.reserve(curve.expected);
                curve.x.assign(axis.begin(), axis.begin() + static_cast<std::ptrdiff_t>(curve.y.size()));
            }
            curve.Add(x, y);
        });
        aligned = 0;
        for (std::size_t i = 0; i < ReadingKinds.size(); ++i) {
            const Curve_t& curve = curves[ReadingKinds[i]];
            if (curve.x.empty() && curve.y.size() == axis.size())
                aligned |= Bit(i);
        }
    }

    static constexpr unsigned Bit(std::size_t readingKind) { return 1U << readingKind; }

    /// The kinds of reading that the point has, as the bits of their places in ReadingKinds.
    unsigned ReadingsOf(const TrackPoint_t& point) const
    {
        unsigned readings = 0;
        if (point.heartRate)
            readings |= maximumHeartRate_ != 0 ? Bit(0) | Bit(1) : Bit(0);
        if (point.cadence.HasValue())
            readings |= Bit(2);
        if (point.power)
            readings |= Bit(3);
        if (point.altitude)
            readings |= Bit(4);
        return readings;
    }

    /// Calls `add` with each reading that `readings` names, in the order of ReadingKinds.
    void ForEachReading(const TrackPoint_t& point, unsigned readings, auto add) const __attribute__((always_inline))
    {
        // Inlined, every call knows its curve.
        if ((readings & Bit(0)) != 0)
            add(GraphKind_t::HeartRate, *point.heartRate);
        if ((readings & Bit(1)) != 0)
            add(GraphKind_t::HeartRatePercent, heartRatePercents_[*point.heartRate]);
        if ((readings & Bit(2)) != 0)
            add(GraphKind_t::Cadence, point.cadence.GetByte());
        if ((readings & Bit(3)) != 0)
            add(GraphKind_t::Power, *point.power);
        if ((readings & Bit(4)) != 0)
            add(GraphKind_t::Elevation, *point.altitude);
    }

    /// A curve that had a value at every point with readings is on their axis; one that stopped early takes its part.
    static void PlaceReadings(PerGraph_t<Curve_t>& curves, const plt::Coordinates_t& axis)
    {
        for (const GraphKind_t kind : ReadingKinds) {
            Curve_t& curve = curves[kind];
            if (!curve.x.empty() || curve.y.empty())
                continue;
            if (curve.y.size() == axis.size())
                curve.onReadingAxis = true;
            else
                curve.x.assign(axis.begin(), axis.begin() + static_cast<std::ptrdiff_t>(curve.y.size()));
        }
    }

    /// Both points are of one segment, so time passes between them. Each comes with the readings that it has.
    void AddInterval(Point_t from, unsigned fromReadings, Point_t to, unsigned toReadings)
    {
        const double seconds = SecondsBetween(from->time, to->time);
        const double metres = TrackpointDistance(from->point, to->point);
        if (!(metres / seconds <= MaxPlausibleSpeed))
            return;
        odometer_.Advance(*to, metres);
        if (metres == 0)
            return;

        const double recordedSpeed = to->point.speed.GetOr(0);
        AddMotion(std::min(recordedSpeed > 0 ? 1 / recordedSpeed : seconds / metres, SlowestPace),
                  to->point.speed ? recordedSpeed : metres / seconds);

        for (auto point = from; point <= to; ++point) {
            const unsigned readings = point == from ? fromReadings
                                      : point == to ? toReadings
                                                    : ReadingsOf(point->point);
            if (readings == 0)
                continue;
            // At the ends the share of the interval is 0 or 1 exactly, which spares most intervals, that have no
            // point between their ends, both divisions. The way is finite, as its speed is plausible.
            double interpolated = lastMovedTo_ + metres;
            if (point == from)
                interpolated = lastMovedTo_;
            else if (point != to)
                interpolated = lastMovedTo_ + SecondsBetween(from->time, point->time) / seconds * metres;
            AddReadings(curves_.byDistance, curves_.readingDistances, alignedByDistance_, odometer_.Reach(interpolated),
                        point->point, readings,
                        point == from ? glo::Optional_t<double>{interpolated} : glo::Optional_t<double>{});
        }
        lastMovedTo_ = odometer_.Get();
    }

    /// Over time pace and speed show the values that they have over distance, so that only the places of pace are
    /// kept there.
    void AddMotion(double pace, double speed)
    {
        curves_.byDistance[GraphKind_t::Pace].AddFromOrigin(odometer_.Get(), pace);
        curves_.byTime[GraphKind_t::Pace].AddPlaceFromOrigin(elapsed_);
        curves_.byDistance[GraphKind_t::Speed].AddValueFromOrigin(speed);
    }

    /// A stretch that begins where the previous one ended continues it.
    void AddStretch(double start, double end)
    {
        if (curves_.segmentMap.erase(start) == 0)
            curves_.segmentMap[start] = activeTime_;
        curves_.segmentMap[end].Reset();
        activeTime_ += end - start;
    }

    std::uint8_t maximumHeartRate_;
    /// Each heart rate in percent of the maximum, worked out once rather than divided at every point.
    std::array<double, 256> heartRatePercents_{};
    unsigned alignedByTime_ = 0;
    unsigned alignedByDistance_ = 0;
    TrackCurves_t curves_;
    Odometer_t odometer_;
    double elapsed_ = 0;
    double activeTime_ = 0;
    double lastMovedTo_ = 0;
};

/// The elevation at each input point, read as the index rises. Near the ends the moving average is off centre, which
/// would tilt a steady slope, so those keep their own elevation.
class SmoothedInterior_t {
public:
    explicit SmoothedInterior_t(const ElevationSmoother_t& profile)
        : input_{profile.GetInput()}, half_{profile.GetHalfWindow()}
    {
        if (plt::CanAverage(input_.size(), profile.GetWindow()))
            average_ = &storage_.Emplace(input_, profile.GetWindow());
    }
    SmoothedInterior_t(const SmoothedInterior_t&) = delete;
    SmoothedInterior_t& operator=(const SmoothedInterior_t&) = delete;

    double At(std::size_t index)
    {
        if (!average_ || index < half_ || index + half_ >= input_.size())
            return input_[index].y;
        return average_->At(index);
    }

private:
    const plt::DataPoints_t& input_;
    std::size_t half_;
    glo::Optional_t<plt::InteriorAverage_t> storage_;
    /// Into `storage_`, which the grade reads at every point: a pointer is not asked each time whether it holds one.
    plt::InteriorAverage_t* average_ = nullptr;
};

/// Finds when each of a rising row of distances was reached. The lists are parallel and not empty.
class TimeAtDistance_t {
public:
    TimeAtDistance_t(const plt::Coordinates_t& distances, const plt::Coordinates_t& times)
        : distances_(distances), times_(times)
    {
    }

    double operator()(double distance)
    {
        while (next_ < distances_.size() && distances_[next_].GetValue() < distance)
            ++next_;
        if (next_ == 0)
            return times_.front().GetValue();
        if (next_ == distances_.size())
            return times_.back().GetValue();

        const double before = distances_[next_ - 1].GetValue();
        const double share = (distance - before) / (distances_[next_].GetValue() - before);
        return std::lerp(times_[next_ - 1].GetValue(), times_[next_].GetValue(), share);
    }

private:
    const plt::Coordinates_t& distances_;
    const plt::Coordinates_t& times_;
    std::size_t next_ = 0;
};

/// TraceGrade for a profile whose metres at an input point `distanceAt` gives: the profile's kind is asked once
/// rather than at every point. A profile of a single point has no window to measure a grade over, and gets no grade
/// rather than a line of no length at some made-up grade.
Curve_t TraceGradeOver(const ElevationSmoother_t& profile, auto distanceAt)
{
    const plt::DataPoints_t& points = profile.GetInput();
    // Each end of the window reads the line once, from the start.
    SmoothedInterior_t startElevation{profile};
    SmoothedInterior_t endElevation{profile};

    Curve_t grade{.expected = points.size() + 1};
    std::size_t start = 0;
    for (std::size_t end = 1; end < points.size(); ++end) {
        const double endDistance = distanceAt(end);
        const auto window = [&] { return endDistance - distanceAt(start); };
        if (window() <= FullGradeWindow && end + 1 < points.size())
            continue;
        grade.AddFromOrigin(points[end].x, GradePercent(startElevation.At(start), endElevation.At(end), window()));
        do
            ++start;
        while (start + 2 <= end && window() > ShrunkGradeWindow);
    }
    return grade;
}

void AddStep(Curve_t& curve, double start, double end, double value)
{
    curve.Add(start, value);
    curve.Add(end - SplitGap, value);
}

} // namespace

TrackCurves_t TraceTrack(const FitnessTrack_t& track, glo::Optional_t<std::uint8_t> maximumHeartRate)
{
    Tracer_t tracer{maximumHeartRate, track.GetPointCount()};
    for (const TrackSegment_t& segment : track.GetSegments())
        tracer.AddSegment(segment);
    return tracer.Finish();
}

Curve_t TraceGrade(const ElevationSmoother_t& profile)
{
    const plt::DataPoints_t& points = profile.GetInput();
    const std::vector<double>& distances = profile.GetDistances();
    if (distances.empty())
        return TraceGradeOver(profile, [&points](std::size_t index) { return points[index].x; });
    return TraceGradeOver(profile, [&distances](std::size_t index) { return distances[index]; });
}

void AddSplitPace(TrackCurves_t& curves, double splitLength)
{
    const Curve_t& pace = curves.byDistance[GraphKind_t::Pace];
    // A split of no length, or one that is no number, would never reach the end of the track.
    if (!pace.IsLine() || !(splitLength > 0) || curves.totalDistance / splitLength > MaxSplitCount)
        return;

    TimeAtDistance_t timeAt{pace.x, curves.byTime[GraphKind_t::Pace].x};
    double start = 0;
    double startTime = 0;
    while (start < curves.totalDistance) {
        const double end = std::min(start + splitLength, curves.totalDistance);
        const double endTime = timeAt(end);
        const double splitPace = std::min((endTime - startTime) / (end - start), SlowestPace);
        AddStep(curves.byDistance[GraphKind_t::SplitPace], start, end, splitPace);
        AddStep(curves.byTime[GraphKind_t::SplitPace], startTime, endTime, splitPace);
        start = end;
        startTime = endTime;
    }
}

// A window of no length has no slope: a rise where no way was covered would show as a wall at the steepest grade,
// and a level one as no number at all, which the graph cannot draw.
double GradePercent(double startElevation, double endElevation, double distance)
{
    if (distance <= 0)
        return 0;
    return std::clamp((endElevation - startElevation) / distance * 100, -SteepestGrade, SteepestGrade);
}

} // namespace fdb
