/*
 * Registers a callback that shows a modal dialog for a Palm transfer, whose worker starts as the
 * dialog initializes and whose result becomes the callback's answer.
 */
#include "zdx_pc/PalmXferDialog.h"

#include "zdx_userdata/Strings.h"

namespace zdx {

PalmXferDialog_t::PalmXferDialog_t(const PalmXferArgs_t& args, QWidget* owner)
    : ProgressDlg_t({}, {.owner = owner}), args_{args}
{
    setObjectName("palmTransferDialog");
}

void PalmXferDialog_t::OnInitDialog()
{
    ProgressDlg_t::OnInitDialog();
    SetTitle(win::ResourceString_t{args_.direction != ToUnit ? userdata::strings::ReceivingTitle
                                                             : userdata::strings::SendingTitle}
                 .GetText());
    // The lambda holds its own copy of the arguments, so the worker does not read the dialog's
    // member.
    StartWorker([args = args_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
        RunPalmTransfer(args, window, stop);
    });
}

void InstallPalmXferDialogs()
{
    PalmXferDialogs().Set([](const PalmXferArgs_t& args) {
        PalmXferDialog_t dialog{args};
        return dialog.DoModal() == afx::DialogResult_t::Ok;
    });
}

} // namespace zdx
