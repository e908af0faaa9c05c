#include "fdi/totals/TotalsArithmetic.h"

#include "geo/Geodesy.h"
#include "glo/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fdi {
namespace {

template <class T>
using Field_t = glo::Optional_t<T> Totals_t::*;

template <class T>
void KeepLarger(glo::Optional_t<T>& largest, const glo::Optional_t<T>& value)
{
    if (value && (!largest || *largest < *value))
        largest = value;
}

double Plus(double a, double b)
{
    return a + b;
}

/// Stops at the ends of the range: steps or calories of many parts that pass 32 bits would otherwise wrap to a
/// negative count.
std::int32_t Plus(std::int32_t a, std::int32_t b)
{
    return glo::Round(static_cast<double>(a) + b);
}

template <class T>
class Mean_t {
public:
    void Add(const glo::Optional_t<T>& sample)
    {
        if (sample) {
            sum_ += *sample;
            ++count_;
        }
    }

    void AddUnlessZero(const glo::Optional_t<T>& sample)
    {
        if (sample && *sample != 0)
            Add(sample);
    }

    glo::Optional_t<T> GetRounded() const
    {
        if (count_ == 0)
            return {};
        return glo::Round<T>(sum_ / count_);
    }

private:
    double sum_ = 0;
    double count_ = 0;
};

/// Gathers the totals of the points that it is given in time order.
class IntervalAccumulator_t {
public:
    void AddPause(double seconds) { pauseTime_ += seconds; }

    void Add(const TrackPointData_t& point)
    {
        if (!firstDistance_)
            firstDistance_ = point.distanceFromStart;
        KeepLarger(maxDistance_, point.distanceFromStart);
        KeepLarger(totals_.maxSpeed, point.speed);
        KeepLarger(totals_.maxHeartRate, point.heartRate);
        KeepLarger(totals_.maxCadence, point.cadence);
        KeepLarger(totals_.maxPower, point.powerValue);
        if (point.altitude)
            AddAltitude(*point.altitude);
        heartRate_.AddUnlessZero(point.heartRate);
        cadence_.AddUnlessZero(point.cadence);
        powerWithoutZeros_.AddUnlessZero(point.powerValue);
        powerWithZeros_.Add(point.powerValue);
    }

    Totals_t GetTotals(double totalTime) const
    {
        const double movingTime = totalTime - pauseTime_;
        Totals_t totals = totals_;
        totals.modified = true;
        totals.totalTime = totalTime;
        totals.totalPauseTime = pauseTime_;
        totals.totalMovingTime = movingTime;
        totals.averageHeartRate = heartRate_.GetRounded();
        totals.averageCadence = cadence_.GetRounded();
        totals.averagePower = totals.averagePowerZeroExc = powerWithoutZeros_.GetRounded();
        totals.averagePowerZeroInc = powerWithZeros_.GetRounded();
        if (firstDistance_) {
            totals.totalDistance = *maxDistance_ - *firstDistance_;
            if (movingTime > 0)
                totals.averageSpeed = *totals.totalDistance / movingTime;
        }
        return totals;
    }

private:
    void AddAltitude(double altitude)
    {
        const double rise = altitude - previousAltitude_.GetOr(altitude);
        totals_.totalAscent = totals_.totalAscent.GetOr(0) + std::max(0.0, rise);
        totals_.totalDescent = totals_.totalDescent.GetOr(0) + std::max(0.0, -rise);
        previousAltitude_ = altitude;
    }

    Totals_t totals_;
    double pauseTime_ = 0;
    glo::Optional_t<double> firstDistance_;
    glo::Optional_t<double> maxDistance_;
    glo::Optional_t<double> previousAltitude_;
    Mean_t<std::uint8_t> heartRate_;
    Mean_t<std::uint8_t> cadence_;
    Mean_t<std::uint16_t> powerWithZeros_;
    Mean_t<std::uint16_t> powerWithoutZeros_;
};

template <class T>
glo::Optional_t<T> Sum(std::span<const Totals_t> parts, Field_t<T> field)
{
    glo::Optional_t<T> sum;
    for (const Totals_t& part : parts)
        if (const auto& value = part.*field)
            sum = Plus(sum.GetOr(0), *value);
    return sum;
}

template <class T>
glo::Optional_t<T> Largest(std::span<const Totals_t> parts, Field_t<T> field)
{
    glo::Optional_t<T> largest;
    for (const Totals_t& part : parts)
        KeepLarger(largest, part.*field);
    return largest;
}

/// Weighted over the parts that have the value, not over all the time: a lap recorded without a heart-rate belt
/// would otherwise pull the activity's average down as if the heart had stopped, 150 and nothing making 75. It is
/// also the rule of GetTotalsAggregateList, so that an activity and its week agree. By that rule a part whose average
/// is 0 counts as one without it, its time left out as well: a device reports 0 where it measured nothing.
template <class T>
glo::Optional_t<T> WeightedAverage(std::span<const Totals_t> parts, Field_t<T> field)
{
    double weightedSum = 0;
    double time = 0;
    for (const Totals_t& part : parts) {
        if (const T value = (part.*field).GetOr(0); value != 0 && part.totalTime) {
            weightedSum += value * *part.totalTime;
            time += *part.totalTime;
        }
    }
    if (time <= 0 || weightedSum <= 0)
        return {};
    // Cut, as the week sums in SQL are; the epsilon keeps a quotient such as 123.99999999 from becoming 123.
    return glo::Round<T>(std::trunc(weightedSum / time + AverageEpsilon));
}

template <class Action, class... Fields>
void ForEachField(Action action, Fields... fields)
{
    (action(fields), ...);
}

template <class Action>
void ForEachSum(Action action)
{
    ForEachField(action, &Totals_t::totalDistance, &Totals_t::totalTime, &Totals_t::totalPauseTime,
                 &Totals_t::totalMovingTime, &Totals_t::totalAscent, &Totals_t::totalDescent, &Totals_t::totalCalories,
                 &Totals_t::totalFatCalories, &Totals_t::totalSteps);
}

template <class Action>
void ForEachMaximum(Action action)
{
    ForEachField(action, &Totals_t::maxHeartRate, &Totals_t::maxSpeed, &Totals_t::maxCadence, &Totals_t::maxPower);
}

} // namespace

