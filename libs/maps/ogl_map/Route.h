#pragma once

#include "glo/PointerVector.h"
#include "ogl/Billboard.h"
#include "ogl/Scene.h"
#include "ogl_map/LineDisplayData.h"
#include "ogl_map/PolylineMesh.h"
#include "zgb/Keys.h"
#include "zgb/Route.h"

#include <vector>

namespace ogl {

class MapMesh_t;
class Scale_t;

/// A route of the GPS data store laid over the terrain: its line, its stored shape as an alternative path when it
/// is selected, a highlighted section and, when selected, direction markers. Built once on a worker thread, then
/// only drawn, on the thread whose context is current.
class Route_t : public SceneIntf_t {
public:
    /// `pixelSize` is the projector's, in map units per pixel, when the route is made; it sets the line widths.
    Route_t(const zgb::RouteId_t& key, const LineDisplayData_t& data, double pixelSize);

    /// Throws `OpenglError_t`.
    void Draw() override;

    /// Drapes the alternative path and appends the segments' lines, with markers when selected.
    void Build(const Scale_t& view, const MapMesh_t& terrain);
    /// Drapes the record's section, which must be set (an assertion otherwise), as the only section line.
    void BuildSection(const MapMesh_t& terrain, const Scale_t& view);
    /// Drapes a polyline as the only section line.
    void BuildSection(const MapMesh_t& terrain, const Scale_t& view, const geo::Polyline_t& section);
    /// Drapes as the only section line the part of the store's route from `first` up to `last`, its waypoints where
    /// the resolver puts them, cut where given to the part between two distances in metres from `first`.
    void BuildSectionFromRoute(const MapMesh_t& terrain, const Scale_t& view, zgb::Route_t::PointIterator_t first,
                               const zgb::Route_t::PointIterator_t& last, const zgb::RoutePointPositionIntf_t& resolver,
                               const glo::Optional_t<double>& startDistance,
                               const glo::Optional_t<double>& endDistance);
    void ClearSection() { sectionLines_.clear(); }

    const zgb::RouteId_t& GetKey() const { return key_; }
    const LineDisplayData_t& GetData() const { return data_; }
    const PolylineMesh_t& GetAlternativePathLine() const { return alternativePathLine_; }
    const std::vector<PolylineMesh_t>& GetSegmentLines() const { return segmentLines_; }
    const std::vector<PolylineMesh_t>& GetSectionLines() const { return sectionLines_; }
    const glo::PointerVector_t<ElevationMarker_t>& GetMarkers() const { return markers_; }

private:
    zgb::RouteId_t key_;
    LineDisplayData_t data_;
    double pixelSize_;
    PolylineMesh_t alternativePathLine_;
    std::vector<PolylineMesh_t> segmentLines_;
    std::vector<PolylineMesh_t> sectionLines_;
    glo::PointerVector_t<ElevationMarker_t> markers_;
};

} // namespace ogl
