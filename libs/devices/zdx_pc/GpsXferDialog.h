#pragma once

// The modal dialog of a transfer of GPS data with a unit on a serial port or USB. It runs the transfer
// (zdx/gps/GpsXfer.h) on its worker, whose progress thread drives its lines and bar, and offers to turn the unit
// off once the transfer is done: at once when that was chosen before, or when the user closes the dialog with the
// box checked. The choice is remembered only after a transfer that ended.

#include "afx/controls/Ctrl.h"
#include "tui/ProgressDlg.h"
#include "zdx_gps/GpsXfer.h"

#include <QCheckBox>

namespace zdx {

class GpsXferDialog_t : public tui::ProgressDlg_t {
public:
    explicit GpsXferDialog_t(const GpsXferArgs_t& args, QWidget* owner = nullptr);

    void ShowFinished() override;
    bool IsTurnedOff() const { return turnedOff_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;

private:
    void Close();

    GpsXferArgs_t args_;
    afx::Ctrl_t<QCheckBox> turnOff_;
    bool turnedOff_ = false;
};

/// Lets the units of the program run their transfers in this dialog.
void InstallGpsXferDialogs();

} // namespace zdx
