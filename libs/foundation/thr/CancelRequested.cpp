#include "thr/CancelRequested.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "thr/Mailbox.h"
#include "thr/Object.h"

#include <vector>

namespace thr {
namespace {

using namespace std::chrono_literals;
using enum WaitResult_t::Kind_t;

/// Forwards to a functor that has an owner. The const clone is one that was given no way to change it.
class CancelRequestedClone_t final : public CancelRequested_t {
public:
    CancelRequestedClone_t(const CancelRequested_t& original, CancelRequested_t* changeable)
        : original_{original}, changeable_{changeable}
    {
    }

    void RequestCancel() override { GetChangeable().RequestCancel(); }
    void Reset() override { GetChangeable().Reset(); }
    bool IsCancelRequested() const override { return original_.IsCancelRequested(); }
    WaitResult_t WaitForAny(std::span<const win::Event_t> events, std::chrono::milliseconds timeout) const override
    {
        return original_.WaitForAny(events, timeout);
    }
    std::unique_ptr<CancelRequested_t> Clone() override { glo::FailAssertion(); }
    std::unique_ptr<const CancelRequested_t> CloneConst() const override { glo::FailAssertion(); }

private:
    CancelRequested_t& GetChangeable() const
    {
        glo::Assert(changeable_ != nullptr);
        return *changeable_;
    }

    const CancelRequested_t& original_;
    CancelRequested_t* changeable_;
};

/// Counts the extra event, if that is the first to be set, as a cancel.
WaitResult_t WaitWith(std::span<const win::Event_t> events, const win::Event_t* extra,
                      std::chrono::milliseconds timeout)
{
    std::vector<win::Event_t> all(events.begin(), events.end());
    if (extra)
        all.push_back(*extra);
    const glo::Optional_t<std::size_t> index = win::WaitForAny(all, timeout);
    if (!index)
        return {TimedOut};
    return *index < events.size() ? WaitResult_t{Signalled, *index} : WaitResult_t{Cancelled};
}

} // namespace

bool CancelRequestedFunctor_t::IsCancelRequested() const
{
    if (owner_ && !cancelled_)
        cancelled_ = owner_->PollCancel();
    return cancelled_;
}

WaitResult_t CancelRequestedFunctor_t::WaitForAny(std::span<const win::Event_t> events,
                                                  std::chrono::milliseconds timeout) const
{
    const win::Event_t* incomingCall =
        owner_ ? &Mailbox_t::Get()->GetPendingEvent(Mailbox_t::Filter_t::ObjectMessages) : nullptr;
    // A cancel that was asked for already ends the wait at once, as one asked for during the wait does: a flag
    // without an owner has nothing else to wake it, and a delay must not outlast the request that cancels it.
    if (cancelled_) {
        const WaitResult_t result = WaitWith(events, nullptr, 0ms);
        return result.kind == Signalled ? result : WaitResult_t{Cancelled};
    }
    for (;;) {
        const WaitResult_t result = WaitWith(events, incomingCall, timeout);
        if (result.kind != Cancelled || IsCancelRequested())
            return result;
    }
}

std::unique_ptr<CancelRequested_t> CancelRequestedFunctor_t::Clone()
{
    if (!owner_)
        return std::make_unique<CancelRequestedFunctor_t>();
    return std::make_unique<CancelRequestedClone_t>(*this, this);
}

std::unique_ptr<const CancelRequested_t> CancelRequestedFunctor_t::CloneConst() const
{
    if (!owner_)
        return std::make_unique<CancelRequestedFunctor_t>();
    return std::make_unique<CancelRequestedClone_t>(*this, nullptr);
}

bool AbortSignaledFunctor_t::IsCancelRequested() const
{
    return event_.Wait(0ms);
}

WaitResult_t AbortSignaledFunctor_t::WaitForAny(std::span<const win::Event_t> events,
                                                std::chrono::milliseconds timeout) const
{
    return WaitWith(events, &event_, timeout);
}

std::unique_ptr<CancelRequested_t> AbortSignaledFunctor_t::Clone()
{
    return std::make_unique<AbortSignaledFunctor_t>(event_);
}

std::unique_ptr<const CancelRequested_t> AbortSignaledFunctor_t::CloneConst() const
{
    return std::make_unique<AbortSignaledFunctor_t>(event_);
}

void Delay(std::chrono::milliseconds duration, const CancelRequested_t& cancel)
{
    if (cancel.Wait(duration).kind == Cancelled)
        throw glo::Terminate_t{};
}

void ThrowIfCancelled(const CancelRequested_t& cancel, std::source_location where)
{
    if (cancel.IsCancelRequested())
        throw glo::Terminate_t{where};
}

} // namespace thr
