#pragma once

#include <cstdint>

// The values of the enumerated fields that Korrimo gives a meaning to. A file may hold any other byte as well.
namespace fit {

enum class FileType_t : std::uint8_t {
    Device = 1,
    Settings = 2,
    Sport = 3,
    Activity = 4,
    Workout = 5,
    Course = 6,
    Schedules = 7,
    Goals = 11,
};

/// What a count in a device's capabilities limits.
enum class CountType_t : std::uint8_t { NumberPerFile, MaxPerFile, MaxPerFileType };

enum class Switch_t : std::uint8_t { Off, On };
enum class Gender_t : std::uint8_t { Female, Male };
enum class Sport_t : std::uint8_t { Generic, Running, Cycling, Transition };
enum class Intensity_t : std::uint8_t { Active, Rest, Warmup, Cooldown };
enum class ActivityType_t : std::uint8_t { Manual, AutoMultisport };
enum class ScheduleType_t : std::uint8_t { Workout, Course };

/// Whether zones were entered as they are, or as shares of the maximum heart rate or the threshold power.
enum class ZoneCalculation_t : std::uint8_t { Custom, Percent };

enum class Event_t : std::uint8_t { Timer = 0, PowerDown = 5, PowerUp = 6, Session = 8, Lap = 9, Activity = 26 };
enum class EventType_t : std::uint8_t { Start = 0, Stop = 1, StopAll = 4, StopDisableAll = 9 };

enum class SessionTrigger_t : std::uint8_t { ActivityEnd, Manual, AutoMultisport, FitnessEquipment };

enum class LapTrigger_t : std::uint8_t {
    Manual,
    Time,
    Distance,
    PositionStart,
    PositionLap,
    PositionWaypoint,
    PositionMarked,
    SessionEnd,
    FitnessEquipment,
};

/// The kind of a sensor.
enum class DeviceType_t : std::uint8_t {
    BikePower = 11,
    BikeSpeedCadence = 121,
    BikeCadence = 122,
    BikeSpeed = 123,
    StrideSpeedDistance = 124,
};

/// What ends a workout step, or the repetition of several.
enum class DurationType_t : std::uint8_t {
    Time,
    Distance,
    HeartRateLessThan,
    HeartRateGreaterThan,
    Calories,
    Open,
    RepeatUntilStepsComplete,
    RepeatUntilTime,
    RepeatUntilDistance,
    RepeatUntilCalories,
    RepeatUntilHeartRateLessThan,
    RepeatUntilHeartRateGreaterThan,
    RepeatUntilPowerLessThan,
    RepeatUntilPowerGreaterThan,
    PowerLessThan,
    PowerGreaterThan,
};

enum class TargetType_t : std::uint8_t { Speed, HeartRate, Open, Cadence, Power };

/// The manufacturer number of our own devices and programs.
inline constexpr std::uint16_t VelmorManufacturer = 1;

} // namespace fit
