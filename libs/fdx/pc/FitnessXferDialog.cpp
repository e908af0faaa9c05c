/*
 * Runs a fitness transfer on a worker thread while the user watches a progress dialog. The
 * constructors fix the direction and the stores; OnInitDialog starts Work, which makes a
 * FitnessXfer_t and gives it proxies of the dialog, the message box and the selection dialog, made
 * from the same access point. A finished transfer leaves its result on show in the dialog, an
 * abort ends the worker without a message, and a failure is shown before End() is called.
 */
#include "fdx/pc/FitnessXferDialog.h"

#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "fdx/Strings.h"
#include "fdx/pc/Strings.h"
#include "glo/Exception.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"

#include <map>

namespace fdx {

namespace {

/// Shows the transfer's phases in the dialog: the text of each phase, and the bar at most every half second.
class ProgressAdapter_t : public Progress_t {
public:
    // Keeps only a reference, so the dialog proxy must outlive the adapter; in Work it is declared
    // first.
    explicit ProgressAdapter_t(tui::ProgressDlgIntf_t& dialog) : dialog_(dialog) {}

    void SetPhase(ftx::Phase_t phase, std::uint32_t total) override
    {
        thr::PhasedProgress_t<ftx::Phase_t>::SetPhase(phase, total);
        // A phase without a text keeps the heading and status of the one before. With a text, the
        // status is emptied too, so that a line of the last phase does not stand under the new
        // heading.
        if (const win::String_t* text = FindText(phase)) {
            dialog_.SetControlText(tui::controls::Heading, win::ResourceString_t{*text}.GetText());
            dialog_.SetControlText(tui::controls::Status, {});
            dialog_.SetPosition(0);
        }
    }

protected:
    void OnChanged() override { dialog_.SetPosition(GetPercentRounded()); }

private:
    static const win::String_t* FindText(ftx::Phase_t phase)
    {
        using ftx::Phase_t;
        namespace s = pc::strings;
        // Filled on the first call and kept. The pointers stay good because they point at
        // namespace-scope constants.
        static const std::map<Phase_t, const win::String_t*> texts{
            {Phase_t::Initializing, &s::Initializing},
            {Phase_t::ReceivingRuns, &s::ReceivingActivities},
            {Phase_t::ReceivingLaps, &s::ReceivingLaps},
            {Phase_t::ReceivingTracks, &s::ReceivingTracks},
            {Phase_t::SendingWorkouts, &s::SendingWorkouts},
            {Phase_t::ReceivingWorkouts, &s::ReceivingWorkouts},
            {Phase_t::SendingWorkoutOccurrences, &s::SendingOccurrences},
            {Phase_t::ReceivingWorkoutOccurrences, &s::ReceivingOccurrences},
            {Phase_t::SendingCourses, &s::SendingCourses},
            {Phase_t::ReceivingCourses, &s::ReceivingCourses},
            {Phase_t::SendingCourseLaps, &s::SendingCourseLaps},
            {Phase_t::ReceivingCourseLaps, &s::ReceivingCourseLaps},
            {Phase_t::SendingCourseTracks, &s::SendingCourseTracks},
            {Phase_t::ReceivingCourseTracks, &s::ReceivingCourseTracks},
            {Phase_t::SendingCoursePoints, &s::SendingCoursePoints},
            {Phase_t::ReceivingCoursePoints, &s::ReceivingCoursePoints},
            {Phase_t::ActivityTransferFailed, &s::ActivitiesFailed},
            {Phase_t::WorkoutTransferFailed, &s::WorkoutsFailed},
            {Phase_t::CourseTransferFailed, &s::CoursesFailed},
            {Phase_t::ReceivingWorkoutLimits, &s::ReceivingWorkoutLimits},
            {Phase_t::ReceivingCourseLimits, &s::ReceivingCourseLimits},
            {Phase_t::PreparingWorkouts, &s::PreparingWorkouts},
            {Phase_t::PreparingCourses, &s::PreparingCourses},
            {Phase_t::SendingUserProfile, &s::SendingProfile},
            {Phase_t::ReceivingUserProfile, &s::ReceivingProfile},
            {Phase_t::SendingGoals, &s::SendingGoals},
            {Phase_t::ReceivingGoals, &s::ReceivingGoals},
        };
        const auto found = texts.find(phase);
        return found == texts.end() ? nullptr : found->second;
    }

