#include "fdx_pc/FitnessXferDialog.h"

#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "fdx/Strings.h"
#include "fdx/transfer/ProgressAdapter.h"
#include "glo/Exception.h"
#include "glo/win/RegKey.h"
#include "glo/win/VersionInfo.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"

namespace fdx {

FitnessXferDialog_t::FitnessXferDialog_t(zdx::DevicePtr_t device, HistoryDatabaseIntf_t& history,
                                         WorkoutDatabaseIntf_t& workouts, CourseDatabaseIntf_t& courses, QWidget* owner)
    : ProgressDlg_t(strings::ReceivingData, {.owner = owner}),
      device_(std::move(device)),
      direction_(Direction_t::FromUnit),
      history_(&history),
      workouts_(&workouts),
      courses_(&courses)
{
    setObjectName("fitnessTransferDialog");
}

FitnessXferDialog_t::FitnessXferDialog_t(zdx::DevicePtr_t device, WorkoutDatabaseIntf_t& workouts,
                                         CourseDatabaseIntf_t& courses, QWidget* owner)
    : ProgressDlg_t(strings::ReceivingData, {.owner = owner}),
      device_(std::move(device)),
      direction_(Direction_t::ToUnit),
      history_(nullptr),
      workouts_(&workouts),
      courses_(&courses)
{
    setObjectName("fitnessTransferDialog");
}

void FitnessXferDialog_t::OnInitDialog()
{
    ProgressDlg_t::OnInitDialog();
    RegisterReference<DatabaseTransferDlgIntf_t>(DatabaseTransferDlgKey, selection_);
    StartWorker([this](const dio::UIAccessPoint_t& window, const win::Event_t& stop) { Work(window, stop); });
}

void FitnessXferDialog_t::Work(const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    tui::ProxyProgressDlg_t progress{window};
    try {
        const thr::AbortSignaledFunctor_t cancel{stop};
        FTXProgressAdapter_t adapter{progress};
        tui::ProxyMessageBox_t messageBox{window};
        ProxyDatabaseTransferDlg_t selection{window};
        FitnessXfer_t transfer{*device_, direction_, history_, workouts_, courses_, messageBox, &selection};
        transfer.SetTitleSink([&progress](const std::wstring& title) { progress.SetTitle(title); });
        XferResult_t result = transfer.Run(cancel, &adapter);
        if (cancel.IsCancelRequested())
            return;
        // Only this thread writes the sentence, and the dialog reads it after the worker has ended.
        finalMessage_ = result.message;
        adapter.SetFinalMessage(result.message);
        adapter.SetPhase(ftx::Phase_t::Complete, 0);
    } catch (const glo::ExitThread_t&) {
        // The user has been told why already.
        try {
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t&) {
        // The dialog has gone: nobody is left to tell.
    } catch (const glo::CommunicationsError_t&) {
        try {
            tui::ProxyMessageBox_t{window}.Show(win::ResourceString_t{strings::CommunicationError}.GetText(),
                                                win::Buttons_t::Ok, win::Icon_t::Warning);
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    } catch (const win::RegException_t&) {
        // The remembered names of what was sent could not be kept.
        try {
            tui::ProxyMessageBox_t{window}.Show(
                win::ResourceString_t{strings::RegistryProblem}.Format(win::VersionInfo_t::Get().GetProductName()),
                win::Buttons_t::Ok, win::Icon_t::Error);
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    } catch (const glo::Exception_t& failure) {
        try {
            const err::ProxyFatalDialog_t shown{window, failure};
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    } catch (const std::exception& failure) {
        try {
            const err::ProxyFatalDialog_t shown{window, failure};
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    }
}

} // namespace fdx
