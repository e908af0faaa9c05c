#pragma once

#include "gdi_intf/LineStyle.h"
#include "gdi_intf/PointBuffer.h"

#include <agg_path_storage.h>
#include <agg_trans_affine.h>

namespace agg {

/// The geometry of one drawing call. It keeps its memory from call to call.
class Path_t {
public:
    /// Empties the path.
    Path_t& Begin();

    /// A polyline that starts where an open contour ends continues that contour.
    void AddPolyline(const gdi::PointBuffer_t& points);
    void AddPolygon(const gdi::PointBuffer_t& points);
    void AddPolygons(const gdi::PointBufferList_t& pieces);
    void AddRectangle(const gdi::RectF& rect);
    void AddRoundRectangle(const gdi::RectF& rect, int radius);
    void AddEllipse(const gdi::RectF& bounds);
    void AddCircles(const gdi::PointBuffer_t& centres, int radius);
    /// `start` and `end` are bearings in degrees.
    void AddArc(const gdi::PointF& centre, const gdi::SizeF& radii, float start, float end, bool clockwise);

    /// Becomes a copy of `source` as the transform maps it.
    void AssignTransformed(Path_t& source, const trans_affine& transform);
    /// Drops what lies outside the box, opening closed contours if anything does.
    void CutTo(const rect_d& box);
    /// Keeps only the dashes; every contour starts with the first.
    void Dash(gdi::DashPattern_t pattern);

    path_storage& Vertices() { return vertices_; }

private:
    bool EndsAt(const gdi::PointF& point) const;
    template <typename Source>
    void ReplaceBy(Source& converted);

    path_storage vertices_;
    path_storage spare_;
};

} // namespace agg
