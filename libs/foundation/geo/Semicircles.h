#pragma once

#include <cstdint>
#include <limits>

/// Angles on the earth are held in semicircles: 2^31 of them make 180 degrees, so that a longitude wraps at the
/// 180-degree meridian just as a 32-bit integer does.
namespace geo {

inline constexpr double SemicirclesPerDegree = 11930464.711111112;
inline constexpr double DegreesPerSemicircle = 8.381903171539307e-08;
inline constexpr double SemicirclesPerCircle = 4294967296.0;

/// Fourteen decimals only: stored positions were computed with this value.
inline constexpr double Pi = 3.14159265358979;
inline constexpr double SemicirclesPerRadian = 683565275.5764323;
inline constexpr double DegreesPerRadian = 57.29577951308238;

inline constexpr std::int32_t MaxLatitude = 1 << 30;
inline constexpr std::int32_t MinLatitude = -MaxLatitude;
inline constexpr std::int32_t MaxLongitude = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t MinLongitude = std::numeric_limits<std::int32_t>::min();

/// WGS 84, in metres.
inline constexpr double EarthRadius = 6378137.0;
inline constexpr double EarthCircumference = 40075016.68557844;
inline constexpr double EarthFlattening = 0.0033528106647474805;

/// Wraps the angle into [-180, 180) and rounds half away from zero. What is not a number gives `MinLongitude`,
/// which no latitude accepts.
std::int32_t DegreesToSemicircles(double degrees);
std::int32_t RadiansToSemicircles(double radians);

/// Rounds half away from zero and wraps round the circle.
std::int32_t RoundSemicircles(double semicircles);

constexpr double SemicirclesToDegrees(std::int32_t semicircles)
{
    return semicircles * DegreesPerSemicircle;
}
constexpr double SemicirclesToRadians(std::int32_t semicircles)
{
    return semicircles / SemicirclesPerRadian;
}

constexpr bool IsValidLatitude(std::int32_t semicircles)
{
    return semicircles >= MinLatitude && semicircles <= MaxLatitude;
}

/// How far one travels eastward from the first longitude to reach the second.
constexpr std::uint32_t EastwardSpan(std::int32_t from, std::int32_t to)
{
    return static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from);
}

/// The longitude so many semicircles further east (west when negative), wrapped round the circle.
constexpr std::int32_t OffsetLongitude(std::int32_t longitude, std::int64_t offset)
{
    return static_cast<std::int32_t>(longitude + offset);
}

} // namespace geo
