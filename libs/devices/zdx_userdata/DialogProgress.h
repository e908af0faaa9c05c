#pragma once

#include "thr/PhasedProgress.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"
#include "zdx_progress/ProgressAdapter.h"

#include <string>

namespace zdx {

/// A phased progress that shows itself on a progress dialog as a link transfer does (`IOAProgressAdapter_t`): the
/// title names what is sent or received, each link phase its line, the bar and "% complete" follow the counts, and
/// the finished phase shows the completion with OK. A phase of another kind keeps the line of the last link phase.
/// The dialog is reached from the writing thread, so it must be the worker's proxy.
class DialogProgress_t : public thr::PhasedProgress_t<DevicePhase_t> {
public:
    /// The title is "Sending To" or "Receiving From" the location.
    DialogProgress_t(tui::ProgressDlgIntf_t& dialog, Direction_t direction, const std::wstring& location);

    void SetPhase(DevicePhase_t phase, std::uint32_t total) override;

protected:
    void OnChanged() override;

private:
    IOAProgressAdapter_t shown_;
};

} // namespace zdx
