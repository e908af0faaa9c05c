/*
 * Projects a scene point through the projector's matrices and viewport with GLU, then turns the
 * result to a y that counts downwards.
 */
#include "ogl/Projection.h"

#include "ogl/View.h"

#include <GL/glu.h>

namespace ogl {

gdi::PointF ProjectToWindow(const Vector3_t& point, const SceneProjector_t& projector)
{
    const auto viewport = projector.viewport;
    const auto modelView = projector.modelView;
    const auto projection = projector.projection;
    GLdouble x = 0;
    GLdouble y = 0;
    GLdouble z = 0;
    if (gluProject(point.x, point.y, point.z, modelView.data(), projection.data(), viewport.data(), &x, &y, &z) !=
        GL_TRUE)
        return {-1.0F, -1.0F};
    // GLU counts y from the bottom: in a viewport 600 high, 150 becomes 450.
    return {static_cast<float>(x), static_cast<float>(viewport[3] - y)};
}

} // namespace ogl
