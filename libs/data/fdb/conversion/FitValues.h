#pragma once

#include "fdb/Enumerations.h"
#include "fit/MessageParser.h"
#include "fit/profile/Field.h"
#include "ftx/Intensity.h"
#include "ftx/Sport.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

// Single values out of and into FIT messages. A field that holds its invalid value gives an absent one.
namespace fdb {

/// Absent unless both fields are valid. Throws glo::OutOfRange_t for a latitude beyond a pole.
glo::Optional_t<geo::Position_t> GetFitPosition(const fit::Message_t& message,
                                                const fit::Field_t<std::int32_t>& latitude,
                                                const fit::Field_t<std::int32_t>& longitude);

/// Metres, from a field in centimetres.
glo::Optional_t<float> GetFitDistance(const fit::Message_t& message, const fit::Field_t<std::uint32_t>& field);

/// Metres per second, from a field in millimetres per second.
glo::Optional_t<float> GetFitSpeed(const fit::Message_t& message, const fit::Field_t<std::uint16_t>& field);

/// From a field in milliseconds.
glo::Optional_t<glo::TimeSpan_t> GetFitDuration(const fit::Message_t& message,
                                                const fit::Field_t<std::uint32_t>& field);

/// Rounds halves away from zero. A value that the field cannot hold makes it absent, where a cast would wrap.
template <std::integral T>
void SetIfItFits(fit::Message_t& message, const fit::Field_t<T>& field, double value)
{
    const double rounded = std::round(value);
    if (rounded >= std::numeric_limits<T>::min() && rounded <= std::numeric_limits<T>::max())
        message.Set(field, static_cast<T>(rounded));
    else
        message.SetOptional(field, {});
}

/// Warming up and cooling down count as resting; a lap that does not say is active.
ftx::Intensity_t GetFitLapIntensity(const fit::Message_t& lap);

/// Which kind of sensor measures cadence: that of the cadence source, else of the distance source, else of the speed
/// source, else the one that suits the sport, else a foot pod.
SourceSensorType_t GetSourceSensorType(const fit::SourceDeviceTypes_t& sources,
                                       const glo::Optional_t<ftx::Sport_t>& sport);

/// The same for the sensors and the sport that a file has at that time. For `timeOffset` see fit::ToTime.
SourceSensorType_t GetSourceSensorType(const fit::MessageParser_t& parser, double timeOffset, glo::Time_t time);

} // namespace fdb
