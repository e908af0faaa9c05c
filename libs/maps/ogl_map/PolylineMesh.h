#pragma once

#include "gdi_intf/Geometry.h"
#include "geo/Polyline.h"
#include "glo/Optional.h"
#include "ogl/Mesh.h"
#include "ogl/Scene.h"

namespace ogl {

class MapMesh_t;
class Scale_t;
struct SceneProjector_t;

/// A polyline of map positions laid over the terrain of a view: the line mesh follows the terrain through samples
/// every 40 window pixels and breaks into a new index list wherever it leaves the terrain; the point mesh holds the
/// polyline's own points that lie on the terrain, thinned to one per √2 line widths on screen. Draping needs no
/// OpenGL context.
class PolylineMesh_t {
public:
    /// Starts from nothing; a polyline whose box crosses the 180-degree meridian is laid twice, a turn apart, into
    /// the same meshes. The view must have a projector (an assertion otherwise).
    void Drape(const MapMesh_t& terrain, const Scale_t& view, const geo::Polyline_t& polyline);
    void Clear();

    /// Append a vertex to the point mesh or the line mesh; after a break, it starts a new index list there.
    void AddPoint(const Vector3_t& point);
    void AddLinePoint(const Vector3_t& point);
    /// The next vertex of either mesh starts a new index list.
    void SetBreak() { break_ = true; }
    bool HasBreak() const { return break_; }

    const geo::Polyline_t& GetPolyline() const { return polyline_; }
    const Mesh_t& GetPointMesh() const { return pointMesh_; }
    const Mesh_t& GetLineMesh() const { return lineMesh_; }
    Mesh_t& GetPointMesh() { return pointMesh_; }
    Mesh_t& GetLineMesh() { return lineMesh_; }

private:
    geo::Polyline_t polyline_;
    bool break_ = false;
    Mesh_t pointMesh_;
    Mesh_t lineMesh_;
};

/// The most samples one segment gets over the terrain's bounds, whatever its length on screen, so that one segment's
/// work stays bounded. Beyond it the samples spread out over the part of the segment above the terrain.
inline constexpr int MaxSamplesPerSegment = 65536;

/// Adds to the line mesh the terrain samples of the segment from `from` to `to`, every 40 window pixels at the
/// target's distance, starting with `from` itself and ending with `to`; samples off the terrain set a break
/// instead, and so does an end off the terrain. Samples outside the terrain's bounds are skipped, not computed.
void SubdivideSegment(const MapMesh_t& terrain, const Scale_t& view, const Vector3_t& from, const Vector3_t& to,
                      PolylineMesh_t& mesh);

/// Whether the point lies on screen within √2 widths of the last kept point; false when there is none yet. The
/// point's window position is put into `window` either way.
bool IsTooClose(const SceneProjector_t& projector, const Vector3_t& point, float width, gdi::PointF& window,
                const glo::Optional_t<gdi::PointF>& lastKept);

/// Appends to `destination` the vertices of each index list of `source`, each list becoming one of its own.
void AppendMesh(Mesh_t& destination, const Mesh_t& source);

} // namespace ogl
