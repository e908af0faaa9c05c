#pragma once

// The modal dialogs of user-data and map transfers, which live with the windows (libs/devices/zdx_pc). A device runs
// them through this interface, which the program sets at start-up; each returns true when the transfer ended with OK.

#include "zdx/Device.h"
#include "zdx/Direction.h"

#include <set>
#include <string>

namespace zgb {
class Database_t;
}

namespace zdx {

class MSTORTransferIntf_t;
class VelmorDeviceFileIntf_t;

/// What the worker of a transfer with a file-based unit needs; everything outlives the dialog.
struct MSTORXferArgs_t {
    zgb::Database_t* store = nullptr;
    /// 0 sends to the unit, any other value receives.
    Direction_t direction = ToUnit;
    ItemKinds_t kinds;
    MSTORTransferIntf_t* transfer = nullptr;
    const VelmorDeviceFileIntf_t* description = nullptr;
    std::set<int> capabilities;
    /// The device path of the map image in the storage location that the user chose; empty for the one that the
    /// description names.
    std::wstring mapLocation;
};

/// What the worker of a transfer with a memory card needs.
struct RemovableMediaXferArgs_t {
    zgb::Database_t* store = nullptr;
    Direction_t direction = ToUnit;
    ItemKinds_t kinds;
    /// The card's mount path with a closing "/".
    std::wstring root;
};

class TransferDialogsIntf_t {
public:
    virtual ~TransferDialogsIntf_t() = default;
    virtual bool RunMassStorage(const MSTORXferArgs_t& args) = 0;
    virtual bool RunRemovableMedia(const RemovableMediaXferArgs_t& args) = 0;
};

/// Not owned; null takes them away.
void SetTransferDialogs(TransferDialogsIntf_t* dialogs);
/// Asserts that they were set.
TransferDialogsIntf_t& GetTransferDialogs();

} // namespace zdx
