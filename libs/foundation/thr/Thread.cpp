#include "thr/Thread.h"

#include "glo/Nonfatal.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Error.h"
#include "glo/win/StructuredException.h"
#include "thr/Mailbox.h"
#include "thr/MessageLoop.h"

#include <array>
#include <system_error>
#include <utility>

namespace {

std::thread Launch(thr::Task_t<> procedure, const win::Event_t& ended)
{
    try {
        return std::thread{[procedure = std::move(procedure), ended]() mutable {
            try {
                win::InstallStructuredExceptionTranslator();
                // Moved out, so that what the procedure owns is gone before the end is announced.
                auto body = std::move(procedure);
                body();
            } catch (...) {
                // Nothing may leave a thread's procedure, which would end the process: what escapes is logged.
                glo::LogCurrentException();
            }
            ended.Set();
        }};
    } catch (const std::system_error& failure) {
        throw win::Error_t{failure.code().value()};
    }
}

} // namespace

namespace thr {

Thread_t::Thread_t(Task_t<> procedure) : thread_{Launch(std::move(procedure), ended_)} {}

Thread_t::~Thread_t()
{
    Join();
}

void Thread_t::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void Thread_t::JoinServingCalls()
{
    if (!thread_.joinable())
        return;
    const std::array events{ended_, Mailbox_t::Get()->GetPendingEvent(Mailbox_t::Filter_t::ObjectMessages)};
    while (!HasEnded()) {
        win::WaitForAny(events);
        try {
            PumpOneMessage();
        } catch (...) {
            // A call that fails here has no caller left to tell: it is logged, and the wait goes on.
            glo::LogCurrentException();
        }
    }
    thread_.join();
}

bool Thread_t::HasEnded() const
{
    return ended_.Wait(std::chrono::milliseconds::zero());
}

} // namespace thr

namespace win {

WorkerThread_t::WorkerThread_t(Procedure_t procedure, const Event_t& stopEvent)
    : WorkerThread_t{std::move(procedure), stopEvent, {}}
{
}

WorkerThread_t::WorkerThread_t(Procedure_t procedure, const Event_t& stopEvent, std::string_view logName)
    : stopEvent_{stopEvent},
      logName_{logName},
      thread_{[procedure = std::move(procedure), stop = stopEvent_]() mutable { procedure(stop); }}
{
}

WorkerThread_t::~WorkerThread_t()
{
    if (!Stop(StopTimeout)) {
        // The line names the unit of the wait, milliseconds, after a blank: "3000seconds" would mislead whoever
        // reads the log about how long the thread was given.
        DebugServer_t::Instance() << logName_ << "Thread did not terminate in " << StopTimeout.count() << " ms\n";
        thread_.JoinServingCalls();
    }
}

bool WorkerThread_t::Stop(std::chrono::milliseconds timeout)
{
    if (thread_.HasEnded())
        return true;
    stopEvent_.Set();
    return thread_.GetEndedEvent().Wait(timeout);
}

} // namespace win
