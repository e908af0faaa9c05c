#pragma once

#include "thr/Event.h"
#include "thr/Task.h"

#include <chrono>
#include <thread>

namespace thr {

/// Runs the procedure on a new thread that nobody waits for. What it raises is recorded as a nonfatal error.
/// Raises `win::Error_t` when no thread can be started.
void StartThread(Task_t<> procedure);

} // namespace thr

namespace win {

/// A thread with an event that asks it to stop. What its procedure raises is recorded as a nonfatal error.
///
/// A thread that does not stop in time is left running, so its procedure should own or share whatever it uses.
class WorkerThread_t {
public:
    using Procedure_t = thr::Task_t<const Event_t&>;

    static constexpr std::chrono::milliseconds StopTimeout{3000};

    /// Starts at once, passing the procedure the stop event: a manual one, which several threads may share.
    /// Raises `Error_t` when no thread can be started.
    explicit WorkerThread_t(Procedure_t procedure, const Event_t& stopEvent = Event_t{Event_t::Reset_t::Manual});
    WorkerThread_t(const WorkerThread_t&) = delete;
    WorkerThread_t& operator=(const WorkerThread_t&) = delete;
    /// Stops the thread, waiting no longer than `StopTimeout`.
    ~WorkerThread_t();

    /// Sets the stop event, unless the thread has ended already, and waits. True when the thread has ended.
    bool Stop(std::chrono::milliseconds timeout);

    const Event_t& GetStopEvent() const { return stopEvent_; }
    /// Set once the procedure has returned and has been destroyed.
    const Event_t& GetEndedEvent() const { return endedEvent_; }

private:
    Event_t stopEvent_;
    Event_t endedEvent_{Event_t::Reset_t::Manual};
    std::thread thread_;
};

} // namespace win
