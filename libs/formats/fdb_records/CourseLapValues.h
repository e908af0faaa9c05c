/*
 * Holds one course lap as plain values, with positions, altitudes and heart rates optional so that
 * a missing value stays distinct from zero.
 */
#pragma once

#include "ftx/Cadence.h"
#include "ftx/Intensity.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/TimeSpan.h"

#include <cstdint>

namespace fdb {

/// The part of a course lap that units store.
struct CourseLapValues_t {
    glo::TimeSpan_t totalTime{};
    float distance = 0; ///< Metres.
    glo::Optional_t<geo::Position_t> beginPosition{};
    glo::Optional_t<double> beginAltitude{}; ///< Metres.
    glo::Optional_t<geo::Position_t> endPosition{};
    glo::Optional_t<double> endAltitude{}; ///< Metres.
    glo::Optional_t<std::uint8_t> averageHeartRate{};
    glo::Optional_t<std::uint8_t> maximumHeartRate{};
    ftx::Intensity_t intensity = ftx::Intensity_t::Active;
    ftx::Cadence_t cadence{};

    // Compares every member, the distance exactly, so a value rounded on the way makes two laps
    // unequal.
    bool operator==(const CourseLapValues_t&) const = default;
};

} // namespace fdb
