/*
 * Carries a timer's expiries from the timer's own thread to the thread that built the object: the
 * relay posts each one, and the listener hears it when that thread takes the message.
 */
#include "thr/DistributedCallbackTimer.h"

#include "thr/Proxy.h"

namespace win {
namespace {

/// Hears the timer on the timer's thread and posts to the owner's.
class DistributedCallbackTimerProxy_t final : public thr::ProxyOf_t<DistributedCallbackTimerIntf_t>,
                                              public TimerEventIntf_t {
public:
    using ProxyOf_t::ProxyOf_t;

    void OnExpired() override { Post<&DistributedCallbackTimerIntf_t::OnExpired>(); }
    void OnTimer() override { OnExpired(); }
};

} // namespace

DistributedCallbackTimer_t::DistributedCallbackTimer_t()
    : relay_{std::make_unique<DistributedCallbackTimerProxy_t>(thr::AddressOf<DistributedCallbackTimerIntf_t>(*this))}
{
    timer_.SetListener(relay_.get());
}

void DistributedCallbackTimer_t::StartPeriodic(std::chrono::milliseconds period)
{
    // Starting again with an unchanged period would otherwise do nothing and leave the old one
    // running.
    timer_.Stop();
    timer_.StartPeriodic(period);
}

void DistributedCallbackTimer_t::OnExpired()
{
    if (listener_)
        listener_->OnTimer();
}

} // namespace win
