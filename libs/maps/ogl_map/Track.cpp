/*
 * Drapes a track's segments and its highlighted section over the terrain and draws them, followed
 * by the markers. Segment lines and markers come from Build, while the section line is filled
 * separately by one of three section methods, so a highlight can change without rebuilding the
 * track. Draw relies on those results and does no draping itself.
 */
#include "ogl_map/Track.h"

#include "glo/Assert.h"
#include "map/UserData.h"
#include "ogl_map/Markers.h"
#include "ogl_map/PolylineDrawing.h"

namespace ogl {
namespace {

constexpr float TrackExtraWidth = 2.0F;

} // namespace

Track_t::Track_t(const zgb::TrackId_t& key, const LineDisplayData_t& data, double pixelSize)
    : key_(key), pixelSize_(pixelSize), data_(data)
{
}

void Track_t::Draw()
{
    DrawPolylineMeshes(pixelSize_, segmentLines_, data_.selected, data_.colorIndex, PointMarks_t::Rings,
                       TrackExtraWidth);
    // The section is a single mesh that exists even without a highlight, so its vertex count tells
    // whether there is anything to draw.
    if (sectionLine_.GetLineMesh().GetVertexCount() > 0)
        DrawPolylineMesh(pixelSize_, sectionLine_, true, SectionColor, SectionOutline, PointMarks_t::Rings,
                         TrackExtraWidth, false);
    for (const auto& marker : markers_)
        marker->Draw();
}

void Track_t::Build(const Scale_t& view, const MapMesh_t& terrain)
{
    for (const geo::Polyline_t& segment : data_.segments) {
        PolylineMesh_t& line = segmentLines_.emplace_back();
        line.Drape(terrain, view, segment);
        // Markers of all segments gather in one list, which Draw goes through after the lines.
        if (data_.selected)
            PlaceElevationMarkers(line, view, markers_);
    }
}

void Track_t::BuildSection(const MapMesh_t& terrain, const Scale_t& view)
{
    sectionLine_.Clear();
    glo::Assert(data_.section.IsPresent());
    sectionLine_.Drape(terrain, view, *data_.section);
}

void Track_t::BuildSection(const MapMesh_t& terrain, const Scale_t& view, const geo::Polyline_t& section)
{
    // Drape starts its mesh from nothing, so the new section replaces the old one without a Clear.
    sectionLine_.Drape(terrain, view, section);
}

void Track_t::BuildSectionFromTrack(const MapMesh_t& terrain, const Scale_t& view, zgb::Track_t::PointIterator_t first,
                                    const zgb::Track_t::PointIterator_t& last,
                                    const glo::Optional_t<double>& startDistance,
                                    const glo::Optional_t<double>& endDistance)
{
    geo::Polyline_t section;
    map::BuildTrackSectionPolyline(first, last, startDistance, endDistance, section);
    sectionLine_.Drape(terrain, view, section);
}

} // namespace ogl
