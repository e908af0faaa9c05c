/*
 * Runs a Pocket PC transfer on the worker of a modal dialog and hands the outcome to whoever calls
 * the installed callback.
 */
#include "zdx_pc/PpdXferDialog.h"

#include "glo/win/MessageBox.h"

namespace zdx {

PpdXferDialog_t::PpdXferDialog_t(PpdXferArgs_t args, QWidget* owner)
    : TransferDialog_t(args.direction, owner), args_{std::move(args)}
{
    setObjectName("pocketPcTransferDialog");
}

void PpdXferDialog_t::OnInitDialog()
{
    TransferDialog_t::OnInitDialog();
    StartTransfer({}, [args = args_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
        RunPpdTransfer(args, window, stop);
    });
}

void InstallPpdXferDialogs()
{
    PpdXferDialogs().Set([](const PpdXferArgs_t& args) {
        PpdXferDialog_t dialog{args, win::GetMainWindow()};
        const bool ok = dialog.DoModal() == afx::DialogResult_t::Ok;
        // The result is already taken; this wait keeps the dialog alive until the worker has
        // ended.
        dialog.WaitForWorker();
        return ok;
    });
}

} // namespace zdx
