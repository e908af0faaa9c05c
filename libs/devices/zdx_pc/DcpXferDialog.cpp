/*
 * Shows a card transfer in a modal dialog: once it opens, it sets its title and heading, then
 * starts RunDcpTransfer on the worker. The installer registers a function that reports whether the
 * dialog ended with Ok.
 */
#include "zdx_pc/DcpXferDialog.h"

#include "zdx_userdata/Strings.h"

namespace zdx {

DcpXferDialog_t::DcpXferDialog_t(const DcpXferArgs_t& args, QWidget* owner)
    : ProgressDlg_t({}, {.owner = owner}), args_{args}
{
    setObjectName("cardTransferDialog");
}

void DcpXferDialog_t::OnInitDialog()
{
    ProgressDlg_t::OnInitDialog();
    SetTitle(win::ResourceString_t{args_.direction != ToUnit ? userdata::strings::ReceivingTitle
                                                             : userdata::strings::SendingTitle}
                 .GetText());
    SetControlText(tui::controls::Heading, args_.description);
    // The lambda keeps its own copy of the arguments, so the worker does not read the dialog's
    // member.
    StartWorker([args = args_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
        RunDcpTransfer(args, window, stop);
    });
}

void InstallDcpXferDialogs()
{
    DcpXferDialogs().Set([](const DcpXferArgs_t& args) {
        DcpXferDialog_t dialog{args};
        return dialog.DoModal() == afx::DialogResult_t::Ok;
    });
}

} // namespace zdx
