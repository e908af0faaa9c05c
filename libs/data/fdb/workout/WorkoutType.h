#pragma once

#include "fdb/Enumerations.h"
#include "fdb/workout/Workout.h"

#include <utility>

namespace fdb {

/// The training plan that an activity followed.
class WorkoutType_t {
public:
    WorkoutType_t() = default;
    WorkoutType_t(ProgramType_t programType, Workout_t workout)
        : programType_(programType), workout_(std::move(workout))
    {
    }

    ProgramType_t GetProgramType() const { return programType_; }
    const Workout_t& GetWorkout() const { return workout_; }

    bool Equals(const WorkoutType_t& other) const { return *this == other; }
    bool operator==(const WorkoutType_t&) const = default;

    void Write(doc::VersionedOstream_t& document) const;
    /// A program type that is not known reads as a workout. Throws `BadStream_t`, and then is as it was.
    void Read(doc::VersionedIstream_t& document);

private:
    ProgramType_t programType_ = ProgramType_t::Workout;
    Workout_t workout_;
};

} // namespace fdb
