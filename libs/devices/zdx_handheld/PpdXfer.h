#pragma once

// A transfer with a Pocket PC handheld behind the device's own modal dialog. The dialog lives with the windows
// (libs/devices/zdx_pc) and is reached through `PpdXferDialogsIntf_t`, which the program sets at start-up; its worker
// runs `RunPpdTransfer`, which reaches the dialog only through proxies and shows its progress through a
// `PpdProgressThread_t`. Only this way sends maps: an image of the store's maps, built into a temporary file and
// streamed into the chosen storage location.

#include "dio/AccessPoint.h"
#include "glo/Optional.h"
#include "ioa/Phase.h"
#include "ppd/Device.h"
#include "thr/Event.h"
#include "thr/PhasedProgress.h"
#include "zdx/Device.h"
#include "zdx/Direction.h"
#include "zdx/XferDialogs.h"

#include <string>

namespace thr {
class CancelRequested_t;
}
namespace tui {
class MessageBoxIntf_t;
}
namespace zgb {
class Database_t;
}

namespace zdx {

/// What the worker needs; everything outlives the dialog.
struct PpdXferArgs_t {
    zgb::Database_t* store = nullptr;
    ItemKinds_t kinds;
    /// 0 sends to the handheld, 1 receives.
    Direction_t direction = ToUnit;
    std::wstring temporaryPath;
    glo::Optional_t<ppd::NalveStorageLocation_t> location;
};

/// Map images go to the handheld in blocks of this size.
inline constexpr std::uint32_t PpdMapBlock = 5120;

class PpdExchange_t;

/// The store's maps as one image, built into the temporary file and written into the location in blocks of
/// `PpdMapBlock` bytes; the location must know its free space. A cancel abandons the write stream and raises
/// glo::Terminate_t.
void SendPpdMapImage(PpdExchange_t& exchange, ppd::Device_t& device, thr::PhasedProgress_t<ioa::Phase_t>& progress,
                     const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox, zgb::Database_t& store,
                     const ppd::NalveStorageLocation_t& location, const std::wstring& temporaryPath,
                     const std::wstring& name);

/// The whole transfer, on the dialog's worker thread. An empty choice ends the dialog at once. A receive empties
/// the store first and says so when nothing came. A failure is told to the user, or reported as a fatal error,
/// and ends the dialog with Cancel; an Abort ends it without a word. At the end the progress thread turns Abort
/// into OK.
void RunPpdTransfer(const PpdXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop);

using PpdXferDialogs_t = XferDialogs_t<PpdXferArgs_t>;
PpdXferDialogs_t& PpdXferDialogs();

} // namespace zdx
