#pragma once

#include "thr/Event.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <source_location>
#include <span>

namespace thr {

class Object_t;

struct WaitResult_t {
    enum class Kind_t { Cancelled, TimedOut, Signalled };

    Kind_t kind;
    /// Which event was set, when one was.
    std::size_t index = 0;

    bool operator==(const WaitResult_t&) const = default;
};

/// Tells a long operation that it should stop, and wakes it from its waits when it should.
class CancelRequested_t {
public:
    virtual ~CancelRequested_t() = default;

    virtual void RequestCancel() = 0;
    virtual void Reset() = 0;
    virtual bool IsCancelRequested() const = 0;

    /// An event that is set wins over a cancel request.
    virtual WaitResult_t WaitForAny(std::span<const win::Event_t> events, std::chrono::milliseconds timeout) const = 0;
    WaitResult_t Wait(std::chrono::milliseconds timeout) const { return WaitForAny({}, timeout); }

    virtual std::unique_ptr<CancelRequested_t> Clone() = 0;
    /// A clone that can only test and wait. Its type says so, so a request through it does not compile rather
    /// than failing when it runs; this holds for an abort event's clone too, whose holder that must request takes
    /// `Clone` (or the event itself).
    virtual std::unique_ptr<const CancelRequested_t> CloneConst() const = 0;
};

/// A flag, for use on one thread.
///
/// Without an owner it is no more than that, and its clones share nothing with it: the one to pass where nobody can
/// cancel. With an owner, each test also runs one waiting call of the owner's thread, and answers true from the moment
/// that the owner is asked to exit or has no proxy left; its clones then refer to it and must not outlive it.
class CancelRequestedFunctor_t : public CancelRequested_t {
public:
    explicit CancelRequestedFunctor_t(Object_t* owner = nullptr) : owner_{owner} {}

    void RequestCancel() override { cancelled_ = true; }
    void Reset() override { cancelled_ = false; }
    bool IsCancelRequested() const override;
    /// Every call that arrives for the owner's thread starts the time-out again.
    WaitResult_t WaitForAny(std::span<const win::Event_t> events, std::chrono::milliseconds timeout) const override;
    std::unique_ptr<CancelRequested_t> Clone() override;
    std::unique_ptr<const CancelRequested_t> CloneConst() const override;

private:
    Object_t* owner_;
    mutable std::atomic<bool> cancelled_ = false;
};

/// An event that any thread may set. Copies and clones share it.
class AbortSignaledFunctor_t : public CancelRequested_t {
public:
    AbortSignaledFunctor_t() = default;
    /// The event must be of the manual kind, such as a worker thread's stop event.
    explicit AbortSignaledFunctor_t(const win::Event_t& event) : event_{event} {}

    void RequestCancel() override { event_.Set(); }
    void Reset() override { event_.Reset(); }
    bool IsCancelRequested() const override;
    WaitResult_t WaitForAny(std::span<const win::Event_t> events, std::chrono::milliseconds timeout) const override;
    std::unique_ptr<CancelRequested_t> Clone() override;
    std::unique_ptr<const CancelRequested_t> CloneConst() const override;

    const win::Event_t& GetEvent() const { return event_; }

private:
    win::Event_t event_{win::Event_t::Reset_t::Manual};
};

/// Sleeps, or raises `glo::Terminate_t` as soon as a cancel is requested.
void Delay(std::chrono::milliseconds duration, const CancelRequested_t& cancel);

/// Raises `glo::Terminate_t` if a cancel has been requested.
void ThrowIfCancelled(const CancelRequested_t& cancel, std::source_location where = std::source_location::current());

} // namespace thr
