#include "thr/PhasedProgress.h"

#include "glo/TimeSpan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace thr {

std::wstring DescribeRemainingTime(std::chrono::milliseconds elapsed, double percent)
{
    // The estimate is kept as an unsigned count of milliseconds: taken as a signed 32-bit one, anything past some 24
    // days would read as a negative time. One past 32 bits (some 49 days) is held there rather than wrapped round to
    // a short one. Below those lengths the text is the same either way.
    constexpr double LongestEstimate = std::numeric_limits<std::uint32_t>::max();
    const auto spent = static_cast<double>(elapsed.count());
    const double remaining = percent > 0 ? std::min(spent / (percent / 100) - spent, LongestEstimate) : 0;
    const auto seconds = static_cast<std::uint64_t>(std::floor(remaining / 1000));
    if (seconds < 60)
        return glo::TimeSpan_t{static_cast<double>(seconds)}.Describe();
    // An estimate rather overstates: a minute that has begun counts one more, and the 59th minute makes the hour.
    // The transfer and backup dialogs have always told it so, exact minutes raised too, where
    // `glo::TimeSpan_t::Describe` alone would round only a part of a minute up: 60 seconds left read "2 minute(s)".
    std::uint64_t hours = seconds / 3600;
    std::uint64_t minutes = seconds / 60 % 60;
    if (minutes != 0 && ++minutes == 60) {
        ++hours;
        minutes = 0;
    }
    return glo::TimeSpan_t{static_cast<double>(hours * 3600 + minutes * 60)}.Describe();
}

} // namespace thr
