#pragma once

// What the transfer dialog shows of a fitness transfer. The devices and the transfer only set phases and count;
// the adapter gives each phase its title and line, draws the bar and "% complete" at most once an interval below
// 100 percent, remembers which kinds failed, and at the phase Complete shows the final sentence with OK. It runs
// on the transfer thread and reaches the dialog through its proxy.

#include "fdx/Device.h"
#include "glo/Optional.h"
#include "glo/win/StopWatch.h"
#include "tui/ProgressDlgIntf.h"

#include <cstdint>
#include <string>

namespace fdx {

class FTXProgressAdapter_t : public Progress_t {
public:
    /// The interval of fitness transfers; 0 draws every change.
    static constexpr std::uint32_t RefreshMilliseconds = 500;

    explicit FTXProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, std::uint32_t interval = RefreshMilliseconds);

    /// Shown at the phase Complete in place of the sentence of the direction of the last phase.
    void SetFinalMessage(std::wstring message) { finalMessage_ = std::move(message); }

    /// False once the phase of that kind's failure was set.
    bool IsHistoryOk() const { return historyOk_; }
    bool AreWorkoutsOk() const { return workoutsOk_; }
    bool AreCoursesOk() const { return coursesOk_; }

protected:
    void OnChanged() override;
    virtual void OnPhaseChanged();

private:
    void Restart();
    void ShowPercent();
    void ShowFinished();

    tui::ProgressDlgIntf_t& dialog_;
    std::uint32_t interval_;
    win::StopWatch_t stopWatch_;
    bool historyOk_ = true;
    bool workoutsOk_ = true;
    bool coursesOk_ = true;
    glo::Optional_t<std::wstring> finalMessage_;
    /// What the phases last said: true while receiving, false while sending.
    bool receiving_ = true;
};

} // namespace fdx
