/*
 * Turns paths and images into blended pixels of one image. Fills load a path into the shared area
 * rasteriser and sweep its scanlines with one colour or with a span generator, while strokes use
 * an outline rasteriser that draws as it reads the path. Both end in PixelFormat_t, which applies
 * the mask; the clip box sits in the area rasteriser and so does not touch strokes. The calls
 * reuse these members, so two threads must not draw through one surface at once.
 */
#include "gdi/agg/impl/Surface.h"

#include <agg_gamma_functions.h>
#include <agg_image_accessors.h>
#include <agg_pattern_filters_rgba.h>
#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_outline_image.h>
#include <agg_renderer_scanline.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_span_pattern_rgba.h>

#include <algorithm>
#include <utility>

namespace agg {
namespace {

/// Strengthens the edges of areas, so that no seam shows between neighbours.
constexpr double AreaGamma = 0.4;

// AGG walks a line pixel by pixel even where it cannot be seen, in coordinates that overflow, so lines are cut first.
// A cut shifts dashes and patterns, which would show where two tiles meet: those lines are cut only far away.
constexpr double NearMargin = 20;
constexpr double FarMargin = 8192;

/// The pixels of an image as AGG reads them.
class Source_t {
public:
    // The stride counts pixels but AGG wants bytes: 100 pixels make 400.
    explicit Source_t(const gdi::BitmapData_t& pixels)
        : rows_{reinterpret_cast<int8u*>(const_cast<std::uint32_t*>(pixels.scan0)), static_cast<unsigned>(pixels.width),
                static_cast<unsigned>(pixels.height), pixels.stride * pixfmt_bgra32::pix_width}
    {
    }
    Source_t(const Source_t&) = delete;
    Source_t& operator=(const Source_t&) = delete;

