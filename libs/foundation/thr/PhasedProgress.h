#pragma once

#include "thr/Event.h"
#include "thr/Progress.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace thr {

/// The time still needed, in words, if the work goes on at the pace it had so far, in whole seconds as
/// `glo::TimeSpan_t::Describe` tells them (a minute begun counts whole). None at 0 percent.
std::wstring DescribeRemainingTime(std::chrono::milliseconds elapsed, double percent);

/// The progress of an operation that passes through phases, each counted from zero.
template <class Phase>
class PhasedProgress_t : public Progress_t {
public:
    explicit PhasedProgress_t(std::uint32_t total = 0, Phase phase = {}, std::uint32_t current = 0)
        : Progress_t{total, current}, phase_{phase}
    {
    }

    virtual void SetPhase(Phase phase, std::uint32_t total)
    {
        const auto lock = Lock();
        SetCurrent(0, false);
        SetTotal(total, false);
        phaseStart_ = std::chrono::steady_clock::now();
        // Phase and event may come in either order: a waiter that wakes reads the phase under this lock, so only
        // once the whole change is made.
        phase_ = phase;
        changeEvent_.Set();
        OnChanged();
    }

    virtual Phase GetPhase() const
    {
        const auto lock = Lock();
        return phase_;
    }

    /// Read under the lock: `SetPhase` restarts the clock, perhaps on another thread.
    virtual std::chrono::milliseconds GetPhaseElapsed() const
    {
        const auto lock = Lock();
        return std::chrono::floor<std::chrono::milliseconds>(std::chrono::steady_clock::now() - phaseStart_);
    }

    std::wstring GetRemainingTimeText() const
    {
        const auto lock = Lock();
        return DescribeRemainingTime(GetPhaseElapsed(), GetPercent());
    }

    /// Set by each new phase and cleared by the wait that sees it. The counts have no event: poll them.
    const win::Event_t& GetChangeEvent() const { return changeEvent_; }

private:
    win::Event_t changeEvent_;
    Phase phase_;
    std::chrono::steady_clock::time_point phaseStart_ = std::chrono::steady_clock::now();
};

} // namespace thr
