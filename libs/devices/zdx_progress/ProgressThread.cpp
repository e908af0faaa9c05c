/*
 * Turns a transfer's shared progress object into calls on its dialog, from a second worker thread.
 * ProgressThread_t starts a Watcher_t there, whose loop checks for the final phase, waits on two
 * stop events and the phase-change event, then redraws the phase line, the bar and the bottom
 * line. What differs between devices comes from a constant ProgressMember_t: a table lookup for
 * phase texts and optional hooks after a phase and at completion. The final phase leads to the
 * completion texts, a stop ends the loop without them, and a failure goes through Guarded to the
 * log or to ReportFailureInFlight.
 */
#include "zdx_progress/ProgressThread.h"

#include "dio/Exception.h"
#include "err/FatalDialog.h"
#include "err/ProxyFatalDialog.h"
#include "err_log/Nonfatal.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/Error.h"
#include "glo/win/StructuredException.h"
#include "tui/Proxies.h"
#include "zdx_progress/Strings.h"

#include <array>
#include <chrono>
#include <ios>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace zdx {

namespace {

// Longest wait of a pass. Counts raise no event of their own here, so without this limit the bar
// and percentage would move only when the phase changes.
constexpr std::chrono::milliseconds Tick{1000};

/// Updates at 1 percent or more that show the percentage alone, before the remaining time is trusted.
constexpr unsigned PlainUpdates = 5;

/// A phase and its text, one for a send and one for a receive.
template <class Phase>
struct PhaseRow_t {
    // For a phase that reads the same in both directions.
    constexpr PhaseRow_t(Phase phase_, win::String_t text) : phase{phase_}, sending{text}, receiving{text} {}
    constexpr PhaseRow_t(Phase phase_, win::String_t sending_, win::String_t receiving_)
        : phase{phase_}, sending{sending_}, receiving{receiving_}
    {
    }

