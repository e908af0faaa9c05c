#pragma once

#include "thr/PhasedProgress.h"

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace ko::testing {

/// A worker's progress that notes each phase it enters, in order, for a test to compare.
template <class Phase>
class PhaseRecorder_t : public thr::PhasedProgress_t<Phase> {
public:
    explicit PhaseRecorder_t(std::vector<Phase>& phases) : phases_{phases} {}

    /// Run once, on the worker's thread, as the worker enters its first phase: a test that stops the worker there
    /// stops it before any of its work is done, whatever the threads' timing.
    std::function<void()> atFirstPhase;

protected:
    void OnChanged() override
    {
        if (this->GetChangeEvent().Wait(std::chrono::milliseconds{0})) {
            this->GetChangeEvent().Reset();
            phases_.push_back(this->GetPhase());
            if (atFirstPhase)
                std::exchange(atFirstPhase, nullptr)();
        }
    }

private:
    std::vector<Phase>& phases_;
};

} // namespace ko::testing
