#pragma once

#include "gdi/agg/impl/Path.h"
#include "gdi/agg/impl/PixelFormat.h"

#include <agg_rasterizer_outline_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_outline_aa.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <memory>

namespace agg {

/// The AGG pipelines into one image. Paths arrive in the pixels of the image; all that is drawn is weighted by the
/// mask, and all that is filled is limited by the clip box.
class Surface_t {
public:
    explicit Surface_t(gdi::DibSection_t& image);
    Surface_t(const Surface_t&) = delete;
    Surface_t& operator=(const Surface_t&) = delete;

    gdi::RectF GetBounds() const;
    void SetClipBox(const gdi::RectF& box);

    /// Null for none.
    const std::shared_ptr<const Mask_t>& GetMask() const { return mask_; }
    void SetMask(std::shared_ptr<const Mask_t> mask);
    /// A mask that lets through what the path would fill.
    std::shared_ptr<const Mask_t> MakeMask(Path_t& path);

    /// The strokes may change the path.
    void Stroke(Path_t& path, gdi::Color color, float width, gdi::DashPattern_t dashes);
    /// The columns of the pattern run along the path. With `cutClosely` it starts afresh near the surface.
    void StrokeWithPattern(Path_t& path, const gdi::BitmapData_t& pattern, bool cutClosely);

    void Fill(Path_t& path, gdi::Color color);
    /// Repeats the tile from the top left of the surface.
    void FillWithTiles(Path_t& path, const gdi::BitmapData_t& tile);
    /// Shows the pixels at their own size with their top left at (x, y).
    void FillWithPixels(Path_t& path, const gdi::BitmapData_t& pixels, int x, int y);
    /// Shows the pixels resampled; `toPixels` leads from the surface to them.
    void FillWithResampled(Path_t& path, const gdi::BitmapData_t& pixels, trans_affine toPixels);

    /// Blends the pixels in row by row, whatever the clip box.
    void BlendPixels(const gdi::BitmapData_t& pixels, int x, int y);

private:
    using Base_t = renderer_base<PixelFormat_t>;
    using Outline_t = renderer_outline_aa<Base_t>;

    rect_d GetBoundsGrownBy(double margin) const;
    void Rasterize(Path_t& path);
    template <typename Spans>
    void FillWithSpans(Path_t& path, Spans& spans);

    PixelFormat_t pixels_;
    Base_t base_{pixels_};
    std::shared_ptr<const Mask_t> mask_;

    rasterizer_scanline_aa<rasterizer_sl_clip_dbl> areas_;
    scanline_u8 scanline_;
    span_allocator<rgba8> spanMemory_;

    /// The width that the line profile was last built for. The profile starts 1 wide while no width is stored, so
    /// a first pen of width 0 draws 1 wide; a later change to 0 builds a profile of no width.
    float profileWidth_ = 0;
    line_profile_aa profile_;
    Outline_t outline_{base_, profile_};
    rasterizer_outline_aa<Outline_t> lines_{outline_};
};

} // namespace agg
