#include "ogl_map/PolylineMesh.h"

#include "geo/Box.h"
#include "glo/Assert.h"
#include "map/UserTrack.h"
#include "ogl/Projection.h"
#include "ogl/View.h"
#include "ogl_map/Positions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace ogl {
namespace {

constexpr double SampleSpacingPixels = 40;

// Narrows [low, high] to the shares t at which a + t b lies within [bottom, top]; false when none does.
bool Narrow(double a, double b, double bottom, double top, double& low, double& high)
{
    if (b == 0)
        return a >= bottom && a <= top;
    double enter = (bottom - a) / b;
    double leave = (top - a) / b;
    if (enter > leave)
        std::swap(enter, leave);
    low = std::max(low, enter);
    high = std::min(high, leave);
    return low <= high;
}

// The shares of the segment from `from` to `to` whose map positions can fall within the box, a little wider than
// exact; none when no share can. Longitudes are narrowed only where neither end wraps and the box does not cross
// the 180-degree meridian.
glo::Optional_t<std::pair<double, double>> TerrainSpan(const SceneProjector_t& projector, const geo::Box_t& box,
                                                       const Vector3_t& from, const Vector3_t& to)
{
    if (box.IsEmpty())
        return {};
    constexpr double Pole = 1073741824.0;
    constexpr double Infinite = std::numeric_limits<double>::infinity();
    constexpr double Highest = std::numeric_limits<std::int32_t>::max();
    constexpr double Lowest = std::numeric_limits<std::int32_t>::min();
    double low = 0;
    double high = 1;
    // Map positions are truncated, so a unit more on either side counts.
    const double south = box.GetSouth() <= -Pole ? -Infinite : box.GetSouth() - 1.0;
    const double north = box.GetNorth() >= Pole ? Infinite : box.GetNorth() + 1.0;
    if (projector.yFactor != 0 &&
        !Narrow(from.y / projector.yFactor, (to.y - from.y) / projector.yFactor, south, north, low, high))
        return {};
    if (projector.xFactor != 0 && box.GetWest() <= box.GetEast()) {
        const double start = from.x / projector.xFactor;
        const double end = to.x / projector.xFactor;
        if (start >= Lowest && start <= Highest && end >= Lowest && end <= Highest &&
            !Narrow(start, end - start, box.GetWest() - 1.0, box.GetEast() + 1.0, low, high))
            return {};
    }
    return std::pair{low, high};
}

void AddTo(Mesh_t& mesh, bool& pendingBreak, const Vector3_t& point)
{
    auto& lists = mesh.GetIndexLists();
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
        SubdivideSegment(terrain, view, pass.previous, next, pass.mesh);
        gdi::PointF window;
        const bool tooClose = IsTooClose(projector, next, width, window, pass.lastKept);
        if ((!tooClose || last) && covered(next))
            pass.mesh.AddPoint(next);
        pass.previous = next;
        if (!tooClose)
            pass.lastKept = window;
    };

    const geo::Box_t box(polyline.GetPositions());
    if (box.GetEast() >= box.GetWest()) {
        Pass_t pass{*this, {}, {}};
        start(pass, ScenePosition(projector, polyline.front()));
        for (std::size_t i = 1; i < polyline.size(); ++i)
            advance(pass, ScenePosition(projector, polyline[i]), i + 1 == polyline.size());
        return;
    }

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
    // A view of no scale has no spacing to sample at: its segments keep only their ends.
    const double count = spacing > 0 ? Distance(from, to) / spacing : 0;
    const auto sample = [&](double share) {
        Vector3_t point = from + (to - from) * share;
        const geo::Position_t position = MapPosition(projector, point);
        if (terrain.Covers(position)) {
            point.z = terrain.GetHeight(position);
            mesh.AddLinePoint(point);
        } else {
            mesh.SetBreak();
        }
    };

    // Only the samples within the terrain's bounds can lie on it: those before and after are skipped, and
    // each run of them breaks the line as its samples would.
    const auto n = static_cast<std::int64_t>(std::min(count, 1e15));
    const auto span = TerrainSpan(projector, terrain.GetRegion().GetBounds(), from, to);
    const auto first = span ? std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(span->first * n))) : n;
    const auto last =
        span ? std::min<std::int64_t>(n - 1, static_cast<std::int64_t>(std::ceil(span->second * n))) : n - 1;
    if (last - first < MaxSamplesPerSegment) {
        if (first > 0 && n > 0)
            mesh.SetBreak();
        for (std::int64_t i = first; i <= last; ++i)
            sample(static_cast<double>(i) / static_cast<double>(n));
        if (last < n - 1)
            mesh.SetBreak();
    } else {
        // Across a terrain this wide on screen the samples spread out over the part of the segment above it.
        const double start = static_cast<double>(first) / static_cast<double>(n);
        const double step = static_cast<double>(last - first) / static_cast<double>(n) / MaxSamplesPerSegment;
        if (first > 0)
            mesh.SetBreak();
        for (int i = 0; i < MaxSamplesPerSegment; ++i)
            sample(start + step * i);
        if (last < n - 1)
            mesh.SetBreak();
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
    if (!lastKept)
        return false;
    const float dx = window.x - lastKept->x;
    const float dy = window.y - lastKept->y;
    return 2 * width * width > dx * dx + dy * dy;
}

void AppendMesh(Mesh_t& destination, const Mesh_t& source)
{
    for (const Mesh_t::IndexList_t& list : source.GetIndexLists()) {
        Mesh_t::IndexList_t appended;
        appended.reserve(list.size());
        for (const Mesh_t::Index_t number : list)
            appended.push_back(destination.AddVertex(source.GetVertex(number)));
        destination.GetIndexLists().push_back(std::move(appended));
    }
}

} // namespace ogl
