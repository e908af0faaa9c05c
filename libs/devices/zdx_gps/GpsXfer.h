#pragma once

// A transfer of GPS data with a unit on a serial port or USB, behind its modal dialog. The dialog lives with the
// windows (libs/devices/zdx_pc) and is reached through `GpsXferDialogsIntf_t`, which the program sets at start-up; its
// worker runs `RunGpsTransfer`, which reaches the dialog only through proxies and shows its progress through a
// `GpsProgressThread_t`.

#include "dio/AccessPoint.h"
#include "glo/Optional.h"
#include "thr/Event.h"
#include "zdx/Device.h"
#include "zdx/Direction.h"
#include "zdx/XferDialogs.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ioa {
class Protocols_t;
}
namespace ios {
class SerialLink_t;
}
namespace thr {
class CancelRequested_t;
}
namespace zgb {
class Database_t;
}

namespace zdx {

class Gps_t;

/// What the worker needs; everything outlives the dialog. There is no scratch file among it: the map set and the map
/// image that pass through a file each get a temporary file of their own where they are made, deleted as that step
/// ends, so a transfer without maps makes none and no file outlasts its step.
struct GpsXferArgs_t {
    Gps_t* unit = nullptr;
    zgb::Database_t* store = nullptr;
    /// 0 sends to the unit, 1 receives.
    Direction_t direction = ToUnit;
    ItemKinds_t kinds;
    /// A unit on a serial port: the rate chosen for map uploads.
    glo::Optional_t<std::uint32_t> baudRate;
};

/// Uploads a map image over a serial line at the rate chosen for it: a unit that can change its rate (A001) is
/// asked for it first, and afterwards, also when the upload ends quietly, the line goes back to 9600 and waits
/// until the unit answers there again (10 s at most). `status` tells the dialog's status line what happens. Waits
/// end with glo::Terminate_t on a cancel.
void SendAtMapUploadRate(ios::SerialLink_t& link, const ioa::Protocols_t& protocols, std::uint32_t rate,
                         const thr::CancelRequested_t& cancel, const std::function<void(const std::wstring&)>& status,
                         const std::function<void()>& upload);

/// The whole transfer, on the dialog's worker thread. Kinds that the unit cannot move are named in one message
/// first; with none left the dialog ends. A receive clears the store first and says so when nothing came. A
/// failure is told to the user and ends the dialog with Cancel; an Abort ends it without a word. At the end the
/// progress thread turns Abort into OK.
void RunGpsTransfer(const GpsXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop);

/// Asks the unit to turn itself off (command 8); a unit that is not reachable stays on.
void TurnOffGps(Gps_t& unit);

using GpsXferDialogs_t = XferDialogs_t<GpsXferArgs_t>;
GpsXferDialogs_t& GpsXferDialogs();

} // namespace zdx
