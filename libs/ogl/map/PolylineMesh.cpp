/*
 * Lays a polyline over the terrain as two meshes: a line sampled densely enough to follow the
 * ground, and the polyline's own points thinned by their distance in the window. Drape runs one
 * pass along the polyline, or two when it crosses the 180 degree meridian, and each pass carries
 * its previous point and last kept window position. SubdivideSegment adds the samples and marks a
 * break wherever the terrain does not cover them.
 */
#include "ogl/map/PolylineMesh.h"

#include "geo/Box.h"
#include "glo/Assert.h"
#include "map/UserTrack.h"
#include "ogl/Projection.h"
#include "ogl/View.h"
#include "ogl/map/Positions.h"

#include <algorithm>

namespace ogl {
namespace {

constexpr double SampleSpacingPixels = 40;

void AddTo(Mesh_t& mesh, bool& pendingBreak, const Vector3_t& point)
{
    auto& lists = mesh.GetIndexLists();
    // A break takes effect only when the next vertex arrives, so several in a row start one new
    // list and a break at the end leaves no empty one.
    if (pendingBreak) {
        lists.emplace_back();
        pendingBreak = false;
    }
    const Mesh_t::Index_t number = mesh.AddVertex(point);
    if (lists.empty())
        lists.emplace_back();
    lists.back().push_back(number);
}

// One copy of the polyline being laid: its meshes, the point it has reached and the last point it kept on screen.
struct Pass_t {
    PolylineMesh_t& mesh;
    Vector3_t previous;
    glo::Optional_t<gdi::PointF> lastKept;
};

} // namespace

void PolylineMesh_t::Clear()
{
    polyline_.Clear();
    break_ = false;
    pointMesh_.Clear();
    lineMesh_.Clear();
}

void PolylineMesh_t::AddPoint(const Vector3_t& point)
{
    AddTo(pointMesh_, break_, point);
}

void PolylineMesh_t::AddLinePoint(const Vector3_t& point)
{
    AddTo(lineMesh_, break_, point);
}

void PolylineMesh_t::Drape(const MapMesh_t& terrain, const Scale_t& view, const geo::Polyline_t& polyline)
{
    Clear();
    polyline_ = polyline;
    if (polyline.empty())
        return;
    const SceneProjector_t& projector = view.GetProjector();
    const float width = map::UserDataLineWidth(projector.pixelSize);
    const auto covered = [&](const Vector3_t& point) { return terrain.Covers(MapPosition(projector, point)); };

    const auto start = [&](Pass_t& pass, const Vector3_t& first) {
        pass.previous = first;
        if (covered(first)) {
            pass.mesh.AddLinePoint(first);
            pass.mesh.AddPoint(first);
        }
    };
    const auto advance = [&](Pass_t& pass, const Vector3_t& next, bool last) {
        // This comes before AddPoint because laying the line to a covered end uses up any pending
        // break, which would otherwise split the point mesh.
        SubdivideSegment(terrain, view, pass.previous, next, pass.mesh);
        gdi::PointF window;
        const bool tooClose = IsTooClose(projector, next, width, window, pass.lastKept);
        // The last point is kept however close it is, so that the end of the polyline has its
        // point.
        if ((!tooClose || last) && covered(next))
            pass.mesh.AddPoint(next);
        pass.previous = next;
        if (!tooClose)
            pass.lastKept = window;
    };

    const geo::Box_t box(polyline.GetPositions());
    // An east edge below the west edge, such as west 179 and east -179 degrees, means that the box
    // wraps around the meridian.
    if (box.GetEast() >= box.GetWest()) {
        Pass_t pass{*this, {}, {}};
        start(pass, ScenePosition(projector, polyline.front()));
        for (std::size_t i = 1; i < polyline.size(); ++i)
            advance(pass, ScenePosition(projector, polyline[i]), i + 1 == polyline.size());
        return;
    }

    // Each point then has two scene positions, and each pass follows one of them. The second copy
    // is built in a mesh of its own, because a shared one would mix the breaks and index lists of
    // the two.
    PolylineMesh_t east;
    Pass_t west{*this, {}, {}};
    Pass_t turned{east, {}, {}};
    const auto [a, b] = ScenePositionPair(projector, polyline.front(), box);
    start(west, a);
    start(turned, b);
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const auto [nextA, nextB] = ScenePositionPair(projector, polyline[i], box);
        const bool last = i + 1 == polyline.size();
        advance(west, nextA, last);
        advance(turned, nextB, last);
    }
    AppendMesh(lineMesh_, east.lineMesh_);
    AppendMesh(pointMesh_, east.pointMesh_);
}

void SubdivideSegment(const MapMesh_t& terrain, const Scale_t& view, const Vector3_t& from, const Vector3_t& to,
                      PolylineMesh_t& mesh)
{
    const SceneProjector_t& projector = view.GetProjector();
    const double spacing = SampleSpacingPixels * view.GetScaleValue() * PixelScaleFactor;
    const double length = Distance(from, to);
    // The limit is applied before the conversion to int, and a spacing of 0 gives no samples. With
    // length 100 and spacing 40, n is 2: samples at shares 0 and 0.5, then the end point below. A
    // segment shorter than the spacing adds just its end.
    const double count = spacing > 0 ? std::min(length / spacing, double{MaxSamplesPerSegment}) : 0;
    const int n = static_cast<int>(count);
    for (int i = 0; i < n; ++i) {
        const double share = static_cast<double>(i) / n;
        Vector3_t sample = from + (to - from) * share;
        const geo::Position_t position = MapPosition(projector, sample);
        if (terrain.Covers(position)) {
            // The straight line between the ends may run above or below the ground, so the sample
            // takes the terrain's height.
            sample.z = terrain.GetHeight(position);
            mesh.AddLinePoint(sample);
        } else {
            mesh.SetBreak();
        }
    }
    // An end off the terrain breaks the line too, so that the next segment does not bridge the gap.
    if (terrain.Covers(MapPosition(projector, to)))
        mesh.AddLinePoint(to);
    else
        mesh.SetBreak();
}

bool IsTooClose(const SceneProjector_t& projector, const Vector3_t& point, float width, gdi::PointF& window,
                const glo::Optional_t<gdi::PointF>& lastKept)
{
    window = ProjectToWindow(point, projector);
    // The window position is set even when nothing has been kept yet, as the caller stores it for
    // the next comparison.
    if (!lastKept)
        return false;
    const float dx = window.x - lastKept->x;
    const float dy = window.y - lastKept->y;
    // Compares squares to avoid a root; the limit is the width times the root of 2. At width 10, a
    // distance of 14 is too close (196 < 200) and 15 is not (225).
    return 2 * width * width > dx * dx + dy * dy;
}

void AppendMesh(Mesh_t& destination, const Mesh_t& source)
{
    // One list is made per source list, so separate parts stay separate, with vertices renumbered
    // for the destination. The two meshes must differ, since the destination's lists grow during
    // this loop.
    for (const Mesh_t::IndexList_t& list : source.GetIndexLists()) {
        Mesh_t::IndexList_t appended;
        appended.reserve(list.size());
        for (const Mesh_t::Index_t number : list)
            appended.push_back(destination.AddVertex(source.GetVertex(number)));
        destination.GetIndexLists().push_back(std::move(appended));
    }
}

} // namespace ogl
