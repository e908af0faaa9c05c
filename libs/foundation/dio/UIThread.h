#pragma once

#include "dio/AccessPoint.h"
#include "thr/Event.h"
#include "thr/Task.h"
#include "thr/Thread.h"

#include <utility>

namespace afx {

/// A worker thread that works for a window: its procedure gets the window's access point besides the stop event.
/// It starts at once, as every dialog here asks; what the thread needs to begin travels in the procedure's captures,
/// and a caller that wants the stop shared with another thread passes its own manual event, which copies share.
///
/// The window serves no calls while it waits in `Stop` or the destructor. Destroy its `dio::Server_t` first to release
/// a worker that is in the middle of one.
class UIThread_t : public win::WorkerThread_t {
public:
    using Procedure_t = thr::Task_t<const dio::UIAccessPoint_t&, const win::Event_t&>;

    UIThread_t(Procedure_t procedure, dio::UIAccessPoint_t window,
               const win::Event_t& stopEvent = win::Event_t{win::Event_t::Reset_t::Manual})
        : WorkerThread_t{[procedure = std::move(procedure),
                          window = std::move(window)](const win::Event_t& stop) mutable { procedure(window, stop); },
                         stopEvent, "afx::UIThread_t: "}
    {
    }
};

} // namespace afx
