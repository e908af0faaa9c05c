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
    // The duration's own long description of the whole seconds, as every duration of the program is written: a
    // partial minute counts as the next whole one and an exact minute stays, so that 60 s read "1 minute(s)" and
    // 61 s "2 minute(s)". The transfer dialogs show this object's text; their own account of it, which adds a
    // minute to an exact one as well, is not followed, since one progress object serves every dialog.
    return glo::TimeSpan_t{std::floor(remaining / 1000)}.Describe();
}

} // namespace thr
