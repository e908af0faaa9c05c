#pragma once

// The modal dialog of a map send to a Palm handheld. It runs the send (zdx/palm/PalmXfer.h) on its worker, whose
// progress thread drives its lines and bar.

#include "tui/ProgressDlg.h"
#include "zdx_palm/PalmXfer.h"

namespace zdx {

class PalmXferDialog_t : public tui::ProgressDlg_t {
public:
    explicit PalmXferDialog_t(const PalmXferArgs_t& args, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    PalmXferArgs_t args_;
};

/// Lets the Palm handhelds of the program run their sends in this dialog.
void InstallPalmXferDialogs();

} // namespace zdx
