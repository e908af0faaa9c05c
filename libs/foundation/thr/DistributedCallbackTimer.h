#pragma once

#include "thr/CallbackTimer.h"
#include "thr/Object.h"

#include <chrono>
#include <memory>

namespace win {

class DistributedCallbackTimerIntf_t : public thr::Interface_t {
public:
    virtual void OnExpired() = 0;
};

/// A timer that calls its listener on the thread that built it, whenever that thread next takes its messages. Expiries
/// queue up while the thread is busy, and one that is queued already still arrives after `Stop`.
/// There is no worker thread to own the timer: `CallbackTimer_t` runs on a thread of its own already and is started
/// and stopped here, on the owner's thread, and its thread only posts each expiry. So the first start does not wait
/// for a worker to answer, and no other thread is started for it.
class DistributedCallbackTimer_t final : public thr::ObjectOf_t<DistributedCallbackTimerIntf_t>,
                                         public CallbackTimerIntf_t {
public:
    DistributedCallbackTimer_t();

    void SetListener(TimerEventIntf_t* listener) override { listener_ = listener; }
    void StartOnce(std::chrono::milliseconds delay) override { timer_.StartOnce(delay); }
    /// Always begins a new period.
    void StartPeriodic(std::chrono::milliseconds period) override;
    void Stop() override { timer_.Stop(); }

private:
    void OnExpired() override;

    TimerEventIntf_t* listener_ = nullptr;
    std::unique_ptr<TimerEventIntf_t> relay_;
    CallbackTimer_t timer_;
};

} // namespace win
