/*
 * Builds a view that looks straight down with one scene unit per pixel and the origin at the
 * bottom left, and loads a projector's viewport and matrices into OpenGL. The view and its
 * projector share one terrain, and the scale takes over the projector.
 */
#include "ogl/testing/PixelView.h"

#include <GL/gl.h>

#include <cmath>

namespace ogl::testing {

PixelView_t MakePixelView(int width, int height, double semicirclesPerUnit, const geo::Region_t& covered,
                          double scaleValue)
{
    PixelView_t view;
    view.terrain = glo::MakeSmart<MapMesh_t>(covered);
    auto projector = glo::MakeAuto<SceneProjector_t>();
    projector->viewport = {0, 0, width, height};
    const double w = width;
    const double h = height;
    // Stored by column. The x axis maps as 2 / w * x - 1, so with w = 64 the unit 0 goes to -1, 32
    // to 0 and 64 to 1. In z, heights from -1000 to 1000 stay visible.
    projector->projection = {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, -1.0 / 1000, 0, -1, -1, 0, 1};
    projector->xFactor = 1 / semicirclesPerUnit;
    projector->yFactor = 1 / semicirclesPerUnit;
    // The middle of the view, latitude first: 64 by 64 at 2 semicircles per unit gives (64, 64),
    // which the factors of 0.5 turn back into the scene point (32, 32) below the eye.
    projector->target = geo::Position_t(static_cast<std::int32_t>(std::lround(h / 2 * semicirclesPerUnit)),
                                        static_cast<std::int32_t>(std::lround(w / 2 * semicirclesPerUnit)));
    projector->eye = {w / 2, h / 2, 100};
    projector->direction = {0, 0, -1};
    projector->pixelSize = semicirclesPerUnit;
    projector->farDistance = 1000;
    projector->terrain = view.terrain;
    // The projector is moved away here, so its fields must all be set before.
    view.scale = glo::MakeSmart<Scale_t>(scaleValue, std::move(projector));
    return view;
}

void LoadProjector(const SceneProjector_t& projector)
{
    glViewport(projector.viewport[0], projector.viewport[1], projector.viewport[2], projector.viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projector.projection.data());
    // The model view matrix is loaded last and its mode stays current, so later matrix calls act
    // on it.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(projector.modelView.data());
}

} // namespace ogl::testing
