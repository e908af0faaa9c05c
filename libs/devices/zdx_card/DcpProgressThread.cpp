/*
 * Supplies what the general progress thread needs for card transfers: the text for each phase, the
 * phase that ends the display, and a way to break off a transfer whose programmer has stopped
 * answering. The texts depend on the phase and, for user data, on the direction.
 */
#include "zdx_card/DcpProgressThread.h"

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "thr/CancelRequested.h"
#include "usb/Programmer.h"
#include "zdx_card/Strings.h"
#include "zdx_progress/Strings.h"

namespace zdx {

namespace {

// An empty result means there is no text for the phase: either the value holds no `usb::Phase_t`,
// or it is one without a case below, such as `Done`.
glo::Optional_t<win::String_t> DcpPhaseText(DevicePhase_t phase, TransferKind_t kind)
{
    using namespace strings;
    // Waypoints, for example, give the sending text for `Send` and the receiving text for any
    // other kind.
    const auto pick = [kind](const win::String_t& sending, const win::String_t& receiving) {
        return kind == TransferKind_t::Send ? sending : receiving;
    };
    const glo::Optional_t<usb::Phase_t> cardPhase = phase.As<usb::Phase_t>();
    if (!cardPhase)
        return std::nullopt;
    switch (*cardPhase) {
    case usb::Phase_t::Initializing:
        return PhaseInitializing;
    case usb::Phase_t::BuildMapSet:
        return PhaseBuildingMapSet;
    case usb::Phase_t::BuildIndex:
        return PhaseBuildingIndex;
    case usb::Phase_t::BuildTraffic:
        return PhaseBuildingTraffic;
    case usb::Phase_t::Erasing:
        return card::strings::PhaseErasingCard;
    case usb::Phase_t::ProximityWaypoints:
        return pick(PhaseSendingProximity, PhaseReceivingProximity);
    case usb::Phase_t::Waypoints:
        return pick(PhaseSendingWaypoints, PhaseReceivingWaypoints);
    case usb::Phase_t::Routes:
        return pick(PhaseSendingRoutes, PhaseReceivingRoutes);
    case usb::Phase_t::Tracks:
        return pick(PhaseSendingTracks, PhaseReceivingTracks);
    case usb::Phase_t::TransferMapSet:
        return PhaseTransferringMapSet;
    case usb::Phase_t::ReadMapSet:
        return card::strings::PhaseReadingMapSet;
    case usb::Phase_t::VerifyMapSet:
        return card::strings::PhaseVerifyingMapSet;
    default:
        return std::nullopt;
    }
}

} // namespace

// The transfer sets `Done` as its last phase and then waits for this thread to end, so the two
// must agree on the final phase.
const ProgressMember_t DcpProgressThread_t::Member{
    .finalPhase = usb::Phase_t::Done, .phaseLine = tui::controls::Status, .phaseText = DcpPhaseText};

void DcpProgressThread_t::AbortPipes(const std::wstring& devicePath) noexcept
{
    // Asked with a cancel of its own that is never set, so that both pipes are aborted.
    try {
        const thr::CancelRequestedFunctor_t never;
        usb::DataCardDevice_t device{never, devicePath};
        if (!device.HasOpenFailed())
            device.AbortPipes();
    } catch (const glo::Exception_t&) {
        // The programmer has gone, or its driver refused: the transfer ends by its own cancel.
    }
}

} // namespace zdx
