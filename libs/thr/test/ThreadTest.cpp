#include "thr/Thread.h"

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "thr/CancelRequested.h"
#include "thr/DistributedCallbackTimer.h"
#include "thr/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace thr {
namespace {

using namespace std::chrono_literals;
using enum WaitResult_t::Kind_t;

TEST(Cancel, RequestFromAnotherThreadEndsADelay)
{
    AbortSignaledFunctor_t cancel;
    EXPECT_EQ(cancel.Wait(0ms), WaitResult_t{TimedOut});
    const Thread_t canceller{[clone = cancel.Clone()] { clone->RequestCancel(); }};
    EXPECT_THROW(Delay(win::Infinite, cancel), glo::Terminate_t);
    EXPECT_TRUE(cancel.IsCancelRequested());

    const win::Event_t events[2];
    events[1].Set();
    EXPECT_EQ(cancel.WaitForAny(events, 0ms), (WaitResult_t{Signalled, 1}));
    EXPECT_EQ(cancel.WaitForAny(events, 0ms), WaitResult_t{Cancelled});
}

TEST(Cancel, PlainFlagSharesNothingWithItsClone)
{
    CancelRequestedFunctor_t flag;
    const auto clone = flag.Clone();
    flag.RequestCancel();
    EXPECT_EQ(flag.Wait(win::Infinite), WaitResult_t{Cancelled});
    EXPECT_NO_THROW(Delay(1ms, *clone));
}

TEST(WorkerThread, StopSignalsOnlyAThreadThatStillRuns)
{
    win::WorkerThread_t waiting{[](const win::Event_t& stop) { stop.Wait(); }};
    EXPECT_TRUE(waiting.Stop(win::Infinite));

    win::WorkerThread_t finished{[](const win::Event_t&) {}};
    finished.GetEndedEvent().Wait();
    EXPECT_TRUE(finished.Stop(0ms));
    EXPECT_FALSE(finished.GetStopEvent().Wait(0ms));
}

TEST(Thread, DestroyingWaitsForTheProcedureAndWhatItOwns)
{
    auto owned = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = owned;
    const win::Event_t go;
    {
        const Thread_t thread{[owned = std::move(owned), go] {
            go.Wait();
            ++*owned;
        }};
        go.Set();
    }
    EXPECT_TRUE(watch.expired());

    Thread_t joined{[] {}};
    joined.Join();
    EXPECT_TRUE(joined.HasEnded());
    EXPECT_NO_THROW(joined.Join());
}

struct Listener_t : win::TimerEventIntf_t {
    void OnTimer() override
    {
        thread = std::this_thread::get_id();
        ++count;
        fired.Set();
    }

    std::thread::id thread;
    std::atomic<int> count = 0;
    win::Event_t fired;
};

TEST(CallbackTimer, PeriodEqualToTheLastStartChangesNothing)
{
    Listener_t listener;
    win::CallbackTimer_t timer;
    timer.SetListener(&listener);
    timer.StartOnce(1ms);
    listener.fired.Wait();
    timer.StartPeriodic(1ms);
    EXPECT_FALSE(listener.fired.Wait(20ms));

    timer.StartPeriodic(2ms);
    while (listener.count < 4)
        listener.fired.Wait();
    timer.Stop();
    listener.fired.Reset();
    EXPECT_FALSE(listener.fired.Wait(20ms));
}

TEST(CallbackTimer, DistributedOneCallsOnItsOwnersThread)
{
    Listener_t listener;
    win::DistributedCallbackTimer_t timer;
    timer.SetListener(&listener);
    timer.StartPeriodic(1ms);
    while (listener.count < 3)
        WaitForMessage();
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
}

} // namespace
} // namespace thr
