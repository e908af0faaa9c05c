/*
 * Keeps a count and its total under one recursive lock, so each setter can limit its value by the
 * other and call OnChanged before another thread sees the change.
 */
#include "thr/Progress.h"

#include <algorithm>
#include <cmath>

namespace thr {

Progress_t::Progress_t(std::uint32_t total, std::uint32_t current) : total_{total}, current_{std::min(current, total)}
{
}

void Progress_t::SetCurrent(std::uint32_t value, bool notify)
{
    const auto lock = Lock();
    current_ = std::min(value, total_);
    if (notify)
        OnChanged();
}

std::uint32_t Progress_t::GetCurrent() const
{
    const auto lock = Lock();
    return current_;
}

void Progress_t::Advance(std::uint32_t amount)
{
    const auto lock = Lock();
    // The count never exceeds the total, so the difference cannot wrap, and the sum cannot
    // overflow: 20 more at 90 of 100 gives 100.
    current_ += std::min(amount, total_ - current_);
    OnChanged();
}

void Progress_t::SetTotal(std::uint32_t value, bool notify)
{
    const auto lock = Lock();
    total_ = std::max(value, current_);
    if (notify)
        OnChanged();
}

std::uint32_t Progress_t::GetTotal() const
{
    const auto lock = Lock();
    return total_;
}

double Progress_t::GetPercent() const
{
    const auto lock = Lock();
    return total_ == 0 ? 0 : current_ * 100.0 / total_;
}

int Progress_t::GetPercentRounded() const
{
    return static_cast<int>(std::lround(GetPercent()));
}

int GetProgressShift(std::uint64_t size)
{
    int shift = 0;
    // Exactly 4 GiB is one more than fits and gives 1, as does 5 GiB.
    while ((size >> shift) > UINT32_MAX)
        ++shift;
    return shift;
}

} // namespace thr
