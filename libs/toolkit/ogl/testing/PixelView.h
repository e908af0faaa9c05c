#pragma once

#include "geo/Region.h"
#include "glo/SmartPtr.h"
#include "ogl/View.h"

namespace ogl::testing {

/// The scale value at which one pixel of a billboard's picture is one scene unit.
inline constexpr double UnitPixelScaleValue = 16777216.0 / 0.8;

/// A view straight down on a flat terrain at height 0, in which scene units are the window pixels of a viewport of
/// `width` x `height` with y up, and a map position is a scene point through `semicirclesPerUnit`. The target is
/// the middle of the viewport, the eye 100 units above it, the far distance 1000.
struct PixelView_t {
    glo::SmartPtr_t<MapMesh_t> terrain;
    glo::SmartPtr_t<Scale_t> scale;

    const SceneProjector_t& GetProjector() const { return scale->GetProjector(); }
};

PixelView_t MakePixelView(int width, int height, double semicirclesPerUnit, const geo::Region_t& covered,
                          double scaleValue = UnitPixelScaleValue);

/// Makes the projector's matrices those of the current context.
void LoadProjector(const SceneProjector_t& projector);

} // namespace ogl::testing
