#pragma once

#include "map/DisplayLayer.h"

namespace map {

class Scale_t;

/// What a screen display writes over the map about its scale: a bar in the lower left corner as long as the zoom
/// step's distance, with that distance above it. No compass: the map is always north up.
class ScreenDisplayLayer_t : public DisplayLayerIntf_t {
public:
    /// The scale is not owned.
    explicit ScreenDisplayLayer_t(const Scale_t& scale) : scale_(scale) {}

    Plane_t GetPlane() const override { return Plane_t::Overlay; }
    int GetOrder() const override { return 3; }
    void Draw(gdi::RenderIntf_t& renderer) override;

private:
    const Scale_t& scale_;
};

} // namespace map
