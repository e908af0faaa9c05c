#pragma once

// A transfer with the card in a programmer, behind its modal dialog. The dialog lives with the windows
// (libs/devices/zdx_pc) and is reached through `DcpXferDialogsIntf_t`, which the program sets at start-up; its worker
// runs `RunDcpTransfer`, which reaches the dialog only through proxies and shows its progress through a
// `DcpProgressThread_t`.
//
// A send goes in three stages, each opening and closing what it needs: a card whose maps the maker programmed is
// erased only after two questions; the selected maps are built into one image, which replaces everything on the
// card and is verified; the user data go into the image now on the card. A receive empties the store first, then
// reads the map list and the user data out of the card's image.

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

/// What the worker needs; the store outlives the dialog.
struct DcpXferArgs_t {
    std::wstring devicePath;
    std::wstring description;
    zgb::Database_t* store = nullptr;
    /// 0 sends to the card, any other value receives.
    Direction_t direction = ToUnit;
    ItemKinds_t kinds;
};

/// The whole transfer, on the dialog's worker thread. A failure is told to the user and ends the dialog with
/// Cancel; an Abort ends it without a word. At the end the progress thread turns Abort into OK.
void RunDcpTransfer(const DcpXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop);

using DcpXferDialogs_t = XferDialogs_t<DcpXferArgs_t>;
DcpXferDialogs_t& DcpXferDialogs();

} // namespace zdx
