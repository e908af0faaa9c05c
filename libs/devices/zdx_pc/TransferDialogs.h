#pragma once

// The modal progress dialogs of user-data and map transfers: one for units reached as files, one for memory cards.
// Each starts its transfer on a worker thread when it opens and shows its progress; the worker ends it. Abort, or
// the dialog going, stops the worker. The worker reads the store and the unit until it has ended, so whoever runs
// a dialog waits for its worker after DoModal (`WaitForWorker`): calls that the worker makes of the dialog by then
// fail at once.

#include "thr/Event.h"
#include "tui/ProgressDlg.h"
#include "zdx/Direction.h"
#include "zdx_userdata/TransferDialogs.h"

#include <memory>

namespace zdx {

class TransferDialog_t : public tui::ProgressDlg_t {
public:
    /// Waits without limit until the worker, if one started, has ended.
    void WaitForWorker() const;

protected:
    TransferDialog_t(Direction_t direction, QWidget* owner);

    /// Starts the work with the location for the top line.
    void StartTransfer(const std::wstring& location,
                       std::function<void(const dio::UIAccessPoint_t&, const win::Event_t&)> work);

private:
    Direction_t direction_;
    std::shared_ptr<win::Event_t> workEnded_;
};

class MSTORXferDialog_t : public TransferDialog_t {
public:
    explicit MSTORXferDialog_t(MSTORXferArgs_t args, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    MSTORXferArgs_t args_;
};

class RemovableMediaXferDialog_t : public TransferDialog_t {
public:
    explicit RemovableMediaXferDialog_t(RemovableMediaXferArgs_t args, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    RemovableMediaXferArgs_t args_;
};

/// The dialogs of `SetTransferDialogs`, over the program's main window.
class TransferDialogs_t : public TransferDialogsIntf_t {
public:
    bool RunMassStorage(const MSTORXferArgs_t& args) override;
    bool RunRemovableMedia(const RemovableMediaXferArgs_t& args) override;
};

/// Sets these dialogs for the devices, for the life of the program.
void InstallTransferDialogs();

} // namespace zdx
