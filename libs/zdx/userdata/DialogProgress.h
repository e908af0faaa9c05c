#pragma once

#include "thr/PhasedProgress.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"

#include <string>

namespace zdx {

/// A phased progress that shows itself on a progress dialog: the bar follows the percentage, and the title names
/// what is sent or received. The dialog is reached from the writing thread, so it must be the worker's proxy.
class DialogProgress_t : public thr::PhasedProgress_t<DevicePhase_t> {
public:
    /// The title is "Sending To" or "Receiving From" the location.
    DialogProgress_t(tui::ProgressDlgIntf_t& dialog, Direction_t direction, const std::wstring& location);

protected:
    void OnChanged() override;

private:
    tui::ProgressDlgIntf_t& dialog_;
    int shown_ = -1;
};

} // namespace zdx
