/*
 * Builds hatches and diamonds as small two-colour tiles. One loop visits the pixels of a square
 * and asks a yes-or-no rule whether each takes the fore or the back colour; the public functions
 * differ only in the rule that they hand to it.
 */
#include "gdi/impl/Hatch.h"

#include "glo/Assert.h"

#include <cstdlib>

namespace gdi {
namespace {

constexpr int Side = 8;
constexpr int Middle = Side / 2;

template <typename Predicate>
DibSection_t MakeTile(Color fore, Color back, Predicate isFore)
{
    DibSection_t tile{Side, Side};
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x)
            tile.PixelAt(x, y) = (isFore(x, y) ? fore : back).argb;
    }
    return tile;
}

bool IsOnHatch(HatchKind kind, int x, int y)
{
    switch (kind) {
    case HatchKind::Horizontal:
        return y == Middle;
    case HatchKind::Vertical:
        return x == Middle;
    case HatchKind::ForwardDiagonal:
        return x == y;
    case HatchKind::BackwardDiagonal:
        return x + y == Side - 1;
    case HatchKind::Cross:
        return x == Middle || y == Middle;
    // With tiles side by side the second line runs on without a gap: after (1, 7) comes (0, 8),
    // which is (0, 0) of the tile below, and x == y already draws that pixel.
    case HatchKind::DiagonalCross:
        return x == y || x + y == Side;
    }
    glo::FailAssertion();
}

} // namespace

DibSection_t MakeHatchTile(HatchKind kind, Color fore, Color back)
{
    return MakeTile(fore, back, [kind](int x, int y) { return IsOnHatch(kind, x, y); });
}

DibSection_t MakeDiamondTile(Color fore, Color back)
{
    return MakeTile(fore, back, [](int x, int y) { return std::abs(x - Middle) + std::abs(y - Middle) == Middle; });
}

} // namespace gdi
