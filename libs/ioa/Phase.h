#pragma once

#include <cstdint>

namespace ioa {

/// The phases of the transfers of GPS data and map regions, as their progress reports them.
enum class Phase_t : std::uint8_t {
    None = 0,
    /// Waiting for the unit to let a map region begin.
    WaitingForUnit = 4,
    CategoryNames = 5,
    ProximityWaypoints = 6,
    Waypoints = 7,
    Routes = 8,
    Tracks = 9,
    UserData = 13,
};

} // namespace ioa
