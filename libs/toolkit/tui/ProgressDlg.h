#pragma once

#include "afx/dialog/Dialog.h"
#include "dio/Server.h"
#include "dio/UIThread.h"
#include "err/FatalDialog.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "tui/MessageBox.h"
#include "tui/ProgressDlgBase.h"

#include <QTimer>

#include <chrono>

namespace tui {

struct ProgressOptions_t {
    QWidget* owner = nullptr;

    /// The dialog stays out of sight this long, and for good if the operation is half done by then.
    std::chrono::milliseconds delay{0};

    Bar_t bar = Bar_t::Definite;

    /// Takes the worker's fatal errors.
    glo::AutoPtr_t<err::FatalDialogIntf_t> fatalDialog = glo::MakeAuto<err::FatalDialog_t>();
};

/// The modal dialog of a long operation that runs on a worker thread. A derived dialog starts the worker:
///
///     void OnInitDialog() override
///     {
///         ProgressDlg_t::OnInitDialog();
///         StartWorker([](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
///             tui::ProxyProgressDlg_t progress{window};
///             ...
///             progress.ShowFinished();
///         });
///     }
///
/// DoModal returns Ok once the operation has finished, and Cancel otherwise. No worker is ever left waiting for the
/// dialog: its calls are answered until the dialog ends, and fail from then on.
class ProgressDlg_t : public afx::NoRegDialog_t, public ProgressDlgBase_t {
public:
    explicit ProgressDlg_t(const afx::Text_t& title = {}, ProgressOptions_t options = {});

    void ShowDialog() override;
    void HideDialog() override;
    void DisableCancel() override;
    void EnableCancel() override;
    void HideCancel() override;
    void ShowCancel() override;
    void ShowFinished() override;
    void End() override;

    /// The way to this dialog for the proxies of tui/Proxies.h and err::ProxyFatalDialog_t. Good for one DoModal.
    dio::UIAccessPoint_t GetAccessPoint() const { return server_->GetAccessPoint(); }

protected:
    /// Lets workers reach a further object, which is not owned, through the access point, until the dialog ends.
    template <class Intf>
    void RegisterReference(const dio::ObjectKey_t& key, std::type_identity_t<Intf>& object)
    {
        server_->Register<Intf>(key, object);
    }

    std::size_t UnregisterReference(const dio::ObjectKey_t& key) { return server_->Unregister(key); }

    /// When the dialog ends, the worker's stop event is set and it is waited for, though not for ever.
    void StartWorker(afx::UIThread_t::Procedure_t procedure);

    /// Runs when the user closes the dialog, but not on End. Calls from workers fail by now, so it may wait for them.
    /// Not one that every dialog must write: the worker of StartWorker has already been stopped by the dialog, so only
    /// a dialog with more of its own to stop needs it.
    virtual void BeforeEnd() {}

    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() noexcept override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RenewServer();
    void ServeUntilWorkerStops();
    void EndForUser();
    void SetOnScreen(bool onScreen);
    QPushButton& GetCancelButton() const { return GetButton(QDialogButtonBox::Cancel); }

    ProgressOptions_t options_;
    MessageBox_t messageBox_;
    QTimer delayTimer_;
    bool ending_ = false;
    glo::Optional_t<afx::UIThread_t> worker_;
    glo::Optional_t<dio::Server_t> server_; ///< Destroyed first, which frees a worker that is waiting for it.
};

} // namespace tui
