/*
 * Converts an optional byte to a v2 heart rate: 72 gives a value of 72 with namesType left true.
 */
#include "ko2/Values.h"

namespace ko2 {

glo::Optional_t<HeartRateInBeatsPerMinute_t>
HeartRateInBeatsPerMinute_t::Make(const glo::Optional_t<std::uint8_t>& beatsPerMinute)
{
    // Presence is tested first, since the second test reads the byte.
    if (!beatsPerMinute || *beatsPerMinute == 0)
        return {};
    return HeartRateInBeatsPerMinute_t{.value = positiveByte{*beatsPerMinute}};
}

} // namespace ko2
