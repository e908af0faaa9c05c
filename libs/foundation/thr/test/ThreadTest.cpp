/*
 * Exercises cancelling, events, threads and timers with real threads. A wait of 0 ms merely looks
 * at a state, an unbounded one relies on another thread to end it, and the 20 ms waits show that
 * no further timer call comes. The timer tests share a listener that records its calls and signals
 * an event. Several tests rely on a default event being cleared by the wait that takes it.
 */
#include "thr/Thread.h"

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "thr/CancelRequested.h"
#include "thr/DistributedCallbackTimer.h"
#include "thr/Event.h"
#include "thr/MessageLoop.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace thr {
namespace {

using namespace std::chrono_literals;
using enum WaitResult_t::Kind_t;

TEST(Cancel, RequestFromAnotherThreadEndsADelay)
{
    AbortSignaledFunctor_t cancel;
    EXPECT_EQ(cancel.Wait(0ms), WaitResult_t{TimedOut});
    // The clone carries the request back to the original, which is what ends the unbounded delay
    // below.
    const Thread_t canceller{[clone = cancel.Clone()] { clone->RequestCancel(); }};
    EXPECT_THROW(Delay(win::Infinite, cancel), glo::Terminate_t);
    EXPECT_TRUE(cancel.IsCancelRequested());

    const win::Event_t events[2];
    events[1].Set();
    // A signalled event wins over a request that is already there. This wait also takes the event,
    // so the same call then finds nothing but the request.
    EXPECT_EQ(cancel.WaitForAny(events, 0ms), (WaitResult_t{Signalled, 1}));
    EXPECT_EQ(cancel.WaitForAny(events, 0ms), WaitResult_t{Cancelled});
}

TEST(Cancel, PlainFlagSharesNothingWithItsClone)
{
    CancelRequestedFunctor_t flag;
    const auto clone = flag.Clone();
    flag.RequestCancel();
    // The request is already made, so even an unbounded wait returns at once. The clone was taken
    // before it and still sits out its full delay.
    EXPECT_EQ(flag.Wait(win::Infinite), WaitResult_t{Cancelled});
    EXPECT_NO_THROW(Delay(1ms, *clone));
}

TEST(Event, AnEventIsSetUntilAResetOrTheWaitThatTakesItAndItsDescriptorIsReadableJustAsLong)
{
    for (const auto kind : {win::Event_t::Reset_t::Manual, win::Event_t::Reset_t::Automatic}) {
        const bool manual = kind == win::Event_t::Reset_t::Manual;
        const win::Event_t event{kind};
        const auto readable = [&] {
            // A timeout of 0 makes poll report the present state without waiting.
            pollfd descriptor{event.GetDescriptor(), POLLIN, 0};
            return ::poll(&descriptor, 1, 0) == 1;
        };
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(event.Wait(0ms)) << manual;
            EXPECT_FALSE(readable()) << manual;
            event.Set();
            // Setting twice must count as once: a single wait leaves an automatic event clear.
            event.Set();
            EXPECT_TRUE(readable()) << manual;
            EXPECT_TRUE(event.Wait(0ms)) << manual;
            // A manual event stays set for every look; the first look took an automatic one.
            EXPECT_EQ(event.Wait(0ms), manual);
            EXPECT_EQ(readable(), manual);
            // The automatic event is already clear here, so this also checks that resetting an
            // unset event does no harm. The second round then shows that the event still works.
            event.Reset();
            event.Reset();
        }
        EXPECT_FALSE(readable()) << manual;
    }
}

TEST(Event, EachHandOffFromAnotherThreadWakesTheWaiterOfEitherKind)
{
    // The way a queue's reader waits: clear the event, look again, and wait only when there was nothing. The
    // producer hands on the next item only once the last was taken, so that the reader waits for most of them.
    constexpr int HandOffs = 5000;
    for (const auto kind : {win::Event_t::Reset_t::Manual, win::Event_t::Reset_t::Automatic}) {
        std::mutex mutex;
        int queued = 0;
        const win::Event_t arrived{kind};
        const win::Event_t took;
        std::atomic<bool> lost = false;
        std::thread producer{[&] {
            for (int count = 0; count < HandOffs && !lost; ++count) {
                {
                    const std::lock_guard lock{mutex};
                    ++queued;
                }
                // Set comes after the item is queued, so a reader woken by it finds the item.
                arrived.Set();
                lost = !took.Wait(10s);
            }
        }};
        const auto take = [&] {
            const std::lock_guard lock{mutex};
            if (queued == 0)
                return false;
            --queued;
            return true;
        };
        int taken = 0;
        int waits = 0;
        while (taken < HandOffs && !lost) {
            bool got = take();
            if (!got) {
                // An item queued before this Reset is found by the second look, and one queued
                // after it sets the event again. Without that look, a Set falling between the
                // first look and the Reset would be wiped out, and the reader would wait with an
                // item in the queue.
                arrived.Reset();
                got = take();
            }
            if (got) {
                ++taken;
                took.Set();
            } else {
                ++waits;
                // The limit turns a lost wake-up into a failed check instead of a hang; the flag
                // ends the loops on both threads.
                lost = !arrived.Wait(10s);
            }
        }
        producer.join();
        EXPECT_FALSE(lost) << "a wake-up was lost after " << taken << " hand-offs";
        EXPECT_EQ(taken, HandOffs);
        // Had the reader found an item at every look, the test would have proved nothing about
        // waking.
        EXPECT_GT(waits, 0);
    }
}

TEST(WorkerThread, StopSignalsOnlyAThreadThatStillRuns)
{
    win::WorkerThread_t waiting{[](const win::Event_t& stop) { stop.Wait(); }};
    EXPECT_TRUE(waiting.Stop(win::Infinite));

    win::WorkerThread_t finished{[](const win::Event_t&) {}};
    // Waiting for the end first makes sure that Stop meets a finished thread. It then succeeds
    // without any time to wait and leaves the stop event unset.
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
        // The shared_ptr moves into the procedure, so the weak one expires only when the procedure
        // itself is destroyed. The event is captured by copy, yet setting the original wakes the
        // thread, because copies stand for the same event.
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

// Notes the calling thread and raises the count before it signals, so whoever is woken by the
// event sees that call counted.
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
    // The single shot used the same 1 ms, so this starts nothing and no second call may come.
    timer.StartPeriodic(1ms);
    EXPECT_FALSE(listener.fired.Wait(20ms));

    timer.StartPeriodic(2ms);
    // The single shot counts as 1, so reaching 4 takes three periodic calls. The loop tests the
    // count, since several signals can merge into one before a wait.
    while (listener.count < 4)
        listener.fired.Wait();
    timer.Stop();
    // Clears a signal left from before Stop, so the last wait would notice only a later call.
    listener.fired.Reset();
    EXPECT_FALSE(listener.fired.Wait(20ms));
}

TEST(CallbackTimer, DistributedOneCallsOnItsOwnersThread)
{
    Listener_t listener;
    win::DistributedCallbackTimer_t timer;
    timer.SetListener(&listener);
    timer.StartPeriodic(1ms);
    // The calls run on this very thread while it waits for messages; blocking on the listener's
    // event instead would keep them from running.
    while (listener.count < 3)
        WaitForMessage();
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
}

} // namespace
} // namespace thr