    Phase phase;
    win::String_t sending;
    // Also taken for an erase, because FindPhaseText tests for Send alone.
    win::String_t receiving;
};

/// A phase's text from a table of phases; none for a phase that the table lacks.
template <class Phase, std::size_t Rows>
glo::Optional_t<win::String_t> FindPhaseText(DevicePhase_t phase, TransferKind_t kind,
                                             const std::array<PhaseRow_t<Phase>, Rows>& rows)
{
    // Rows hold the member's own phase type, so each is converted to DevicePhase_t before the
    // comparison. The first match wins; a second row for the same phase would never be reached.
    for (const auto& row : rows)
        if (DevicePhase_t{row.phase} == phase)
            return kind == TransferKind_t::Send ? row.sending : row.receiving;
    // ShowPhase asserts that a text is present, so a phase without a row ends the progress display
    // with a fatal report while the transfer runs on.
    return std::nullopt;
}

glo::Optional_t<win::String_t> GpsPhaseText(DevicePhase_t phase, TransferKind_t kind)
{
    using ioa::Phase_t;
    using namespace strings;
    // The array size must equal the number of rows: PhaseRow_t has no default constructor, so a
    // missing row fails to compile, as does a surplus one. An erase in phase Waypoints reads
    // "Receiving waypoints...".
    static constexpr std::array<PhaseRow_t<Phase_t>, 11> Rows{{
        {Phase_t::None, PhaseInitializing},
        {Phase_t::BuildingMapSet, PhaseBuildingMapSet},
        {Phase_t::BuildingIndex, PhaseBuildingIndex},
        {Phase_t::BuildingTraffic, PhaseBuildingTraffic},
        {Phase_t::WaitingForUnit, PhaseErasingMapSet},
        {Phase_t::CategoryNames, PhaseSendingCategories, PhaseReceivingCategories},
        {Phase_t::ProximityWaypoints, PhaseSendingProximity, PhaseReceivingProximity},
        {Phase_t::Waypoints, PhaseSendingWaypoints, PhaseReceivingWaypoints},
        {Phase_t::Routes, PhaseSendingRoutes, PhaseReceivingRoutes},
        {Phase_t::Tracks, PhaseSendingTracks, PhaseReceivingTracks},
        {Phase_t::UserData, PhaseSendingMapSet, PhaseReceivingMapSet},
    }};
    return FindPhaseText(phase, kind, Rows);
}

glo::Optional_t<win::String_t> RemovableMediaPhaseText(DevicePhase_t phase, TransferKind_t kind)
{
    using ioa::Phase_t;
    using namespace strings;
    // Both user data phases share one text, and FinalizingMapSet reads as the transfer of the map
    // set. Routes, Tracks, CategoryNames, ProximityWaypoints and WaitingForUnit have no row, so a
    // transfer shown through this table must not set them.
    static constexpr std::array<PhaseRow_t<Phase_t>, 7> Rows{{
        {Phase_t::None, PhaseInitializing},
        {Phase_t::BuildingMapSet, PhaseBuildingMapSet},
        {Phase_t::BuildingIndex, PhaseBuildingIndex},
        {Phase_t::BuildingTraffic, PhaseBuildingTraffic},
        {Phase_t::Waypoints, PhaseTransferringUserData},
        {Phase_t::UserData, PhaseTransferringUserData},
        {Phase_t::FinalizingMapSet, PhaseTransferringMapSet},
    }};
    return FindPhaseText(phase, kind, Rows);
}

glo::Optional_t<win::String_t> MassStoragePhaseText(DevicePhase_t phase, TransferKind_t kind)
{
    using Phase_t = MSTORProgressThread_t::Phase_t;
    using namespace strings;
    // Every row has a single text, so the kind makes no difference here. Done is left out because
    // ShowPhase returns before the lookup once the final phase is set.
    static constexpr std::array<PhaseRow_t<Phase_t>, 6> Rows{{
        {Phase_t::Initializing, PhaseInitializing},
        {Phase_t::CreateMapSet, PhaseBuildingMapSet},
        {Phase_t::CreateIndex, PhaseBuildingIndex},
        {Phase_t::CreateTraffic, PhaseBuildingTraffic},
        {Phase_t::TransferMapSet, PhaseTransferringMapSet},
        {Phase_t::TransferUserData, PhaseTransferringUserData},
    }};
    return FindPhaseText(phase, kind, Rows);
}

glo::Optional_t<win::String_t> PalmPhaseText(DevicePhase_t phase, TransferKind_t kind)
{
    using Phase_t = PalmProgressThread_t::Phase_t;
    using namespace strings;
    // QueueingMapSet borrows the "Sending map set..." text, whatever the kind.
    static constexpr std::array<PhaseRow_t<Phase_t>, 5> Rows{{
        {Phase_t::Initializing, PhaseInitializing},
        {Phase_t::BuildingIndex, PhaseBuildingIndex},
        {Phase_t::BuildingTraffic, PhaseBuildingTraffic},
        {Phase_t::BuildingMapSet, PhaseBuildingMapSet},
        {Phase_t::QueueingMapSet, PhaseSendingMapSet},
    }};
    return FindPhaseText(phase, kind, Rows);
}

// Runs from ShowPhase after the phase's text is already in the Heading line.
void AfterPalmPhase(DevicePhase_t phase, tui::ProgressDlgIntf_t& dialog)
{
    if (phase == PalmPhase_t::Initializing)
        return;
    // The Status line is emptied from the first phase after Initializing on; until then it keeps
    // what it held.
    dialog.SetControlText(tui::controls::Status, L"");
    if (phase == PalmPhase_t::QueueingMapSet) {
        // The queueing cannot be stopped half-way.
        dialog.HideProgressBar();
        // Stays in force until CompletePalmTransfer enables the button again.
        dialog.DisableCancel();
    }
}

/// The common end, but a send asks for the HotSync that completes it, and Abort, taken away while the map set was
/// queued, comes back as OK.
void CompletePalmTransfer(TransferKind_t kind, tui::ProgressDlgIntf_t& dialog)
{
    // A receive or an erase needs no HotSync step, so it takes the common end.
    if (kind != TransferKind_t::Send) {
        ShowTransferComplete(kind, dialog);
    } else {
        dialog.SetControlText(tui::controls::Heading, L"");
        dialog.SetTitle(win::ResourceString_t{strings::HotSyncRequired}.GetText());
        dialog.SetControlText(tui::controls::Status, win::ResourceString_t{strings::DataSent}.GetText());
        dialog.SetControlText(tui::controls::Detail, win::ResourceString_t{strings::PerformHotSync}.GetText());
        dialog.ShowFinished();
        dialog.HideProgressBar();
    }
    // Needed on both paths, since ShowTransferComplete does not enable the button itself.
    dialog.EnableCancel();
}

/// One run of the thread: what it holds it owns, so that it may outlive the transfer that started it.
class Watcher_t {
public:
    Watcher_t(const ProgressMember_t& member, std::shared_ptr<const WatchedProgressIntf_t> progress,
              TransferKind_t kind, const dio::UIAccessPoint_t& window, std::function<void()> atTransferStop)
        : member_{member},
          progress_{std::move(progress)},
          kind_{kind},
          window_{window},
          dialog_{window},
          atTransferStop_{std::move(atTransferStop)}
    {
    }

