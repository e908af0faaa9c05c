/*
 * Shows mass-storage and memory-card transfers in modal progress dialogs and reports whether each
 * ended with Ok. A transfer request constructs a dialog, whose initialization hands the work to
 * StartTransfer, which runs it on the worker. An event shared by dialog and worker marks the end
 * of the work, and RunDialog waits for it before the dialog is destroyed.
 */
#include "zdx_pc/TransferDialogs.h"

#include "glo/win/MessageBox.h"
#include "glo/win/ResourceString.h"
#include "zdx/Transfer.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/Workers.h"

namespace zdx {

TransferDialog_t::TransferDialog_t(Direction_t direction, QWidget* owner)
    : ProgressDlg_t({}, {.owner = owner}), direction_(direction)
{
    setObjectName("userDataTransferDialog");
}

void TransferDialog_t::StartTransfer(const std::wstring& location,
                                     std::function<void(const dio::UIAccessPoint_t&, const win::Event_t&)> work)
{
    SetTitle(win::ResourceString_t{direction_ == ToUnit ? userdata::strings::SendingTitle
                                                        : userdata::strings::ReceivingTitle}
                 .GetText());
    SetControlText(tui::controls::Heading, location);
    // The event must exist before the worker starts, since the worker's lambda copies the pointer
    // to it. With manual reset it stays set, so a wait that begins after the end, or a second one,
    // returns at once.
    workEnded_ = std::make_shared<win::Event_t>(win::Event_t::Reset_t::Manual);
    StartWorker(
        [work = std::move(work), ended = workEnded_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
            work(window, stop);
            // Set only after the work has returned, which is what lets WaitForWorker's caller go
            // on.
            ended->Set();
        });
}

void TransferDialog_t::WaitForWorker() const
{
    // Without a StartTransfer call there is no event and nothing to wait for.
    if (workEnded_)
        workEnded_->Wait();
}

// The base reads the direction before the arguments are moved into the member.
MSTORXferDialog_t::MSTORXferDialog_t(MSTORXferArgs_t args, QWidget* owner)
    : TransferDialog_t(args.direction, owner), args_(std::move(args))
{
}

void MSTORXferDialog_t::OnInitDialog()
{
    TransferDialog_t::OnInitDialog();
    StartTransfer(args_.transfer->GetLocationName(),
                  [args = args_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
                      RunMSTORXfer(args, window, stop);
                  });
}

RemovableMediaXferDialog_t::RemovableMediaXferDialog_t(RemovableMediaXferArgs_t args, QWidget* owner)
    : TransferDialog_t(args.direction, owner), args_(std::move(args))
{
}

void RemovableMediaXferDialog_t::OnInitDialog()
{
    TransferDialog_t::OnInitDialog();
    StartTransfer(win::ResourceString_t{userdata::strings::CardReader}.GetText(),
                  [args = args_](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
                      RunRemovableMediaXfer(args, window, stop);
                  });
}

namespace {

template <class Dialog, class Args>
bool RunDialog(const Args& args)
{
    // Over the main window rather than on its own: a modal dialog without a parent gets a place of the window
    // manager's choosing and a taskbar entry of its own, and can fall behind the window that it blocks.
    Dialog dialog{args, win::GetMainWindow()};
    const bool ok = dialog.DoModal() == afx::DialogResult_t::Ok;
    dialog.WaitForWorker();
    return ok;
}

} // namespace

bool TransferDialogs_t::RunMassStorage(const MSTORXferArgs_t& args)
{
    return RunDialog<MSTORXferDialog_t>(args);
}

bool TransferDialogs_t::RunRemovableMedia(const RemovableMediaXferArgs_t& args)
{
    return RunDialog<RemovableMediaXferDialog_t>(args);
}

void InstallTransferDialogs()
{
    // Static, because SetTransferDialogs receives only a pointer and the object has to outlive
    // this call.
    static TransferDialogs_t dialogs;
    SetTransferDialogs(&dialogs);
}

} // namespace zdx
