#pragma once

#include "fdb/Enumerations.h"
#include "fdb/Forward.h"
#include "ftx/Cadence.h"
#include "ftx/Trackpoint.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "ko2/Forward.h"

#include <cmath>
#include <cstdint>

namespace fdb {

/// 1000 miles an hour, in metres per second. A faster step between two points is a fault of the receiver.
inline constexpr double MaxPlausibleSpeed = 447.04;

/// One sample of a track. Its time is kept beside it, in its segment.
struct TrackPoint_t {
    using Sensor_t = ftx::Trackpoint_t::Sensor_t;

    glo::Optional_t<geo::Position_t> position;
    glo::Optional_t<std::uint8_t> heartRate;
    ftx::Cadence_t cadence;
    glo::Optional_t<double> altitude; ///< Metres.
    glo::Optional_t<float> distance;  ///< Metres since the start of the recording.
    glo::Optional_t<float> speed;     ///< Metres per second.
    Sensor_t sensorState = Sensor_t::Unknown;
    glo::Optional_t<SourceSensorType_t> cadenceSensor;
    glo::Optional_t<std::uint16_t> power; ///< Watts.
    glo::Optional_t<double> temperature;  ///< Degrees Celsius.

    TrackPoint_t() = default;
    TrackPoint_t(const ftx::Trackpoint_t& devicePoint, glo::Optional_t<SourceSensorType_t> sensor);
    /// Throws glo::OutOfRange_t for a latitude beyond a pole.
    explicit TrackPoint_t(const ko2::Trackpoint_t& element);

    /// True for a point that only marks a time, as at a pause. Sensor state, power and temperature are no data.
    bool IsEmpty() const;

    /// Whether the way to it can be measured.
    bool HasDistanceOrPosition() const { return distance || position; }

    /// Takes over the sensor state and every value that the other has, except the temperature.
    void Merge(const TrackPoint_t& other);

    /// Metres: by the recorded distances when both have one, else by the positions, else 0. Inline, as the graphs
    /// and totals of a track ask it for each of its points, most of which have a recorded distance.
    double DistanceTo(const TrackPoint_t& other) const
    {
        if (distance && other.distance)
            return std::abs(*distance - *other.distance);
        return DistanceByPosition(other);
    }

    ftx::Trackpoint_t ToDevice(glo::Time_t time) const;
    ko2::Trackpoint_t ToKwx(glo::Time_t time) const;
    /// A value that does not fit its field is left out. Throws glo::OutOfRange_t for a time before the devices' epoch.
    fit::Message_t ToFitRecord(glo::Time_t time) const;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    /// Whether two records tell of the same sample: position, heart rate and cadence agree, and altitude and speed
    /// do so within what file formats round away. Nothing else is compared.
    bool operator==(const TrackPoint_t& other) const;

private:
    /// The rest of DistanceTo, for points that lack a recorded distance.
    double DistanceByPosition(const TrackPoint_t& other) const;
};

inline double TrackpointDistance(const TrackPoint_t& a, const TrackPoint_t& b)
{
    return a.DistanceTo(b);
}

} // namespace fdb
