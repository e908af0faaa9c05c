#pragma once

namespace usb {

/// The phases of a transfer with a data card. The card operations set 5 and 10 to 13 themselves; the transfer sets
/// the rest. 4 and 14 are not used.
enum class Phase_t {
    Initializing = 0,
    BuildMapSet = 1,
    BuildIndex = 2,
    BuildTraffic = 3,
    Erasing = 5,
    ProximityWaypoints = 6,
    Waypoints = 7,
    Routes = 8,
    Tracks = 9,
    TransferMapSet = 10,
    ReadMapSet = 11,
    CheckingBlank = 12,
    VerifyMapSet = 13,
    Done = 15,
};

} // namespace usb
