#pragma once

// The waypoints that a simulated unit on the link keeps for the transfers of the tests.

#include "simunit/Unit.h"

#include <cstdint>
#include <string_view>

namespace zdx::testing {

/// The link's packet id of a waypoint record.
inline constexpr std::uint16_t WaypointRecordId = 35;

/// A user waypoint with that name as the unit sends it in the D108 form: at 45° N, 22.5° E, with no altitude, depth
/// or proximity, and every other text empty.
inline simunit::Record_t D108Waypoint(std::string_view name)
{
    simunit::Bytes_t bytes;
    bytes.U8(0).U8(0xFF).U8(0).U8(0x60).U16(18);
    for (int index = 0; index < 18; ++index)
        bytes.U8(0);
    bytes.I32(1 << 29).I32(1 << 28).F32(1.0e25f).F32(1.0e25f).F32(1.0e25f).Field("  ", 2).Field("  ", 2);
    bytes.Text(name).Text("").Text("").Text("").Text("").Text("");
    return {WaypointRecordId, bytes};
}

} // namespace zdx::testing
