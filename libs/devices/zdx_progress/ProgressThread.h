#pragma once

// The progress thread of a device transfer. The transfer runs on a worker of its progress dialog and only sets
// phases and counts on a phased progress object; this second worker turns that object into what the dialog shows:
// the phase's line, the bar, "% complete" with the remaining time once the pace is known, and at the final phase
// the completion texts with OK. It never touches a window: every change is a call through the dialog's proxy.
//
// Each kind of transfer is a member, a declaration of what differs (`ProgressMember_t`): the phase texts, the line
// they go to, the final phase, and the few extras of one handheld. The transfer's worker starts the thread with
//
//     auto progress = std::make_shared<thr::PhasedProgress_t<ioa::Phase_t>>();
//     zdx::GpsProgressThread_t shown{progress, zdx::TransferKind_t::Receive, window, stop};
//     ... the transfer, setting phases on *progress ...
//     progress->SetPhase(ioa::Phase_t::Finished, 0);
//     shown.WaitUntilEnded();
//
// The thread shares the progress object, so a thread that is still held in a dialog call when its owner gives up
// on it reads nothing that has gone.

#include "dio/AccessPoint.h"
#include "dio/UIThread.h"
#include "glo/Optional.h"
#include "glo/win/ResourceString.h"
#include "thr/Event.h"
#include "thr/PhasedProgress.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Phase.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zdx {

/// What a transfer does; the progress texts of a receive serve an erase too.
enum class TransferKind_t { Send = 0, Receive = 1, Erase = 2 };

/// What one kind of transfer shows, in the phases of its kind.
struct ProgressMember_t {
    /// The transfer sets it last; the completion follows.
    DevicePhase_t finalPhase;
    /// The line that names the phase: `tui::controls::Heading` or `tui::controls::Status`.
    std::string_view phaseLine;
    /// The text of a phase before the final one. Nothing for a phase that has none, which is a broken invariant.
    glo::Optional_t<win::String_t> (*phaseText)(DevicePhase_t phase, TransferKind_t kind) = nullptr;
    /// A phase of unknown length, whose bottom line reads "(this may take a few minutes)" in place of the percentage.
    glo::Optional_t<DevicePhase_t> slowPhase;
    /// Further changes of the dialog after the text of a phase.
    void (*afterPhase)(DevicePhase_t phase, tui::ProgressDlgIntf_t& dialog) = nullptr;
    /// In place of `ShowTransferComplete`.
    void (*completion)(TransferKind_t kind, tui::ProgressDlgIntf_t& dialog) = nullptr;
};

/// The common end: empty top and bottom lines, the title and sentence of the kind in the middle line, OK for Abort
/// and no bar. Raises glo::Assert_t for a kind outside the enumeration.
void ShowTransferComplete(TransferKind_t kind, tui::ProgressDlgIntf_t& dialog);

/// "37% complete", or with the remaining time when it is given.
std::wstring DescribePercent(int percent, const std::wstring* remaining = nullptr);

/// What the thread reads of the progress, whatever the member's phase type. Every call is thread-safe.
class WatchedProgressIntf_t {
public:
    virtual ~WatchedProgressIntf_t() = default;
    virtual DevicePhase_t GetPhase() const = 0;
    virtual int GetPercentRounded() const = 0;
    virtual std::wstring GetRemainingTimeText() const = 0;
    /// Set by each new phase, cleared by the wait that sees it.
    virtual const win::Event_t& GetChangeEvent() const = 0;
};

template <class Phase>
class WatchedProgress_t final : public WatchedProgressIntf_t {
public:
    explicit WatchedProgress_t(std::shared_ptr<const thr::PhasedProgress_t<Phase>> progress)
        : progress_{std::move(progress)}
    {
    }

    DevicePhase_t GetPhase() const override { return progress_->GetPhase(); }
    int GetPercentRounded() const override { return static_cast<int>(progress_->GetPercentRounded()); }
    std::wstring GetRemainingTimeText() const override { return progress_->GetRemainingTimeText(); }
    const win::Event_t& GetChangeEvent() const override { return progress_->GetChangeEvent(); }

private:
    std::shared_ptr<const thr::PhasedProgress_t<Phase>> progress_;
};

