#pragma once

#include "glo/PointerVector.h"
#include "ogl/Billboard.h"
#include "ogl/Scene.h"
#include "ogl_map/LineDisplayData.h"
#include "ogl_map/PolylineMesh.h"
#include "zgb/Keys.h"
#include "zgb/Track.h"

#include <vector>

namespace ogl {

class MapMesh_t;
class Scale_t;

/// A track of the GPS data store laid over the terrain, with a highlighted section and, when selected, direction
/// markers. Built once on a worker thread, then only drawn, on the thread whose context is current.
class Track_t : public SceneIntf_t {
public:
    /// `pixelSize` is the projector's, in map units per pixel, when the track is made; it sets the line widths.
    Track_t(const zgb::TrackId_t& key, const LineDisplayData_t& data, double pixelSize);

    /// Throws `OpenglError_t`.
    void Draw() override;

    /// Appends the segments' lines, with markers when selected; markers placed before stay.
    void Build(const Scale_t& view, const MapMesh_t& terrain);
    /// Drapes the record's section, which must be set (an assertion otherwise), into the section line.
    void BuildSection(const MapMesh_t& terrain, const Scale_t& view);
    /// Drapes a polyline into the section line.
    void BuildSection(const MapMesh_t& terrain, const Scale_t& view, const geo::Polyline_t& section);
    /// Drapes the part of the store's track from `first` up to `last`, cut where given to the part between two
    /// distances in metres from `first`.
    void BuildSectionFromTrack(const MapMesh_t& terrain, const Scale_t& view, zgb::Track_t::PointIterator_t first,
                               const zgb::Track_t::PointIterator_t& last, const glo::Optional_t<double>& startDistance,
                               const glo::Optional_t<double>& endDistance);
    void ClearSection() { sectionLine_.Clear(); }

    const zgb::TrackId_t& GetKey() const { return key_; }
    const LineDisplayData_t& GetData() const { return data_; }
    const std::vector<PolylineMesh_t>& GetSegmentLines() const { return segmentLines_; }
    const PolylineMesh_t& GetSectionLine() const { return sectionLine_; }
    const glo::PointerVector_t<ElevationMarker_t>& GetMarkers() const { return markers_; }

private:
    zgb::TrackId_t key_;
    double pixelSize_;
    std::vector<PolylineMesh_t> segmentLines_;
    PolylineMesh_t sectionLine_;
    glo::PointerVector_t<ElevationMarker_t> markers_;
    LineDisplayData_t data_;
};

} // namespace ogl