Totals_t ComputeIntervalTotals(const Track_t& track, glo::Time_t start, glo::Time_t end)
{
    IntervalAccumulator_t accumulator;
    const double totalTime = (end - start).GetSeconds();
    glo::Optional_t<glo::Time_t> endOfPreviousSegment;
    for (const TrackSegment_t& segment : track.segments) {
        glo::Optional_t<glo::Time_t> latest;
        for (const TrackPointData_t& point : segment.GetPointsFrom(start)) {
            if (point.deleted)
                continue;
            if (end < point.pointTime)
                return accumulator.GetTotals(totalTime);
            if (!latest && endOfPreviousSegment)
                accumulator.AddPause((point.pointTime - *endOfPreviousSegment).GetSeconds());
            latest = point.pointTime;
            accumulator.Add(point);
        }
        endOfPreviousSegment = latest;
    }
    return accumulator.GetTotals(totalTime);
}

Totals_t ComputeSeamlessGapTotals(const Track_t& track, glo::Time_t start, glo::Time_t end)
{
    Totals_t totals = ComputeIntervalTotals(track, start, end);
    if (totals.totalDistance)
        return totals;
    glo::Optional_t<double> metres;
    for (const TrackSegment_t& segment : track.segments) {
        const TrackPointData_t* previous = nullptr;
        for (const TrackPointData_t& point : segment.GetPointsFrom(start)) {
            if (end < point.pointTime)
                break;
            if (point.deleted || !point.latitude || !point.longitude)
                continue;
            if (previous)
                metres = metres.GetOr(0) + geo::Distance({*previous->latitude, *previous->longitude},
                                                         {*point.latitude, *point.longitude});
            previous = &point;
        }
    }
    if (metres) {
        totals.totalDistance = *metres;
        if (totals.totalMovingTime.GetOr(0) > 0)
            totals.averageSpeed = *metres / *totals.totalMovingTime;
    }
    return totals;
}

Totals_t SumTotals(std::span<const Totals_t> parts)
{
    Totals_t sum;
    ForEachSum([&](auto field) { sum.*field = Sum(parts, field); });
    ForEachMaximum([&](auto field) { sum.*field = Largest(parts, field); });
    ForEachField([&](auto field) { sum.*field = WeightedAverage(parts, field); }, &Totals_t::averageHeartRate,
                 &Totals_t::averageCadence, &Totals_t::averagePower, &Totals_t::averagePowerZeroInc,
                 &Totals_t::averagePowerZeroExc);
    if (sum.totalDistance && sum.totalTime.GetOr(0) > 0)
        sum.averageSpeed = *sum.totalDistance / *sum.totalTime;
    // Changed even where the parts had no values at all: such a sum still replaces what was stored before it.
    sum.modified = !parts.empty();
    return sum;
}

Totals_t MergeTotals(const Totals_t& device, const Totals_t& computed)
{
    // Marked changed even where neither has a value, as a sum is: the result replaces what was stored before it.
    Totals_t merged;
    const auto preferDevice = [&](auto field) { merged.Set(field, device.*field ? device.*field : computed.*field); };
    ForEachSum(preferDevice);
    ForEachMaximum(preferDevice);
    ForEachField(preferDevice, &Totals_t::averageSpeed, &Totals_t::averageHeartRate, &Totals_t::averageCadence,
                 &Totals_t::averagePower);
    merged.averagePowerZeroInc = computed.averagePowerZeroInc;
    merged.averagePowerZeroExc = computed.averagePowerZeroExc;
    return merged;
}

} // namespace fdi
