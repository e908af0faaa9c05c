#pragma once

// The work of the transfer dialogs of user data and maps, run on the dialog's worker thread: sends write the map
// image and the user data into local files and copy each whole onto the unit once it has room; receives copy the
// unit's files to local ones and read those. A progress thread shows the phases; every message goes through the
// dialog's proxies, and a failure ends the run through the transfer ladder (TransferLadder.h).

#include "dio/AccessPoint.h"
#include "thr/Event.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"
#include "zdx_userdata/TransferDialogs.h"

#include <memory>
#include <string>

namespace thr {
class CancelRequested_t;
template <typename Phase>
class PhasedProgress_t;
} // namespace thr
namespace tui {
class MessageBoxIntf_t;
}

namespace zdx {

/// 0 for GPX, 1 for an ADM image: the form in which the unit keeps its user data, GPX when it takes both. Raises
/// glo::CommunicationsError_t for a unit that names no form, or only unknown ones.
int ChooseGpsDataFormat(const VelmorDeviceFileIntf_t& description, Direction_t direction);

/// One run of a transfer with a file-based unit, as the dialog's worker. Never throws.
void RunMSTORXfer(const MSTORXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop);
/// One run of a transfer with a memory card. Never throws.
void RunRemovableMediaXfer(const RemovableMediaXferArgs_t& args, const dio::UIAccessPoint_t& window,
                           const win::Event_t& stop);

/// The parts of the runs, without the dialog, each raising what the ladder takes.
void SendToUnit(const MSTORXferArgs_t& args, tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel,
                thr::PhasedProgress_t<DevicePhase_t>& progress);
void ReceiveFromUnit(const MSTORXferArgs_t& args, tui::MessageBoxIntf_t& messageBox,
                     const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress);
void SendToCard(const RemovableMediaXferArgs_t& args, tui::MessageBoxIntf_t& messageBox,
                const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress);
void ReceiveFromCard(const RemovableMediaXferArgs_t& args, tui::MessageBoxIntf_t& messageBox,
                     const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress);

} // namespace zdx
