#pragma once

#include "gdi/DibSection.h"

#include <agg_basics.h>
#include <agg_color_rgba.h>

#include <cstdint>
#include <vector>

namespace agg {

/// For each pixel of a surface, how much of what is drawn there gets through: 0 to 255.
using Mask_t = std::vector<int8u>;

/// How AGG writes into an image, under the names that AGG calls.
///
/// AGG's own blenders would mix a colour with the black of a transparent pixel. This one gives such a pixel the
/// colour itself, so that a layer drawn on nothing keeps its colours pure.
class PixelFormat_t {
public:
    using color_type = rgba8;
    using row_data = const_row_info<int8u>;

    explicit PixelFormat_t(gdi::DibSection_t& image)
        : pixels_{image.GetPixels().data()}, width_{image.GetWidth()}, height_{image.GetHeight()}
    {
    }

    /// Null for none. The mask must stay alive while it is set.
    void SetMask(const Mask_t* mask) { mask_ = mask != nullptr ? mask->data() : nullptr; }

    unsigned width() const { return static_cast<unsigned>(width_); }
    unsigned height() const { return static_cast<unsigned>(height_); }

    void Blend(int x, int y, const rgba8& color, unsigned cover)
    {
        const int index = y * width_ + x;
        if (mask_ != nullptr)
            cover = (cover_full + cover * mask_[index]) >> cover_shift;
        const int alpha = static_cast<int>((color.a * (cover + 1)) >> cover_shift);
        // A faint colour at a faint edge can come to no alpha at all. The pixel is then left as it is, a transparent
        // one too, rather than given the colour's bytes at alpha 0: the text renderer's keying tells the pixels of
        // its letters by their differing from its key colour, and would make such an untouched pixel opaque.
        if (alpha != 0)
            pixels_[index] = Mix(gdi::Color{pixels_[index]}, color, alpha).argb;
    }

    void blend_hline(int x, int y, unsigned length, const rgba8& color, int8u cover)
    {
        for (; length > 0; --length)
            Blend(x++, y, color, cover);
    }

    void blend_solid_hspan(int x, int y, unsigned length, const rgba8& color, const int8u* covers)
    {
        for (unsigned i = 0; i < length; ++i)
            Blend(x++, y, color, covers[i]);
    }

    void blend_solid_vspan(int x, int y, unsigned length, const rgba8& color, const int8u* covers)
    {
        for (unsigned i = 0; i < length; ++i)
            Blend(x, y++, color, covers[i]);
    }

    void blend_color_hspan(int x, int y, unsigned length, const rgba8* colors, const int8u* covers, int8u cover)
    {
        for (unsigned i = 0; i < length; ++i)
            Blend(x++, y, colors[i], covers != nullptr ? covers[i] : cover);
    }

    void blend_color_vspan(int x, int y, unsigned length, const rgba8* colors, const int8u* covers, int8u cover)
    {
        for (unsigned i = 0; i < length; ++i)
            Blend(x, y++, colors[i], covers != nullptr ? covers[i] : cover);
    }

private:
    static gdi::Color Mix(gdi::Color old, const rgba8& color, int alpha)
    {
        if (alpha == gdi::Color::Opaque || old.Alpha() == 0)
            return gdi::Color::FromArgb(static_cast<std::uint8_t>(alpha), color.r, color.g, color.b);
        const auto toward = [alpha](int from, int to) {
            return static_cast<std::uint8_t>(((to - from) * alpha + (from << 8)) >> 8);
        };
        const auto mixedAlpha = static_cast<std::uint8_t>(alpha + old.Alpha() - ((alpha * old.Alpha() + 255) >> 8));
        return gdi::Color::FromArgb(mixedAlpha, toward(old.Red(), color.r), toward(old.Green(), color.g),
                                    toward(old.Blue(), color.b));
    }

    std::uint32_t* pixels_;
    int width_;
    int height_;
    const int8u* mask_ = nullptr;
};

inline rgba8 ToRgba(gdi::Color color)
{
    return {color.Red(), color.Green(), color.Blue(), color.Alpha()};
}

} // namespace agg
