/*
 * Converts tracks to and from KWX elements. Outward, each segment becomes one track element and
 * each point one trackpoint, with an extension for sensor values the basic element cannot hold.
 * Inward, each trackpoint is built from both parts, then gathered into segments. The two
 * directions mirror each other, so a change to where a value is written needs its match in the
 * reading constructor. Temperature is carried in neither direction.
 */
#include "ax1/ActivityExtension.h"
#include "ax2/ActivityExtension.h"
#include "fdb/conversion/KwxExtensions.h"
#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/track/FitnessTrack.h"
#include "ko2/Activities.h"

#include <utility>

namespace fdb {
namespace {

using Extension_t = ax2::ActivityTrackpointExtension_t;
using OldExtension_t = ax1::ActivityTrackpointExtension_t;

/// The basic element has room for a bike cadence only. The rest needs the extension.
void WriteSensorValues(const TrackPoint_t& point, ko2::Trackpoint_t& element)
{
    // The sensor is named only beside a speed or cadence it could have measured; a point with a
    // sensor alone loses it on export.
    const bool namesSensor = point.cadenceSensor && (point.speed || point.cadence.HasValue());
    const bool onFoot = namesSensor && point.cadenceSensor == SourceSensorType_t::Footpod;
    // A footpod cadence of 85 goes to the extension's run cadence and leaves the basic one unset,
    // which is what makes the reading constructor look at the run cadence.
    if (!onFoot)
        element.cadence = ToKwxCadence(point.cadence);
    if (!namesSensor && !point.speed && !point.power)
        return;

    Extension_t extension;
    extension.speed = ToOptionalDouble(point.speed);
    extension.watts = point.power;
    if (onFoot)
        extension.runCadence = ToKwxCadence(point.cadence);
    if (namesSensor)
        extension.cadenceSensor.Emplace(ToToken(*point.cadenceSensor));
    AddExtension(element.extensions, std::move(extension), ax2::SchemaLocation);
}

} // namespace

TrackPoint_t::TrackPoint_t(const ko2::Trackpoint_t& element)
    : position(ToOptionalPosition(element.position)),
      heartRate(ToOptionalByte(element.heartRateBpm)),
      cadence(ToCadence(element.cadence)),
      altitude(ToPlausibleAltitude(element.altitudeMeters)),
      distance(ToPlausibleDistance(element.distanceMeters))
{
    if (element.sensorState)
        sensorState = FromToken<Sensor_t>(*element.sensorState);

    const auto& extensions = element.extensions;
    speed = ToPlausibleSpeed(FindExtensionValue(extensions, &Extension_t::speed, &OldExtension_t::speed));
    // Unlike speed, run cadence and sensor, power is looked up in the newer extension only.
    power = FindExtensionValue(extensions, &Extension_t::watts);
    // The basic cadence wins. A run cadence counts only without one, and then implies a footpod
    // even if no sensor is named.
    if (!element.cadence) {
        cadence = ToCadence(FindExtensionValue(extensions, &Extension_t::runCadence, &OldExtension_t::runCadence));
        if (cadence.HasValue())
            cadenceSensor = SourceSensorType_t::Footpod;
    }
    // Must follow the run cadence step, so that a sensor named in the file replaces the implied
    // footpod.
    if (const auto sensor = FindExtensionValue(extensions, &Extension_t::cadenceSensor, &OldExtension_t::sourceSensor))
        cadenceSensor = FromToken<SourceSensorType_t>(*sensor);
}

ko2::Trackpoint_t TrackPoint_t::ToKwx(glo::Time_t time) const
{
    ko2::Trackpoint_t element;
    element.time = time;
    element.position = ToKwxPosition(position);
    element.altitudeMeters = altitude;
    element.distanceMeters = ToOptionalDouble(distance);
    // A heart rate of 0, as a strap that lost contact may record, is left out: the schema's heart rate starts at 1,
    // and its value class would refuse the point and with it the whole file.
    element.heartRateBpm = ko2::HeartRateInBeatsPerMinute_t::Make(heartRate);
    // Unknown is left unwritten, and a missing state reads back as Unknown, the member's default.
    if (sensorState != Sensor_t::Unknown)
        element.sensorState.Emplace(ToToken(sensorState));
    WriteSensorValues(*this, element);
    return element;
}

std::vector<ko2::Track_t> FitnessTrack_t::ToKwx() const
{
    std::vector<ko2::Track_t> elements;
    for (const Segment_t& segment : segments_) {
        // The reference stays valid because the outer vector does not grow again until the next
        // segment.
        auto& trackpoints = elements.emplace_back().trackpoints;
        trackpoints.reserve(segment.size());
        for (const auto& [time, point] : segment)
            trackpoints.push_back(point.ToKwx(time));
    }
    return elements;
}

FitnessTrack_t InitTrackSegments(const std::vector<ko2::Track_t>& elements)
{
    FitnessTrack_t track;
    for (const ko2::Track_t& element : elements) {
        TimedPoints_t points;
        points.reserve(element.trackpoints.size());
        for (const ko2::Trackpoint_t& trackpoint : element.trackpoints)
            points.push_back({trackpoint.time, TrackPoint_t{trackpoint}});
        // The segment's constructor sorts the points and keeps the first of those sharing a time,
        // so the file's order need not be strict.
        track.AppendSegment(TrackSegment_t{std::move(points)});
    }
    return track;
}

glo::Optional_t<FitnessTrack_t> MakeOptionalTrack(const std::vector<ko2::Track_t>& elements)
{
    FitnessTrack_t track = InitTrackSegments(elements);
    if (track.IsEmpty())
        return {};
    return track;
}

} // namespace fdb
