#pragma once

#include <cstdint>

namespace ioa {

/// The phases of the transfers of GPS data, map regions and user-data files, as their progress reports them.
enum class Phase_t : std::uint8_t {
    None = 0,
    BuildingMapSet = 1,
    BuildingIndex = 2,
    BuildingTraffic = 3,
    /// Waiting for the unit to let a map region begin: it erases the region it had.
    WaitingForUnit = 4,
    CategoryNames = 5,
    ProximityWaypoints = 6,
    Waypoints = 7,
    Routes = 8,
    Tracks = 9,
    Finalizing = 10,
    Unnamed = 11,
    FinalizingMapSet = 12,
    UserData = 13,
    Photos = 14,
    Closing = 15,
    Finished = 16,
    /// The unit asked for more time before a map region.
    Delay = 17,
};

} // namespace ioa
