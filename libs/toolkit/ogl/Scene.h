#pragma once

#include <cmath>

namespace ogl {

/// A point or a direction of the scene: x and y are the map's longitude and latitude scaled by the view, z the
/// height of the terrain, all in scene units.
struct Vector3_t {
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const Vector3_t&) const = default;
};

constexpr Vector3_t operator+(const Vector3_t& a, const Vector3_t& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3_t operator-(const Vector3_t& a, const Vector3_t& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3_t operator*(const Vector3_t& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}
constexpr double Dot(const Vector3_t& a, const Vector3_t& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Distance(const Vector3_t& a, const Vector3_t& b)
{
    const Vector3_t d = b - a;
    return std::sqrt(Dot(d, d));
}

/// Something the view draws. It is drawn on the thread whose OpenGL context is current, with the state in force.
class SceneIntf_t {
public:
    virtual ~SceneIntf_t() = default;
    virtual void Draw() = 0;
};

/// A scene object at a place of its own, turned by three angles in degrees about the x, y and z axes.
class Scene_t : public SceneIntf_t {
public:
    Scene_t(const Vector3_t& position, const Vector3_t& rotation) : position_(position), rotation_(rotation) {}

    virtual Vector3_t& GetPosition() { return position_; }
    virtual Vector3_t& GetRotation() { return rotation_; }

private:
    Vector3_t position_;
    Vector3_t rotation_;
};

} // namespace ogl
