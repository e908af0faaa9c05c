#include "tui/ProgressDlg.h"

#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "glo/Exception.h"
#include "thr/Exception.h"
#include "thr/Mailbox.h"
#include "thr/MessageLoop.h"
#include "tui/Proxies.h"
#include "tui/Strings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWindow>

#include <array>

namespace tui {

ProgressDlg_t::ProgressDlg_t(const afx::Text_t& title, ProgressOptions_t options)
    : NoRegDialog_t(title, options.owner),
      ProgressDlgBase_t(static_cast<QWidget&>(*this), options.bar),
      options_(std::move(options))
{
    SetForm(MakeForm(Buttons(QDialogButtonBox::Cancel)));
    afx::SetText(GetCancelButton(), strings::Abort);
    GetCancelButton().setAutoDefault(false);

    delayTimer_.setSingleShot(true);
    afx::Connect(delayTimer_, &QTimer::timeout, *this, [this] {
        if (!IsHalfDone())
            ShowDialog();
    });
    RenewServer();
}

void ProgressDlg_t::OnInitDialog()
{
    InitControls();
    if (options_.delay.count() > 0) {
        HideDialog();
        delayTimer_.start(options_.delay);
    }
}

void ProgressDlg_t::StartWorker(afx::UIThread_t::Procedure_t procedure)
{
    glo::Assert(!worker_);
    // What the worker did not foresee is told through this dialog, which then ends: the thread would only log it, and
    // the dialog would wait for a worker that has gone.
    worker_.Emplace(
        [procedure = std::move(procedure)](const dio::UIAccessPoint_t& window, const win::Event_t& stop) mutable {
            try {
                try {
                    procedure(window, stop);
                    return;
                } catch (const dio::Exception_t&) {
                    return; // The dialog has gone.
                } catch (const glo::Terminate_t&) {
                } catch (const glo::Exception_t& failure) {
                    err::ProxyFatalDialog_t{window, failure};
                } catch (...) {
                    err::ProxyFatalDialog_t{window, thr::GetCurrentExceptionMessage()};
                }
                ProxyProgressDlg_t{window}.End();
            } catch (const dio::Exception_t&) {
            }
        },
        GetAccessPoint());
}

/// Callers give no owner, so one is not required: the dialog then stands over the front window, as every dialog
/// does, or where the window system puts it when there is none.
void ProgressDlg_t::ShowDialog()
{
    SetOnScreen(true);
}

void ProgressDlg_t::HideDialog()
{
    SetOnScreen(false);
}

void ProgressDlg_t::SetOnScreen(bool onScreen)
{
    // A dialog that is merely hidden would stop being modal.
    if (onScreen != testAttribute(Qt::WA_DontShowOnScreen))
        return;
    const bool shown = isVisible();
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, !onScreen);
    // Placed over its owner while off the screen, the dialog's window would otherwise appear where the window system
    // last put it, at the corner of the screen.
    if (onScreen && windowHandle())
        windowHandle()->setGeometry(geometry());
    if (shown)
        show();
}

/// The close box stays in the frame while Cancel is blocked: a shown window whose frame changes is hidden and made
/// anew, which would flicker and lose its place. OnCancel ignores the close box instead, as it ignores Esc.
void ProgressDlg_t::DisableCancel()
{
    GetCancelButton().setEnabled(false);
    SetCancelBlocked(true);
}

void ProgressDlg_t::EnableCancel()
{
    GetCancelButton().setEnabled(true);
    SetCancelBlocked(false);
}

void ProgressDlg_t::HideCancel()
{
    if (!IsCancelBlocked())
        GetCancelButton().hide();
    SetCancelBlocked(true);
}

void ProgressDlg_t::ShowCancel()
{
    if (IsCancelBlocked())
        GetCancelButton().show();
    SetCancelBlocked(false);
}

void ProgressDlg_t::ShowFinished()
{
    ProgressDlgBase_t::ShowFinished();
    afx::SetText(GetCancelButton(), strings::Ok);
    // Some styles put a cancel sign on the standard Cancel button, which would contradict its new text.
    GetCancelButton().setIcon({});
    GetCancelButton().setFocus();
}

void ProgressDlg_t::End()
{
    // While the user's close waits for the worker to stop, the worker's own End would end the dialog before BeforeEnd.
    if (!ending_)
        EndDialog(IsFinished() ? afx::DialogResult_t::Ok : afx::DialogResult_t::Cancel);
}

void ProgressDlg_t::keyPressEvent(QKeyEvent* event)
{
    // There is no OK button for Enter to find.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnOK();
    else
        NoRegDialog_t::keyPressEvent(event);
}

void ProgressDlg_t::OnOK()
{
    if (IsFinished())
        EndForUser();
}

void ProgressDlg_t::OnCancel()
{
    if (!IsCancelBlocked())
        EndForUser();
}

void ProgressDlg_t::EndForUser()
{
    if (ending_)
        return;
    const QScopedValueRollback ending{ending_, true};
    const auto result = IsFinished() ? afx::DialogResult_t::Ok : afx::DialogResult_t::Cancel;
    ServeUntilWorkerStops();
    RenewServer();
    BeforeEnd();
    EndDialog(result);
}

// The worker is told to stop and its calls are served meanwhile: one that waits for an answer from this window would
// otherwise never see its stop, and BeforeEnd would end the dialog under a worker still running.
void ProgressDlg_t::ServeUntilWorkerStops()
{
    using std::chrono::milliseconds;
    if (!worker_)
        return;
    worker_->GetStopEvent().Set();
    const std::array events{worker_->GetEndedEvent(),
                            thr::Mailbox_t::Get()->GetPendingEvent(thr::Mailbox_t::Filter_t::All)};
    const QDeadlineTimer deadline{afx::UIThread_t::StopTimeout};
    while (!deadline.hasExpired() && !worker_->GetEndedEvent().Wait(milliseconds{0})) {
        win::WaitForAny(events, milliseconds{deadline.remainingTime()});
        thr::DispatchNextMessage();
    }
}

void ProgressDlg_t::OnDestroy() noexcept
{
    delayTimer_.stop();
    // While the dialog waited off the screen, its owner was blocked, and the window system's word that the owner has
    // the keyboard, as it has once a file dialog before this one closes, went unheeded: no window would take a key
    // until the user clicked one. The owner takes it now, unless another program has it.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (testAttribute(Qt::WA_DontShowOnScreen) && owner && owner->isVisible() && !QApplication::activeWindow() &&
        QGuiApplication::applicationState() == Qt::ApplicationActive)
        owner->activateWindow();
    RenewServer();
    worker_.Reset();
}

/// Calls through the old access point fail from now on, those that are waiting included.
void ProgressDlg_t::RenewServer()
{
    server_.Emplace();
    server_->Register<err::FatalDialogIntf_t>(err::FatalDialogKey, *options_.fatalDialog);
    server_->Register<MessageBoxIntf_t>(MessageBoxKey, messageBox_);
    server_->Register<ProgressDlgIntf_t>(ProgressDlgKey, *this);
}

} // namespace tui
