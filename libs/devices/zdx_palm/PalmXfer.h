#pragma once

// The map send to a Palm handheld behind its modal dialog. The dialog lives with the windows (libs/devices/zdx_pc) and
// is reached through `PalmXferDialogsIntf_t`, which the program sets at start-up; its worker runs `RunPalmTransfer`,
// which reaches the dialog only through proxies and shows its progress through a `PalmProgressThread_t`.

#include "dio/AccessPoint.h"
#include "thr/Event.h"
#include "zdx/Device.h"
#include "zdx/Direction.h"
#include "zdx/XferDialogs.h"

#include <string>

namespace zgb {
class Database_t;
}

namespace zdx {

/// What the worker needs; everything outlives the dialog.
struct PalmXferArgs_t {
    ItemKinds_t kinds;
    zgb::Database_t* store = nullptr;
    /// Always 0: maps are only sent.
    Direction_t direction = ToUnit;
    /// The temporary file that takes the image.
    std::wstring imagePath;
    std::wstring userName;
    /// "Internal Storage" or the name of a card slot.
    std::wstring storageLocation;
};

/// Where the image waits before it is queued, in the program's temporary folder: as itself for a card slot, and
/// as a record database for the internal storage.
std::wstring GetQueuedImagePath();
std::wstring GetQueuedDatabasePath();

/// The whole send, on the dialog's worker thread: the image is built, checked against the room of its disk, and
/// queued. A problem is told to the user and ends the dialog; an Abort ends it without a word. Whatever happens,
/// the files of the temporary folder are gone at the end. Never throws.
void RunPalmTransfer(const PalmXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop);

using PalmXferDialogs_t = XferDialogs_t<PalmXferArgs_t>;
PalmXferDialogs_t& PalmXferDialogs();

} // namespace zdx