    tui::ProgressDlgIntf_t& dialog_;
};

} // namespace

FitnessXferDialog_t::FitnessXferDialog_t(zdx::DevicePtr_t device, HistoryDatabaseIntf_t& history,
                                         WorkoutDatabaseIntf_t& workouts, CourseDatabaseIntf_t& courses, QWidget* owner)
    : ProgressDlg_t(strings::ReceivingData, {.owner = owner}),
      device_(std::move(device)),
      direction_(Direction_t::Receive),
      history_(&history),
      workouts_(&workouts),
      courses_(&courses)
{
    setObjectName("fitnessTransferDialog");
}

// There is no history to store when sending, so history_ is null and goes to FitnessXfer_t as
// such. The two stores are kept as pointers: the caller must keep them alive until the worker has
// ended.
FitnessXferDialog_t::FitnessXferDialog_t(zdx::DevicePtr_t device, WorkoutDatabaseIntf_t& workouts,
                                         CourseDatabaseIntf_t& courses, QWidget* owner)
    : ProgressDlg_t(strings::SendingData, {.owner = owner}),
      device_(std::move(device)),
      direction_(Direction_t::Send),
      history_(nullptr),
      workouts_(&workouts),
      courses_(&courses)
{
    setObjectName("fitnessTransferDialog");
}

void FitnessXferDialog_t::OnInitDialog()
{
    ProgressDlg_t::OnInitDialog();
    // Registered before the worker starts, because the transfer may ask for the selection dialog
    // as soon as it runs.
    RegisterReference<DatabaseTransferDlgIntf_t>(DatabaseTransferDlgKey, selection_);
    // The lambda holds this, so the dialog must not be destroyed while the worker runs.
    StartWorker([this](const dio::UIAccessPoint_t& window, const win::Event_t& stop) { Work(window, stop); });
}

void FitnessXferDialog_t::Work(const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    // Declared outside the try block so that the handlers can still call End().
    tui::ProxyProgressDlg_t progress{window};
    try {
        const thr::AbortSignaledFunctor_t cancel{stop};
        ProgressAdapter_t adapter{progress};
        tui::ProxyMessageBox_t messageBox{window};
        ProxyDatabaseTransferDlg_t selection{window};
        // Made last, since it is given the adapter, message box and selection above and they must
        // outlive it.
        FitnessXfer_t transfer{*device_, direction_, history_, workouts_, courses_, messageBox, &selection};
        XferResult_t result = transfer.Run(cancel, &adapter);
        // Run can also return normally after an abort. Leaving here keeps finalMessage_ empty, so
        // a cancelled transfer shows no result.
        if (cancel.IsCancelRequested())
            return;
        // Only this thread writes the sentence, and the dialog reads it after the worker has ended.
        finalMessage_ = result.message;
        progress.SetTitle(win::ResourceString_t{strings::TransferComplete}.GetText());
        progress.SetControlText(tui::controls::Heading, result.message);
        progress.SetControlText(tui::controls::Status, {});
        progress.SetControlText(tui::controls::Detail, {});
        progress.HideProgressBar();
        // End() is not called on this path, so that the result can still be read.
        progress.ShowFinished();
    } catch (const glo::Terminate_t&) {
    } catch (const dio::Exception_t&) {
        // The dialog has gone: nobody is left to tell.
    } catch (const glo::CommunicationsError_t&) {
        try {
            // The box comes before End() because it needs the window. If the window goes
            // meanwhile, the dio::Exception_t is caught here rather than leaving Work.
            tui::ProxyMessageBox_t{window}.Show(win::ResourceString_t{strings::CommunicationError}.GetText(),
                                                win::Buttons_t::Ok, win::Icon_t::Warning);
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    } catch (const glo::Exception_t& failure) {
        try {
            err::ProxyFatalDialog_t{window, failure};
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    } catch (const std::exception& failure) {
        try {
            err::ProxyFatalDialog_t{window, failure};
            progress.End();
        } catch (const dio::Exception_t&) {
        }
    }
}

} // namespace fdx
