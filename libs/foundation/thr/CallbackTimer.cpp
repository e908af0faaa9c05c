#include "thr/CallbackTimer.h"

namespace win {

using namespace std::chrono_literals;

void CallbackTimer_t::StartPeriodic(std::chrono::milliseconds period)
{
    // A period of 0 fires once, at once, as the system's timers do with no period: repeating it would never wait.
    if (period != interval_)
        Start(period, period > 0ms);
}

void CallbackTimer_t::Stop()
{
    if (thread_)
        thread_->Stop(Infinite);
    thread_.Reset();
    interval_ = 0ms;
}

void CallbackTimer_t::Start(std::chrono::milliseconds interval, bool repeat)
{
    using Clock_t = std::chrono::steady_clock;

    Stop();
    thread_.Emplace(
        [listener = listener_, interval, repeat, due = Clock_t::now() + interval](const Event_t& stop) mutable {
            do {
                if (stop.Wait(std::chrono::ceil<std::chrono::milliseconds>(due - Clock_t::now())))
                    return;
                if (listener)
                    listener->OnTimer();
                due += interval;
            } while (repeat);
        });
    interval_ = interval;
}

} // namespace win
