#pragma once

#include <cmath>

namespace geo {

/// An earth-centred vector: x points to latitude 0, longitude 0 and z to the north pole.
struct Vector_t {
    double x = 0;
    double y = 0;
    double z = 0;
};

/// Below this a length counts as zero: a millimetre on the earth's surface.
inline constexpr double VectorEpsilon = 1.567855942887398e-10;

constexpr Vector_t operator+(const Vector_t& a, const Vector_t& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector_t operator-(const Vector_t& a, const Vector_t& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector_t operator*(const Vector_t& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}
constexpr Vector_t operator/(const Vector_t& v, double divisor)
{
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}
constexpr double Dot(const Vector_t& a, const Vector_t& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr Vector_t Cross(const Vector_t& a, const Vector_t& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Length(const Vector_t& v)
{
    return std::sqrt(Dot(v, v));
}

} // namespace geo
