#include "gdi/agg/impl/Path.h"

#include <agg_arc.h>
#include <agg_bounding_rect.h>
#include <agg_conv_clip_polyline.h>
#include <agg_conv_dash.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include <cmath>

namespace agg {

Path_t& Path_t::Begin()
{
    vertices_.remove_all();
    return *this;
}

void Path_t::AddPolyline(const gdi::PointBuffer_t& points)
{
    bool started = false;
    for (const gdi::PointF& point : points) {
        // AGG turns coordinates into integer cells; an infinite or undefined one would become a wild cell far off,
        // so such a point is left out and the line runs on to the next good one.
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        if (started)
            vertices_.line_to(point.x, point.y);
        else if (!EndsAt(point))
            vertices_.move_to(point.x, point.y);
        started = true;
    }
}

void Path_t::AddPolygon(const gdi::PointBuffer_t& points)
{
    AddPolyline(points);
    vertices_.close_polygon();
}

void Path_t::AddPolygons(const gdi::PointBufferList_t& pieces)
{
    for (const gdi::PointBuffer_t& piece : pieces)
        AddPolygon(piece);
}

void Path_t::AddRectangle(const gdi::RectF& rect)
{
    AddPolygon(gdi::PointBuffer_t::FromRect(rect));
}

void Path_t::AddRoundRectangle(const gdi::RectF& rect, int radius)
{
    rounded_rect shape{rect.x, rect.y, rect.Right(), rect.Bottom(), static_cast<double>(radius)};
    // Corners wider than half a side would overlap and cross each other: AGG shrinks them until they meet.
    shape.normalize_radius();
    vertices_.concat_path(shape);
}

void Path_t::AddEllipse(const gdi::RectF& bounds)
{
    ellipse shape{bounds.Centre().x, bounds.Centre().y, bounds.width / 2, bounds.height / 2};
    vertices_.concat_path(shape);
}

void Path_t::AddCircles(const gdi::PointBuffer_t& centres, int radius)
{
    for (const gdi::PointF& centre : centres)
        AddEllipse(gdi::RectF::Around(centre, {static_cast<float>(radius), static_cast<float>(radius)}));
}

void Path_t::AddArc(const gdi::PointF& centre, const gdi::SizeF& radii, float start, float end, bool clockwise)
{
    constexpr double bearingOfXAxis = 90;
    // With y growing downward, what AGG calls counter-clockwise is clockwise on the screen.
    arc shape{
        centre.x, centre.y, radii.width, radii.height, deg2rad(start - bearingOfXAxis), deg2rad(end - bearingOfXAxis),
        clockwise};
    vertices_.concat_path(shape);
}

void Path_t::AssignTransformed(Path_t& source, const trans_affine& transform)
{
    conv_transform<path_storage, const trans_affine> transformed{source.vertices_, transform};
    Begin().vertices_.concat_path(transformed);
}

void Path_t::CutTo(const rect_d& box)
{
    rect_d bounds;
    if (!bounding_rect_single(vertices_, 0, &bounds.x1, &bounds.y1, &bounds.x2, &bounds.y2) ||
        (box.hit_test(bounds.x1, bounds.y1) && box.hit_test(bounds.x2, bounds.y2)))
        return;
    conv_clip_polyline<path_storage> clipped{vertices_};
    clipped.clip_box(box.x1, box.y1, box.x2, box.y2);
    ReplaceBy(clipped);
}

void Path_t::Dash(gdi::DashPattern_t pattern)
{
    conv_dash<path_storage> dashed{vertices_};
    for (std::size_t i = 0; i + 1 < pattern.size(); i += 2)
        dashed.add_dash(pattern[i], pattern[i + 1]);
    ReplaceBy(dashed);
}

/// A closed contour has no end to continue. AGG stores its close marker with (0, 0), which must not join the next
/// polygon that starts at the origin to it.
bool Path_t::EndsAt(const gdi::PointF& point) const
{
    double x = 0;
    double y = 0;
    return is_vertex(vertices_.last_vertex(&x, &y)) && x == point.x && y == point.y;
}

template <typename Source>
void Path_t::ReplaceBy(Source& converted)
{
    spare_.remove_all();
    spare_.concat_path(converted);
    Begin().vertices_.concat_path(spare_);
}

} // namespace agg
