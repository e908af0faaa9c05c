#pragma once

#include "fdb/workout/step/Step.h"
#include "ko1/Workouts.h"
#include "ko2/Workouts.h"
#include "wd1/WorkoutDatabase.h"
#include "wx1/Steps.h"

#include <vector>

// Steps and their parts to and from the elements of the workout schemas.
//
// Steps are numbered from 1 through the whole workout, a repeat after the steps that it repeats. KWX v2 has no power
// target: such a step goes without a target, and is written again, whole and under the same number, in the workout
// extension.

namespace fdb {

/// These throw `UnsupportedDurationType_t` for power, and `glo::OutOfRange_t` for a value that the schema refuses.
ko2::DurationPtr_t ToKwx(const Duration_t& duration);
wx1::DurationPtr_t ToWorkoutExtension(const Duration_t& duration);

/// These throw `glo::OutOfRange_t` for a value that the schema refuses, except for a speed that is not above 0 as
/// written, with seven decimals, which becomes one mile an hour. The first asserts that the target is not one of power.
ko2::TargetPtr_t ToKwx(const Target_t& target);
wx1::Power_t ToWorkoutExtension(const TargetPower_t& target);

struct KwxSteps_t {
    std::vector<ko2::AbstractStepPtr_t> steps;
    std::vector<wx1::Step_t> extensionSteps;
};

/// What the schema lacks is left open without a word: a power duration, the condition of a repeat, a target out of
/// range. Throws `glo::OutOfRange_t` for anything else that it refuses.
KwxSteps_t ToKwx(const StepList_t& steps);

/// The duration and the target of a step element of each schema; neither is ever null. A target is open where the
/// element has none, or a zone that is not of its kind or whose bounds have different units.
namespace DurationFactory {
glo::AutoPtr_t<Duration_t> FromXml(const ko2::DurationPtr_t& element);
glo::AutoPtr_t<Duration_t> FromXml(const ko1::DurationPtr_t& element);
glo::AutoPtr_t<Duration_t> FromXml(const wd1::DurationPtr_t& element);
} // namespace DurationFactory

namespace TargetFactory {
glo::AutoPtr_t<Target_t> FromXml(const ko2::TargetPtr_t& element);
glo::AutoPtr_t<Target_t> FromXml(const ko1::TargetPtr_t& element);
glo::AutoPtr_t<Target_t> FromXml(const wd1::TargetPtr_t& element);
/// Null for a zone of another kind, or one whose bounds have different units.
glo::AutoPtr_t<Target_t> SpeedFromXml(const ko2::Speed_t& element);
glo::AutoPtr_t<Target_t> SpeedFromXml(const ko1::Speed_t& element);
glo::AutoPtr_t<Target_t> SpeedFromXml(const wd1::Speed_t& element);
glo::AutoPtr_t<Target_t> HeartRateFromXml(const ko2::HeartRate_t& element);
glo::AutoPtr_t<Target_t> HeartRateFromXml(const ko1::HeartRate_t& element);
glo::AutoPtr_t<Target_t> HeartRateFromXml(const wd1::HeartRate_t& element);
} // namespace TargetFactory

/// A heart-rate range whose bounds have different units becomes the open target.
glo::AutoPtr_t<Step_t> MakeStep(const ko2::AbstractStepPtr_t& element);
glo::AutoPtr_t<Step_t> MakeStep(const ko1::AbstractStepPtr_t& element);
glo::AutoPtr_t<Step_t> MakeStep(const wd1::AbstractStepPtr_t& element);

/// Replaces each step that the extension has again. A number that is not a leaf step's is ignored.
void MergeExtensionSteps(StepList_t& steps, const wx1::Steps_t& extension);

} // namespace fdb