    void Run(const win::Event_t& transferStop, const win::Event_t& ownStop)
    {
        // Pass reads the woken index by this order: 0 is the transfer's stop, 1 this thread's own
        // stop, 2 a new phase. Reordering the array means changing the tests there.
        const std::array<win::Event_t, 3> events{transferStop, ownStop, progress_->GetChangeEvent()};
        for (bool going = true; going;)
            going = Guarded(transferStop, [&] { return Pass(events); });
    }

private:
    /// False when the loop is over.
    bool Pass(const std::array<win::Event_t, 3>& events)
    {
        // Tested before the wait, so a transfer that finished before this thread got going is
        // still completed, and a final phase already set wins over a stop that is set as well.
        if (progress_->GetPhase() == member_.finalPhase) {
            Complete();
            return false;
        }
        // Empty when the tick runs out with no event; the pass then skips ShowPhase and only
        // refreshes the progress.
        const glo::Optional_t<std::size_t> woken = win::WaitForAny(events, Tick);
        if (woken && *woken < 2) {
            // The hook belongs to the transfer's stop alone; destroying the ProgressThread_t sets
            // index 1 and does not run it.
            if (*woken == 0 && atTransferStop_)
                atTransferStop_();
            // Caught by Guarded, which ends the loop with no report and no dialog call.
            throw glo::Terminate_t{};
        }
        if (woken == std::size_t{2})
            ShowPhase();
        else if (woken)
            throw win::Error_t{EINVAL};
        // Reached after a new phase and after a plain tick alike. When the new phase is the final
        // one, this draws the count once more and the next pass shows the completion.
        ShowProgress();
        return true;
    }

    // Shows the phase current at the time of the call, not the one that set the event: if two
    // phases are set before the thread wakes, only the later one appears.
    void ShowPhase()
    {
        const DevicePhase_t phase = progress_->GetPhase();
        // The final phase has no row in the tables, so looking it up would fail the assertion
        // below. Pass deals with it on its next round.
        if (phase == member_.finalPhase)
            return;
        const glo::Optional_t<win::String_t> text = member_.phaseText(phase, kind_);
        glo::Assert(text.IsPresent());
        dialog_.SetControlText(member_.phaseLine, win::ResourceString_t{*text}.GetText());
        if (member_.afterPhase)
            member_.afterPhase(phase, dialog_);
    }

    void ShowProgress()
    {
        // The phase is read once and first, so that the line follows the phase that was read: a count read just as
        // the transfer sets its final phase cannot show as a percentage in the slow phase's place.
        const DevicePhase_t phase = progress_->GetPhase();
        const int percent = progress_->GetPercentRounded();
        // The bar follows the count in the slow phase too; only the text differs there.
        dialog_.SetPosition(percent);
        std::wstring text;
        // The presence test comes first because members without a slow phase leave this empty.
        // This branch leaves updates_ alone, so the count resumes afterwards where it stood.
        if (member_.slowPhase && phase == *member_.slowPhase) {
            text = win::ResourceString_t{strings::MayTakeMinutes}.GetText();
        } else if (percent < 1) {
            // A count back at zero, as at the start of a phase, makes the remaining time wait
            // again.
            updates_ = 0;
            text = DescribePercent(percent);
        } else if (updates_ > PlainUpdates) {
            const std::wstring remaining = progress_->GetRemainingTimeText();
            text = DescribePercent(percent, &remaining);
        } else {
            // The count climbs from 0 to 6 over six plain updates; the seventh finds 6 > 5 and
            // adds the remaining time. With the one-second tick that is about six seconds, or less
            // when phase changes wake the thread in between.
            ++updates_;
            text = DescribePercent(percent);
        }
        dialog_.SetControlText(tui::controls::Detail, text);
    }

