/*
 * Turns degrees and radians into 32-bit semicircles: the angle is wrapped, scaled, then rounded.
 */
#include "geo/Semicircles.h"

#include <cmath>

namespace geo {
namespace {

double Wrap(double angle, double halfTurn)
{
    const double turn = 2 * halfTurn;
    // For 270 degrees the floor gives one turn, leaving -90; 180 itself becomes -180.
    return angle - std::floor((angle + halfTurn) / turn) * turn;
}

} // namespace

std::int32_t DegreesToSemicircles(double degrees)
{
    return RoundSemicircles(Wrap(degrees, 180) * SemicirclesPerDegree);
}

std::int32_t RadiansToSemicircles(double radians)
{
    return RoundSemicircles(Wrap(radians, Pi) * SemicirclesPerRadian);
}

std::int32_t RoundSemicircles(double semicircles)
{
    if (!std::isfinite(semicircles))
        return MinLongitude;
    if (std::abs(semicircles) > SemicirclesPerCircle)
        semicircles = std::fmod(semicircles, SemicirclesPerCircle);
    // An angle just under 180 degrees can round up to 2^31, which fits 64 bits and narrows to
    // `MinLongitude`.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(semicircles + (semicircles >= 0 ? 0.5 : -0.5)));
}

} // namespace geo
