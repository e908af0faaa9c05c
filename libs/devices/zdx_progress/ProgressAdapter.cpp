/*
 * Shows the progress of a transfer in a progress dialog: a heading for the phase, a bar, and a
 * bottom line with the percentage and perhaps the remaining time. The constructor prepares the
 * dialog and draws the first state, and OnChanged then draws each later one, ending with the
 * completion text. The mode, 0 for sending, 1 for receiving and 2 for erasing, selects the wording
 * throughout. The adapter remembers the heading and bottom line it last wrote, so both have to be
 * changed through SetLine once the constructor has cleared them.
 */
#include "zdx_progress/ProgressAdapter.h"

#include "glo/Assert.h"
#include "glo/Optional.h"
#include "tui/Strings.h"
#include "zdx/Strings.h"
#include "zdx_progress/Strings.h"

#include <optional>

namespace zdx {

namespace {

/// The remaining time is trusted once a phase has run this long.
constexpr std::chrono::milliseconds SteadyAfter{5000};

// Returns nothing for a phase without a heading of its own, such as Finished; the caller then
// leaves the present heading in place.
glo::Optional_t<win::String_t> PhaseText(ioa::Phase_t phase, bool sending)
{
    using namespace strings;
    const auto pick = [sending](const win::String_t& send, const win::String_t& receive) {
        return sending ? send : receive;
    };
    switch (phase) {
    case ioa::Phase_t::None:
        return PhaseInitializing;
    case ioa::Phase_t::BuildingMapSet:
        return PhaseBuildingMapSet;
    case ioa::Phase_t::BuildingIndex:
        return PhaseBuildingIndex;
    case ioa::Phase_t::BuildingTraffic:
        return PhaseBuildingTraffic;
    case ioa::Phase_t::WaitingForUnit:
    case ioa::Phase_t::UserData:
        return PhaseTransferringUserData;
    case ioa::Phase_t::CategoryNames:
        return pick(PhaseSendingCategories, PhaseReceivingCategories);
    case ioa::Phase_t::ProximityWaypoints:
        return pick(PhaseSendingProximity, PhaseReceivingProximity);
    case ioa::Phase_t::Waypoints:
        return pick(PhaseSendingWaypoints, PhaseReceivingWaypoints);
    case ioa::Phase_t::Routes:
        return pick(PhaseSendingRoutes, PhaseReceivingRoutes);
    case ioa::Phase_t::Tracks:
        return pick(PhaseSendingTracks, PhaseReceivingTracks);
    case ioa::Phase_t::Finalizing:
    case ioa::Phase_t::FinalizingMapSet:
    case ioa::Phase_t::Closing:
        return strings::PhaseFinalizing;
    case ioa::Phase_t::Photos:
        return strings::PhaseTransferringPhotos;
    default:
        return std::nullopt;
    }
}

// Phases for which the dialog is switched to its indefinite display when they begin.
bool IsIndefinite(ioa::Phase_t phase)
{
    return phase == ioa::Phase_t::WaitingForUnit || phase == ioa::Phase_t::Finalizing ||
           phase == ioa::Phase_t::FinalizingMapSet || phase == ioa::Phase_t::Closing;
}

} // namespace

IOAProgressAdapter_t::IOAProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, int mode, const std::wstring& description)
    : dialog_{dialog}, mode_{mode}
{
    dialog_.ShowProgressBar();
    if (mode_ == 0)
        dialog_.SetTitle(win::ResourceString_t{strings::SendingTo}.Format(description));
    else if (mode_ == 1)
        dialog_.SetTitle(win::ResourceString_t{strings::ReceivingFrom}.Format(description));
    // Written directly, because SetLine skips a text equal to the one it remembers and so might
    // not clear what the dialog shows.
    dialog_.SetControlText(tui::controls::Heading, L"");
    dialog_.SetControlText(tui::controls::Status, L"");
    dialog_.SetControlText(tui::controls::Detail, L"");
    // Comes last, as it fills in the heading and bottom line that were just cleared.
    OnChanged();
}

void IOAProgressAdapter_t::SetLine(std::string_view control, std::wstring& shown, const std::wstring& text)
{
    // Every count that a transfer reports comes here, and on a worker thread each dialog call waits for the user
    // interface thread. A line that would not change is left alone so that a count costs no such round trip; only
    // this adapter writes these lines during its transfer, so what it last wrote is what the dialog shows.
    if (text == shown)
        return;
    shown = text;
    dialog_.SetControlText(control, text);
}

void IOAProgressAdapter_t::OnChanged()
{
    const ioa::Phase_t phase = GetPhase();
    // A wait of zero only asks whether the phase has changed, so a mere new count skips the
    // heading and goes straight to the bar and bottom line.
    if (GetChangeEvent().Wait(std::chrono::milliseconds{0})) {
        if (IsIndefinite(phase))
            dialog_.StartIndefinite();
        if (const auto text = PhaseText(phase, mode_ == 0))
            SetLine(tui::controls::Heading, heading_, win::ResourceString_t{*text}.GetText());
    }
    if (phase == ioa::Phase_t::Finished)
        ShowFinished();
    else
        UpdateProgress();
}

void IOAProgressAdapter_t::UpdateProgress()
{
    // Static, so the two formats are loaded on the first update only and not again for every
    // count.
    static const win::ResourceString_t plain{tui::strings::PercentComplete};
    static const win::ResourceString_t withRemaining{tui::strings::PercentCompleteRemaining};
    const int percent = GetPercentRounded();
    dialog_.SetPosition(percent);
    const ioa::Phase_t phase = GetPhase();
    std::wstring text;
    if (phase == ioa::Phase_t::WaitingForUnit)
        text = win::ResourceString_t{strings::MayTakeMinutes}.GetText();
    else if (phase == ioa::Phase_t::Closing)
        text.clear();
    else if (percent < 1 || GetPhaseElapsed() <= SteadyAfter)
        text = plain.Format(std::to_wstring(percent));
    else
        text = withRemaining.Format({std::to_wstring(percent), GetRemainingTimeText()});
    SetLine(tui::controls::Detail, detail_, text);
}

void IOAProgressAdapter_t::ShowFinished()
{
    const auto [title, sentence] = [this]() -> std::pair<win::String_t, win::String_t> {
        switch (mode_) {
        case 0:
            return {strings::TransferComplete, strings::DataSent};
        case 1:
            return {strings::TransferComplete, strings::DataReceived};
        case 2:
            return {strings::EraseComplete, strings::DataErased};
        default:
            // The mode must be 0, 1 or 2. The constructor sets a title only for the first two, so
            // an erase gets its title from this adapter here.
            glo::FailAssertion();
        }
    }();
    // Goes through SetLine so that the remembered text stays equal to what the dialog shows. The
    // status line needs no such memory, being written only in the constructor and here.
    SetLine(tui::controls::Heading, heading_, L"");
    dialog_.SetTitle(win::ResourceString_t{title}.GetText());
    dialog_.SetControlText(tui::controls::Status, win::ResourceString_t{sentence}.GetText());
    SetLine(tui::controls::Detail, detail_, L"");
    dialog_.ShowFinished();
}

} // namespace zdx
