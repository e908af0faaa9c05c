#pragma once

// The modal dialog of a transfer with a Pocket PC handheld. It runs the transfer (zdx/handheld/PpdXfer.h) on its
// worker, whose progress thread drives its lines and bar; Abort stops the worker. Whoever shows it waits for the
// worker after DoModal, as for the other transfer dialogs.

#include "zdx_handheld/PpdXfer.h"
#include "zdx_pc/TransferDialogs.h"

namespace zdx {

class PpdXferDialog_t : public TransferDialog_t {
public:
    explicit PpdXferDialog_t(PpdXferArgs_t args, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    PpdXferArgs_t args_;
};

/// Lets the Pocket PC handhelds run their transfers in this dialog.
void InstallPpdXferDialogs();

} // namespace zdx