    void Complete()
    {
        if (member_.completion)
            member_.completion(kind_, dialog_);
        else
            ShowTransferComplete(kind_, dialog_);
    }

    /// Runs one pass inside the ladder of reports. False when the pass ended the loop, or failed.
    template <class Pass_t>
    bool Guarded(const win::Event_t& transferStop, Pass_t pass) noexcept
    {
        // The handlers below fall through to the final return, so any exception ends the loop;
        // only a pass that returns true keeps it going.
        try {
            return pass();
        } catch (const glo::Terminate_t&) {
        } catch (const dio::Exception_t& failure) {
            // The dialog cannot be reached. After an Abort that is the end of it; otherwise the log keeps it, since
            // no window may be opened from this thread.
            if (!transferStop.Wait(std::chrono::milliseconds{0}))
                err::LogNonfatalException(failure);
        } catch (...) {
            // Nothing may leave the worker thread: any other failure is told in flight.
            ReportFailureInFlight(window_);
        }
        return false;
    }

    // A copy, as are the kind and the access point, so nothing here refers back to the
    // constructor's arguments.
    ProgressMember_t member_;
    std::shared_ptr<const WatchedProgressIntf_t> progress_;
    TransferKind_t kind_;
    // Kept beside the proxy because ReportFailureInFlight needs the access point itself.
    dio::UIAccessPoint_t window_;
    tui::ProxyProgressDlg_t dialog_;
    std::function<void()> atTransferStop_;
    unsigned updates_ = 0;
};

} // namespace

// With WaitingForUnit as the slow phase, the Heading reads "Erasing previous map set..." and the
// bottom line says it may take a few minutes.
const ProgressMember_t GpsProgressThread_t::Member{.finalPhase = ioa::Phase_t::Finished,
                                                   .phaseLine = tui::controls::Heading,
                                                   .phaseText = GpsPhaseText,
                                                   .slowPhase = DevicePhase_t{ioa::Phase_t::WaitingForUnit}};

// No slow phase, so ShowProgress gives a percentage throughout.
const ProgressMember_t PpdProgressThread_t::Member{
    .finalPhase = ioa::Phase_t::Finished, .phaseLine = tui::controls::Heading, .phaseText = GpsPhaseText};

// The two hooks belong together: AfterPalmPhase disables the button that CompletePalmTransfer
// enables.
const ProgressMember_t PalmProgressThread_t::Member{.finalPhase = PalmPhase_t::Finished,
                                                    .phaseLine = tui::controls::Heading,
                                                    .phaseText = PalmPhaseText,
                                                    .slowPhase = DevicePhase_t{PalmPhase_t::QueueingMapSet},
                                                    .afterPhase = AfterPalmPhase,
                                                    .completion = CompletePalmTransfer};

// Phase texts go to the Status line, where the closing sentence later replaces them; the thread
// leaves the Heading alone until the completion empties it.
const ProgressMember_t RemovableMediaProgressThread_t::Member{
    .finalPhase = ioa::Phase_t::Finished, .phaseLine = tui::controls::Status, .phaseText = RemovableMediaPhaseText};

const ProgressMember_t MSTORProgressThread_t::Member{
    .finalPhase = MassStoragePhase_t::Done, .phaseLine = tui::controls::Status, .phaseText = MassStoragePhaseText};

void ShowTransferComplete(TransferKind_t kind, tui::ProgressDlgIntf_t& dialog)
{
    // The texts are chosen before the first dialog call, so an invalid kind fails with the dialog
    // unchanged. A new enumerator needs its own case, or it ends in the assertion.
    const auto [title, sentence] = [kind]() -> std::pair<win::String_t, win::String_t> {
        switch (kind) {
        case TransferKind_t::Send:
            return {strings::TransferComplete, strings::DataSent};
        case TransferKind_t::Receive:
            return {strings::TransferComplete, strings::DataReceived};
        case TransferKind_t::Erase:
            return {strings::EraseComplete, strings::DataErased};
        }
        glo::FailAssertion();
    }();
    dialog.SetControlText(tui::controls::Heading, L"");
    dialog.SetTitle(win::ResourceString_t{title}.GetText());
    dialog.SetControlText(tui::controls::Status, win::ResourceString_t{sentence}.GetText());
    dialog.SetControlText(tui::controls::Detail, L"");
    dialog.ShowFinished();
    dialog.HideProgressBar();
}

