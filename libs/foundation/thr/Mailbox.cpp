/*
 * Gives each thread a queue that others post to and that it alone takes messages from. Posting and
 * taking keep the two events in step with the queue under the lock, so a waiter wakes for what its
 * filter lets through. A message runs after the lock is released, so it may itself post or
 * dispatch.
 */
#include "thr/Mailbox.h"

#include "glo/Optional.h"

#include <algorithm>
#include <iterator>
#include <utility>

// A message's destructor may post, so none is ever destroyed under the lock.

namespace thr {

const std::shared_ptr<Mailbox_t>& Mailbox_t::Get()
{
    // Other threads may hold the mailbox for longer than its thread lives; closing it makes their
    // later posts return false.
    struct Owner_t {
        ~Owner_t() { mailbox->Close(); }
        std::shared_ptr<Mailbox_t> mailbox = std::make_shared<Mailbox_t>();
    };
    thread_local const Owner_t owner;
    return owner.mailbox;
}

bool Mailbox_t::Post(Task_t<> message, const void* window)
{
    const glo::Lock_t lock{mutex_};
    if (closed_)
        return false;
    entries_.push_back({std::move(message), window});
    if (!window)
        ++objectMessages_;
    UpdateEvents();
    return true;
}

bool Mailbox_t::DispatchOne(Filter_t filter)
{
    owner_.Check();
    glo::Optional_t<Entry_t> entry = Take(filter);
    if (entry)
        entry->message();
    return entry.IsPresent();
}

void Mailbox_t::Discard(const void* window)
{
    // Declared before the lock, so that it is destroyed after the lock is released.
    std::deque<Entry_t> discarded;
    const glo::Lock_t lock{mutex_};
    for (Entry_t& entry : std::exchange(entries_, {}))
        (window && entry.window == window ? discarded : entries_).push_back(std::move(entry));
    UpdateEvents();
}

const win::Event_t& Mailbox_t::GetPendingEvent(Filter_t filter) const
{
    return filter == Filter_t::All ? anyPending_ : objectMessagePending_;
}

glo::Optional_t<Mailbox_t::Entry_t> Mailbox_t::Take(Filter_t filter)
{
    const glo::Lock_t lock{mutex_};
    const auto found = std::ranges::find_if(
        entries_, [filter](const Entry_t& entry) { return filter == Filter_t::All || !entry.window; });
    if (found == entries_.end())
        return std::nullopt;

    Entry_t entry = std::move(*found);
    entries_.erase(found);
    if (!entry.window)
        --objectMessages_;
    UpdateEvents();
    return entry;
}

void Mailbox_t::Close()
{
    std::deque<Entry_t> discarded;
    const glo::Lock_t lock{mutex_};
    closed_ = true;
    discarded.swap(entries_);
    objectMessages_ = 0;
}

void Mailbox_t::UpdateEvents()
{
    // With only a window's message queued, the first event is set and the second is not, so a wait
    // for object calls sleeps on.
    entries_.empty() ? anyPending_.Reset() : anyPending_.Set();
    objectMessages_ == 0 ? objectMessagePending_.Reset() : objectMessagePending_.Set();
}

} // namespace thr
