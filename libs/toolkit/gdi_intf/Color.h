/*
 * Packs four 8-bit channels into one word and takes them apart again. WithAlpha does both, and
 * since the channels are not premultiplied, it can leave red, green and blue as they are.
 */
#pragma once

#include <cstdint>

namespace gdi {

/// A colour as 0xAARRGGBB, not premultiplied. Alpha 255 is opaque.
struct Color {
    static constexpr std::uint8_t Opaque = 0xFF;

    std::uint32_t argb = 0xFF000000;

    static constexpr Color FromArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        // Widening comes before the shift: a byte would be promoted to signed int, and an alpha of
        // 128 or more would reach its sign bit.
        return {std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue};
    }

    constexpr std::uint8_t Alpha() const { return static_cast<std::uint8_t>(argb >> 24); }
    constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(argb >> 16); }
    constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>(argb >> 8); }
    constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>(argb); }

    constexpr Color WithAlpha(std::uint8_t alpha) const { return FromArgb(alpha, Red(), Green(), Blue()); }

    bool operator==(const Color&) const = default;
};

inline constexpr Color Black{0xFF000000};
inline constexpr Color White{0xFFFFFFFF};
inline constexpr Color Transparent{0x00000000};

/// What renderers put under a shape that casts a shadow.
inline constexpr Color ShadowColor{0x40000000};

} // namespace gdi