std::wstring DescribePercent(int percent, const std::wstring* remaining)
{
    // Built on the first call and kept for later ones, since this runs on every refresh.
    static const win::ResourceString_t plain{strings::PercentComplete};
    static const win::ResourceString_t withRemaining{strings::PercentCompleteRemaining};
    const std::wstring number = std::to_wstring(percent);
    // With 37 and no remaining time the result is "37% complete"; a given time fills the second
    // placeholder. The pointer is read only during the call.
    return remaining ? withRemaining.Format({number, *remaining}) : plain.Format(number);
}

// The lambda captures the member and the stop event by value, so the thread does not depend on the
// caller's references. It is mutable because it moves the progress object and the hook into the
// watcher, and so can serve one run only.
ProgressThread_t::ProgressThread_t(const ProgressMember_t& member,
                                   std::shared_ptr<const WatchedProgressIntf_t> progress, TransferKind_t kind,
                                   dio::UIAccessPoint_t window, const win::Event_t& transferStop,
                                   std::function<void()> atTransferStop)
    : thread_{[member, progress = std::move(progress), kind, transferStop, atTransferStop = std::move(atTransferStop)](
                  const dio::UIAccessPoint_t& window, const win::Event_t& ownStop) mutable {
                  Watcher_t watcher{member, std::move(progress), kind, window, std::move(atTransferStop)};
                  watcher.Run(transferStop, ownStop);
              },
              std::move(window)}
{
}

ProgressThread_t::~ProgressThread_t() = default;

void ProgressThread_t::WaitUntilEnded() const
{
    // Blocks forever if neither the final phase nor a stop is set and the thread does not fail. A
    // failed thread has ended too, so returning does not prove that the completion was shown.
    thread_.GetEndedEvent().Wait();
}

bool ProgressThread_t::HasEnded() const
{
    // A zero timeout makes this a poll that returns at once.
    return thread_.GetEndedEvent().Wait(std::chrono::milliseconds{0});
}

void ReportFailureInFlight(const dio::UIAccessPoint_t& window) noexcept
{
    // A report that fails has nowhere further to go.
    const auto Show = [](auto report) {
        // An exception that escaped here would leave a noexcept function and terminate the
        // process.
        try {
            report();
        } catch (...) {
            // Called from a noexcept report of a failure: a second failure has nowhere to go.
        }
    };
    try {
        // Rethrows the current exception to sort it by type; with none being handled, this calls
        // std::terminate.
        throw;
    } catch (const win::StructuredException_t& failure) {
        // The location passed is that of this handler, not of the place where the failure arose.
        Show([&] { err::ProxyFatalDialog_t{window, std::source_location::current(), failure}; });
    } catch (const glo::Exception_t& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::length_error& failure) {
        // Handlers are tried from top to bottom, so derived types must stand before their bases.
        // Were std::logic_error listed first, it would take a std::out_of_range and the report
        // would lose the exact type.
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::domain_error& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::out_of_range& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::invalid_argument& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::ios_base::failure& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::range_error& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::overflow_error& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::underflow_error& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::bad_alloc& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::bad_cast& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::bad_exception& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::bad_typeid& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::logic_error& failure) {
        // Takes what is left of its family after the four derived types above; std::runtime_error
        // does the same for its own, and std::exception for the rest of the standard types.
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::runtime_error& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (const std::exception& failure) {
        Show([&] { err::ProxyFatalDialog_t{window, failure}; });
    } catch (...) {
        // A failure of no known type is still told, in the words for an unknown error.
        Show([&] { err::ProxyFatalDialog_t{window, win::ResourceString_t{strings::UnknownError}.GetText()}; });
    }
}

} // namespace zdx
