#pragma once

// The callbacks through which the map-image builder and the user-data image writer and reader of a card transfer
// say what they are doing, turned into phases of the transfer's progress. Each sets its phase with total 0.

#include "mic/MapImage.h"
#include "thr/PhasedProgress.h"
#include "usb/Phase.h"
#include "zdx_userdata/AdmImage.h"

namespace zdx {

/// `Phase` is `usb::Phase_t`, or `DevicePhase_t` for a device's own transfers on a caller's worker.
template <class Phase>
class CardMapPhaseChange_t final : public mic::MapImagePhaseChangeIntf_t {
public:
    explicit CardMapPhaseChange_t(thr::PhasedProgress_t<Phase>& progress) : progress_{progress} {}
    void OnIndexPhase() override { Set(usb::Phase_t::BuildIndex); }
    void OnTrafficPhase() override { Set(usb::Phase_t::BuildTraffic); }
    void OnWritePhase() override { Set(usb::Phase_t::BuildMapSet); }

private:
    void Set(usb::Phase_t phase) { progress_.SetPhase(phase, 0); }

    thr::PhasedProgress_t<Phase>& progress_;
};

template <class Phase>
class CardAdmPhaseChange_t final : public AdmImagePhaseChangeIntf_t {
public:
    explicit CardAdmPhaseChange_t(thr::PhasedProgress_t<Phase>& progress) : progress_{progress} {}
    void StartWaypoints() override { Set(usb::Phase_t::Waypoints); }
    void StartProximityWaypoints() override { Set(usb::Phase_t::ProximityWaypoints); }
    void StartRoutes() override { Set(usb::Phase_t::Routes); }
    void StartTracks() override { Set(usb::Phase_t::Tracks); }

private:
    void Set(usb::Phase_t phase) { progress_.SetPhase(phase, 0); }

    thr::PhasedProgress_t<Phase>& progress_;
};

} // namespace zdx
