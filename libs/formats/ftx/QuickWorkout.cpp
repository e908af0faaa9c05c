/*
 * Streams a quick workout as its time followed by its distance, in both directions.
 */
#include "ftx/QuickWorkout.h"

#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

namespace ftx {

bin::ostream& operator<<(bin::ostream& stream, const QuickWorkout_t& workout)
{
    return stream << workout.time << workout.distance;
}

bin::istream& operator>>(bin::istream& stream, QuickWorkout_t& workout)
{
    // Reads into a separate object, so a failed read leaves workout unchanged.
    QuickWorkout_t read;
    if (stream >> read.time >> read.distance)
        workout = read;
    return stream;
}

} // namespace ftx
