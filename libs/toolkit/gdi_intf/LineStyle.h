#pragma once

#include <cstdint>
#include <span>

namespace gdi {

/// Lengths of dash, gap, dash, gap... Empty for a solid line. GdiPlusRenderer_t takes them as multiples of the pen
/// width, the software renderer as pixels. The lengths must outlive whatever holds the pattern.
using DashPattern_t = std::span<const float>;

enum class DashKind { Solid, Dash, Dot, DashDot };

/// Fails an assertion for a value that is no DashKind.
DashPattern_t GetPatternOf(DashKind kind);

inline DashPattern_t GetDashPattern()
{
    return GetPatternOf(DashKind::Dash);
}
inline DashPattern_t GetDotPattern()
{
    return GetPatternOf(DashKind::Dot);
}
inline DashPattern_t GetDashDotPattern()
{
    return GetPatternOf(DashKind::DashDot);
}

/// A halo is one line drawn several times, from level 0 (wide and faint) to level 4 (one opaque pixel).
/// Any other level counts as 4.
std::uint8_t GetHaloAlpha(int level);
float GetHaloWidth(int level);

/// The levels that the renderers' halo lines consist of, in drawing order.
inline constexpr int HaloLineLevels[] = {3, 4};

} // namespace gdi
