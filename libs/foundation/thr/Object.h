#pragma once

#include "glo/OwnerThread.h"
#include "thr/Attachment.h"
#include "thr/CancelRequested.h"
#include "thr/Interface.h"

#include <concepts>
#include <memory>
#include <source_location>

namespace thr {

/// An object that lives on the thread that built it, and that other threads reach through proxies (see Interface.h).
/// Derive from `ObjectOf_t`. Its members are for that thread alone; debug builds fail an assertion on a call from
/// another.
class Object_t {
public:
    Object_t(const Object_t&) = delete;
    Object_t& operator=(const Object_t&) = delete;
    /// Runs this thread's messages for up to three seconds while proxies are still attached. Calls to this object no
    /// longer run: one-way calls are dropped and the others raise `AbortThread_t`.
    virtual ~Object_t();

    /// Serves this thread's calls until the last proxy has gone, or a call meets an object that has. Other failures are
    /// recorded as nonfatal errors.
    void Run();

    /// Cancels the running operation. It does not end `Run`.
    void RequestExit();
    /// For the running operation to consult; every incoming call starts with it cleared.
    CancelRequested_t& GetCancel()
    {
        CheckOwnThread();
        return cancel_;
    }
    /// Runs one waiting message. True when that was an exit request or no proxy is left.
    bool PollCancel();

protected:
    explicit Object_t(Interface_t& interface);

    virtual void OnExitRequested() {}
    /// From now on calls to this object no longer run, as once it is destroyed. For a destructor that waits for
    /// threads which may still call it.
    void RefuseCalls();
    /// For the members of a derived object that its own thread calls directly rather than through a proxy.
    void CheckOwnThread(std::source_location where = std::source_location::current()) const { owner_.Check(where); }
    Attachment_t NewAttachment() const { return Attachment_t{reference_}; }

private:
    friend class LocalReference_t;

    glo::OwnerThread_t owner_;
    std::shared_ptr<LocalReference_t> reference_;
    CancelRequestedFunctor_t cancel_{this};
    bool exitRequested_ = false;
};

/// The base of the real object behind an interface.
template <std::derived_from<Interface_t> Intf>
class ObjectOf_t : public Intf, public Object_t {
public:
    void RequestExit() override { Object_t::RequestExit(); }

protected:
    ObjectOf_t() : Object_t{static_cast<Interface_t&>(*this)} {}

private:
    Attachment_t Attach() const final { return NewAttachment(); }
};

} // namespace thr
