/*
 * Supplies solid images to draw and a pixel count to check them by; GoogleTest finds the PrintTo
 * overloads by argument-dependent lookup and uses them in failure messages.
 */
#pragma once

#include "gdi/DibSection.h"

#include <algorithm>
#include <ostream>

namespace gdi {

inline constexpr Color Red{0xFFFF0000};
inline constexpr Color Blue{0xFF0000FF};

inline void PrintTo(Color color, std::ostream* out)
{
    *out << std::hex << color.argb;
}

inline void PrintTo(const RectF& rect, std::ostream* out)
{
    *out << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height;
}

inline DibSection_t Filled(int width, int height, Color color)
{
    DibSection_t image{width, height};
    image.Fill(color);
    return image;
}

inline auto CountPixels(const DibSection_t& image, Color color)
{
    // Compares all 32 bits, so a pixel blended at an edge is not counted.
    return std::ranges::count(image.GetPixels(), color.argb);
}

} // namespace gdi
