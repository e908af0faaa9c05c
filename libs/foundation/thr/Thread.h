#pragma once

#include "glo/Optional.h"
#include "thr/Event.h"
#include "thr/Task.h"

#include <chrono>
#include <string_view>
#include <thread>

namespace thr {

/// A thread that its owner waits for: destroying it waits until the procedure has returned. The owner asks the
/// procedure to end first, in whatever way the procedure watches for, and must not hold what the procedure waits
/// for. What the procedure raises is recorded as a nonfatal error.
class Thread_t {
public:
    /// Starts at once. Raises `win::Error_t` when no thread can be started.
    explicit Thread_t(Task_t<> procedure);
    Thread_t(Thread_t&&) noexcept = default;
    Thread_t& operator=(Thread_t&&) = delete;
    ~Thread_t();

    /// Waits until the procedure has returned and has been destroyed. Does nothing the second time.
    void Join();
    /// Joins, running meanwhile the calls that other threads make to this thread's objects, so that a procedure that
    /// waits for an answer from one of them can end. For owners whose own objects take no more calls.
    void JoinServingCalls();
    /// True once the procedure has returned and has been destroyed.
    bool HasEnded() const;
    const win::Event_t& GetEndedEvent() const { return ended_; }

private:
    win::Event_t ended_{win::Event_t::Reset_t::Manual};
    std::thread thread_;
};

/// For the destructor of a client whose worker runs on `thread` and may still call it, once the client refuses
/// those calls: asks the worker to abandon its operation, lets go of it and waits for the thread, serving the
/// calling thread's calls meanwhile. Either may be empty.
template <class WorkerPtr>
void ReleaseWorkerAndJoin(WorkerPtr& worker, glo::Optional_t<Thread_t>& thread)
{
    if (worker) {
        worker->RequestExit();
        worker.Reset();
    }
    if (thread)
        thread->JoinServingCalls();
}

} // namespace thr

namespace win {

/// A thread with an event that asks it to stop. What its procedure raises is recorded as a nonfatal error.
class WorkerThread_t {
public:
    using Procedure_t = thr::Task_t<const Event_t&>;

    static constexpr std::chrono::milliseconds StopTimeout{3000};

    /// Starts at once, passing the procedure the stop event: a manual one, which several threads may share. No
    /// caller holds a thread suspended, and what the procedure works on travels in its captures.
    /// Raises `Error_t` when no thread can be started.
    explicit WorkerThread_t(Procedure_t procedure, const Event_t& stopEvent = Event_t{Event_t::Reset_t::Manual});
    WorkerThread_t(const WorkerThread_t&) = delete;
    WorkerThread_t& operator=(const WorkerThread_t&) = delete;
    /// Stops the thread and waits for it. One that has not ended after `StopTimeout` is logged, and waited for on,
    /// serving this thread's calls meanwhile in case it waits for one of them: left running, it would use what its
    /// owner destroys next.
    ~WorkerThread_t();

    /// Sets the stop event, unless the thread has ended already, and waits. True when the thread has ended.
    bool Stop(std::chrono::milliseconds timeout);

    const Event_t& GetStopEvent() const { return stopEvent_; }
    /// Set once the procedure has returned and has been destroyed.
    const Event_t& GetEndedEvent() const { return thread_.GetEndedEvent(); }

protected:
    /// `logName` begins the line that a thread which outlives its stop leaves in the debug log, so that the line tells
    /// which kind of thread it was.
    WorkerThread_t(Procedure_t procedure, const Event_t& stopEvent, std::string_view logName);

private:
    Event_t stopEvent_;
    std::string_view logName_;
    thr::Thread_t thread_;
};

} // namespace win
