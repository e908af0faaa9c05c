/*
 * Builds positions from semicircles, degrees or vectors and turns them back into unit vectors.
 * Every way in that is defined here ends in `SetLatitude`, so a latitude beyond a pole raises
 * instead of being stored.
 */
#include "geo/Position.h"

#include "glo/Exception.h"

#include <cmath>
#include <string>

namespace geo {

Position_t::Position_t(std::int32_t latitude, std::int32_t longitude) : longitude_{longitude}
{
    SetLatitude(latitude);
}

Position_t Position_t::FromDegrees(double latitude, double longitude)
{
    // Latitude 350 wraps to -10 and passes; 100 stays 100 and raises.
    return {DegreesToSemicircles(latitude), DegreesToSemicircles(longitude)};
}

Position_t Position_t::FromVector(const Vector_t& vector)
{
    // Never negative, so `atan2` keeps the latitude within 90 degrees of the equator; the vector's
    // length cancels out.
    const double fromAxis = std::sqrt(vector.x * vector.x + vector.y * vector.y);
    return {RadiansToSemicircles(std::atan2(vector.z, fromAxis)), RadiansToSemicircles(std::atan2(vector.y, vector.x))};
}

void Position_t::SetLatitude(std::int32_t semicircles)
{
    if (!IsValidLatitude(semicircles))
        throw glo::OutOfRange_t{L"Latitude of " + std::to_wstring(semicircles) + L" semicircles (" +
                                std::to_wstring(SemicirclesToDegrees(semicircles)) + L" degrees), beyond 90 degrees"};
    latitude_ = semicircles;
}

Vector_t Position_t::ToVector() const
{
    const double latitude = GetLatitudeRadians();
    const double longitude = GetLongitudeRadians();
    const double fromAxis = std::cos(latitude);
    return {fromAxis * std::cos(longitude), fromAxis * std::sin(longitude), std::sin(latitude)};
}

} // namespace geo
