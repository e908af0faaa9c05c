#pragma once

// The modal dialog of a transfer with the card in a programmer. It runs the transfer (zdx/card/DcpXfer.h) on its
// worker, whose progress thread drives its lines and bar.

#include "tui/ProgressDlg.h"
#include "zdx_card/DcpXfer.h"

namespace zdx {

class DcpXferDialog_t : public tui::ProgressDlg_t {
public:
    explicit DcpXferDialog_t(const DcpXferArgs_t& args, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    DcpXferArgs_t args_;
};

/// Lets the card programmers of the program run their transfers in this dialog.
void InstallDcpXferDialogs();

} // namespace zdx
