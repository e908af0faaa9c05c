#pragma once

#include "fdb/Forward.h"
#include "fdb/workout/step/Step.h"
#include "ftx/WorkoutContent.h"
#include "glo/AutoPtr.h"

#include <cstdint>
#include <span>

// Steps and their parts from outside forms. No result is null.
//
// `Read` takes what `Write` stored, and throws `BadStream_t`. `Create` takes the fields of a unit's step record, and
// asserts that the type is not that of a repeat. `FromFit` takes a workout-step message, and throws
// `UnsupportedFitWorkoutStep_t` for a type or a size that the model lacks and `InvalidFitData_t` for what makes no
// sense.

namespace fdb {

namespace DurationFactory {
glo::AutoPtr_t<Duration_t> Read(doc::VersionedIstream_t& document);
glo::AutoPtr_t<Duration_t> Create(ftx::WorkoutStep_t::DurationType_t type, std::uint16_t value);
glo::AutoPtr_t<Duration_t> FromFit(const fit::Message_t& step);
} // namespace DurationFactory

namespace TargetFactory {
glo::AutoPtr_t<Target_t> Read(doc::VersionedIstream_t& document);
glo::AutoPtr_t<Target_t> Create(ftx::WorkoutStep_t::TargetType_t type, std::uint8_t zone, float customLow,
                                float customHigh);
glo::AutoPtr_t<Target_t> FromFit(const fit::Message_t& step);
} // namespace TargetFactory

namespace StepFactory {
StepList_t Read(doc::VersionedIstream_t& document);

/// The steps among the messages of a workout file. Of two with one index, the first counts.
StepList_t FromFit(std::span<const fit::Message_t> messages);
} // namespace StepFactory

/// The tree of steps that a unit's flat records stand for. Throws `glo::OutOfRange_t` when their repeats do not nest.
StepList_t BuildWorkoutSteps(std::span<const ftx::WorkoutStep_t> records);

} // namespace fdb
