/*
 * Holds the point operations that depend on no file format: merging, the positional part of
 * measuring distance, and a tolerant comparison. The comparison evaluates its attributes into a
 * table first, then uses that table both for the verdict and for the debug log of what differs.
 */
#include "fdb/track/TrackPoint.h"

#include "geo/Geodesy.h"
#include "glo/win/DebugServer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace fdb {
namespace {

constexpr double AltitudeTolerance = 1.0;
constexpr double SpeedTolerance = 0.01;

template <class T>
void TakeIfPresent(glo::Optional_t<T>& target, const glo::Optional_t<T>& source)
{
    if (source)
        target = source;
}

bool AltitudesAgree(const glo::Optional_t<double>& a, const glo::Optional_t<double>& b)
{
    // Two absent values agree, one absent value never does. The limit itself still agrees: 100 m
    // matches 101 m and 101 m matches 102 m, yet 100 m does not match 102 m, so equality is not
    // transitive.
    return a && b ? std::abs(*a - *b) <= AltitudeTolerance : !a && !b;
}

bool SpeedsAgree(const glo::Optional_t<float>& a, const glo::Optional_t<float>& b)
{
    return a && b ? std::abs(*a - *b) < SpeedTolerance : !a && !b;
}

} // namespace

bool TrackPoint_t::IsEmpty() const
{
    return !position && !altitude && !heartRate && !cadence.HasValue() && !distance && !speed && !cadenceSensor;
}

void TrackPoint_t::Merge(const TrackPoint_t& other)
{
    TakeIfPresent(position, other.position);
    TakeIfPresent(altitude, other.altitude);
    TakeIfPresent(heartRate, other.heartRate);
    TakeIfPresent(distance, other.distance);
    TakeIfPresent(speed, other.speed);
    TakeIfPresent(cadenceSensor, other.cadenceSensor);
    TakeIfPresent(power, other.power);
    if (other.cadence.HasValue())
        cadence = other.cadence;
    // Copied unconditionally, so an Unknown state in the other point overwrites a known one here.
    sensorState = other.sensorState;
}

double TrackPoint_t::DistanceByPosition(const TrackPoint_t& other) const
{
    if (position && other.position)
        return geo::Distance(*position, *other.position);
    // A sum over points gains nothing from such a pair, but the result cannot be told from two
    // points at one place.
    return 0;
}

bool TrackPoint_t::operator==(const TrackPoint_t& other) const
{
    struct Comparison_t {
        std::string_view attribute;
        bool agrees;
    };
    const std::array<Comparison_t, 5> comparisons{{
        {"Position", position == other.position},
        {"Altitude", AltitudesAgree(altitude, other.altitude)},
        {"HeartRate", heartRate == other.heartRate},
        {"Cadence", cadence == other.cadence},
        {"Speed", SpeedsAgree(speed, other.speed)},
    }};
    if (std::ranges::all_of(comparisons, &Comparison_t::agrees))
        return true;

    win::DebugServer_t& log = win::DebugServer_t::Instance();
    log << "Fitness Track Point: is not equal\n";
    for (const auto& [attribute, agrees] : comparisons) {
        if (!agrees)
            log << attribute << " not equal\n";
    }
    // Reached only once one of the five attributes differs. A different sensor alone leaves the
    // points equal and is not logged.
    if (cadenceSensor != other.cadenceSensor)
        log << "Source Sensor not equal\n";
    return false;
}

} // namespace fdb
