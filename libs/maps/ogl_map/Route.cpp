/*
 * Turns a route record into draped line meshes and draws them with their markers. The Build
 * methods fill the meshes and need the view and terrain; Draw uses just what they left behind,
 * together with the pixel size and record kept since construction. The section has its own list of
 * lines, so it can be rebuilt or cleared without touching the route's segments.
 */
#include "ogl_map/Route.h"

#include "glo/Assert.h"
#include "map/UserData.h"
#include "ogl_map/Markers.h"
#include "ogl_map/PolylineDrawing.h"

namespace ogl {
namespace {

// The alternative path is drawn thin and dark under the route, which is drawn wider.
constexpr int AlternativePathColorIndex = 1;
constexpr float AlternativePathExtraWidth = 0.5F;
constexpr float RouteExtraWidth = 3.0F;

} // namespace

Route_t::Route_t(const zgb::RouteId_t& key, const LineDisplayData_t& data, double pixelSize)
    : key_(key), data_(data), pixelSize_(pixelSize)
{
}

void Route_t::Draw()
{
    // The stored shape is drawn first because the route is to lie over it. Build drapes it
    // whenever the record has one, but it shows only while the route is selected.
    if (data_.selected)
        DrawPolylineMeshInColor(pixelSize_, alternativePathLine_, false, AlternativePathColorIndex, PointMarks_t::Rings,
                                AlternativePathExtraWidth);
    DrawPolylineMeshes(pixelSize_, segmentLines_, data_.selected, data_.colorIndex, PointMarks_t::Dots,
                       RouteExtraWidth);
    for (const PolylineMesh_t& section : sectionLines_)
        DrawPolylineMesh(pixelSize_, section, true, SectionColor, SectionOutline, PointMarks_t::Dots, RouteExtraWidth,
                         false);
    for (const auto& marker : markers_)
        marker->Draw();
}

void Route_t::Build(const Scale_t& view, const MapMesh_t& terrain)
{
    // Markers start afresh here, whereas segment lines are appended, so Build is meant to run once
    // per object.
    markers_.clear();
    if (data_.alternativePath)
        alternativePathLine_.Drape(terrain, view, *data_.alternativePath);
    for (const geo::Polyline_t& segment : data_.segments) {
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements; draping and marker placing are finished by then.
        PolylineMesh_t& line = segmentLines_.emplace_back();
        line.Drape(terrain, view, segment);
        if (data_.selected)
            PlaceElevationMarkers(line, view, markers_);
    }
}

void Route_t::BuildSection(const MapMesh_t& terrain, const Scale_t& view)
{
    // The check has to precede the dereference of the optional below.
    glo::Assert(data_.section.IsPresent());
    BuildSection(terrain, view, *data_.section);
}

void Route_t::BuildSection(const MapMesh_t& terrain, const Scale_t& view, const geo::Polyline_t& section)
{
    // Clearing first keeps the list at one line, however often the section changes.
    sectionLines_.clear();
    sectionLines_.emplace_back().Drape(terrain, view, section);
}

void Route_t::BuildSectionFromRoute(const MapMesh_t& terrain, const Scale_t& view, zgb::Route_t::PointIterator_t first,
                                    const zgb::Route_t::PointIterator_t& last,
                                    const zgb::RoutePointPositionIntf_t& resolver,
                                    const glo::Optional_t<double>& startDistance,
                                    const glo::Optional_t<double>& endDistance)
{
    // The old section goes first: a route whose waypoints cannot be found shows no section rather than a stale one.
    sectionLines_.clear();
    geo::Polyline_t section;
    map::BuildRouteSectionPolyline(first, last, resolver, startDistance, endDistance, section);
    BuildSection(terrain, view, section);
}

} // namespace ogl
