#include "zdx_pc/GpsXferDialog.h"

#include "afx/dialog/Layout.h"
#include "zdx/DeviceSettings.h"
#include "zdx_gps/Gps.h"
#include "zdx_pc/Strings.h"
#include "zdx_userdata/Strings.h"

namespace zdx {

GpsXferDialog_t::GpsXferDialog_t(const GpsXferArgs_t& args, QWidget* owner)
    : ProgressDlg_t({}, {.owner = owner}), args_{args}, turnOff_{"turnOff", pc::strings::TurnOffGps}
{
    setObjectName("gpsTransferDialog");
    SetExtraControls(afx::Column({turnOff_}));
}

void GpsXferDialog_t::OnInitDialog()
{
    ProgressDlg_t::OnInitDialog();
    SetTitle(win::ResourceString_t{args_.direction != ToUnit ? userdata::strings::ReceivingTitle
                                                             : userdata::strings::SendingTitle}
                 .GetText());
    SetControlText(tui::controls::Status, L"");
    turnOff_.setChecked(DeviceSettings_t::Instance().turnOff.Get());
    StartWorker([args = args_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
        RunGpsTransfer(args, window, stop);
    });
}

void GpsXferDialog_t::ShowFinished()
{
    // The dialog keeps its size here: its rows are laid out, with the check box above the row of the bar and the
    // button, and that row stays for the OK button when the bar is hidden, so there is no row to give back.
    ProgressDlg_t::ShowFinished();
    if (turnOff_.isChecked()) {
        TurnOffGps(*args_.unit);
        turnedOff_ = true;
    }
}

void GpsXferDialog_t::Close()
{
    if (IsFinished()) {
        DeviceSettings_t::Instance().turnOff.Set(turnOff_.isChecked());
        if (turnOff_.isChecked() && !turnedOff_) {
            TurnOffGps(*args_.unit);
            turnedOff_ = true;
        }
    }
}

void GpsXferDialog_t::OnCancel()
{
    Close();
    ProgressDlg_t::OnCancel();
}

void GpsXferDialog_t::OnOK()
{
    if (!IsFinished())
        return;
    Close();
    ProgressDlg_t::OnOK();
}

void InstallGpsXferDialogs()
{
    GpsXferDialogs().Set([](const GpsXferArgs_t& args) {
        GpsXferDialog_t dialog{args};
        return dialog.DoModal() == afx::DialogResult_t::Ok;
    });
}

} // namespace zdx
