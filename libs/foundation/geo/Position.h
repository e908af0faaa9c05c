#pragma once

#include "geo/Semicircles.h"
#include "geo/Vector.h"

#include <cstdint>

namespace geo {

/// A point on the earth, in semicircles.
///
/// A latitude beyond a pole raises `glo::OutOfRange_t` and leaves the position as it was. Degrees and radians are
/// wrapped round the circle first, latitudes too: 270 degrees is the south pole.
///
/// A position reaches another thread as a copy inside the call that carries it (thr/Proxy.h), not as bytes, so it
/// needs no encoding for that, and the copy keeps the latitude that was checked when it was made.
class Position_t {
public:
    Position_t() = default;
    Position_t(std::int32_t latitude, std::int32_t longitude);

    static Position_t FromDegrees(double latitude, double longitude);
    /// Where the vector, of any length, points.
    static Position_t FromVector(const Vector_t& vector);

    std::int32_t GetLatitude() const { return latitude_; }
    std::int32_t GetLongitude() const { return longitude_; }
    double GetLatitudeDegrees() const { return SemicirclesToDegrees(latitude_); }
    double GetLongitudeDegrees() const { return SemicirclesToDegrees(longitude_); }
    double GetLatitudeRadians() const { return SemicirclesToRadians(latitude_); }
    double GetLongitudeRadians() const { return SemicirclesToRadians(longitude_); }

    void SetLatitude(std::int32_t semicircles);
    void SetLongitude(std::int32_t semicircles) { longitude_ = semicircles; }
    void SetLatitudeDegrees(double degrees) { SetLatitude(DegreesToSemicircles(degrees)); }
    void SetLongitudeDegrees(double degrees) { SetLongitude(DegreesToSemicircles(degrees)); }
    void SetLatitudeRadians(double radians) { SetLatitude(RadiansToSemicircles(radians)); }
    void SetLongitudeRadians(double radians) { SetLongitude(RadiansToSemicircles(radians)); }

    /// The unit vector from the earth's centre.
    Vector_t ToVector() const;

    bool operator==(const Position_t&) const = default;

private:
    std::int32_t latitude_ = 0;
    std::int32_t longitude_ = 0;
};

} // namespace geo