    pixfmt_bgra32& Format() { return format_; }

private:
    // Must be declared before the format, which is attached to it during construction.
    rendering_buffer rows_;
    pixfmt_bgra32 format_{rows_};
};

using EdgesRepeated_t = image_accessor_clone<pixfmt_bgra32>;
using Tiled_t = image_accessor_wrap<pixfmt_bgra32, wrap_mode_repeat, wrap_mode_repeat>;

} // namespace

Surface_t::Surface_t(gdi::DibSection_t& image) : pixels_{image}
{
    // Coverage is raised to this power: one half becomes about 0.76. Masks come from the same
    // rasteriser, so their edges are strengthened too.
    areas_.gamma(gamma_power{AreaGamma});
    SetClipBox(GetBounds());
    profile_.width(1.0);
    lines_.line_join(outline_round_join);
}

gdi::RectF Surface_t::GetBounds() const
{
    return {0, 0, static_cast<float>(pixels_.width()), static_cast<float>(pixels_.height())};
}

void Surface_t::SetClipBox(const gdi::RectF& box)
{
    const gdi::RectF inside = box.Normalized().Intersected(GetBounds());
    areas_.clip_box(inside.x, inside.y, inside.Right(), inside.Bottom());
}

void Surface_t::SetMask(std::shared_ptr<const Mask_t> mask)
{
    // The shared pointer keeps the mask alive, as the pixel format holds only a bare address.
    mask_ = std::move(mask);
    pixels_.SetMask(mask_.get());
}

std::shared_ptr<const Mask_t> Surface_t::MakeMask(Path_t& path)
{
    // Starts all zero, so what the path does not reach stays shut. Rows have no padding, because
    // Blend indexes the mask by y * width + x.
    auto mask = std::make_shared<Mask_t>(pixels_.width() * pixels_.height());
    rendering_buffer rows{mask->data(), pixels_.width(), pixels_.height(), static_cast<int>(pixels_.width())};
    pixfmt_gray8 format{rows};
    renderer_base<pixfmt_gray8> target{format};
    Rasterize(path);
    render_scanlines_aa_solid(areas_, scanline_, target, gray8{cover_full});
    return mask;
}

void Surface_t::Stroke(Path_t& path, gdi::Color color, float width, gdi::DashPattern_t dashes)
{
    if (!dashes.empty()) {
        // Dashes are counted from where a contour starts, so only the far cut may come before
        // them; the near cut then trims finished dashes without shifting the rest.
        path.CutTo(GetBoundsGrownBy(FarMargin));
        path.Dash(dashes);
    }
    // A line centred outside still reaches in by half its width, so the margin grows with it: 50
    // pixels for a width of 30.
    path.CutTo(GetBoundsGrownBy(NearMargin + width));

    if (std::exchange(profileWidth_, width) != width)
        profile_.width(width);
    outline_.color(ToRgba(color));
    lines_.round_cap(mask_ == nullptr);
    lines_.add_path(path.Vertices());
}

void Surface_t::StrokeWithPattern(Path_t& path, const gdi::BitmapData_t& pattern, bool cutClosely)
{
    if (pattern.IsEmpty())
        return;
    path.CutTo(GetBoundsGrownBy(cutClosely ? NearMargin : FarMargin));

    using Pattern_t = line_image_pattern<pattern_filter_bilinear_rgba8>;
    Source_t source{pattern};
    pattern_filter_bilinear_rgba8 filter;
    Pattern_t image{filter, source.Format()};
    renderer_outline_image<Base_t, Pattern_t> outline{base_, image};
    rasterizer_outline_aa<decltype(outline)> lines{outline};
    lines.add_path(path.Vertices());
}

void Surface_t::Fill(Path_t& path, gdi::Color color)
{
    Rasterize(path);
    render_scanlines_aa_solid(areas_, scanline_, base_, ToRgba(color));
}

void Surface_t::FillWithTiles(Path_t& path, const gdi::BitmapData_t& tile)
{
    // Wrapping divides by the tile's size, which must not be zero.
    if (tile.IsEmpty())
        return;
    Source_t source{tile};
    Tiled_t tiled{source.Format()};
    span_pattern_rgba<Tiled_t> spans{tiled, 0, 0};
    FillWithSpans(path, spans);
}

void Surface_t::FillWithPixels(Path_t& path, const gdi::BitmapData_t& pixels, int x, int y)
{
    Source_t source{pixels};
    EdgesRepeated_t extended{source.Format()};
    // The offsets wrap round as unsigned numbers and back: with x = 10, surface column 10 reads
    // pixel 0. Where the path goes beyond the picture, its edge pixels repeat.
    span_pattern_rgba<EdgesRepeated_t> spans{extended, static_cast<unsigned>(-x), static_cast<unsigned>(-y)};
    FillWithSpans(path, spans);
}

// The transform is taken by value because the interpolator keeps a pointer to a non-const one.
void Surface_t::FillWithResampled(Path_t& path, const gdi::BitmapData_t& pixels, trans_affine toPixels)
{
    Source_t source{pixels};
    EdgesRepeated_t extended{source.Format()};
    // Every transform here is affine, and an affine map is linear along a span: the linear interpolator finds the
    // same pixels as an exact one, with or without a transform in force.
    span_interpolator_linear<> positions{toPixels};
    span_image_filter_rgba_bilinear<EdgesRepeated_t, span_interpolator_linear<>> spans{extended, positions};
    FillWithSpans(path, spans);
}

void Surface_t::BlendPixels(const gdi::BitmapData_t& pixels, int x, int y)
{
    // Blend checks no bounds, so the loops keep to the overlap: on a surface 100 wide, 30 columns
    // at x = 90 use 0 to 9, and at x = -5 use 5 to 29.
    const int endColumn = std::min(pixels.width, static_cast<int>(pixels_.width()) - x);
    const int endRow = std::min(pixels.height, static_cast<int>(pixels_.height()) - y);
    for (int row = std::max(0, -y); row < endRow; ++row) {
        const std::uint32_t* colors = pixels.Row(row).data();
        for (int column = std::max(0, -x); column < endColumn; ++column)
            pixels_.Blend(x + column, y + row, ToRgba(gdi::Color{colors[column]}), cover_full);
    }
}

rect_d Surface_t::GetBoundsGrownBy(double margin) const
{
    return {-margin, -margin, pixels_.width() + margin, pixels_.height() + margin};
}

void Surface_t::Rasterize(Path_t& path)
{
    // Drops the cells of the last path but keeps the clip box and the gamma.
    areas_.reset();
    areas_.add_path(path.Vertices());
}

template <typename Spans>
void Surface_t::FillWithSpans(Path_t& path, Spans& spans)
{
    Rasterize(path);
    render_scanlines_aa(areas_, scanline_, base_, spanMemory_, spans);
}

} // namespace agg
