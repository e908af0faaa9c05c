/*
 * Shows that a named lock belongs to a thread and is shared by name, between objects, threads and
 * processes. The thread that holds it may take it again, and must release it as often as it took
 * it. Other takers wait until the last release or until their own cancel, which ends the wait with
 * Terminate_t.
 */
#include "fdx/massstorage/NamedMutex.h"

#include "glo/Exception.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fdx {
namespace {

TEST(NamedMutex, IsTakenAgainByItsThreadAndWaitsInAnotherUntilReleasedOrCancelled)
{
    NamedMutex_t first{L"VelmorCourseData3000000000"};
    thr::CancelRequestedFunctor_t never;
    first.Lock(never);
    first.Lock(never);
    // Two locks and one unlock leave the mutex held once, which the child process and the waiter
    // below rely on.
    first.Unlock();

    // Another process of the same user shares the lock by its name.
    const pid_t child = ::fork();
    if (child == 0) {
        NamedMutex_t other{L"VelmorCourseData3000000000"};
        thr::CancelRequestedFunctor_t cancel;
        std::thread canceller{[&] {
            std::this_thread::sleep_for(std::chrono::milliseconds{100});
            cancel.RequestCancel();
        }};
        // Stays 1 if the lock is granted, so the child reports success just when the cancel ended
        // its wait.
        int code = 1;
        try {
            other.Lock(cancel);
        } catch (const glo::Terminate_t&) {
            code = 0;
        }
        canceller.join();
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cancel ends the wait";

    std::atomic<bool> taken = false;
    std::thread waiter{[&] {
        NamedMutex_t other{L"VelmorCourseData3000000000"};
        other.Lock(never);
        taken = true;
        other.Unlock();
    }};
    std::this_thread::sleep_for(std::chrono::milliseconds{100});
    EXPECT_FALSE(taken);
    first.Unlock();
    waiter.join();
    EXPECT_TRUE(taken);
}

TEST(NamedMutex, TwoLocksOfOneNameAreOneLockThatItsThreadTakesAgain)
{
    NamedMutex_t first{L"VelmorFitnessData3000000000"};
    NamedMutex_t second{L"VelmorFitnessData3000000000"};
    thr::CancelRequestedFunctor_t never;
    thr::CancelRequestedFunctor_t soon;
    std::atomic<bool> locked = false;
    std::thread canceller{[&] {
        // Waits up to 100 times 20 ms, two seconds, for the second lock. If that lock blocked its
        // own thread, the cancel would turn a hang into a failure.
        for (int wait = 0; wait < 100 && !locked; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds{20});
        soon.RequestCancel();
    }};
    first.Lock(never);
    EXPECT_NO_THROW(second.Lock(soon)) << "the thread waited for itself";
    locked = true;
    canceller.join();
    first.Unlock();

    std::atomic<bool> taken = false;
    std::thread waiter{[&] {
        NamedMutex_t other{L"VelmorFitnessData3000000000"};
        other.Lock(never);
        taken = true;
        other.Unlock();
    }};
    std::this_thread::sleep_for(std::chrono::milliseconds{100});
    EXPECT_FALSE(taken) << "still held through the second";
    second.Unlock();
    waiter.join();
    EXPECT_TRUE(taken);
}

} // namespace
} // namespace fdx
