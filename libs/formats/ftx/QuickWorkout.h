#pragma once

#include <cstdint>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace ftx {

/// The time and distance of a workout that was set up on the unit itself.
struct QuickWorkout_t {
    std::int32_t time = 0; ///< Seconds.
    float distance = 0;    ///< Metres.

    bool operator==(const QuickWorkout_t&) const = default;
};

/// Time, then distance. A failed read leaves the target as it was.
bin::ostream& operator<<(bin::ostream& stream, const QuickWorkout_t& workout);
bin::istream& operator>>(bin::istream& stream, QuickWorkout_t& workout);

} // namespace ftx
