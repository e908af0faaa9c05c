#pragma once

#include "ftx/Cadence.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"

#include <cstdint>

namespace fdb {

/// The sums and averages that a list shows for one item, in metres, seconds, beats a minute and watts.
struct Totals_t : glo::RefCounter_t {
    double totalDistance = 0;
    double totalTime = 0;
    std::int32_t totalCalories = 0;
    glo::Optional_t<double> averageSpeed;
    glo::Optional_t<double> maxSpeed;
    glo::Optional_t<std::int32_t> totalFatCalories; ///< 32 bits: the sum over a folder passes what 16 bits hold.
    glo::Optional_t<std::uint8_t> averageHeartRate;
    glo::Optional_t<std::uint8_t> maxHeartRate;
    ftx::Cadence_t averageCadence;
    glo::Optional_t<std::uint16_t> averagePower;
    glo::Optional_t<std::uint16_t> maxPower;
    glo::Optional_t<double> totalAscent;
    glo::Optional_t<double> totalDescent;
};

} // namespace fdb
