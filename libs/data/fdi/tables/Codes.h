#pragma once

#include <cstdint>

// The codes of the lookup tables. Their numbers are stored in database files and never change.

namespace fdi {

/// What ended a lap or a segment.
enum class TriggerType_t : std::uint8_t {
    Manual,
    ByDistance,
    ByLocation,
    ByTime,
    ByHeartRate,
    TriggerEnd,
    SessionEnd,
    FitnessEquipment,
    AutoMultisport
};

enum class IntensityType_t : std::uint8_t { Active, Rest };

/// The plan that an activity followed.
enum class TrainingType_t : std::uint8_t { Course, RegularWorkout, QuickWorkout, IntervalWorkout, AutoMultisport };

enum class LegacySensorType_t : std::uint8_t { Footpod, Bike };

enum class DataSourceType_t : std::uint8_t { Application, Device };

enum class Gender_t : std::uint8_t { Female, Male };

enum class HeartRateDisplayType_t : std::uint8_t { PercentOfMax, BeatsPerMinute };

enum class SpeedDisplayType_t : std::uint8_t { Pace, Speed };

enum class PowerDisplayType_t : std::uint8_t { PercentOfThreshold, Watts };

enum class ZoneType_t : std::uint8_t { HeartRate, Speed, Power, MetRate };

enum class WorkoutStepType_t : std::uint8_t { Normal, RepeatNTimes, RepeatUntil };

/// What ends a workout step.
enum class DurationType_t : std::uint8_t {
    Distance,
    Time,
    HeartRateAbove,
    HeartRateBelow,
    Calories,
    LapPressed,
    PowerAbove,
    PowerBelow
};

/// What the athlete keeps in range during a workout step.
enum class TargetType_t : std::uint8_t { None, Speed, Cadence, HeartRate, Power };

} // namespace fdi
