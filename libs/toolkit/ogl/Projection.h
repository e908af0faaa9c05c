#pragma once

#include "gdi_intf/Geometry.h"
#include "ogl/Scene.h"

namespace ogl {

struct SceneProjector_t;

/// Where a scene point lies in the window of the projector, with y counted down from the top of its viewport
/// (whose own y origin is not used); (-1, -1) when it cannot be projected. Pure arithmetic: needs no context.
gdi::PointF ProjectToWindow(const Vector3_t& point, const SceneProjector_t& projector);

} // namespace ogl