/// The thread itself. It ends when the completion is shown, when the transfer's stop event is set (an Abort, which
/// it obeys without a further dialog call), when it is destroyed, or after a failure. A failure is reported as a
/// fatal error through the dialog and ends only this thread: the transfer goes on without progress shown. A
/// dialog call that fails once the transfer's stop is set, because the dialog has ended, ends it quietly.
class ProgressThread_t {
public:
    /// Starts at once. `window` is the progress dialog's access point; `transferStop` the transfer worker's stop.
    /// `atTransferStop`, when given, runs on this thread once it sees the transfer's stop, before it ends; it must
    /// not raise.
    ProgressThread_t(const ProgressMember_t& member, std::shared_ptr<const WatchedProgressIntf_t> progress,
                     TransferKind_t kind, dio::UIAccessPoint_t window, const win::Event_t& transferStop,
                     std::function<void()> atTransferStop = {});
    /// Stops the thread and waits for it, as `win::WorkerThread_t` does.
    ~ProgressThread_t();
    ProgressThread_t(const ProgressThread_t&) = delete;
    ProgressThread_t& operator=(const ProgressThread_t&) = delete;

    /// Waits without limit until the thread has ended. For the transfer, after it has set the final phase.
    void WaitUntilEnded() const;
    bool HasEnded() const;

private:
    afx::UIThread_t thread_;
};

/// The progress thread of transfers with serial and USB GPS units; phase 4 is the unit's erasing of a map region.
class GpsProgressThread_t : public ProgressThread_t {
public:
    static const ProgressMember_t Member;

    GpsProgressThread_t(std::shared_ptr<const thr::PhasedProgress_t<ioa::Phase_t>> progress, TransferKind_t kind,
                        dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member, std::make_shared<WatchedProgress_t<ioa::Phase_t>>(std::move(progress)), kind,
                           std::move(window), transferStop}
    {
    }
};

/// Of Pocket PC handhelds: the texts of the GPS member, with the percentage in phase 4 too.
class PpdProgressThread_t : public ProgressThread_t {
public:
    static const ProgressMember_t Member;

    PpdProgressThread_t(std::shared_ptr<const thr::PhasedProgress_t<ioa::Phase_t>> progress, TransferKind_t kind,
                        dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member, std::make_shared<WatchedProgress_t<ioa::Phase_t>>(std::move(progress)), kind,
                           std::move(window), transferStop}
    {
    }
};

/// Of Palm handhelds, whose maps wait in the HotSync queue: queueing hides the bar and takes Abort away until the
/// end, and a send ends asking for a HotSync.
class PalmProgressThread_t : public ProgressThread_t {
public:
    using Phase_t = PalmPhase_t;

    static const ProgressMember_t Member;

    PalmProgressThread_t(std::shared_ptr<const thr::PhasedProgress_t<Phase_t>> progress, TransferKind_t kind,
                         dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member, std::make_shared<WatchedProgress_t<Phase_t>>(std::move(progress)), kind,
                           std::move(window), transferStop}
    {
    }
};

/// Of the user data on removable media, in the middle line: sends, receives and erases.
class RemovableMediaProgressThread_t : public ProgressThread_t {
public:
    static const ProgressMember_t Member;

    RemovableMediaProgressThread_t(std::shared_ptr<const thr::PhasedProgress_t<ioa::Phase_t>> progress,
                                   TransferKind_t kind, dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member, std::make_shared<WatchedProgress_t<ioa::Phase_t>>(std::move(progress)), kind,
                           std::move(window), transferStop}
    {
    }
};

/// Of mass-storage units, in the middle line: sends and receives.
class MSTORProgressThread_t : public ProgressThread_t {
public:
    using Phase_t = MassStoragePhase_t;

    static const ProgressMember_t Member;

    MSTORProgressThread_t(std::shared_ptr<const thr::PhasedProgress_t<Phase_t>> progress, TransferKind_t kind,
                          dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member, std::make_shared<WatchedProgress_t<Phase_t>>(std::move(progress)), kind,
                           std::move(window), transferStop}
    {
    }
};

/// The failure ladder of every transfer: shows the fatal report of the exception being handled on the window's
/// thread, as its kind asks. Call it only from inside a handler.
void ReportFailureInFlight(const dio::UIAccessPoint_t& window) noexcept;

} // namespace zdx
