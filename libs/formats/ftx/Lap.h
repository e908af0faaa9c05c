#pragma once

#include "ftx/Cadence.h"
#include "ftx/Intensity.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/TimeSpan.h"

#include <cstdint>

namespace ftx {

/// The values of one lap, whichever kind of device or store they come from.
struct Lap_t {
    /// What ended the lap. Units of the link protocol know only those up to HeartRate; the rest come from FIT files.
    enum class TriggerMethod_t {
        Manual,
        Distance,
        Location,
        Time,
        HeartRate,
        SessionEnd,
        FitnessEquipment,
        AutoMultisport,
    };

    glo::Time_t startTime{};
    glo::TimeSpan_t totalTime{};
    glo::Optional_t<geo::Position_t> beginPosition{};
    glo::Optional_t<double> beginAltitude{}; ///< Metres.
    glo::Optional_t<geo::Position_t> endPosition{};
    glo::Optional_t<double> endAltitude{}; ///< Metres.
    float distance = 0;                    ///< Metres.
    std::uint16_t calories = 0;            ///< Kilocalories.
    glo::Optional_t<std::uint8_t> averageHeartRate{};
    Intensity_t intensity = Intensity_t::Active;
    glo::Optional_t<float> maximumSpeed{}; ///< Metres per second.
    glo::Optional_t<std::uint8_t> maximumHeartRate{};
    Cadence_t cadence{};
    TriggerMethod_t triggerMethod = TriggerMethod_t::Manual;
    glo::Optional_t<std::uint16_t> fatCalories{}; ///< Kilocalories.

    bool operator==(const Lap_t&) const = default;
};

} // namespace ftx
