#pragma once

// The phases that device transfers report to their progress. Each kind of unit counts its own phases, and the
// progress dialog of that kind names them; the transfer code that kinds share (copying files, building map
// images, reading user data) takes the common type and sets the phases of the kind it serves.

#include "glo/Assert.h"
#include "glo/Optional.h"
#include "ioa/Phase.h"

#include <variant>

namespace usb {
/// A card programmer's phases, whose values the core never names: the programmer's library defines them
/// (usb/Phase.h), and a definition with another underlying type fails to compile where both are seen.
enum class Phase_t;
} // namespace usb

namespace zdx {

/// The phases of a transfer with a mass-storage unit.
enum class MassStoragePhase_t {
    Initializing = 0,
    CreateMapSet = 1,
    CreateIndex = 2,
    CreateTraffic = 3,
    TransferMapSet = 4,
    TransferUserData = 5,
    Done = 6,
};

/// The phases of a map transfer with a Palm handheld, whose maps wait in the HotSync queue.
enum class PalmPhase_t {
    Initializing = 0,
    BuildingIndex = 1,
    BuildingTraffic = 2,
    BuildingMapSet = 3,
    QueueingMapSet = 4,
    Finished = 5,
};

/// A phase of any device transfer: one of the link's phases (serial and USB units, handhelds, removable media), a
/// mass-storage unit's, a data card's or a Palm handheld's, each with its own numbers. It starts as the link's
/// `None`. Phases of different kinds never compare equal, whatever their numbers.
class DevicePhase_t {
public:
    constexpr DevicePhase_t() = default;
    constexpr DevicePhase_t(ioa::Phase_t phase) : phase_{phase} {}
    constexpr DevicePhase_t(MassStoragePhase_t phase) : phase_{phase} {}
    constexpr DevicePhase_t(usb::Phase_t phase) : phase_{phase} {}
    constexpr DevicePhase_t(PalmPhase_t phase) : phase_{phase} {}

    /// The phase, if it is one of `Phase`.
    template <class Phase>
    constexpr glo::Optional_t<Phase> As() const
    {
        if (const Phase* phase = std::get_if<Phase>(&phase_))
            return *phase;
        return std::nullopt;
    }

    /// The phase, which must be one of `Phase`; raises glo::Assert_t for a phase of another kind.
    template <class Phase>
    Phase Get() const
    {
        const Phase* phase = std::get_if<Phase>(&phase_);
        glo::Assert(phase != nullptr);
        return *phase;
    }

    friend constexpr bool operator==(const DevicePhase_t&, const DevicePhase_t&) = default;

private:
    std::variant<ioa::Phase_t, MassStoragePhase_t, usb::Phase_t, PalmPhase_t> phase_;
};

} // namespace zdx
