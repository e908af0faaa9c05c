/*
 * Scene points come from map positions by multiplying with the projector's factors, and map
 * positions come back by dividing. The way back computes in double and brings each value into
 * range before the cast to a 32-bit integer, because casting an out-of-range double is undefined.
 * The paired form serves polylines across the 180-degree meridian, where plain longitudes would
 * jump by a turn between neighbouring points.
 */
#include "ogl_map/Positions.h"

#include "geo/Semicircles.h"
#include "ogl/View.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ogl {
namespace {

constexpr double Turn = geo::SemicirclesPerCircle;
constexpr double Pole = 1073741824.0; // 2^30, 90 degrees
constexpr double LowestInt = std::numeric_limits<std::int32_t>::min();
constexpr double HighestInt = std::numeric_limits<std::int32_t>::max();

} // namespace

Vector3_t ScenePosition(const SceneProjector_t& projector, const geo::Position_t& position)
{
    return {position.GetLongitude() * projector.xFactor, position.GetLatitude() * projector.yFactor,
            projector.GetTerrainHeight(position)};
}

std::pair<Vector3_t, Vector3_t> ScenePositionPair(const SceneProjector_t& projector, const geo::Position_t& position,
                                                  const geo::Box_t& polylineBox)
{
    double longitude = position.GetLongitude();
    // A west edge greater than the east edge means the box crosses the meridian. With edges at 170
    // and -170 degrees, 175 becomes -185 while -175 stays, so the two lie 10 degrees apart instead
    // of 350.
    if (!polylineBox.IsEmpty() && polylineBox.GetWest() > polylineBox.GetEast() && longitude >= polylineBox.GetWest())
        longitude -= Turn;
    const double y = position.GetLatitude() * projector.yFactor;
    const double z = projector.GetTerrainHeight(position);
    return {{longitude * projector.xFactor, y, z}, {(longitude + Turn) * projector.xFactor, y, z}};
}

geo::Position_t MapPosition(const SceneProjector_t& projector, const Vector3_t& point)
{
    double longitude = point.x / projector.xFactor;
    // A single turn is taken off or added: 190 degrees becomes -170.
    if (longitude > HighestInt)
        longitude -= Turn;
    else if (longitude < LowestInt)
        longitude += Turn;
    // A point more than a turn away from the map, which a far sample of a long segment can be, keeps to the edge
    // of the longitudes instead of overflowing them.
    longitude = std::clamp(longitude, LowestInt, HighestInt);
    return {ClampLatitude(point.y / projector.yFactor), static_cast<std::int32_t>(longitude)};
}

std::int32_t ClampLatitude(double latitude)
{
    const double limited = std::trunc(std::clamp(latitude, LowestInt, HighestInt));
    return static_cast<std::int32_t>(std::clamp(limited, -Pole, Pole));
}

} // namespace ogl
