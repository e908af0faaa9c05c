#pragma once

#include "glo/Optional.h"
#include "glo/OwnerThread.h"
#include "glo/ThreadSafety.h"
#include "thr/Event.h"
#include "thr/Task.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace thr {

/// The queue through which other threads give one thread work, in the order of posting. Any thread may post; only
/// the owner takes messages out, which debug builds check. When the owner ends, what is left is destroyed unrun.
class Mailbox_t {
public:
    /// A thread that waits for its objects' calls must not find itself inside a dialog's, so calls to windows are
    /// left for the main loop.
    enum class Filter_t { ObjectMessages, All };

    /// The calling thread's.
    static const std::shared_ptr<Mailbox_t>& Get();

    /// False when the thread has ended. A message for a window names it by any address that stands for it.
    bool Post(Task_t<> message, const void* window = nullptr);
    /// Runs the oldest message that passes the filter, letting out what it raises. False when there is none.
    bool DispatchOne(Filter_t filter);
    /// Destroys the window's messages unrun.
    void Discard(const void* window);

    /// Set while a message passes the filter.
    const win::Event_t& GetPendingEvent(Filter_t filter) const;

private:
    struct Entry_t {
        Task_t<> message;
        const void* window;
    };

    glo::Optional_t<Entry_t> Take(Filter_t filter);
    void Close();
    void UpdateEvents() GLO_REQUIRES(mutex_);

    glo::OwnerThread_t owner_;
    glo::Mutex_t mutex_;
    std::deque<Entry_t> entries_ GLO_GUARDED_BY(mutex_);
    std::size_t objectMessages_ GLO_GUARDED_BY(mutex_) = 0;
    bool closed_ GLO_GUARDED_BY(mutex_) = false;
    win::Event_t anyPending_{win::Event_t::Reset_t::Manual};
    win::Event_t objectMessagePending_{win::Event_t::Reset_t::Manual};
};

} // namespace thr
