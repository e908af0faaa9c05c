#pragma once

#include "thr/Attachment.h"
#include "thr/Mailbox.h"

#include <atomic>
#include <memory>
#include <utility>

namespace thr {

class Object_t;

/// An object's registration on its thread. Proxies and messages share it, so that it can tell them that the object
/// has gone. Any thread may `Post` and `AddProxy`; everything else is for the object's own.
class LocalReference_t {
public:
    LocalReference_t(Object_t& object, Interface_t& interface) : object_{&object}, interface_{&interface} {}

    void Post(Task_t<> message) const { home_->Post(std::move(message)); }

    /// False when the object takes no more calls. What the operation raises is recorded and raised again.
    bool Dispatch(const char* signature, Attachment_t::Operation_t& operation);
    void RequestExit();

    /// A proxy counts at once, but leaves by a message, so that the calls it made are run first.
    void AddProxy() { ++proxies_; }
    /// Each removal is that of an `Attachment_t` which added itself, and a moved-from one removes nothing, so the
    /// count cannot fall below 0 and there is nothing to check. A removal is no call to the object: it leaves the
    /// cancel request of the running operation as it is, which must not be forgotten because another proxy let go.
    void RemoveProxy() { abandoned_ = --proxies_ == 0; }
    bool HasProxy() const { return proxies_ > 0; }
    /// It had proxies, and has none now.
    bool WasAbandoned() const { return abandoned_ && !HasProxy(); }

    void RefuseCalls() { interface_ = nullptr; }
    void Unregister() { object_ = nullptr; }

private:
    /// Clears the cancel request of an earlier call. False when the object has gone.
    bool BeginMessage();

    const std::shared_ptr<Mailbox_t> home_ = Mailbox_t::Get();
    Object_t* object_;
    Interface_t* interface_;
    std::atomic<int> proxies_ = 0;
    bool abandoned_ = false;
};

} // namespace thr
