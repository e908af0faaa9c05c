#pragma once

#include "ftx/Intensity.h"
#include "ftx/Sport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ftx {

/// One step of a workout, in the units' own terms. Heart rates from 0 to 100 are percent of the maximum; above
/// that, they are beats per minute plus BeatsPerMinuteOffset.
struct WorkoutStep_t {
    enum class DurationType_t { Time, Distance, HeartRateBelow, HeartRateAbove, Calories, Open, Repeat };
    enum class TargetType_t { Speed, HeartRate, Open, Cadence, Repeat };

    static constexpr std::uint32_t BeatsPerMinuteOffset = 100;

    std::wstring name{};
    Intensity_t intensity = Intensity_t::Active;
    DurationType_t durationType = DurationType_t::Time;
    /// Seconds, metres, a heart rate or kilocalories; for a repeat, the number (from 1) of the first step repeated.
    /// 16 bits are sent.
    std::uint32_t durationValue = 0;
    TargetType_t targetType = TargetType_t::Speed;
    /// A zone number, or 0 for the custom range; for a repeat, how often. 8 bits are sent.
    std::uint32_t targetValue = 0;
    /// Metres per second, a heart rate or a cadence.
    float customLow = 0;
    float customHigh = 0;

    bool IsRepeat() const { return durationType == DurationType_t::Repeat; }

    bool operator==(const WorkoutStep_t&) const = default;
};

struct WorkoutContent_t {
    std::wstring name{};
    Sport_t sport = Sport_t::Running;
    std::vector<WorkoutStep_t> steps{}; ///< A repeat follows the steps that it repeats.

    bool operator==(const WorkoutContent_t&) const = default;
};

} // namespace ftx
