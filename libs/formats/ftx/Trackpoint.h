#pragma once

#include "ftx/Cadence.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>

namespace ftx {

/// One sample of a track, as a unit records it.
struct Trackpoint_t {
    /// Whether a speed or cadence sensor was in use; older units do not say.
    enum class Sensor_t { Absent, Present, Unknown };

    glo::Time_t time{};
    glo::Optional_t<geo::Position_t> position{};
    glo::Optional_t<double> altitude{}; ///< Metres.
    glo::Optional_t<std::uint8_t> heartRate{};
    glo::Optional_t<float> distance{}; ///< Metres since the start.
    Cadence_t cadence{};
    Sensor_t sensor = Sensor_t::Unknown;

    /// True for a point that has nothing but its time, which is how units mark a pause.
    bool HasNoData() const { return !position && !altitude && !heartRate && !distance && !cadence.HasValue(); }

    bool operator==(const Trackpoint_t&) const = default;
};

} // namespace ftx
