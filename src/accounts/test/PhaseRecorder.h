#pragma once

#include "thr/PhasedProgress.h"

#include <chrono>
#include <vector>

namespace ko::testing {

/// A worker's progress that notes each phase it enters, in order, for a test to compare.
template <class Phase>
class PhaseRecorder_t : public thr::PhasedProgress_t<Phase> {
public:
    explicit PhaseRecorder_t(std::vector<Phase>& phases) : phases_{phases} {}

protected:
    void OnChanged() override
    {
        if (this->GetChangeEvent().Wait(std::chrono::milliseconds{0})) {
            this->GetChangeEvent().Reset();
            phases_.push_back(this->GetPhase());
        }
    }

private:
    std::vector<Phase>& phases_;
};

} // namespace ko::testing
