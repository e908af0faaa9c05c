#pragma once

#include "glo/Assert.h"
#include "glo/SmartPtr.h"
#include "thr/Object.h"
#include "thr/PhasedProgress.h"
#include "thr/Proxy.h"

#include <chrono>
#include <cstdint>
#include <utility>

/// Progress that is made on one thread and shown on another. The showing thread wraps its progress in a
/// `ProgressReporterAdapterRef_t` and passes that to the worker, which wraps what arrives in a
/// `ProgressReporterAdapterProxy_t` and reports into it as into any other progress.
namespace thr {

class ProgressReporterProxy_t;

class ProgressReporterIntf_t : public Interface_t {
public:
    using RemoteProxy_t = ProgressReporterProxy_t;

    virtual void Advance(std::uint32_t amount) = 0;
    virtual void SetPhase(std::uint8_t phase, std::uint32_t total) = 0;
    virtual void SetTotal(std::uint32_t total) = 0;
    virtual std::uint32_t GetTotal() = 0;
    virtual void SetCurrent(std::uint32_t value) = 0;
    // There are no operations without arguments here: every reporter would do nothing for them, and nothing calls
    // them, so a call that carries nothing to apply has no reason to cross threads.
};

using ProgressReporter_t = ObjectOf_t<ProgressReporterIntf_t>;

class ProgressReporterProxy_t : public ProxyOf_t<ProgressReporterIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;

    void Advance(std::uint32_t amount) override;
    void SetPhase(std::uint8_t phase, std::uint32_t total) override;
    void SetTotal(std::uint32_t total) override;
    /// The only one that waits for the showing thread.
    std::uint32_t GetTotal() override;
    void SetCurrent(std::uint32_t value) override;
};

/// Applies each report to a progress, which must outlive it.
template <class Phase>
class ProgressReporterAdapterRef_t : public ProgressReporter_t {
public:
    explicit ProgressReporterAdapterRef_t(PhasedProgress_t<Phase>& progress) : progress_{progress} {}

    void Advance(std::uint32_t amount) override { progress_.Advance(amount); }
    void SetPhase(std::uint8_t phase, std::uint32_t total) override
    {
        progress_.SetPhase(static_cast<Phase>(phase), total);
    }
    void SetTotal(std::uint32_t total) override { progress_.SetTotal(total); }
    std::uint32_t GetTotal() override { return progress_.GetTotal(); }
    void SetCurrent(std::uint32_t value) override { progress_.SetCurrent(value); }

private:
    PhasedProgress_t<Phase>& progress_;
};

/// Sends each change to a reporter. Only the total can be read back; asking for anything else fails an assertion.
/// It holds its own count of the reporter rather than a pointer to its creator's, so the proxy cannot detach while
/// the adapter still reports into it, whichever of the two the creator drops first.
template <class Phase>
class ProgressReporterAdapterProxy_t : public PhasedProgress_t<Phase> {
public:
    /// Takes no starting phase: the inherited phase and counts are never read, so the operation's first
    /// `SetPhase` is what tells the showing side where it starts.
    explicit ProgressReporterAdapterProxy_t(glo::SmartPtr_t<ProgressReporterIntf_t> reporter)
        : reporter_{std::move(reporter)}
    {
    }

    using Progress_t::SetCurrent;
    using Progress_t::SetTotal;

    void Advance(std::uint32_t amount) override { reporter_->Advance(amount); }
    void SetPhase(Phase phase, std::uint32_t total) override
    {
        reporter_->SetPhase(static_cast<std::uint8_t>(phase), total);
    }
    void SetTotal(std::uint32_t total) override { reporter_->SetTotal(total); }
    std::uint32_t GetTotal() const override { return reporter_->GetTotal(); }
    void SetCurrent(std::uint32_t value) override { reporter_->SetCurrent(value); }

    std::uint32_t GetCurrent() const override { glo::FailAssertion(); }
    double GetPercent() const override { glo::FailAssertion(); }
    Phase GetPhase() const override { glo::FailAssertion(); }
    std::chrono::milliseconds GetPhaseElapsed() const override { glo::FailAssertion(); }

private:
    glo::SmartPtr_t<ProgressReporterIntf_t> reporter_;
};

} // namespace thr
