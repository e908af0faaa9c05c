/*
 * Tests cancelling, events, threads and callback timers with real threads and short waits. A wait
 * of 0 ms only looks at the present state, and a short wait that must time out shows that nothing
 * more happens.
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
    // The request is made through a clone, so the endless delay below ends only if the clone
    // shares its state with the original.
    const Thread_t canceller{[clone = cancel.Clone()] { clone->RequestCancel(); }};
    EXPECT_THROW(Delay(win::Infinite, cancel), glo::Terminate_t);
    EXPECT_TRUE(cancel.IsCancelRequested());

    const win::Event_t events[2];
    events[1].Set();
    // A set event is reported even though a cancel is pending. That wait uses up the signal, so
    // the next one reports the cancel.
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

TEST(Event, AManualEventStaysSetUntilItsResetAndItsDescriptorIsReadableJustAsLong)
{
    const win::Event_t manual{win::Event_t::Reset_t::Manual};
    const auto readable = [&] {
        pollfd descriptor{manual.GetDescriptor(), POLLIN, 0};
        // With a timeout of 0, poll returns at once, and 1 means that the descriptor is readable.
        return ::poll(&descriptor, 1, 0) == 1;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(manual.Wait(0ms));
        EXPECT_FALSE(readable());
        manual.Set();
        // Setting or resetting twice must count as once; the second round would show anything left
        // over from the first.
        manual.Set();
        EXPECT_TRUE(manual.Wait(0ms));
        EXPECT_TRUE(manual.Wait(0ms));
        EXPECT_TRUE(readable());
        manual.Reset();
        manual.Reset();
    }
    EXPECT_FALSE(readable());
}

TEST(Event, EachHandOffFromAnotherThreadWakesTheWaiterOfEitherKind)
{
    // The way a queue's reader waits: clear the event, look again, and wait only when there was nothing.
    constexpr int HandOffs = 20000;
    for (const auto kind : {win::Event_t::Reset_t::Manual, win::Event_t::Reset_t::Automatic}) {
        std::mutex mutex;
        int queued = 0;
        const win::Event_t arrived{kind};
        std::thread producer{[&] {
            for (int count = 0; count < HandOffs; ++count) {
                {
                    const std::lock_guard lock{mutex};
                    ++queued;
                }
                arrived.Set();
            }
        }};
        const auto take = [&] {
            const std::lock_guard lock{mutex};
            // Takes one item and yields true, or yields false when there is none.
            return queued > 0 ? (--queued, true) : false;
        };
        int taken = 0;
        while (taken < HandOffs) {
            if (take()) {
                ++taken;
                continue;
            }
            // The reset must come before the second look. The other way round, it could wipe out
            // the signal of an item that arrived in between, and the reader would wait beside a
            // filled queue.
            arrived.Reset();
            // A lost signal ends the loop after 10 seconds with too few items taken, so the test
            // fails instead of hanging.
            if (take())
                ++taken;
            else if (!arrived.Wait(10s))
                break;
        }
        // The producer never waits for the reader, so this returns even after a failed wait.
        producer.join();
        EXPECT_EQ(taken, HandOffs) << "a wake-up was lost";
    }
}

TEST(WorkerThread, StopSignalsOnlyAThreadThatStillRuns)
{
    win::WorkerThread_t waiting{[](const win::Event_t& stop) { stop.Wait(); }};
    EXPECT_TRUE(waiting.Stop(win::Infinite));

    win::WorkerThread_t finished{[](const win::Event_t&) {}};
    // Waiting for the end first makes sure that Stop finds the thread finished and leaves the stop
    // event alone.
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
        // The pointer is moved in, which makes the procedure its only owner. The event is copied,
        // yet setting the original wakes the thread.
        const Thread_t thread{[owned = std::move(owned), go] {
            go.Wait();
            ++*owned;
        }};
        go.Set();
    }
    // Expired only if leaving the block waited until the procedure had run and been destroyed.
    EXPECT_TRUE(watch.expired());

    Thread_t joined{[] {}};
    joined.Join();
    EXPECT_TRUE(joined.HasEnded());
    EXPECT_NO_THROW(joined.Join());
}

struct Listener_t : win::TimerEventIntf_t {
    void OnTimer() override
    {
        // Stored before the atomic count goes up, so a thread that sees the first call counted can
        // also see who made it.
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
    // The timer has already fired once with this period, so asking for the same one again starts
    // nothing.
    timer.StartPeriodic(1ms);
    EXPECT_FALSE(listener.fired.Wait(20ms));

    timer.StartPeriodic(2ms);
    // Several calls may leave the event set just once, so the count decides: one single shot and
    // three periodic calls.
    while (listener.count < 4)
        listener.fired.Wait();
    timer.Stop();
    // A call made before the stop may have left the event set, which would spoil the wait below.
    listener.fired.Reset();
    EXPECT_FALSE(listener.fired.Wait(20ms));
}

TEST(CallbackTimer, DistributedOneCallsOnItsOwnersThread)
{
    Listener_t listener;
    win::DistributedCallbackTimer_t timer;
    timer.SetListener(&listener);
    timer.StartPeriodic(1ms);
    // The owner has to keep handling messages here, as the calls reach it while it waits for them.
    while (listener.count < 3)
        WaitForMessage();
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
}

} // namespace
} // namespace thr
