#pragma once

#include "glo/Optional.h"
#include "thr/Thread.h"

#include <chrono>

namespace win {

class TimerEventIntf_t {
public:
    virtual ~TimerEventIntf_t() = default;
    virtual void OnTimer() = 0;
};

class CallbackTimerIntf_t {
public:
    virtual ~CallbackTimerIntf_t() = default;

    /// Not owned; may be null.
    virtual void SetListener(TimerEventIntf_t* listener) = 0;
    /// Times are durations rather than whole seconds counted in milliseconds of 32 bits, so a long one does not wrap
    /// around to a short one.
    /// Either start replaces the timer that is running.
    virtual void StartOnce(std::chrono::milliseconds delay) = 0;
    virtual void StartPeriodic(std::chrono::milliseconds period) = 0;
    virtual void Stop() = 0;
};

/// Calls its listener on a thread of its own. Start and stop it from one thread, and never from the listener.
/// The system offers no shared queue of timers with callbacks; a thread per running timer, which waits on its stop
/// event until the time is due, is what stands in for one, and stopping it waits for a callback that runs.
class CallbackTimer_t final : public CallbackTimerIntf_t {
public:
    ~CallbackTimer_t() override { Stop(); }

    /// A running timer keeps the listener that it was started with.
    void SetListener(TimerEventIntf_t* listener) override { listener_ = listener; }
    void StartOnce(std::chrono::milliseconds delay) override { Start(delay, false); }
    /// Does nothing when the timer was last started with the same time.
    void StartPeriodic(std::chrono::milliseconds period) override;
    /// Waits for a running callback: the listener is not called after this returns.
    void Stop() override;

private:
    void Start(std::chrono::milliseconds interval, bool repeat);

    TimerEventIntf_t* listener_ = nullptr;
    std::chrono::milliseconds interval_{};
    glo::Optional_t<WorkerThread_t> thread_;
};

} // namespace win
