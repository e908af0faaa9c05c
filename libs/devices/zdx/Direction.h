#pragma once

namespace zdx {

/// The way a transfer goes: to the unit (a send) or from it (a receive). The values are those that device
/// descriptions and settings count with.
enum Direction_t : int { ToUnit = 0, FromUnit = 1 };

} // namespace zdx
