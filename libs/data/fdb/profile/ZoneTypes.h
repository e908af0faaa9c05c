#pragma once

// How the user has zones shown and enters them. Files and the database store these numbers.

namespace fdb {

enum class SpeedType_t { Pace, Speed };
enum class HRType_t { PercentMax, BeatsPerMinute };
enum class PowerType_t { PercentFtp, Watts };

} // namespace fdb
