#include "fdx_pc/FitnessXferDialog.h"

#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "fdx/Strings.h"
#include "fdx/transfer/ProgressAdapter.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/Quietly.h"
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
    const auto tell = [&](const auto& text, win::Icon_t icon) {
        glo::RunQuietly([&] {
            tui::ProxyMessageBox_t{window}.Show(text(), win::Buttons_t::Ok, icon);
            progress.End();
        });
    };
    const auto report = [&](const auto& failure) {
        glo::RunQuietly([&] {
            const err::ProxyFatalDialog_t shown{window, failure};
            progress.End();
        });
    };
    try {
        // The database's journaling is off for as long as this runs: the command that opens the dialog switches it
        // off around the whole dialog and restores it when the dialog has gone, and the stores do the same around
        // each write, so the worker sets nothing of its own.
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
        glo::RunQuietly([&] { progress.End(); });
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t& failure) {
        // The dialog has gone, and no window may open on this thread: nobody is left to tell but the log.
        glo::LogNonfatalException(failure);
    } catch (const glo::CommunicationsError_t&) {
        tell([] { return win::ResourceString_t{strings::CommunicationError}.GetText(); }, win::Icon_t::Warning);
    } catch (const win::RegException_t&) {
        // The remembered names of what was sent could not be kept.
        tell(
            [] {
                return win::ResourceString_t{strings::RegistryProblem}.Format(
                    win::VersionInfo_t::Get().GetProductName());
            },
            win::Icon_t::Error);
    } catch (const glo::Exception_t& failure) {
        // A system error is told the same way, through the dialog's thread: no window may open on this one.
        report(failure);
    } catch (const std::exception& failure) {
        report(failure);
    } catch (...) {
        // Whatever the failure, the user is told and the dialog ends, so that the worker thread can go.
        report(glo::Exception_t{L"Unknown error."});
    }
}

} // namespace fdx
