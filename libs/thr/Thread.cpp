/*
 * Starts threads whose procedures run under a guard that logs what they throw. A detached thread
 * is left to itself, while a WorkerThread_t shares two events with its thread: one asks it to
 * stop, the other tells that it has ended.
 */
#include "thr/Thread.h"

#include "glo/Nonfatal.h"
#include "win/DebugServer.h"
#include "win/Error.h"
#include "win/StructuredException.h"

#include <system_error>
#include <type_traits>
#include <utility>

namespace {

// The arguments' types are taken from the procedure alone, so that a call need not match them
// exactly.
template <class... Args>
void RunGuarded(thr::Task_t<Args...> procedure, std::type_identity_t<Args>... args)
{
    try {
        win::InstallStructuredExceptionTranslator();
        procedure(args...);
    } catch (...) {
        // Nothing may leave a thread's procedure, which would end the process: what escapes is logged.
        glo::LogCurrentException();
    }
}

std::thread Launch(thr::Task_t<> body)
{
    try {
        return std::thread{std::move(body)};
    } catch (const std::system_error& failure) {
        throw win::Error_t{failure.code().value()};
    }
}

} // namespace

void thr::StartThread(Task_t<> procedure)
{
    Launch([procedure = std::move(procedure)]() mutable { RunGuarded(std::move(procedure)); }).detach();
}

namespace win {

WorkerThread_t::WorkerThread_t(Procedure_t procedure, const Event_t& stopEvent) : stopEvent_{stopEvent}
{
    // The thread gets its own copies of the events, since it may outlive this object.
    thread_ = Launch([procedure = std::move(procedure), stop = stopEvent_, ended = endedEvent_]() mutable {
        RunGuarded(std::move(procedure), stop);
        // The procedure was moved into the call above, so it is destroyed before this is set.
        ended.Set();
    });
}

WorkerThread_t::~WorkerThread_t()
{
    if (Stop(StopTimeout)) {
        thread_.join();
        return;
    }
    DebugServer_t::Instance() << "Thread did not terminate in " << StopTimeout.count() << " ms\n";
    // Destroying a std::thread that is neither joined nor detached would end the process.
    thread_.detach();
}

bool WorkerThread_t::Stop(std::chrono::milliseconds timeout)
{
    // Looking first keeps a shared stop event unset when this thread has already ended.
    if (endedEvent_.Wait(std::chrono::milliseconds::zero()))
        return true;
    stopEvent_.Set();
    return endedEvent_.Wait(timeout);
}

} // namespace win
