#pragma once

#include "plt_scale/Scale.h"

#include <cstddef>
#include <vector>

// Where the ticks of an axis go. A list of ticks comes back empty when the range is not finite or is out of all
// proportion to the step.
namespace plt {

/// Values closer than this count as equal.
inline constexpr double ValueTolerance = 1e-7;

/// The next of 2, 2.5, 5 and 10 times a power of ten above `rawStep`. A power of ten stays as it is.
double RoundLinearStep(double rawStep);

/// The first whole number of seconds, minutes or hours that suits a clock and reaches `rawStep`; at most 8 hours.
double RoundTimeSpanStep(double rawStep);

/// The multiples of `step` from the one at or below the range to the first one above it.
std::vector<double> MakeRoundedTicks(const Range_t& range, double step);

/// The two ends of the range and the multiples of `step` between them.
std::vector<double> MakeExactEndTicks(const Range_t& range, double step);

/// `count` successive multiples of `step` with the range in their middle; empty when they cannot cover it.
std::vector<double> MakeCentredTicks(const Range_t& range, double step, std::size_t count);

} // namespace plt
