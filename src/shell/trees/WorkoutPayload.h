#pragma once

#include "fds/Database.h"
#include "fds/nodes/Node.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"

#include <QByteArray>

#include <string>

namespace ko {

/// What a dragged workout carries, in the "VELMOR Workout" format of the workouts tree and in the "VELMOR Workout
/// Occurrence" format of the workout calendar alike: a 32-bit count of the bytes that follow, the workout's 64-bit id,
/// its name in UTF-8 with a closing NUL, and its sport category in one byte; all little-endian.
struct WorkoutPayload_t {
    fds::Id_t id = 0;
    std::wstring name;
    ftx::Sport_t sport = ftx::Sport_t::Other;

    QByteArray ToBytes() const;
    /// Empty for bytes that do not hold a whole payload. A sport category the program does not know counts as Other.
    static glo::Optional_t<WorkoutPayload_t> FromBytes(const QByteArray& bytes);
};

/// The payload of a workout node; any other node fails an assertion.
WorkoutPayload_t MakeWorkoutPayload(const fds::Node_t& workout);

} // namespace ko
