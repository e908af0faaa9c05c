#pragma once

#include "ioa/Phase.h"
#include "thr/PhasedProgress.h"
#include "tui/ProgressDlgIntf.h"

#include <string>

namespace zdx {

/// A link transfer's progress that shows itself on a progress dialog as it changes, on the thread that reports it
/// (so through the worker's proxy): the phase's line, the bar, "% complete" with the remaining time once the phase
/// has run five seconds, and at phase 16 the completion with OK. A line is written only when its text changes.
class IOAProgressAdapter_t : public thr::PhasedProgress_t<ioa::Phase_t> {
public:
    /// Mode 0 sends, 1 receives, 2 erases; the title names the description for the first two.
    IOAProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, int mode, const std::wstring& description);

protected:
    void OnChanged() override;

private:
    void UpdateProgress();
    void ShowFinished();
    void SetLine(std::string_view control, std::wstring& shown, const std::wstring& text);

    tui::ProgressDlgIntf_t& dialog_;
    int mode_;
    std::wstring heading_;
    std::wstring detail_;
};

} // namespace zdx
