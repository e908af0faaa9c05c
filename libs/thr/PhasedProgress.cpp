/*
 * Estimates the time left by assuming that the rest goes at the pace so far.
 */
#include "thr/PhasedProgress.h"

#include "glo/TimeSpan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thr {

std::wstring DescribeRemainingTime(std::chrono::milliseconds elapsed, double percent)
{
    constexpr double LongestEstimate = std::numeric_limits<std::uint32_t>::max();
    const auto spent = static_cast<double>(elapsed.count());
    // 30 seconds spent at 25 percent leave 90; at 0 percent there is no pace to go by, and the
    // answer is 0.
    const double remaining = percent > 0 ? std::min(spent / (percent / 100) - spent, LongestEstimate) : 0;
    return glo::TimeSpan_t{std::floor(remaining / 1000)}.Describe();
}

} // namespace thr
