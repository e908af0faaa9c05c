#pragma once

#include "geo/Box.h"
#include "geo/Position.h"
#include "ogl/Scene.h"

#include <cstdint>
#include <utility>

// Between map positions (semicircles) and scene points, through the view's scene projector.
namespace ogl {

struct SceneProjector_t;

/// x and y are the longitude and latitude times the projector's factors, z the terrain height there.
Vector3_t ScenePosition(const SceneProjector_t& projector, const geo::Position_t& position);

/// The position twice, a full turn of longitude apart, for a polyline whose box crosses the 180-degree meridian:
/// the first copy lies west of the meridian's scene line, the second east of it.
std::pair<Vector3_t, Vector3_t> ScenePositionPair(const SceneProjector_t& projector, const geo::Position_t& position,
                                                  const geo::Box_t& polylineBox);

/// The map position of a scene point, its longitude wrapped into a turn and its latitude kept within the poles.
geo::Position_t MapPosition(const SceneProjector_t& projector, const Vector3_t& point);

/// A latitude in semicircles limited to -2^30 .. 2^30.
std::int32_t ClampLatitude(double latitude);

} // namespace ogl
