#pragma once

#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "thr/PhasedProgress.h"
#include "thr/ProgressReporter.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace ko {

/// The progress of an account worker, kept on the worker's thread and sent to the dialog's reporter. A store counts
/// each item and a copy each chunk; only a new phase, a new total or a change of the whole percentage is sent, so that
/// the dialog's thread never has so many reports waiting that the user's Abort queues behind them. Without a reporter
/// nothing is sent.
template <class Phase>
class ReportedProgress_t : public thr::PhasedProgress_t<Phase> {
public:
    explicit ReportedProgress_t(glo::SmartPtr_t<thr::ProgressReporterIntf_t> reporter) : reporter_{std::move(reporter)}
    {
    }

protected:
    void OnChanged() override
    {
        if (!reporter_)
            return;
        const Phase phase = this->GetPhase();
        const std::uint32_t total = this->GetTotal();
        const std::uint32_t current = this->GetCurrent();
        const int percent = this->GetPercentRounded();
        if (!sentPhase_ || *sentPhase_ != phase || this->GetChangeEvent().Wait(std::chrono::milliseconds{0})) {
            this->GetChangeEvent().Reset();
            reporter_->SetPhase(static_cast<std::uint8_t>(phase), total);
            sentPhase_ = phase;
            sentTotal_ = total;
            sentCurrent_ = 0;
            sentPercent_ = 0;
        }
        if (total != sentTotal_) {
            reporter_->SetTotal(total);
            sentTotal_ = total;
        }
        if (current != sentCurrent_ && (percent != sentPercent_ || current == total)) {
            reporter_->SetCurrent(current);
            sentCurrent_ = current;
            sentPercent_ = percent;
        }
    }

private:
    glo::SmartPtr_t<thr::ProgressReporterIntf_t> reporter_;
    glo::Optional_t<Phase> sentPhase_;
    std::uint32_t sentTotal_ = 0;
    std::uint32_t sentCurrent_ = 0;
    int sentPercent_ = 0;
};

} // namespace ko
