/*
 * Serves line patterns and halo steps from constant tables. The patterns are spans over static
 * arrays, so they stay valid after the call returns.
 */
#include "gdi_intf/LineStyle.h"

#include "glo/Assert.h"

#include <array>

namespace gdi {
namespace {

struct HaloLevel_t {
    std::uint8_t alpha;
    float width;
};

const HaloLevel_t& GetHaloLevel(int level)
{
    static constexpr std::array<HaloLevel_t, 5> levels{{{5, 15}, {10, 10}, {30, 5}, {100, 2}, {255, 1}}};
    // A negative level becomes a huge index, so one comparison sends both -1 and 5 to the last
    // entry, {255, 1}.
    const auto index = static_cast<std::size_t>(level);
    return index < levels.size() ? levels[index] : levels.back();
}

} // namespace

DashPattern_t GetPatternOf(DashKind kind)
{
    static constexpr float dash[] = {6, 6, 6, 6, 6, 6, 6, 6};
    static constexpr float dot[] = {2, 2, 2, 2, 2, 2, 2, 2};
    static constexpr float dashDot[] = {6, 2, 2, 2, 6, 2, 2, 2};
    // Indexed by the value of DashKind, so the order must match the enumerators.
    static constexpr std::array<DashPattern_t, 4> patterns{DashPattern_t{}, dash, dot, dashDot};

    const auto index = static_cast<std::size_t>(kind);
    glo::Assert(index < patterns.size());
    return patterns[index];
}

std::uint8_t GetHaloAlpha(int level)
{
    return GetHaloLevel(level).alpha;
}

float GetHaloWidth(int level)
{
    return GetHaloLevel(level).width;
}

} // namespace gdi
