#pragma once

#include "geo/Box.h"
#include "geo/Position.h"
#include "geo/Region.h"
#include "glo/AutoPtr.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "ogl/Scene.h"

#include <array>
#include <cstdint>
#include <vector>

// What the owner of a three-dimensional view tells the scene objects about it. The library reads these and never
// makes them; they must not change while tasks build objects with them, and any number of threads may read them.
namespace ogl {

/// The terrain under the scene: the map positions it covers, and its height at each of them in scene units.
/// The heights are a grid of rows from north to south over a box, read at the nearest sample; a terrain without
/// samples is flat at height 0.
class MapMesh_t : public glo::ThreadSafeRefCounter_t {
public:
    /// A flat terrain over a region.
    explicit MapMesh_t(const geo::Region_t& covered) : covered_(covered) {}
    /// `heights` holds `columns` values a row; its size must be a multiple of `columns`.
    MapMesh_t(const geo::Region_t& covered, const geo::Box_t& gridBox, int columns, std::vector<double> heights);

    const geo::Region_t& GetRegion() const { return covered_; }
    bool Covers(const geo::Position_t& position) const { return covered_.Contains(position); }
    double GetHeight(const geo::Position_t& position) const;

private:
    geo::Region_t covered_;
    geo::Box_t gridBox_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<double> heights_;
};

/// The camera and the map-to-scene conversion of a view.
struct SceneProjector_t {
    /// x, y, width and height in window pixels, as OpenGL takes them.
    std::array<int, 4> viewport{};
    /// Column-major, as OpenGL keeps them.
    std::array<double, 16> modelView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 16> projection{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Vector3_t eye;
    /// Where the camera looks; need not be of unit length.
    Vector3_t direction{0, 0, -1};
    /// The map position at the centre of the view.
    geo::Position_t target;

    /// Scene units per semicircle of longitude and of latitude.
    double xFactor = 1;
    double yFactor = 1;
    /// Map units (semicircles) per window pixel at the target. Line widths follow it.
    double pixelSize = 0;
    /// Where the camera's view ends, in scene units.
    double farDistance = 0;

    /// The terrain that gives heights; without one the scene is flat at 0.
    glo::SmartPtr_t<const MapMesh_t> terrain;

    double GetTerrainHeight(const geo::Position_t& position) const
    {
        return terrain ? terrain->GetHeight(position) : 0.0;
    }
};

/// A view's scale: its projector and its scale value, 2^-24 of which is the scene size of one window pixel at the
/// distance of the target.
class Scale_t : public glo::ThreadSafeRefCounter_t {
public:
    Scale_t(double scaleValue, glo::AutoPtr_t<SceneProjector_t> projector)
        : scaleValue_(scaleValue), projector_(std::move(projector))
    {
    }

    double GetScaleValue() const { return scaleValue_; }
    bool HasProjector() const { return projector_ != nullptr; }
    /// Fails an assertion when the scale has no projector.
    const SceneProjector_t& GetProjector() const { return *projector_; }

private:
    double scaleValue_;
    glo::AutoPtr_t<SceneProjector_t> projector_;
};

/// The fraction of the scale value that makes one pixel at the target's distance.
inline constexpr double PixelScaleFactor = 1.0 / 16777216.0;

} // namespace ogl
