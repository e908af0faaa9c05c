#include "plt_scale/Ticks.h"

#include "glo/TimeSpan.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace plt {
namespace {

/// More ticks than any screen has room for.
constexpr double MostTicks = 10'000;

/// The rounding error allowed in a step, as a share of its unit.
constexpr double StepTolerance = 1e-6;

constexpr double Minute = glo::SecondsPerMinute;
constexpr double Hour = glo::SecondsPerHour;

/// Whether ticks can be laid through the range: a step lost in the size of the values would never advance, and one
/// that needs more ticks than any screen has room for would only fill memory. Such a range gets no ticks.
bool CanStepThrough(const Range_t& range, double step)
{
    const double largest = std::max(std::abs(range.minimum), std::abs(range.maximum));
    return std::isfinite(range.Span()) && std::isfinite(step) && largest + step > largest &&
           range.Span() / step < MostTicks;
}

/// The first of the multiples of `unit` that reaches `rawStep`, or else the last.
double FirstMultipleReaching(double rawStep, double unit, std::initializer_list<double> factors)
{
    const auto reaches = [&](double factor) { return (factor + StepTolerance) * unit > rawStep; };
    return unit * *std::find_if(factors.begin(), factors.end() - 1, reaches);
}

} // namespace

double RoundLinearStep(double rawStep)
{
    const double step = std::max(rawStep, ValueTolerance);
    const double unit = std::pow(10.0, std::ceil(std::log10(step)) - 1);
    for (const double factor : {2.0, 2.5, 5.0}) {
        if (step < (factor - StepTolerance) * unit)
            return factor * unit;
    }
    return 10 * unit;
}

double RoundTimeSpanStep(double rawStep)
{
    if (rawStep > Hour)
        return FirstMultipleReaching(rawStep, Hour, {2, 4, 6, 8});
    return FirstMultipleReaching(rawStep, rawStep < Minute ? 1 : Minute, {1, 2, 5, 10, 15, 30, 60});
}

std::vector<double> MakeRoundedTicks(const Range_t& range, double step)
{
    std::vector<double> ticks;
    if (!CanStepThrough(range, step))
        return ticks;
    // Multiplying, not adding up, so that zero comes out as zero and is not labelled "-0.0".
    for (double n = std::floor(range.minimum / step); n * step < range.maximum + step + ValueTolerance; ++n)
        ticks.push_back(n * step);
    return ticks;
}

/// Only the multiples of the step that lie inside the range go between its ends. A range narrower than its step can
/// have its first multiple above its maximum, and drawing that one between the ends would put a tick outside the axis
/// and the ticks out of order. A multiple within the tolerance of an end gives way to the end itself.
std::vector<double> MakeExactEndTicks(const Range_t& range, double step)
{
    if (!CanStepThrough(range, step))
        return {};
    const double tolerance = step * ValueTolerance;
    std::vector<double> ticks{range.minimum};
    for (const double tick : MakeRoundedTicks(range, step)) {
        if (tick >= range.minimum + tolerance && tick <= range.maximum - tolerance)
            ticks.push_back(tick);
    }
    ticks.push_back(range.maximum);
    return ticks;
}

std::vector<double> MakeCentredTicks(const Range_t& range, double step, std::size_t count)
{
    const double lowest = std::floor(range.minimum / step);
    const double spareSteps = lowest + static_cast<double>(count - 1) - range.maximum / step + ValueTolerance;
    std::vector<double> ticks;
    if (!CanStepThrough(range, step) || spareSteps < 0)
        return ticks;
    for (double n = lowest - std::floor(spareSteps / 2); ticks.size() < count; ++n)
        ticks.push_back(n * step);
    return ticks;
}

} // namespace plt
